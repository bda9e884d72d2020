// Shared by the fuzz targets: the last input byte chooses the options, so one harness reaches
// every path of its parser; decoding is probed first and capped, so huge pictures cost nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Largest picture a harness decodes (pixels); the parsers' own limits are far above it.
constexpr int64_t MaxPixels = int64_t(1) << 22;

struct TInput {
    const uint8_t* Data;
    size_t Size;
    uint8_t Options;
};

// Splits off the option byte; false for an empty input.
inline bool Split(const uint8_t* Data, size_t Size, TInput& In) {
    if (Size == 0) return false;
    In = {Data, Size - 1, Data[Size - 1]};
    return true;
}

// A broken promise of the code under test: report it the way the fuzzer reports a crash.
[[noreturn]] inline void Broken(const char* What) {
    std::fprintf(stderr, "fuzz: invariant broken: %s\n", What);
    std::abort();
}

#define FUZZ_CHECK(Cond) \
    do {                 \
        if (!(Cond)) ::fuzz::Broken(#Cond); \
    } while (0)

}  // namespace fuzz
