#pragma once

// The whole game, headless on the simulated clock, over the packed content of this build and a
// fresh settings store per test: the start scene, the managers, the logo page and the game page.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/AppSystems.h"
#include "app/StartScene.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSpace.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/ui/UIManager.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"
#include "game/pages/GameUIPage.h"

namespace pages_test {

namespace fs = std::filesystem;

// Counts the messages of the numbers it listens to.
class BusCounter : public BrixMsg::IMsgReceiver {
public:
    explicit BusCounter(std::initializer_list<int> numbers) : numbers_(numbers) {
        for (int number : numbers_) {
            BrixMsg::MsgDispatcher::RegisterLogicMsg(this, number, Handler(number));
        }
    }
    ~BusCounter() override {
        for (int number : numbers_) {
            BrixMsg::MsgDispatcher::UnRegisterLogicMsg(this, number, handlers_.at(number));
        }
    }
    int Count(int number) const { return counts_.contains(number) ? counts_.at(number) : 0; }
    // The level numbers of MSG_SELECT_LEVEL payloads, in order.
    std::vector<int> levels;

private:
    BrixMsg::MsgDispatcher::Callback Handler(int number) {
        handlers_[number] = [this, number](BrixMsg::IMsgParam* param) {
            ++counts_[number];
            if (const auto* level = dynamic_cast<BrixMsg::MsgParamInt*>(param)) {
                levels.push_back(level->param);
            }
        };
        return handlers_[number];
    }
    std::vector<int> numbers_;
    std::map<int, BrixMsg::MsgDispatcher::Callback> handlers_;
    std::map<int, int> counts_;
};

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        persistent_ =
            fs::path(WRT_BINARY_DIR) / "test-scratch" / test->test_suite_name() / test->name();
        fs::remove_all(persistent_);
        fs::create_directories(persistent_);
        engine::Application::SetDataPath(fs::path(WRT_BINARY_DIR) / "data");
        engine::Application::SetPersistentDataPath(persistent_);
        engine::SettingsStore::CloseDefault();
        Brix_Framework::AppConfig::isHaveAds = true;
        Brix_Framework::AudioManager::bgmVolum = 1;
        Brix_Framework::AudioManager::audioVolum = 1;
        engine::Debug::SetEchoToStderr(false);
        RegisterComponents();
    }
    ~GameFixture() override {
        systems_.reset();
        engine_.reset();
        engine::InputFeed::Reset();
        engine::SettingsStore::CloseDefault();
        engine::Application::SetDataPath({});
        engine::Application::SetPersistentDataPath({});
        engine::Debug::SetEchoToStderr(true);
    }

    static void RegisterComponents() { RegisterAllComponents(); }

    static engine::SettingsStore& Store() { return engine::SettingsStore::Default(); }

    // Starts the run; with the guide already done unless told otherwise. Returns once the game
    // page has started its first level.
    void StartGame(bool guideDone = true) {
        if (guideDone) {
            Store().SetInt(GameConfig::IS_GUIDE, 1);
        }
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.simulatedClock = true});
        systems_ = std::make_unique<AppSystems>(*engine_, RunMode::Headless);
        ASSERT_TRUE(LoadStartScene());
        ASSERT_TRUE(engine_->RunUntil(
            [this] {
                GameUIPage* page = GamePage();
                return page && page->gameCore && page->gameCore->Rings().size() > 0;
            },
            600));
    }

    static Brix_Framework::UIManager& UI() { return *Brix_Framework::UIManager::Instance(); }

    template <class T = Brix_Framework::UIPanel>
    static T* Page(std::string_view name) {
        return dynamic_cast<T*>(UI().GetUI(std::string(name)));
    }
    static GameUIPage* GamePage() { return Page<GameUIPage>("GameUIPage"); }

    // Opens a page and runs until it is registered.
    template <class T = Brix_Framework::UIPanel>
    T* Open(std::string_view name, std::shared_ptr<Brix_Framework::IUIParam> param = nullptr) {
        UI().OpenUI(std::string(name), std::move(param));
        engine_->RunUntil([&] { return Page(name) != nullptr; }, 60);
        return Page<T>(name);
    }

    // A tap where the player would put a finger on the centre of `button`.
    void TapOn(const engine::Component& element) {
        const auto* rect =
            dynamic_cast<const engine::RectTransform*>(element.GetGameObject()->GetTransform());
        ASSERT_NE(rect, nullptr);
        const auto corners = rect->GetWorldCorners();
        const engine::Vector2 screen =
            engine::UiSpace::WorldToScreen((corners[0] + corners[2]) * 0.5f);
        const engine::Vector2 size = engine::UiSpace::ScreenSize();
        engine::InputFeed::Tap(screen.x / size.x, 1 - screen.y / size.y);
        engine_->RunFrames(2);
    }

    void RunSeconds(double seconds) { engine_->RunForSeconds(seconds); }

    fs::path persistent_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<AppSystems> systems_;
};

}  // namespace pages_test
