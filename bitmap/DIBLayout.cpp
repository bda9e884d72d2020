/*
 * Derives the masks, shifts and losses of packed pixels from three channel widths, and converts
 * whole 256-entry colour tables. Layouts built from masks go through MaskBitCount and then the
 * same derivation, so the fields end up packed from bit 0. The fixed layouts are built once, on
 * first use.
 */
#include "bitmap/DIBLayout.h"

namespace pixtone {

void MakeDIBPixelLayout(int R, int G, int B, TDIBPixelLayout& L) {
    // Widths come from outside masks too: shifts of 32 or more give 0 instead of undefined results.
    auto ones = [](int n) { return n <= 0 ? 0u : n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; };
    auto shl = [](uint32_t v, int n) { return n < 0 || n >= 32 ? 0u : v << n; };
    L.RMask = int32_t(shl(ones(R), G + B));
    L.GMask = int32_t(shl(ones(G), B));
    L.BMask = int32_t(ones(B));
    L.RBits = R;
    L.GBits = G;
    L.BBits = B;
    L.RLoss = 8 - R;
    L.GLoss = 8 - G;
    L.BLoss = 8 - B;
    // For 5-6-5, RMask is 0x1F << 11 = 0xF800, RShift is 5 + 6 - 3 = 8, GShift is 5 - 2 = 3 and
    // BShift is 3.
    L.RShift = B + G - (8 - R);
    L.GShift = B - (8 - G);
    L.BShift = 8 - B;
}

// Counts the lowest run of set bits only: 0x7E0 starts at bit 5 and gives 6, 0xF0F gives 4, and 0
// gives 0.
int MaskBitCount(uint32_t Mask) {
    int pos = 0;
    while (pos < 31 && (Mask & (1u << pos)) == 0) ++pos;
    int n = 0;
    while (pos + n < 32 && (Mask & (1u << (pos + n))) != 0) ++n;
    return n;
}

void MakeDIBPixelLayoutFromMasks(uint32_t RMask, uint32_t GMask, uint32_t BMask, TDIBPixelLayout& L) {
    MakeDIBPixelLayout(MaskBitCount(RMask), MaskBitCount(GMask), MaskBitCount(BMask), L);
}

namespace {
TDIBPixelLayout Make(int r, int g, int b) {
    TDIBPixelLayout l;
    MakeDIBPixelLayout(r, g, b, l);
    return l;
}
}  // namespace

const TDIBPixelLayout& Layout555() {
    static const TDIBPixelLayout l = Make(5, 5, 5);
    return l;
}
const TDIBPixelLayout& Layout565() {
    static const TDIBPixelLayout l = Make(5, 6, 5);
    return l;
}
const TDIBPixelLayout& Layout888() {
    static const TDIBPixelLayout l = Make(8, 8, 8);
    return l;
}

bool SameMasks(const TDIBPixelLayout& A, const TDIBPixelLayout& B) {
    return A.RMask == B.RMask && A.GMask == B.GMask && A.BMask == B.BMask;
}

void PaletteEntriesToRGBQuads(const uint32_t* Src, uint32_t* Dst) {
    for (int i = 0; i < 256; ++i) Dst[i] = PaletteEntryToRGBQuad(Src[i]);
}
void RGBQuadsToPaletteEntries(const uint32_t* Src, uint32_t* Dst) {
    for (int i = 0; i < 256; ++i) Dst[i] = RGBQuadToPaletteEntry(Src[i]);
}

}  // namespace pixtone
