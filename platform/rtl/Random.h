// The runtime's process-wide pseudo-random generator: one 32-bit state, 0 at load and never
// reseeded, advanced as state := state * 134775813 + 1 (mod 2^32). A draw Random(N) is the
// high 32 bits of N * (new state). Lock-free, so the audio thread may draw.
#pragma once

#include <atomic>
#include <cstdint>

namespace pixtone {

// The generator's state. Static zero-initialisation gives 0 at every load of the module.
extern std::atomic<uint32_t> RandSeed;

// Advances the state once and returns a value in 0..N-1 (0 for N = 0).
uint32_t Random(uint32_t N);

}  // namespace pixtone
