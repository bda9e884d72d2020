// Bit-pattern helpers: test values are built from and compared as bit patterns, so no float
// arithmetic in the test itself can be flushed by an FTZ/DAZ control word.
#pragma once

#include <xmmintrin.h>

#include <bit>
#include <cstdint>

namespace toolboxtest {

inline float F(uint32_t bits) { return std::bit_cast<float>(bits); }
inline uint32_t B(float f) { return std::bit_cast<uint32_t>(f); }
inline double D(uint64_t bits) { return std::bit_cast<double>(bits); }

// Restores the thread's SSE control word on scope exit.
class TMXCSRGuard {
public:
    TMXCSRGuard() : saved_(_mm_getcsr()) {}
    ~TMXCSRGuard() { _mm_setcsr(saved_); }
    TMXCSRGuard(const TMXCSRGuard&) = delete;
    TMXCSRGuard& operator=(const TMXCSRGuard&) = delete;

private:
    unsigned saved_;
};

// The control part of MXCSR: without the sticky exception flags (bits 0-5) that arithmetic sets.
inline unsigned MXCSRControl() { return _mm_getcsr() & 0xFFC0u; }

// The SSE control word's rounding-control field (bits 13-14).
constexpr unsigned kRoundNearest = 0x0000, kRoundDown = 0x2000, kRoundUp = 0x4000, kRoundTowardZero = 0x6000;

}  // namespace toolboxtest
