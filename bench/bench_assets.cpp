// Loading 200 assets of one archive through AssetBundlesManager (worker read + inflate + decode,
// completion at frame starts, the loader's log lines) against reading the same entries with
// libzip directly, in the same run.

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "RatioReporter.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "framework/res/AssetBundlesManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAssets = 200;
constexpr int kWordsPerAsset = 2500;
const std::string kBundle = "Assets/AssetBundles/Bench";

std::string AssetPath(int index) {
    return kBundle + "/Table" + std::to_string(index) + ".json";
}

// Text that inflates like real tables: repeated words in a shuffled order.
std::string TableText(int index) {
    static const char* words[] = {"ring",   "column", "water",  "jet",
                                  "bubble", "level",  "radius", "colour"};
    std::string text = "[";
    unsigned state = 2654435761u * static_cast<unsigned>(index + 1);
    for (int i = 0; i < kWordsPerAsset; ++i) {
        state = state * 1664525u + 1013904223u;
        text += "\"" + std::string(words[state >> 29]) + std::to_string(state % 97) + "\",";
    }
    return text + "\"end\"]";
}

// Packs the bench content once, with the real packer, into the build tree.
const fs::path& DataFolder() {
    static const fs::path data = [] {
        const fs::path root = fs::path(WRT_BINARY_DIR) / "bench-scratch" / "assets";
        fs::remove_all(root);
        for (int i = 0; i < kAssets; ++i) {
            const fs::path file = root / "content" / AssetPath(i);
            fs::create_directories(file.parent_path());
            std::ofstream(file) << TableText(i);
        }
        const std::string command =
            "python3 '" + std::string(WRT_SOURCE_DIR) + "/tools/pack_content.py' --content '" +
            (root / "content").string() + "' --out '" + (root / "data").string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "bench_assets: packing failed\n");
            std::exit(1);
        }
        return root / "data";
    }();
    return data;
}

fs::path ArchiveFile() {
    return DataFolder() / "assetbundle" / "assets-assetbundles-bench.assetbundle";
}

void BM_LibzipDirect(benchmark::State& state) {
    const std::string path = ArchiveFile().string();
    std::vector<char> buffer;
    for (auto _ : state) {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        std::size_t total = 0;
        for (int i = 0; i < kAssets; ++i) {
            zip_stat_t stat;
            zip_stat(archive, AssetPath(i).c_str(), 0, &stat);
            buffer.resize(stat.size);
            zip_file_t* file = zip_fopen(archive, AssetPath(i).c_str(), 0);
            total += static_cast<std::size_t>(zip_fread(file, buffer.data(), buffer.size()));
            zip_fclose(file);
        }
        zip_close(archive);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LibzipDirect)->Unit(benchmark::kMillisecond);

void BM_AssetBundlesManager(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Application::SetDataPath(DataFolder());
    engine::Application::SetPersistentDataPath(DataFolder().parent_path() / "persistent");
    engine::Engine engine(engine::EngineOptions{.simulatedClock = true});
    auto* manager = Brix_Framework::AssetBundlesManager::Instance();
    for (auto _ : state) {
        int loaded = 0;
        auto load = [&](int index) {
            manager->LoadAsset(
                kBundle, AssetPath(index),
                [&](std::shared_ptr<engine::Asset> asset) { loaded += asset ? 1 : 0; });
        };
        auto waitFor = [&](int count) {
            // Frames run on while the worker reads, as they do in the game.
            while (loaded < count) {
                engine.RunFrame();
            }
        };
        // The first load opens the archive; loads under way together would each open it.
        load(0);
        waitFor(1);
        for (int i = 1; i < kAssets; ++i) {
            load(i);
        }
        waitFor(kAssets);
        // Every round opens and decodes afresh, as the first load of a run does.
        manager->UnLoadAllAssetbundle();
    }
    engine::Application::SetDataPath({});
    engine::Application::SetPersistentDataPath({});
}
BENCHMARK(BM_AssetBundlesManager)->Unit(benchmark::kMillisecond);

// Keeps the two times so the ratio can be printed with its real target.
class AssetsReporter : public bench::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        RatioReporter::ReportRuns(runs);
    }
    void PrintRatio() const {
        const double manager = times_.at("BM_AssetBundlesManager");
        const double direct = times_.at("BM_LibzipDirect");
        const double ratio = manager / direct;
        std::printf(
            "200 assets through AssetBundlesManager / libzip directly: %.2fx (target at most "
            "1.5x)%s\n",
            ratio, ratio <= 1.5 ? "" : "  OVER TARGET");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    DataFolder();
    AssetsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
