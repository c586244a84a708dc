// Loading a large animation against copying its bytes: the loader's cost per byte should stay
// a small multiple of a plain copy.
#include "LargeAnimation.h"

#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
