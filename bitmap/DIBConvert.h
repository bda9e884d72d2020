// Row loops of the bit-depth conversion (TDIB::ConvertBitCount). Windows-free.
#pragma once

#include <cstdint>

#include "bitmap/DIBLayout.h"
#include "bitmap/DIBmp_GFX.h"

namespace pixtone {

// Index copy between 1-, 4- and 8-bit pictures of equal size.
void ConvertIndexedRows(const TDIBView& Src, const TDIBView& Dst);
// Any depth into 16, 24 or 32 bits: indexes looked up in SrcColors, packed pixels unpacked
// with SrcLayout, then packed with DstLayout (32-bit pixels get a zero fourth byte).
void ConvertToTrueColorRows(const TDIBView& Src, const TDIBPixelLayout& SrcLayout, const uint32_t* SrcColors,
                            const TDIBView& Dst, const TDIBPixelLayout& DstLayout);
// 256 colours spread over the colour cube for GDI to map onto.
void MakeHalftoneTable(int RBits, int GBits, int BBits, uint32_t* Table);

// The index of pixel X in a row of a 1-, 4- or 8-bit picture, and its writer.
inline uint8_t GetIndex(const uint8_t* Row, int BitCount, int X) {
    switch (BitCount) {
        case 1: return (Row[X >> 3] >> (7 - (X & 7))) & 1;
        case 4: return (X & 1) ? Row[X >> 1] & 0x0F : Row[X >> 1] >> 4;
        default: return Row[X];
    }
}
inline void PutIndex(uint8_t* Row, int BitCount, int X, uint8_t V) {
    switch (BitCount) {
        case 1: {
            const uint8_t bit = uint8_t(0x80 >> (X & 7));
            Row[X >> 3] = (V & 1) ? uint8_t(Row[X >> 3] | bit) : uint8_t(Row[X >> 3] & ~bit);
            break;
        }
        case 4:
            Row[X >> 1] = (X & 1) ? uint8_t((Row[X >> 1] & 0xF0) | (V & 0x0F))
                                  : uint8_t((Row[X >> 1] & 0x0F) | (V << 4));
            break;
        default: Row[X] = V;
    }
}

}  // namespace pixtone
