#include "game/pages/GameKeyboard.h"

#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSpace.h"
#include "framework/ui/UIManager.h"
#include "game/pages/BackButtonPage.h"
#include "game/pages/GameUIPage.h"

using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;

namespace {

// Later layers draw above earlier ones, and later siblings above earlier siblings.
std::tuple<int, int> DrawRank(const Brix_Framework::UIPanel& page) {
    const engine::GameObject* object = page.PanelObj();
    return {page.UIType(), object ? object->GetTransform()->GetSiblingIndex() : 0};
}

engine::Vector2 ScreenCentre(const engine::Button& button) {
    const auto* rect =
        dynamic_cast<const engine::RectTransform*>(button.GetGameObject()->GetTransform());
    if (!rect) {
        return engine::UiSpace::WorldToScreen(button.GetGameObject()->GetTransform()->Position());
    }
    const auto corners = rect->GetWorldCorners();
    return engine::UiSpace::WorldToScreen((corners[0] + corners[2]) * 0.5f);
}

}  // namespace

bool GameKeyboard::LeftPressed() {
    return Input::GetKeyDown(KeyCode::A) ||
           Input::GetGamepadButtonDown(GamepadButton::LeftShoulder);
}

bool GameKeyboard::RightPressed() {
    return Input::GetKeyDown(KeyCode::D) ||
           Input::GetGamepadButtonDown(GamepadButton::RightShoulder);
}

void GameKeyboard::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (engine::Button* back = TopmostBackButton()) {
            back->Click();
        }
    }
    const bool left = LeftPressed();
    const bool right = RightPressed();
    if (!left && !right) {
        return;  // most frames: the page's buttons are not looked up
    }
    const auto* page = GetGameObject()->GetComponent<GameUIPage>();
    if (!page) {
        return;
    }
    if (left) {
        PressJet(page->left_btn.Get());
    }
    if (right) {
        PressJet(page->right_Btn.Get());
    }
}

void GameKeyboard::PressJet(engine::Button* button) {
    if (!button || !button->GetGameObject()->ActiveInHierarchy()) {
        return;
    }
    engine::EventSystem* events = engine::EventSystem::Current();
    if (events && events->ControlAt(ScreenCentre(*button)) != button) {
        return;
    }
    button->Click();
}

engine::Button* GameKeyboard::TopmostBackButton() {
    const auto* manager = Brix_Framework::UIManager::Instance();
    if (!manager) {
        return nullptr;
    }
    engine::Button* found = nullptr;
    std::tuple<int, int> foundRank{};
    for (const auto& [name, ref] : manager->CurrentUIDic) {
        const Brix_Framework::UIPanel* page = ref.Get();
        const auto* withBack = dynamic_cast<const BackButtonPage*>(page);
        engine::Button* back = withBack ? withBack->BackButton() : nullptr;
        if (!back || !page->PanelObj() || !page->PanelObj()->ActiveInHierarchy()) {
            continue;
        }
        if (!found || DrawRank(*page) > foundRank) {
            found = back;
            foundRank = DrawRank(*page);
        }
    }
    return found;
}
