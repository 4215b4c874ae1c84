// The game's third level in a real window, drawn at each graphics quality level in turn: the
// same running game, the same stretch of play, frames unpaced. Reports the frame time of each
// level and its ratio to the default level, measured in one run. Needs a display
// (xvfb-run -a bench/bench_game_quality).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "app/AppSystems.h"
#include "app/StartScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/QualitySettings.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/RingController.h"

namespace {

using engine::QualitySettings;

// The game, started once for every benchmark of the run, in a data folder of its own.
class WindowedGame {
public:
    static WindowedGame* Get() {
        static std::unique_ptr<WindowedGame> game = Start();
        return game && game->ready_ ? game.get() : nullptr;
    }

    void Frame() { engine_.RunFrame(); }

private:
    static std::unique_ptr<WindowedGame> Start() {
        if (!std::getenv("DISPLAY")) {
            return nullptr;
        }
        return std::unique_ptr<WindowedGame>(new WindowedGame());
    }

    WindowedGame() {
        engine::Debug::SetEchoToStderr(false);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("wrt_bench_quality_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        engine::Application::SetPersistentDataPath(folder);
        engine::Application::SetDataPath(WRT_BINARY_DIR "/data");
        engine::SettingsStore& store = engine::SettingsStore::Default();
        store.SetInt(GameConfig::IS_GUIDE, 1);
        store.SetInt(GameConfig::CUR_GAME_LEVEL, 3);
        store.SetInt(GameConfig::CUR_MAX_LEVEL, 3);
        systems_ = std::make_unique<AppSystems>(engine_, RunMode::Windowed, FramePacing::Unpaced);
        if (!systems_->Started()) {
            return;
        }
        RegisterAllComponents();
        LoadStartScene();
        ready_ = engine_.RunUntil(
            [] { return !engine::Scene::Active()->FindObjectsOfType<RingController>().empty(); },
            1200);
        engine_.RunFrames(30);
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    std::unique_ptr<AppSystems> systems_;
    bool ready_ = false;
};

void BM_GameFrameAtQuality(benchmark::State& state) {
    WindowedGame* game = WindowedGame::Get();
    if (!game) {
        state.SkipWithError("no display or no window (run under xvfb-run -a)");
        return;
    }
    const int level = static_cast<int>(state.range(0));
    QualitySettings::SetQualityLevel(level);
    state.SetLabel(std::string(QualitySettings::Current().name));
    // New targets, programs and buffers for this level first.
    for (int i = 0; i < 10; ++i) {
        game->Frame();
    }
    for (auto _ : state) {
        game->Frame();
    }
    QualitySettings::SetQualityLevel(QualitySettings::DefaultLevel());
}
BENCHMARK(BM_GameFrameAtQuality)
    ->DenseRange(0, static_cast<int>(QualitySettings::Levels().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

std::string RunName(int level) {
    return "BM_GameFrameAtQuality/" + std::to_string(level) + "/min_time:2.000/real_time";
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Lower levels must cost no more than the default; the highest, multisampled, up to three
    // times as much (multisampling is dear on a software rasterizer).
    const auto levels = QualitySettings::Levels();
    for (int level = 0; level < static_cast<int>(levels.size()); ++level) {
        if (level == QualitySettings::DefaultLevel()) {
            continue;
        }
        const double limit = level < QualitySettings::DefaultLevel() ? 1.0 : 3.0;
        reporter.PrintRatio(std::string(levels[level].name) + " frame / " +
                                std::string(levels[QualitySettings::DefaultLevel()].name) +
                                " frame",
                            RunName(level), RunName(QualitySettings::DefaultLevel()), limit);
    }
    benchmark::Shutdown();
    return 0;
}
