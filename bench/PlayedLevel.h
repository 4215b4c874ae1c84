#pragma once

// The whole game in one level with its rings built, as the game benchmarks play it.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/AppSystems.h"
#include "app/Autoplay.h"
#include "app/StartScene.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/InputFeed.h"
#include "engine/render/RenderSystem.h"
#include "game/GameComponents.h"
#include "game/GameCore.h"
#include "game/RingController.h"

namespace bench {

// The packed data folder the game benchmarks play (`--content=DIR` sets another).
inline std::filesystem::path& ContentFolder() {
    static std::filesystem::path folder = WRT_BINARY_DIR "/data";
    return folder;
}

// The tilt as the player holds it: pulled down nearly all the time and swinging from side to
// side, so the rings come to rest on the posts, the floor and each other and keep rubbing
// against them, the contacts a level in play gives Bullet to solve. (With the rings left
// floating apart Bullet has almost nothing to do and the ratio measures the engine's fixed
// frame cost instead.)
inline engine::Vector2 TiltAt(double gameTime) {
    return {static_cast<float>(0.7 * std::sin(gameTime * 0.7)), -0.8f};
}

// Keeps the time the physics world's steps take. The world is the only system with a fixed
// step, so what passes between the step of a system made before the world and that of one made
// after it is the world's.
struct StepTime {
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::duration spent{};
};

class StepClock final : public engine::FrameSystem {
public:
    enum class Edge { Start, Stop };

    StepClock(engine::Engine& engine, StepTime& time, Edge edge)
        : FrameSystem(engine), time_(time), edge_(edge) {}

    void FixedStep(float) override {
        if (edge_ == Edge::Start) {
            time_.start = std::chrono::steady_clock::now();
        } else {
            time_.spent += std::chrono::steady_clock::now() - time_.start;
        }
    }

private:
    StepTime& time_;
    Edge edge_;
};

// A data folder of this process's own, gone with it: benches run side by side share no settings.
struct OwnDataFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bench_game_level-" + std::to_string(getpid()));
    ~OwnDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Headless, the frames are simulated and not drawn, as in every headless run; windowed,
// they are drawn as fast as they can be, without the 60-a-second pacing.
class PlayedLevel {
public:
    PlayedLevel(int level, RunMode mode) : level_(level) {
        std::filesystem::remove_all(data_.path);
        engine::Application::SetPersistentDataPath(data_.path);
        engine::Application::SetDataPath(ContentFolder());
        AutoplayOptions options;
        options.levels = LevelRange{level, level};
        PrepareAutoplayProgress(options);
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineOptions{.simulatedClock = mode == RunMode::Headless});
        stepStart_ = std::make_unique<StepClock>(*engine_, stepTime_, StepClock::Edge::Start);
        systems_ = std::make_unique<AppSystems>(*engine_, mode, FramePacing::Unpaced);
        stepStop_ = std::make_unique<StepClock>(*engine_, stepTime_, StepClock::Edge::Stop);
        RegisterAllComponents();
        LoadStartScene();
        for (int frame = 0; frame < 600 && !Ready(); ++frame) {
            engine_->RunFrame();
        }
    }

    bool Ready() const {
        const GameCore* core = Core();
        return core && core->Config().level == level_ &&
               static_cast<int>(core->Rings().size()) == core->Config().ring_num &&
               core->Config().ring_num > 0;
    }
    GameCore* Core() const {
        const engine::Scene* scene = engine::Scene::Active();
        return scene ? scene->FindObjectOfType<GameCore>() : nullptr;
    }

    void Frame() {
        const engine::Vector2 tilt = TiltAt(engine::Time::GameTime());
        engine::InputFeed::SetTilt(tilt.x, tilt.y);
        engine_->RunFrame();
    }

    // The time the physics world's steps have taken so far.
    std::chrono::steady_clock::duration PhysicsTime() const { return stepTime_.spent; }

    // Headless: whether frames are drawn on the null backend, recording what they draw (as
    // tests of the render system ask for), or not collected for drawing at all (as every
    // headless run has them).
    void SetDrawing(bool drawing) { systems_->Render()->SetDrawing(drawing); }

private:
    OwnDataFolder data_;
    int level_;
    StepTime stepTime_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<StepClock> stepStart_;
    std::unique_ptr<AppSystems> systems_;
    std::unique_ptr<StepClock> stepStop_;
};

}  // namespace bench
