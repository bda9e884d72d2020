// A 24-bit bitmap drawn from a function of the pixel's place, for tests that hand pictures over.
#pragma once

#include <cstdint>

class TBitmap;

namespace pixtone::test {

// Pixel gives 0x00RRGGBB; the caller owns the bitmap.
TBitmap* MakeBitmap(int Width, int Height, uint32_t (*Pixel)(int X, int Y));

}  // namespace pixtone::test
