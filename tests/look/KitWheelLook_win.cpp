// The kit's wheels and slider on a patterned panel, as the screen shows them: the number
// wheel's text colour on its own and on a foreign face, the line wheel idle, pressed and
// recoloured by its owner, and the slider's arrow buttons with their lighter arrow copy.
#include <gtest/gtest.h>

#include <vector>

#include "controls/CommonQuickControlsWheels.h"
#include "controls/NumB.h"
#include "tests/look/KitBoard.h"
#include "toolbox/Colors.h"

namespace pixtone::test {
namespace {

constexpr TColor kWheelFace = 0xE0E0E0, kWheelText = 0x204080;
constexpr TColor kLine = 0x0000FF, kPressedLine = 0xFF0000, kAdjustedLine = 0x00C000;

struct TRecolour : TObject {
    void Adjust(TObject*, TColor& C) { C = kAdjustedLine; }
};

TEST(KitWheelLook, NumberTextLinesAndArrowButtons) {
    TKitBoard Board(240, 80);
    auto number = [&](int L) {
        auto* W = Board.Add<TDigiWheel>(L, 6, 44, 18);
        W->SetColor(kWheelFace);
        W->Font()->SetColor(kWheelText);
        W->SetValue(123);
        return W;
    };
    TDigiWheel* Own = number(6);
    TDigiWheel* Foreign = number(56);
    InitShades(Foreign->Shades, 0x607080, 86);  // a face that is not the wheel's own colour
    auto line = [&](int L) {
        auto* W = Board.Add<TLineWheel>(L, 4, 24, 24);
        W->SetLineColor(kLine);
        W->SetLinePressedColor(kPressedLine);
        W->SetValue(W->Max());  // pointing to the lower right
        return W;
    };
    TLineWheel* Idle = line(110);
    TLineWheel* Pressed = line(140);
    Pressed->SetPressed(true);
    TLineWheel* Adjusted = line(170);
    TRecolour Recolour;
    Adjusted->OnAdjustColor = TOnAdjustColor(&Recolour, &TRecolour::Adjust);
    auto* Bar = Board.Add<TNumBar>(6, 40, 160, 17);
    Bar->SetOrientation(TTrackBarOrientation::trHorizontal);
    Bar->SetOptions(Bar->Options() & ~nbHideArrows);
    Bar->SetColor(0x8090A0);
    Bar->SetBounds(6, 40, 160, 17);

    ASSERT_NE(Bar->DecButton(), nullptr);
    ASSERT_NE(Bar->IncButton(), nullptr);
    const uint32_t Text = LookColour(kWheelText), Bright = LookColour(AdjustBrightnessByLuma(kWheelText, 86));
    auto in = [](TControl* C, int Inset = 2) {
        return std::make_pair(C->Left() + Inset, C->Top() + Inset);
    };
    // The arrow buttons lie in the bar's client area: their places in the panel.
    auto button = [&](TControl* B) {
        return std::make_pair(Bar->Left() + B->Left(), Bar->Top() + B->Top());
    };
    const auto [DecX, DecY] = button(Bar->DecButton());
    const auto [IncX, IncY] = button(Bar->IncButton());
    const int BW = Bar->DecButton()->Width(), BH = Bar->DecButton()->Height();
    const uint32_t DecCopy = LookColour(ShadeOf(Bar->DecButton()->Shades, 0.75f));
    const uint32_t IncCopy = LookColour(ShadeOf(Bar->IncButton()->Shades, 0.75f));
    using enum TLookMatch;
    CheckLook("kit-wheels", Board.Host.Handle(), {
        {"number in the font colour", in(Own).first, in(Own).second, Text, 0, Some, 40, 14},
        {"not lightened on its own face", in(Own).first, in(Own).second, Bright, 0, None, 40, 14},
        {"lightened on a foreign face", in(Foreign).first, in(Foreign).second, Bright, 0, Some, 40, 14},
        {"not the plain font colour there", in(Foreign).first, in(Foreign).second, Text, 0, None, 40, 14},
        {"idle line", in(Idle, 0).first, in(Idle, 0).second, LookColour(kLine), 24, Some, 24, 24},
        {"idle: not the pressed colour", in(Idle, 0).first, in(Idle, 0).second, LookColour(kPressedLine), 24, None,
         24, 24},
        {"pressed line", in(Pressed, 0).first, in(Pressed, 0).second, LookColour(kPressedLine), 24, Some, 24, 24},
        {"pressed: not the idle colour", in(Pressed, 0).first, in(Pressed, 0).second, LookColour(kLine), 24, None,
         24, 24},
        {"line in the owner's colour", in(Adjusted, 0).first, in(Adjusted, 0).second, LookColour(kAdjustedLine), 24,
         Some, 24, 24},
        {"owner's colour replaces the line colour", in(Adjusted, 0).first, in(Adjusted, 0).second,
         LookColour(kLine), 24, None, 24, 24},
        {"left arrow in black", DecX, DecY, 0x000000, 0, Some, BW, BH},
        {"left arrow's lighter copy", DecX + 2, DecY + 2, DecCopy, 0, Some, BW - 4, BH - 4},
        {"right arrow in black", IncX, IncY, 0x000000, 0, Some, BW, BH},
        {"right arrow's lighter copy", IncX + 2, IncY + 2, IncCopy, 0, Some, BW - 4, BH - 4},
    });
}

}  // namespace
}  // namespace pixtone::test
