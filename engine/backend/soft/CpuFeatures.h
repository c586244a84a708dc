#pragma once

namespace eng::soft {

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
