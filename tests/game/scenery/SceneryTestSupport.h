#pragma once

// The real packed content (the build's data folder) and the real engine, headless, on the
// simulated clock: input, UI events, tweens and the null renderer, as a headless run has them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetWorker.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/res/AssetBundlesManager.h"
#include "game/GameComponents.h"
#include "game/SceneryComponents.h"
#include "tests/support/UniqueTempDir.h"

namespace scenery_test {

namespace fs = std::filesystem;

inline fs::path PackedData() {
    return fs::path(WRT_BINARY_DIR) / "data";
}

class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetDataPath(PackedData());
        dataDir_ = UniqueTempDir("scenery");
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        engine::Application::SetPersistentDataPath(dataDir_);
        engine::Resources::SetFolder(PackedData() / "Resources");
        engine::InputFeed::Reset();
        engine::Random::InitState(7);
        RegisterComponents();
        platform_ = engine::PlatformSystem::Create(engine_, engine::PlatformOptions::Headless());
        ASSERT_NE(platform_, nullptr);
    }

    void TearDown() override {
        engine::InputFeed::Reset();
        engine::SettingsStore::CloseDefault();
        engine::Resources::SetFolder({});
        engine::Application::SetPersistentDataPath({});
        engine::Application::SetDataPath({});
        std::error_code ignored;
        fs::remove_all(dataDir_, ignored);
    }

    static void RegisterComponents() { RegisterAllComponents(); }

    // Frames until `done`, with the asset worker caught up before each one, as headless runs do.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) {
                return true;
            }
            engine::AssetWorker::Instance().WaitUntilIdle();
            engine_.RunFrame();
        }
        return done();
    }

    void RunSeconds(double seconds) { engine_.RunForSeconds(seconds); }

    // An object of the first scene's template (the resources folder's "Scenes/Main"), placed alone.
    engine::GameObject* PlaceFromFirstScene(const std::string& childName) {
        auto scene = engine::Resources::Load<engine::Prefab>("Scenes/Main");
        EXPECT_NE(scene, nullptr);
        if (!scene) {
            return nullptr;
        }
        return PlaceChild(*scene, childName);
    }

    // An object of an archive's prefab, loaded through the asset loader with its dependencies.
    engine::GameObject* PlaceFromArchive(const std::string& bundle, const std::string& asset,
                                         const std::string& childName) {
        std::shared_ptr<engine::Prefab> prefab;
        Brix_Framework::AssetBundlesManager::Instance()->LoadAsset(
            bundle, asset, [&prefab](std::shared_ptr<engine::Asset> loaded) {
                prefab = std::dynamic_pointer_cast<engine::Prefab>(loaded);
            });
        EXPECT_TRUE(RunUntil([&] { return prefab != nullptr; })) << asset;
        return prefab ? PlaceChild(*prefab, childName) : nullptr;
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    fs::path dataDir_;
    std::unique_ptr<engine::PlatformSystem> platform_;
    engine::EventSystem uiEvents_{engine_};
    engine::TweenSystem tweens_{engine_};
    engine::RenderSystem render_{engine_, std::make_unique<engine::NullRenderer>()};

private:
    static engine::GameObject* PlaceChild(engine::Prefab& prefab, const std::string& childName) {
        for (engine::Transform* child : prefab.Root()->GetTransform()->Children()) {
            if (child->GetGameObject()->Name() == childName) {
                return engine::Instantiate(*child->GetGameObject());
            }
        }
        ADD_FAILURE() << "no child \"" << childName << "\" in " << prefab.Name();
        return nullptr;
    }
};

}  // namespace scenery_test
