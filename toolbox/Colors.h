// Colour arithmetic of the user interface: byte order, brightness through the clamp table,
// blending, HSL, and the shade record the skinned controls draw their frames with.
// Windows-free.
//
// A colour value holds red in bits 0..7, green 8..15, blue 16..23 and a flag byte (system colour
// mark) in 24..31. 24- and 32-bit bitmap pixels are stored blue, green, red: SwapRB converts.
#pragma once

#include <cstdint>

namespace pixtone {

using TColorValue = uint32_t;

// The shade record: Dark and Light are Color moved by Round(Factor) on each channel.
struct TShades {
    TColorValue Color;
    TColorValue Dark;
    TColorValue Light;
    float Factor;  // luma16 * depth * 2^-24
};
static_assert(sizeof(TShades) == 16, "TShades is four 32-bit fields");

// Sum v (-255..510) clamped to 0..255, at index v + 255. Built by InitClampTable at load; all
// zero before it (tests run InitClampTable first).
constexpr int kClampTableSize = 766;
extern uint8_t ClampTable[kClampTableSize];
void InitClampTable();

// BT.601 luma in 16-bit fixed point: R*19595 + G*38470 + B*7471, 0..16711680.
constexpr int Luma16(TColorValue C) {
    return static_cast<int>((C & 0xFF) * 19595u + (C >> 8 & 0xFF) * 38470u + (C >> 16 & 0xFF) * 7471u);
}

// Red and blue exchanged, flag byte 0.
constexpr TColorValue SwapRB(TColorValue C) { return (C & 0xFF) << 16 | (C & 0xFF00) | (C >> 16 & 0xFF); }

// Each channel + Delta clamped to 0..255; the flag byte stays. Any Delta: beyond -255..255 the
// result is the same full clamp (deep bevels reach such deltas).
TColorValue AdjustBrightness(TColorValue C, int Delta);
// AdjustBrightness by luma x Amount / 256 (luma on the 0..255 scale, truncated toward zero).
TColorValue AdjustBrightnessByLuma(TColorValue C, int Amount);
// Per channel (c1 * W + c2 * (256 - W)) shr 8, W in 0..256; flag byte 0.
TColorValue BlendColors(TColorValue C1, TColorValue C2, int W);

// Returns Factor (luma16 x Depth x 2^-24, a single); Dark and Light are C moved by Round(Factor).
float MakeShadePair(TColorValue C, TColorValue& Dark, TColorValue& Light, int Depth);
// Dark and Light moved by Round(DarkDepth x f) and Round(LightDepth x f), f = luma16 x 2^-24.
void MakeShades(TColorValue C, TColorValue& Dark, TColorValue& Light, int DarkDepth, int LightDepth);
void InitShades(TShades& Rec, TColorValue C, int Depth);
// Color moved by Round(Factor x Amount): darker for negative Amount, lighter for positive.
TColorValue ShadeOf(const TShades& Rec, float Amount);

float MinSingle3(float A, float B, float C);
float MaxSingle3(float A, float B, float C);

// Hue on the scale 42.6/255 per sixth (a full turn ends at 1.00235), not wrapped: negative for
// red-largest colours whose blue exceeds their green. Deliberate: the colours derived from it are
// the ones the artwork was made with.
void RGBToHSL(TColorValue C, float& H, float& L, float& S);
// Flag byte 0. A round trip through RGBToHSL is not exact for every hue (pure blue comes back
// with red 2).
TColorValue HSLToRGB(float H, float L, float S);
// C2's hue and saturation at C1's lightness.
TColorValue ColorizeRGB(TColorValue C1, TColorValue C2);

}  // namespace pixtone
