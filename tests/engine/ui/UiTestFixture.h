#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSpace.h"
#include "tests/support/LogCapture.h"

namespace engine::testing {

// A headless engine with input, the UI event system, the main camera and one page canvas on the
// 1080 x 1920 reference screen.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        platform_ = PlatformSystem::Create(engine_, PlatformOptions::Headless());
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        camera->GetTransform()->SetPosition({0, 0, -10});
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas_ = canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        canvas_->Refresh();
    }
    ~UiTest() override { InputFeed::Reset(); }

    RectTransform* CanvasRect() const {
        return static_cast<RectTransform*>(canvas_->GetTransform());
    }

    // A child element of `parent` (the canvas when null), centred on its anchors.
    template <class T>
    T* Add(const std::string& name, const Vector2& position, const Vector2& size,
           RectTransform* parent = nullptr) {
        GameObject* object = GameObject::Create(name);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetParent(parent ? parent : CanvasRect(), false);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        if constexpr (std::is_same_v<T, RectTransform>) {
            return rect;
        } else {
            return object->AddComponent<T>();
        }
    }

    // Canvas units are reference pixels; with the canvas centred, (0, 0) is the screen centre.
    static Vector2 ScreenPoint(const Vector2& canvasPoint) {
        return canvasPoint + Vector2(540, 960);
    }

    // A tap at a canvas point: pressed this frame, released the next.
    void Tap(const Vector2& canvasPoint) {
        PressAt(canvasPoint);
        InputFeed::PointerUp();
        engine_.RunFrames(2);
    }
    void PressAt(const Vector2& canvasPoint) {
        const Vector2 screen = ScreenPoint(canvasPoint);
        InputFeed::PointerDown(screen.x / 1080.0f, 1.0f - screen.y / 1920.0f);
    }
    void MoveTo(const Vector2& canvasPoint) {
        const Vector2 screen = ScreenPoint(canvasPoint);
        InputFeed::PointerMove(screen.x / 1080.0f, 1.0f - screen.y / 1920.0f);
    }

    int Warnings(const std::string& containing) const {
        return static_cast<int>(
            std::ranges::count_if(log_.Warnings(), [&containing](const std::string& message) {
                return message.find(containing) != std::string::npos;
            }));
    }

    testsupport::LogCapture log_;
    Engine engine_{EngineOptions{.simulatedClock = true}};
    std::unique_ptr<PlatformSystem> platform_;
    EventSystem events_{engine_};
    Canvas* canvas_ = nullptr;
};

}  // namespace engine::testing
