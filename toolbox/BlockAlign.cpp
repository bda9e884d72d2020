// The heap's minimum block alignment. On Windows the library replaces the global allocation
// functions so that its own blocks follow it (the system heap gives only 8 bytes); elsewhere the
// C library's blocks are 16-byte aligned already and the setting is only recorded.
#include <atomic>
#include <cstddef>
#include <new>

#include "toolbox/ProcessorSetup.h"

#ifdef _WIN32
#include <malloc.h>
#endif

namespace pixtone {

namespace {
std::atomic<unsigned> gBlockAlignment{8};
}

void SetMinimumBlockAlignment(unsigned Alignment) {
    // Only powers of two from 8 up: anything else keeps the current alignment.
    if (Alignment >= 8 && (Alignment & (Alignment - 1)) == 0)
        gBlockAlignment.store(Alignment, std::memory_order_relaxed);
}

unsigned MinimumBlockAlignment() { return gBlockAlignment.load(std::memory_order_relaxed); }

}  // namespace pixtone

#ifdef _WIN32

namespace {

// Every block, of any alignment, comes from _aligned_malloc, so one _aligned_free releases them
// whatever the alignment was when they were allocated.
void* AllocateBlock(std::size_t size) noexcept {
    if (size == 0) size = 1;
    return _aligned_malloc(size, pixtone::MinimumBlockAlignment());
}

void* AllocateOrThrow(std::size_t size) {
    for (;;) {
        if (void* p = AllocateBlock(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateOrThrow(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { _aligned_free(p); }
void operator delete[](void* p) noexcept { _aligned_free(p); }
void operator delete(void* p, std::size_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::size_t) noexcept { _aligned_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { _aligned_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { _aligned_free(p); }

#endif
