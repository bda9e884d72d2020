/*
 * Creates a 24-bit bitmap and fills it by calling Pixel for each place, row by row from y 0.
 */
#include "tests/common/MakeBitmap.h"

#include "platform/vcl/Pictures.h"

namespace pixtone::test {

TBitmap* MakeBitmap(int Width, int Height, uint32_t (*Pixel)(int X, int Y)) {
    auto* b = new TBitmap;
    // The format is set before the size, ahead of any access to the rows as three bytes a pixel.
    b->SetPixelFormat(TPixelFormat::pf24bit);
    b->SetSize(Width, Height);
    for (int y = 0; y < Height; ++y) {
        auto* row = static_cast<uint8_t*>(b->ScanLine(y));
        for (int x = 0; x < Width; ++x) {
            const uint32_t c = Pixel(x, y);
            // Blue goes first: 0x112233 is stored as 33 22 11.
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return b;
}

}  // namespace pixtone::test
