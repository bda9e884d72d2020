// The rename dialog's arithmetic: where it opens and the colour dialog's custom colours.
// Windows-free, so the native build tests it under the sanitizers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Types.h"
#include "toolbox/Colors.h"

namespace pixtone {

// The colour argument that hides the colour button.
constexpr int32_t NoNameColor = 2147483647;

// The name edit's width on the form, and what the colour swatch takes off it.
constexpr int NameEditWidth = 125;
constexpr int NameColorBtnWidth = 14;
constexpr int NameEditWidthFor(bool WithColor) { return WithColor ? NameEditWidth - NameColorBtnWidth : NameEditWidth; }

// The top-left corner for a dialog of W x H asked for at (X, Y): lifted above Desktop's bottom
// and moved left so that its right edge stays on the desktop too.
TPoint NameEditPlacement(int X, int Y, int W, int H, const TRect& Desktop);

// The sixteen "ColorA=XXXXXXXX" .. "ColorP=..." lines: Swatch itself first, then fifteen
// colours of its lightness and saturation, each a sixteenth of the hue circle further on.
std::vector<std::string> NameEditCustomColors(TColorValue Swatch);

}  // namespace pixtone
