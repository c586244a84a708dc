// Loading a large animation (1.13 MB) against copying its bytes. The target is a loader within
// 20 times the copy; BM_ParseOverCopy prints the ratio as `parse_per_copy` (about 18 on the
// development machine, 0.36 ms against 0.020 ms; a byte-at-a-time stream and one allocation
// per element made it about 220 before).
#include "LargeAnimation.h"

#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

const std::vector<uint8_t>& bytes() {
    static const std::vector<uint8_t> file = spxbench::largeAnimation();
    return file;
}

void BM_ParseLargeAnimation(benchmark::State& state) {
    const auto& file = bytes();
    for (auto _ : state) {
        SPX_Data data;
        int result = data.ReadFromMemory(file.data(), static_cast<int>(file.size()));
        if (result != SPX_OK) {
            state.SkipWithError("the generated animation does not load");
            break;
        }
        benchmark::DoNotOptimize(data.GetFrames().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_ParseLargeAnimation)->Unit(benchmark::kMillisecond);

void BM_CopyLargeAnimationBytes(benchmark::State& state) {
    const auto& file = bytes();
    std::vector<uint8_t> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CopyLargeAnimationBytes)->Unit(benchmark::kMillisecond);

// Parse and copy timed in turn within each iteration, so a slow moment of a shared machine
// weighs on both sides of the ratio.
void BM_ParseOverCopy(benchmark::State& state) {
    const auto& file = bytes();
    std::vector<uint8_t> copy(file.size());
    using Clock = std::chrono::steady_clock;
    Clock::duration parse{}, copies{};
    constexpr int kCopies = 20;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            SPX_Data data;
            benchmark::DoNotOptimize(
                data.ReadFromMemory(file.data(), static_cast<int>(file.size())));
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kCopies; ++i) {
            std::memcpy(copy.data(), file.data(), file.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
        auto t2 = Clock::now();
        parse += t1 - t0;
        copies += t2 - t1;
    }
    state.counters["parse_per_copy"] =
        copies.count() > 0 ? static_cast<double>(parse.count()) * kCopies / copies.count() : 0;
}
BENCHMARK(BM_ParseOverCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
