// The game binary as a player starts it, headless, each run a process of its own:
// - a cold start from a fresh data folder to level 1's ring in the water (frame 23), run
//   kStarts times one after another: the median and the fastest, next to a process that does
//   nothing (/bin/true) started the same way, for what starting any process costs here;
// - the peak resident memory (the kernel's high-water mark of the child) of a headless autoplay
//   of the busiest level, and of the same cold start.
// Pin it to an idle core for start figures that mean something:
//
//     taskset -c 3 build/release/bench/bench_game_start

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kStarts = 20;
constexpr int kBusiestLevel = 22;
constexpr double kStartTargetMs = 100;
constexpr double kMemoryTargetMb = 24;

const char* const kGame = WRT_BINARY_DIR "/app/ringtoss";

struct Finished {
    bool ok = false;
    double milliseconds = 0;
    double peakMegabytes = 0;
};

// Runs `arguments` (the program first) with its output discarded, and waits for it.
Finished Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Finished finished;
    if (spawned != 0) {
        return finished;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    finished.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    finished.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    finished.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
    return finished;
}

std::string FreshDataFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "bench_game_start_data";
    std::filesystem::remove_all(folder);
    return folder.string();
}

std::vector<std::string> ColdStart() {
    return {kGame, "--headless", "--frames", "23", "--data-dir", FreshDataFolder()};
}

std::vector<std::string> BusiestAutoplay() {
    const std::string level = std::to_string(kBusiestLevel);
    return {kGame,        "--headless",     "--autoplay", "--levels", level + "-" + level,
            "--data-dir", FreshDataFolder()};
}

struct Figures {
    std::vector<double> startMs;
    std::vector<double> nothingMs;
    double startPeakMb = 0;
    double autoplayPeakMb = 0;
    bool failed = false;
};

Figures& Measured() {
    static Figures figures;
    return figures;
}

// Each iteration one cold start and one start of a process that does nothing, taking turns so
// that both meet the same moments of the machine.
void BM_ColdStartToFrame23(benchmark::State& state) {
    Figures& figures = Measured();
    for (auto _ : state) {
        const std::vector<std::string> arguments = ColdStart();
        const Finished game = Run(arguments);
        const Finished nothing = Run({"/bin/true"});
        if (!game.ok) {
            figures.failed = true;
            state.SkipWithError("the game did not start");
            return;
        }
        figures.startMs.push_back(game.milliseconds);
        figures.nothingMs.push_back(nothing.milliseconds);
        figures.startPeakMb = std::max(figures.startPeakMb, game.peakMegabytes);
    }
}
BENCHMARK(BM_ColdStartToFrame23)->Unit(benchmark::kMillisecond)->Iterations(kStarts);

void BM_HeadlessAutoplayOfTheBusiestLevel(benchmark::State& state) {
    Figures& figures = Measured();
    for (auto _ : state) {
        const Finished played = Run(BusiestAutoplay());
        if (!played.ok) {
            figures.failed = true;
            state.SkipWithError("the autoplay run failed");
            return;
        }
        figures.autoplayPeakMb = std::max(figures.autoplayPeakMb, played.peakMegabytes);
    }
    state.counters["peak_MB"] = figures.autoplayPeakMb;
}
BENCHMARK(BM_HeadlessAutoplayOfTheBusiestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Fastest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

const char* Verdict(bool met) {
    return met ? "" : "  OVER TARGET";
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Figures& f = Measured();
    const double median = Median(f.startMs);
    std::printf(
        "cold start to frame 23: median %.1f ms, fastest %.1f ms over %zu starts (target at most "
        "%g ms)%s; a process that does nothing: median %.1f ms\n",
        median, Fastest(f.startMs), f.startMs.size(), kStartTargetMs,
        Verdict(median <= kStartTargetMs), Median(f.nothingMs));
    std::printf(
        "headless peak memory: autoplay of level %d %.1f MB, cold start %.1f MB (target at "
        "most %g MB)%s\n",
        kBusiestLevel, f.autoplayPeakMb, f.startPeakMb, kMemoryTargetMb,
        Verdict(f.autoplayPeakMb <= kMemoryTargetMb && f.startPeakMb <= kMemoryTargetMb));
    benchmark::Shutdown();
    return f.failed ? 1 : 0;
}
