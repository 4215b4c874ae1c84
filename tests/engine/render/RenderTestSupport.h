#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine::testing {

// A fresh engine with a simulated clock for each test.
class EngineTest : public ::testing::Test {
protected:
    Engine engine_{EngineOptions{.simulatedClock = true}};
};

// Shader text with both stages and nothing in them: enough for the null backend.
inline constexpr const char* kStages =
    "\n#ifdef VERTEX\nvoid main() {}\n#endif\n"
    "#ifdef FRAGMENT\nvoid main() {}\n#endif\n";

// The playfield's main camera, ten units in front of the origin.
inline Camera* AddMainCamera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform()->SetPosition({0, 0, -10});
    return camera->AddComponent<Camera>();
}

}  // namespace engine::testing
