// The settings store commits every set before it returns, so its rate is bounded by the disk's
// flush. The reference is the bare SQLite work one set needs (a prepared upsert in its own
// transaction, the same journal and sync settings); the ratio is the store's own overhead.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RatioReporter.h"
#include "engine/core/Debug.h"
#include "engine/platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("bench-settings-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void BM_SettingsStoreSetInt(benchmark::State& state) {
    const fs::path folder = FreshFolder("int");
    {
        engine::SettingsStore store(folder / engine::SettingsStore::kFileName);
        int value = 0;
        for (auto _ : state) {
            store.SetInt("CurGameLevel", ++value);
        }
    }
    state.SetItemsProcessed(state.iterations());
    fs::remove_all(folder);
}
BENCHMARK(BM_SettingsStoreSetInt)->UseRealTime();

// A slider drag: one float key written over and over, among the game's other keys.
void BM_SettingsStoreSetFloatAmongKeys(benchmark::State& state) {
    const fs::path folder = FreshFolder("float");
    {
        engine::SettingsStore store(folder / engine::SettingsStore::kFileName);
        for (const char* key : {"IsGuide", "CurGameLevel", "CurMaxLevel", "IsEvaluate",
                                "AudioVolum", "isVibrate", "isGravityInduction", "GravityValue"}) {
            store.SetInt(key, 1);
        }
        float value = 0;
        for (auto _ : state) {
            value += 0.001f;
            store.SetFloat("BgmVolum", value);
        }
    }
    state.SetItemsProcessed(state.iterations());
    fs::remove_all(folder);
}
BENCHMARK(BM_SettingsStoreSetFloatAmongKeys)->UseRealTime();

void BM_BareSqliteUpsert(benchmark::State& state) {
    const fs::path folder = FreshFolder("bare");
    sqlite3* db = nullptr;
    sqlite3_open((folder / "bare.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    int value = 0;
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_text(upsert, 1, "CurGameLevel", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, ++value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(upsert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
    fs::remove_all(folder);
}
BENCHMARK(BM_BareSqliteUpsert)->UseRealTime();

void BM_SettingsStoreGetInt(benchmark::State& state) {
    const fs::path folder = FreshFolder("get");
    {
        engine::SettingsStore store(folder / engine::SettingsStore::kFileName);
        store.SetInt("CurGameLevel", 3);
        for (auto _ : state) {
            benchmark::DoNotOptimize(store.GetInt("CurGameLevel", 1));
        }
    }
    state.SetItemsProcessed(state.iterations());
    fs::remove_all(folder);
}
BENCHMARK(BM_SettingsStoreGetInt);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("settings store set / bare SQLite upsert",
                        "BM_SettingsStoreSetInt/real_time", "BM_BareSqliteUpsert/real_time", 2);
    benchmark::Shutdown();
    return 0;
}
