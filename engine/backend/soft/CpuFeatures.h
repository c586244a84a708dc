#pragma once

namespace eng::soft {

/// Which loops a SIMD kernel's call takes: the fastest this CPU runs (AVX-512, AVX2, SSE2),
/// at most AVX2's, or the plain C++ ones only (as on CPUs without SSE2). Tests pick each.
enum class SimdChoice { Fastest, UpToAvx2, Portable };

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
#endif

} // namespace eng::soft
