// The settings store as the game uses it: about a hundred integer keys, and a flush after
// every battle effect (many a second). Run from a release build; the store's file goes to a
// fresh folder under $TMPDIR (or /tmp), so that folder's disk is what is measured.
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A store filled with the game's keys, in its own temporary folder.
class Store {
public:
    Store() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/bench-settings-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern;
        store_ = std::make_unique<eng::UserDefault>((folder_ / "UserDefault.xml").string());
        store_->setBool("box2d", true);
        for (const char* key : {"g_GameMoney", "g_GameLeiPack", "g_GameKxPack", "g_CJ_KillNpc",
                                "g_CJ_KillBoss", "g_CJ_HpPack", "g_CJ_LeiPack", "g_CJ_KxPack",
                                "g_GameDunOpen", "g_IsNoInFive", "NB_QIANG_SUO", "DUNPAI_SUO"})
            store_->setInteger(key, 1);
        for (int i = 0; i < 23; ++i)
            store_->setInteger("m_bpJudgeHold" + std::to_string(i), 0);
        for (int i = 0; i < 10; ++i)
            store_->setInteger("NbQiang_sui" + std::to_string(i), 0);
        for (int i = 1; i <= 8; ++i) {
            store_->setInteger("qiang_type" + std::to_string(i) + "_level_KQ", 1);
            store_->setInteger("qiang_type" + std::to_string(i) + "_level", 3);
        }
        for (int scene = 0; scene < 5; ++scene)
            for (int level = 1; level <= 8; ++level)
                store_->setInteger("xing" + std::to_string(scene * 10 + level) + "_count", 2);
        store_->flush();
        store_->waitForWriter();
    }
    ~Store() {
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    eng::UserDefault& operator*() { return *store_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<eng::UserDefault> store_;
};

// What g_saveData costs the main thread: eleven stores, one changed, then a flush. The writer
// thread meanwhile writes what it can and coalesces the rest.
void BM_FlushOnMainThread(benchmark::State& state) {
    Store store;
    eng::UserDefault& settings = *store;
    std::uint64_t before = settings.writeCount();
    int money = 0;
    std::chrono::steady_clock::duration worst{};
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        settings.setBool("box2d", true);
        settings.setInteger("g_GameMoney", ++money);
        for (const char* key :
             {"g_GameLeiPack", "g_GameKxPack", "g_CJ_KillNpc", "g_CJ_KillBoss", "g_CJ_HpPack",
              "g_CJ_LeiPack", "g_CJ_KxPack", "g_GameDunOpen", "g_IsNoInFive"})
            settings.setInteger(key, 1);
        settings.flush();
        worst = std::max(worst, std::chrono::steady_clock::now() - start);
    }
    settings.waitForWriter();
    state.counters["worst_us"] = std::chrono::duration<double, std::micro>(worst).count();
    double writes = static_cast<double>(settings.writeCount() - before);
    state.counters["files_written"] = writes;
    state.counters["flushes_per_file"] = static_cast<double>(state.iterations()) / writes;
}
BENCHMARK(BM_FlushOnMainThread)->UseRealTime();

// A flush when nothing changed: no snapshot, no write.
void BM_FlushWithoutChange(benchmark::State& state) {
    Store store;
    eng::UserDefault& settings = *store;
    for (auto _ : state) {
        settings.setInteger("g_GameMoney", 5);
        settings.flush();
    }
}
BENCHMARK(BM_FlushWithoutChange);

// Durable flushes a second: every flush waits until its file is written, synced and renamed
// (the disk's own limit; the game never waits like this).
void BM_DurableFlushesSustained(benchmark::State& state) {
    Store store;
    eng::UserDefault& settings = *store;
    int money = 0;
    for (auto _ : state) {
        settings.setInteger("g_GameMoney", ++money);
        settings.flush();
        settings.waitForWriter();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DurableFlushesSustained)->UseRealTime();

// Sixty flushes issued back to back (a second's worth of per-frame flushes, not spaced 1/60 s
// apart), then one wait until the last is on disk: the writer coalesces them, so this costs
// about one durable write.
void BM_SixtyBackToBackFlushesThenDurable(benchmark::State& state) {
    Store store;
    eng::UserDefault& settings = *store;
    int money = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            settings.setInteger("g_GameMoney", ++money);
            settings.flush();
        }
        settings.waitForWriter();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_SixtyBackToBackFlushesThenDurable)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
