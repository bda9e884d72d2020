/*
 * Places the rename dialog and builds the colour dialog's custom colours from the swatch.
 */
#include "controls/NameEditLayout.h"

#include "platform/rtl/SysUtils.h"
#include "toolbox/Numeric.h"

namespace pixtone {

TPoint NameEditPlacement(int X, int Y, int W, int H, const TRect& Desktop) {
    // 64 bits: a desktop edge minus a size must not wrap for far-off bounds.
    const int64_t right = int64_t(Desktop.Right) - W;
    const int64_t bottom = int64_t(Desktop.Bottom) - H;
    // Edge is returned only when it is not above V, an int, so it needs just the lower clamp.
    auto Fit = [](int64_t V, int64_t Edge) { return int(V < Edge ? V : (Edge < INT32_MIN ? INT32_MIN : Edge)); };
    return TPoint(Fit(X, right), Fit(Y, bottom));
}

std::vector<std::string> NameEditCustomColors(TColorValue Swatch) {
    float h = 0, l = 0, s = 0;
    RGBToHSL(Swatch, h, l, s);
    std::vector<std::string> lines;
    lines.reserve(16);
    for (int i = 0; i < 16; ++i) {
        const TColorValue c = HSLToRGB(h, l, s);
        // Sixteen steps of 1/16 go once round the hue circle; 0.95 becomes 1.0125 and wraps to
        // 0.0125.
        h = AsSingle(double(h) + 0.0625);
        if (h > 1.0f) h = AsSingle(double(h) - 1.0);
        lines.push_back(std::string("Color") + char('A' + i) + "=" + IntToHex(c, 8));
    }
    return lines;
}

}  // namespace pixtone
