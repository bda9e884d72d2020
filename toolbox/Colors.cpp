// Colour arithmetic and shades.
#include "toolbox/Colors.h"

#include <cstdint>

#include "toolbox/Numeric.h"

namespace pixtone {

uint8_t ClampTable[kClampTableSize];

void InitClampTable() {
    // Entries 0..254 hold 0, 255..510 hold 0..255 and 511..765 hold 255.
    for (int v = -255; v <= 510; ++v) ClampTable[v + 255] = static_cast<uint8_t>(IntClamp(v, 0, 255));
}

TColorValue AdjustBrightness(TColorValue C, int Delta) {
    // Clamping the delta first keeps the look-up inside the table and gives the same result as
    // clamping channel + Delta: beyond +-255 every channel saturates either way.
    const int d = IntClamp(Delta, -255, 255) + 255;
    // Channel 240 with Delta 32 reads index 240 + 287 = 527, the entry for 272, which is 255. The
    // highest index is 255 + 510 = 765, the last entry.
    return (C & 0xFF000000u) | ClampTable[(C & 0xFF) + d] | static_cast<TColorValue>(ClampTable[(C >> 8 & 0xFF) + d]) << 8 |
           static_cast<TColorValue>(ClampTable[(C >> 16 & 0xFF) + d]) << 16;
}

TColorValue AdjustBrightnessByLuma(TColorValue C, int Amount) {
    // Dividing by 2^24 removes the luma's 16 fraction bits and the 256 in one step: white with
    // Amount 64 gives 63.75, truncated to 63.
    return AdjustBrightness(C, MulDiv64(Luma16(C), Amount, 1 << 24));
}

TColorValue BlendColors(TColorValue C1, TColorValue C2, int W) {
    // Red and blue share one multiply: each 8-bit channel times at most 256 fits in 16 bits.
    const uint32_t w1 = static_cast<uint32_t>(W), w2 = 256u - w1;
    // The weights add up to 256, so a channel's sum is at most 255 * 256 = 65280 and red cannot
    // carry into blue. The mask drops blue's fraction bits, which the shift leaves in green's
    // place. Channels 200 and 100 with W = 64 give 32000 >> 8 = 125.
    const uint32_t rb = ((C1 & 0xFF00FFu) * w1 + (C2 & 0xFF00FFu) * w2) >> 8 & 0xFF00FFu;
    const uint32_t g = ((C1 & 0xFF00u) * w1 + (C2 & 0xFF00u) * w2) >> 8 & 0xFF00u;
    return rb | g;
}

float MakeShadePair(TColorValue C, TColorValue& Dark, TColorValue& Light, int Depth) {
    // luma16 x Depth reaches 16711680 x Depth: formed in 64 bits.
    const float factor = AsSingle(static_cast<double>(static_cast<int64_t>(Luma16(C)) * Depth) * 0x1p-24);
    const int k = RoundInt(factor);  // |factor| < 2^31, so -k cannot overflow
    Dark = AdjustBrightness(C, -k);
    Light = AdjustBrightness(C, k);
    // Returned unrounded, so that ShadeOf rounds only after scaling. Grey 128 at Depth 50 has
    // factor 25: Dark is 103, Light 153.
    return factor;
}

void MakeShades(TColorValue C, TColorValue& Dark, TColorValue& Light, int DarkDepth, int LightDepth) {
    // Luma16 stays below 2^24, so the single holds f exactly; white gives 255/256, not 1.
    const float f = AsSingle(Luma16(C) * 0x1p-24);
    Dark = AdjustBrightness(C, -RoundInt(DarkDepth * static_cast<double>(f)));
    Light = AdjustBrightness(C, RoundInt(LightDepth * static_cast<double>(f)));
}

void InitShades(TShades& Rec, TColorValue C, int Depth) {
    Rec.Color = C;
    Rec.Factor = MakeShadePair(C, Rec.Dark, Rec.Light, Depth);
}

TColorValue ShadeOf(const TShades& Rec, float Amount) {
    // For a record filled by InitShades, Amount 1 gives Rec.Light again.
    return AdjustBrightness(Rec.Color, RoundInt(static_cast<double>(Rec.Factor) * Amount));
}

float MinSingle3(float A, float B, float C) {
    const float m = B < A ? B : A;
    return C < m ? C : m;
}

float MaxSingle3(float A, float B, float C) {
    const float m = B > A ? B : A;
    return C > m ? C : m;
}

void RGBToHSL(TColorValue C, float& H, float& L, float& S) {
    const float r = AsSingle((C & 0xFF) * (1.0 / 255.0));
    const float g = AsSingle((C >> 8 & 0xFF) * (1.0 / 255.0));
    const float b = AsSingle((C >> 16 & 0xFF) * (1.0 / 255.0));
    const float mn = MinSingle3(r, g, b), mx = MaxSingle3(r, g, b);
    L = AsSingle((static_cast<double>(mx) + mn) * 0.5);
    const float d = AsSingle(static_cast<double>(mx) - mn);
    // Equal channel bytes give identical singles, so the exact test catches every grey before the
    // divisions by d.
    if (d == 0.0f) {
        H = 0.0f;
        S = 0.0f;
        return;
    }
    S = L < 0.5f ? AsSingle(d / (static_cast<double>(mx) + mn)) : AsSingle(d / (2.0 - mx - mn));
    // mx is a copy of one channel, so equality is exact. Ties go to red first, then green: magenta
    // takes this branch and gets -1 before scaling.
    if (r == mx)
        H = AsSingle((static_cast<double>(g) - b) / d);
    else if (g == mx)
        H = AsSingle((static_cast<double>(b) - r) / d + 2.0);
    else
        H = AsSingle((static_cast<double>(r) - g) / d + 4.0);
    H = AsSingle(H * 0.16705882352941176);  // 42.6 / 255, not 1/6
}

namespace {

double HueChannel(float p, float q, float t) {
    // One turn is enough for hues from RGBToHSL: with a third added or taken away they stay
    // between about -0.51 and 1.17.
    if (t < 0.0f)
        t = AsSingle(t + 1.0);
    else if (t > 1.0f)
        t = AsSingle(t - 1.0);
    const double dp = p, dq = q, dt = t;
    // Over one turn the channel climbs from p to q in the first sixth, holds q until one half,
    // falls back by two thirds and then stays at p.
    if (6.0 * dt < 1.0) return dp + (dq - dp) * dt * 6.0;
    if (2.0 * dt < 1.0) return dq;
    if (3.0 * dt < 2.0) return dp + (dq - dp) * (2.0 / 3.0 - dt) * 6.0;
    return dp;
}

// The mask keeps the result inside its own byte, so it cannot spill into a neighbouring channel.
TColorValue ChannelByte(double v) { return static_cast<TColorValue>(RoundInt(v * 255.0)) & 0xFF; }

}  // namespace

TColorValue HSLToRGB(float H, float L, float S) {
    double r, g, b;
    if (S == 0.0f) {
        r = g = b = L;
    } else {
        const double dl = L, ds = S;
        // q is the upper and p the lower channel level, with L midway: L = 0.25 and S = 0.5 give q
        // = 0.375 and p = 0.125.
        const float q = L <= 0.5f ? AsSingle((1.0 + ds) * dl) : AsSingle(dl + ds - dl * ds);
        const float p = AsSingle(2.0 * dl - q);
        r = HueChannel(p, q, AsSingle(H + 1.0 / 3.0));
        g = HueChannel(p, q, H);
        b = HueChannel(p, q, AsSingle(H - 1.0 / 3.0));
    }
    return ChannelByte(r) | ChannelByte(g) << 8 | ChannelByte(b) << 16;
}

TColorValue ColorizeRGB(TColorValue C1, TColorValue C2) {
    float h1, l1, s1, h2, l2, s2;
    RGBToHSL(C1, h1, l1, s1);
    RGBToHSL(C2, h2, l2, s2);
    // A grey C2 has saturation 0, so the result is then a grey at C1's lightness.
    return HSLToRGB(h2, l1, s2);
}

}  // namespace pixtone
