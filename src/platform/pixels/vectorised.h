#pragma once

namespace kestova {

#if defined(__x86_64__)

namespace detail {

template <typename Loop>
[[gnu::target("avx2"), gnu::flatten]] auto runWithAvx2(Loop loop) {
    return loop();
}

} // namespace detail

/// Runs a plain loop compiled for the widest vector unit of this processor.
///
/// The result is the same on every processor: fused multiply-add stays off. Capture by value, or
/// the compiler must assume that a store through a byte pointer changes the captures.
template <typename Loop>
auto vectorised(Loop loop) {
    return __builtin_cpu_supports("avx2") ? detail::runWithAvx2(loop) : loop();
}

#else

template <typename Loop>
auto vectorised(Loop loop) {
    return loop();
}

#endif

} // namespace kestova
