// Cost of the preferences store on the frame thread. A settings change saves at once, so a
// Save of 60 changed keys must fit in a frame with room to spare, every time: besides the
// mean, each benchmark reports the median, the 99th and 99.9th percentiles, the worst single
// call (max) and the number of calls over 2 ms of a long run, and the save benchmarks the
// largest size the WAL file reached. The "frame-thread checkpoint"
// baseline is the same table on a plain SQLite connection that leaves checkpoints to
// SQLite, which runs them inside a commit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/TempStoreFolder.h"

namespace {

using namespace us;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kChangedKeys = 60;
constexpr int kLongRun = 20000;

// A store as the game leaves it: settings, progress, result lists, owned weapons and the
// weapons record (about 850 characters of Base64).
void FillLikeTheGame(Preferences& store, int n) {
    const char* ints[] = {"Version",    "nativeWidth", "nativeHeight",    "RTShadows",
                          "showFPS",    "godmode",     "USERAGE",         "REVIEW",
                          "totalFunds", "totalFrags",  "lastMap",         "lastWeapon",
                          "playerSkin", "locationNum", "allPerks",        "GRENADE",
                          "HMG_CLIP",   "SMG_CLIP",    "FirstTimeLaunch", "currentLocationResult"};
    for (const char* k : ints)
        store.SetInt(k, n);
    for (const char* k : {"resolGain", "SensX", "SensY", "InvertY"})
        store.SetFloat(k, float(n) * 0.25f);
    for (const char* m : {"map_tutor", "map1", "map2", "map3"})
        store.SetString(std::string("result_") + m, std::to_string(n) + ";37;0");
    for (int i = 0; i < 10; ++i)
        store.SetString("WeaponOwned" + std::to_string(i), n % 2 ? "Purchased" : "Unpurchased");
    store.SetString("locationName", "map" + std::to_string(n % 3 + 1));
    store.SetString("weaponsClass", std::string(848, char('A' + n % 26)));
    // Shop item quantities fill the rest up to 60 keys.
    for (int i = 0; int(store.Entries().size()) < kChangedKeys; ++i)
        store.SetInt("shop_item_" + std::to_string(i), n);
}

struct Samples {
    std::vector<double> us;
    void Report(benchmark::State& state) {
        if (us.empty()) return;
        std::sort(us.begin(), us.end());
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["p99_us"] = us[us.size() * 99 / 100];
        state.counters["p999_us"] = us[us.size() * 999 / 1000];
        state.counters["max_us"] = us.back();
        state.counters["over_2ms"] = double(us.end() - std::upper_bound(us.begin(), us.end(), 2000.0));
    }
};

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

uintmax_t WalSize(const std::string& db) {
    std::error_code ec;
    uintmax_t n = fs::file_size(db + "-wal", ec);
    return ec ? 0 : n;
}

void BM_Save60ChangedKeys(benchmark::State& state) {
    Log::SetStderr(false);
    TempStoreFolder dir("undead-sweep-bench");
    auto store = Preferences::Open(dir.path());
    FillLikeTheGame(*store, 0);
    store->Save();
    Samples samples;
    uintmax_t walMax = 0;
    int n = 1;
    for (auto _ : state) {
        FillLikeTheGame(*store, n++);
        auto start = Clock::now();
        bool ok = store->Save();
        auto took = Clock::now() - start;
        if (!ok) state.SkipWithError("save failed");
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        samples.us.push_back(Micros(took));
        walMax = std::max(walMax, WalSize(dir.StoreFile()));
    }
    samples.Report(state);
    state.counters["wal_max_kb"] = double(walMax) / 1024;
}
BENCHMARK(BM_Save60ChangedKeys)->UseManualTime()->Iterations(kLongRun)->Unit(benchmark::kMicrosecond);

// A slider dragged for five seconds: one save of 60 changed keys every 60 Hz frame, the
// fastest the game saves. The checkpoints fall between the saves.
void BM_Save60ChangedKeysEveryFrame(benchmark::State& state) {
    Log::SetStderr(false);
    TempStoreFolder dir("undead-sweep-bench");
    auto store = Preferences::Open(dir.path());
    FillLikeTheGame(*store, 0);
    store->Save();
    Samples samples;
    uintmax_t walMax = 0;
    int n = 1;
    auto frame = Clock::now();
    for (auto _ : state) {
        frame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(frame);
        FillLikeTheGame(*store, n++);
        auto start = Clock::now();
        bool ok = store->Save();
        auto took = Clock::now() - start;
        if (!ok) state.SkipWithError("save failed");
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        samples.us.push_back(Micros(took));
        walMax = std::max(walMax, WalSize(dir.StoreFile()));
    }
    samples.Report(state);
    state.counters["wal_max_kb"] = double(walMax) / 1024;
}
BENCHMARK(BM_Save60ChangedKeysEveryFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same transactions on one plain connection in WAL mode with synchronous NORMAL and
// SQLite's automatic checkpoint, as a store without a background checkpointer would run.
void BM_Save60ChangedKeysFrameThreadCheckpoint(benchmark::State& state) {
    TempStoreFolder dir("undead-sweep-bench");
    sqlite3* db = nullptr;
    sqlite3_open(dir.StoreFile().c_str(), &db);
    sqlite3_exec(
        db,
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value ANY) STRICT, "
        "WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, type, value) VALUES (?1, 2, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    std::vector<std::string> keys;
    for (int k = 0; k < kChangedKeys; ++k)
        keys.push_back("key" + std::to_string(k));
    Samples samples;
    uintmax_t walMax = 0;
    int n = 0;
    for (auto _ : state) {
        std::string value = std::to_string(n++);
        std::string record(848, char('A' + n % 26));
        auto start = Clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int k = 0; k < kChangedKeys; ++k) {
            const std::string& v = k == 0 ? record : value;
            sqlite3_bind_text(upsert, 1, keys[size_t(k)].data(), int(keys[size_t(k)].size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, v.data(), int(v.size()), SQLITE_STATIC);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        auto took = Clock::now() - start;
        if (rc != SQLITE_OK) state.SkipWithError("commit failed");
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        samples.us.push_back(Micros(took));
        walMax = std::max(walMax, WalSize(dir.StoreFile()));
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    samples.Report(state);
    state.counters["wal_max_kb"] = double(walMax) / 1024;
}
BENCHMARK(BM_Save60ChangedKeysFrameThreadCheckpoint)
    ->UseManualTime()
    ->Iterations(kLongRun)
    ->Unit(benchmark::kMicrosecond);

// Start-up: opening the store checks it, loads every row and folds in a WAL left behind.
void BM_OpenStore(benchmark::State& state) {
    Log::SetStderr(false);
    TempStoreFolder dir("undead-sweep-bench");
    {
        auto store = Preferences::Open(dir.path());
        FillLikeTheGame(*store, 1);
        store->Save();
    }
    Samples samples;
    for (auto _ : state) {
        auto start = Clock::now();
        auto store = Preferences::Open(dir.path());
        auto took = Clock::now() - start;
        if (!store->IsOpen()) state.SkipWithError("open failed");
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        samples.us.push_back(Micros(took));
        store->SetInt("totalFunds", int(samples.us.size()));
        store->Save();
    }
    samples.Report(state);
}
BENCHMARK(BM_OpenStore)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
