// Scaling of 24-bit pixel rows (blue, green, red) on a fixed-point grid of 1/32768 pixel.
// Windows-free: it works on plain row pointers, so the sanitizer build tests it too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixtone {

// A block of 24-bit rows: Bits is the top row, the row below starts Stride bytes further on.
struct TRows24 {
    uint8_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
};

struct TConstRows24 {
    const uint8_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
};

// Rows made on demand, for a source that does not hold 24-bit rows (another pixel format, say):
// Row(Context, Y) gives row Y from the top, Width x 3 bytes, and the two rows it gave last stay
// valid. Rows are asked for from the top down: for each target row its upper neighbour, then
// its lower one (the same row or the next).
struct TRowSource24 {
    int Width = 0;
    int Height = 0;
    const uint8_t* (*Row)(void* Context, int Y) = nullptr;
    void* Context = nullptr;
};

// Step of the source position per target pixel, in 1/32768 pixel:
// ((Source - 1) x 32768) div Target; 0 when either size is below 1.
int64_t BilinearStep(int Source, int Target);

// Fills every pixel of Target from Source. Target pixel (x, y) is taken at source position
// (x * SX, y * SY) in 1/32768 pixel, SX and SY from BilinearStep; each channel mixes the four
// neighbouring source pixels with 15-bit weights and is truncated. A source one pixel wide is
// scaled by nearest neighbour. Nothing happens when either block is empty.
void ResizeBilinear(const TConstRows24& Source, const TRows24& Target);
// The same from rows made on demand.
void ResizeBilinear(const TRowSource24& Source, const TRows24& Target);

}  // namespace pixtone
