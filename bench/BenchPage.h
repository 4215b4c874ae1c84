#pragma once

// A page canvas with its elements laid out on a grid, shared by the benchmarks that measure
// frames with a game page's worth of UI.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace bench {

inline engine::RectTransform* AddPageCanvas(engine::Canvas** canvas = nullptr) {
    engine::GameObject* root = engine::GameObject::Create("Page");
    root->AddComponent<engine::RectTransform>();
    engine::Canvas* made = root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>();
    if (canvas) {
        *canvas = made;
    }
    return static_cast<engine::RectTransform*>(root->GetTransform());
}

// The `index`th cell of a ten-column grid of 90-unit squares.
inline engine::RectTransform* AddGridElement(const std::string& name, engine::RectTransform* parent,
                                             int index) {
    engine::GameObject* object = engine::GameObject::Create(name);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetParent(parent, false);
    rect->SetAnchoredPosition({-450.0f + 100.0f * static_cast<float>(index % 10),
                               -800.0f + 150.0f * static_cast<float>(index / 10)});
    rect->SetSizeDelta({90, 90});
    return rect;
}

}  // namespace bench
