/*
 * Converts pixel rows between bit depths and fills a colour table. Both converters walk the area
 * common to two views, take row addresses from ScanLine and write straight into the destination,
 * which must already have its new depth and memory. Indexed copies keep the index and ignore
 * colours, while the true colour path takes each pixel through 8-bit red, green and blue. Empty
 * views and depths not handled end the call without an error.
 */
#include "bitmap/DIBConvert.h"

#include <algorithm>

namespace pixtone {

namespace {
bool Indexed(int b) { return b == 1 || b == 4 || b == 8; }
}  // namespace

void ConvertIndexedRows(const TDIBView& Src, const TDIBView& Dst) {
    if (Src.Empty() || Dst.Empty() || !Indexed(Src.BitCount) || !Indexed(Dst.BitCount)) return;
    const int w = std::min(Src.Width, Dst.Width), h = std::min(Src.Height, Dst.Height);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = Src.ScanLine(y);
        uint8_t* d = Dst.ScanLine(y);
        // PutIndex replaces only the bits of its own pixel in a shared byte, and a narrower
        // destination keeps just the low bits of the index.
        for (int x = 0; x < w; ++x) PutIndex(d, Dst.BitCount, x, GetIndex(s, Src.BitCount, x));
    }
}

void ConvertToTrueColorRows(const TDIBView& Src, const TDIBPixelLayout& SrcLayout, const uint32_t* SrcColors,
                            const TDIBView& Dst, const TDIBPixelLayout& DstLayout) {
    if (Src.Empty() || Dst.Empty()) return;
    if (Dst.BitCount != 16 && Dst.BitCount != 24 && Dst.BitCount != 32) return;
    const int w = std::min(Src.Width, Dst.Width), h = std::min(Src.Height, Dst.Height);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = Src.ScanLine(y);
        uint8_t* d = Dst.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            uint8_t r, g, b;
            switch (Src.BitCount) {
                case 1:
                case 4:
                case 8: {
                    // SrcColors needs an entry for every index the depth can hold, up to 256; for
                    // deeper sources it is not read.
                    const uint32_t q = SrcColors[GetIndex(s, Src.BitCount, x)];
                    r = uint8_t(q >> 16);
                    g = uint8_t(q >> 8);
                    b = uint8_t(q);
                    break;
                }
                case 16: UnpackPixel(SrcLayout, uint32_t(s[2 * x] | (s[2 * x + 1] << 8)), r, g, b); break;
                case 24:
                    b = s[3 * x];
                    g = s[3 * x + 1];
                    r = s[3 * x + 2];
                    break;
                case 32: {
                    const uint8_t* p = s + 4 * x;
                    UnpackPixel(SrcLayout, uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)), r, g,
                                b);
                    break;
                }
                default: return;
            }
            // 24-bit pixels are stored as blue, green, red, so DstLayout plays no part here.
            if (Dst.BitCount == 24) {
                d[3 * x] = b;
                d[3 * x + 1] = g;
                d[3 * x + 2] = r;
            } else {
                const uint32_t v = PackPixel(DstLayout, r, g, b);
                uint8_t* p = d + (Dst.BitCount == 16 ? 2 : 4) * x;
                p[0] = uint8_t(v);
                p[1] = uint8_t(v >> 8);
                if (Dst.BitCount == 32) {
                    p[2] = uint8_t(v >> 16);
                    p[3] = uint8_t(v >> 24);
                }
            }
        }
    }
}

void MakeHalftoneTable(int R, int G, int B, uint32_t* Table) {
    // The masks are also the divisors below, so each bit count must be at least 1.
    const int rm = (1 << R) - 1, gm = (1 << G) - 1, bm = (1 << B) - 1;
    for (int i = 0; i < 256; ++i) {
        const int r = ((i >> (G + B - 1)) & rm) * 255 / rm;
        const int g = ((i >> (B - 1)) & gm) * 255 / gm;
        // Multiplying before dividing keeps the full range: with 2 bits, 2 becomes 2 * 255 / 3 =
        // 170 and 3 becomes 255.
        const int b = (i & bm) * 255 / bm;
        Table[i] = RGBQuad(uint8_t(r), uint8_t(g), uint8_t(b));
    }
}

}  // namespace pixtone
