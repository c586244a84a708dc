#pragma once

namespace eng::soft {

/// Which loops a SIMD kernel's call takes: the fastest this CPU runs (AVX-512, AVX2, SSE2),
/// at most AVX2's, at most SSE2's (as on CPUs without AVX2), or the plain C++ ones only (as on
/// CPUs without SSE2). Tests pick each; a kernel without a loop of some kind takes the next
/// lower one it has.
enum class SimdChoice { Fastest, UpToAvx2, UpToSse2, Portable };

/// Every choice, for tests that run each path.
inline constexpr SimdChoice kEverySimdChoice[] = {SimdChoice::Fastest, SimdChoice::UpToAvx2,
                                                  SimdChoice::UpToSse2, SimdChoice::Portable};

#if defined(__x86_64__) || defined(__i386__)
/// True when this CPU runs AVX2 code; asked once per process. The device's SIMD loops choose
/// their AVX2 path by it and fall back to SSE2 or plain C++.
inline bool cpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

/// True when this CPU runs AVX-512 code on bytes and words (F and BW); asked once per process.
inline bool cpuHasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

/// Whether a call of this choice takes AVX-512 loops on this CPU.
inline bool runsAvx512(SimdChoice c) {
    return c == SimdChoice::Fastest && cpuHasAvx512();
}

/// Whether a call of this choice takes AVX2 loops on this CPU.
inline bool runsAvx2(SimdChoice c) {
    return (c == SimdChoice::Fastest || c == SimdChoice::UpToAvx2) && cpuHasAvx2();
}
#endif

} // namespace eng::soft
