// Shared 32-bit fields that one thread writes while another reads (the host's audio thread
// reads parameters and rates that the user-interface thread stores): relaxed atomic access.
#pragma once

#include <atomic>

namespace pixtone {

template <class T>
inline T LoadRelaxed(const T& Field) {
    return std::atomic_ref<T>(const_cast<T&>(Field)).load(std::memory_order_relaxed);
}

template <class T>
inline void StoreRelaxed(T& Field, T Value) {
    std::atomic_ref<T>(Field).store(Value, std::memory_order_relaxed);
}

}  // namespace pixtone
