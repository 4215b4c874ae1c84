#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"

namespace testsupport {

// A real window with an OpenGL 3.3 core context, the render system on the real backend and a main
// camera looking at the playfield, for suites that check what a frame really shows.
class GlSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void OpenScene(engine::WindowSize size, engine::Color background) {
        window_ = engine::Window::Open(engine::WindowOptions{.size = size, .vsync = false});
        ASSERT_NE(window_, nullptr);
        auto backend = engine::GlRenderer::Create();
        ASSERT_NE(backend, nullptr);
        renders_ = std::make_unique<engine::RenderSystem>(engine_, std::move(backend));

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform()->SetPosition({0, 0, -10});
        camera_ = cameraObject->AddComponent<engine::Camera>();
        camera_->backgroundColor = background;
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::RenderSystem> renders_;
    engine::Camera* camera_ = nullptr;
};

}  // namespace testsupport
