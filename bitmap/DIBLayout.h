// Pixel layouts of 16- and 32-bit pixels and the colour-entry conversions.
// Windows-free: compiled in both configurations.
#pragma once

#include <cstdint>

namespace pixtone {

// How a packed pixel splits into red, green and blue fields: red highest, blue at bit 0.
// Shifts run between an 8-bit channel and its field (red and green left when packing,
// blue right; the reverse when unpacking).
struct TDIBPixelLayout {
    int32_t RMask, GMask, BMask;
    int32_t RBits, GBits, BBits;
    int32_t RShift, GShift, BShift;
    int32_t RLoss, GLoss, BLoss;
};
static_assert(sizeof(TDIBPixelLayout) == 48);

void MakeDIBPixelLayout(int RBits, int GBits, int BBits, TDIBPixelLayout& Layout);
int MaskBitCount(uint32_t Mask);
// Only the widths of the masks count, not their positions.
void MakeDIBPixelLayoutFromMasks(uint32_t RMask, uint32_t GMask, uint32_t BMask, TDIBPixelLayout& Layout);

// The three layouts the library uses.
const TDIBPixelLayout& Layout555();
const TDIBPixelLayout& Layout565();
const TDIBPixelLayout& Layout888();
bool SameMasks(const TDIBPixelLayout& A, const TDIBPixelLayout& B);

inline uint32_t PackPixel(const TDIBPixelLayout& L, uint8_t R, uint8_t G, uint8_t B) {
    return ((uint32_t(R) << L.RShift) & uint32_t(L.RMask)) | ((uint32_t(G) << L.GShift) & uint32_t(L.GMask)) |
           ((uint32_t(B) >> L.BShift) & uint32_t(L.BMask));
}

inline void UnpackPixel(const TDIBPixelLayout& L, uint32_t Pixel, uint8_t& R, uint8_t& G, uint8_t& B) {
    R = uint8_t((Pixel & uint32_t(L.RMask)) >> L.RShift);
    R = uint8_t(R | (R >> L.RLoss));
    G = uint8_t((Pixel & uint32_t(L.GMask)) >> L.GShift);
    G = uint8_t(G | (G >> L.GLoss));
    B = uint8_t(uint32_t(uint8_t(Pixel) & uint8_t(L.BMask)) << L.BShift);
    B = uint8_t(B | (B >> L.BLoss));
}

// RGBQUAD as a 32-bit value: blue lowest, reserved byte 0.
inline uint32_t RGBQuad(uint8_t R, uint8_t G, uint8_t B) { return B | (uint32_t(G) << 8) | (uint32_t(R) << 16); }

// PALETTEENTRY (red, green, blue, flags) <-> RGBQUAD (blue, green, red, reserved): the
// same byte swap under two names; the fourth byte is cleared.
inline uint32_t PaletteEntryToRGBQuad(uint32_t E) { return ((E & 0xFF) << 16) | (E & 0xFF00) | ((E >> 16) & 0xFF); }
inline uint32_t RGBQuadToPaletteEntry(uint32_t Q) { return PaletteEntryToRGBQuad(Q); }
// Exactly 256 consecutive entries.
void PaletteEntriesToRGBQuads(const uint32_t* Src, uint32_t* Dst);
void RGBQuadsToPaletteEntries(const uint32_t* Src, uint32_t* Dst);

}  // namespace pixtone
