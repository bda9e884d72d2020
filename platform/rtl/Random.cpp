#include "platform/rtl/Random.h"

namespace pixtone {

std::atomic<uint32_t> RandSeed{0};

uint32_t Random(uint32_t N) {
    uint32_t state = RandSeed.load(std::memory_order_relaxed);
    uint32_t next;
    // Two instances may draw on two audio threads: each draw still advances the state exactly once.
    do {
        next = state * 134775813u + 1u;
    } while (!RandSeed.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<uint32_t>((static_cast<uint64_t>(N) * next) >> 32);
}

}  // namespace pixtone
