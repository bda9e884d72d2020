// The look of every control kind in its main states, rendered into one picture that is written
// beside the look tests' pictures, as out/look/wheels-look.png, for a reviewer to see. Pixels are
// asserted only where they are fixed (frames, the digit cells); text glyphs never.
#include "controls/CommonQuickControlsWheels.h"
#include "controls/MyTransBtnButtons.h"
#include "tests/common/LookCapture.h"
#include "tests/controls/WheelsFixture.h"

namespace wheelstest {
namespace {

using namespace pixtone;

// Digits: cell 0 a dark background, the others lighter stripes that differ by cell.
void FillDigitStrip(TDIBmp& Strip) {
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 84; ++x) {
            const int cell = x / 7, cx = x % 7;
            const bool ink = cell > 0 && cx >= 1 && cx <= 5 && y >= 1 && y <= 9 && ((cx + y + cell) % 3 != 0);
            uint8_t* p = Strip.PixelAddr24(x, y);
            p[0] = ink ? uint8_t(120 + 10 * cell) : 30;
            p[1] = ink ? 230 : 40;
            p[2] = ink ? 120 : 30;
        }
    Strip.SetILCount(11);
}

// A lamp: off (dark red) and on (bright red) cells of 7 x 7.
void FillLamp(TDIBmp& Strip) {
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 14; ++x) {
            const bool on = x >= 7;
            const int dx = x % 7 - 3, dy = y - 3;
            const bool round = dx * dx + dy * dy <= 10;
            uint8_t* p = Strip.PixelAddr24(x, y);
            p[0] = round ? (on ? 40 : 20) : 192;
            p[1] = round ? (on ? 60 : 20) : 192;
            p[2] = round ? (on ? 255 : 90) : 192;
        }
    Strip.SetILCount(2);
}

class LookTest : public WheelsFixture {};

TEST_F(LookTest, EveryKindInItsMainStates) {
    std::vector<TControl*> shown;
    // Line wheels: Min, middle, Max, pressed, big line with a start offset.
    const int values[] = {0, 50, 100, 70, 30};
    for (int i = 0; i < 5; ++i) {
        auto* w = Add<TLineWheel>(8 + 36 * i, 8, 29, 29);
        w->SetMax(100);
        w->SetValue(values[i]);
        w->SetLineColor(clNavy);
        w->SetLinePressedColor(clRed);
        if (i == 3) w->SetPressed(true);
        if (i == 4) {
            w->SetOptions(wwAutoSize | wwBigLine);
            w->StartOffset = 0.4f;
        }
        shown.push_back(w);
    }
    // Digit wheels: 23, pressed, the null value; a number wheel with text.
    auto* digits = new TDIBmpList(Form);
    TDIBmp strip(84, 11, 24, true);
    FillDigitStrip(strip);
    digits->SetGlyph(&strip);
    TDigiWheel* dw[3];
    for (int i = 0; i < 3; ++i) {
        dw[i] = Add<TDigiWheel>(8 + 32 * i, 48, 25, 16);
        dw[i]->SetOptions(wwAutoSize | wwIncMode);
        dw[i]->SetMin(-1);
        dw[i]->SetBmpList(digits);
        dw[i]->SetValue(i == 2 ? -1 : 23);
        shown.push_back(dw[i]);
    }
    dw[1]->SetPressed(true);
    auto* num = Add<TDigiWheel>(110, 46, 40, 20);
    num->SetValue(1234);
    num->SetColor(clWindow);
    shown.push_back(num);
    // Check boxes (lamps): off, on, half way.
    for (int i = 0; i < 3; ++i) {
        auto* c = Add<TQuickCheckBox>(160 + 20 * i, 50, 7, 7);
        c->SetOptions(tbDirectClick | tbHasDownGlyph | (i == 2 ? tbHiddenAnim : 0));
        c->SetFXType(TFXType::FX_Blend);
        TDIBmp lamp(14, 7, 24, true);
        FillLamp(lamp);
        c->SetGlyph(&lamp);
        c->SetStyle(TBtnFrameStyle::FS_Bitmap);
        c->SetBounds(160 + 20 * i, 50, 7, 7);
        if (i == 1) c->SetDown(true);
        if (i == 2) {
            c->SetDown(true);  // the first of seven ticks
            for (int t = 0; t < 2; ++t) c->FadeTick();
        }
        shown.push_back(c);
    }
    // Framed buttons: flat up and down with an arrow, glass, engraved (disabled look), bordered.
    const TBtnFrameStyle styles[] = {TBtnFrameStyle::FS_VekFlat, TBtnFrameStyle::FS_VekFlat, TBtnFrameStyle::FS_Glass,
                                     TBtnFrameStyle::FS_Raised, TBtnFrameStyle::FS_Vek3D};
    for (int i = 0; i < 5; ++i) {
        auto* b = Add<TQuickBtn>(8 + 64 * i, 76, 60, 20);
        b->SetStyle(styles[i]);
        b->SetColor(i == 2 ? clNavy : clBtnFace);
        b->Font()->SetColor(i == 2 ? clWhite : clBlack);
        b->SetCaption(i == 3 ? "Off" : "Open");
        TTransBtnOptions o = tbDownArrow | tbShowPressed;
        if (i == 3) o |= tbShowDisabled;
        if (i == 4) o = tbBorder;
        b->SetOptions(o);
        if (i == 1) b->SetDown(true);
        shown.push_back(b);
    }

    TMemPicture pic(336, 104, RGB(192, 192, 192));
    for (TControl* c : shown) PaintControlInto(c, pic.DC(), c->Left(), c->Top());

    // Where the picture is fixed: the digit wheels' frames and cells.
    TShades s;
    InitShades(s, TColorValue(RGB(30, 40, 30)), 86);
    EXPECT_EQ(pic.Pixel(8, 48), s.Dark & 0xFFFFFF);
    EXPECT_EQ(pic.Pixel(10, 50), RGB(30, 40, 30));
    // The on lamp and the off lamp differ at their centres; the half-way lamp lies between.
    const int offR = GetRValue(pic.Pixel(163, 53)), onR = GetRValue(pic.Pixel(183, 53)), midR = GetRValue(pic.Pixel(203, 53));
    EXPECT_EQ(offR, 90);
    EXPECT_EQ(onR, 255);
    EXPECT_GT(midR, offR);
    EXPECT_LT(midR, onR);

    test::TLookPicture look;
    look.Width = pic.Width();
    look.Height = pic.Height();
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) look.Pixels.push_back(test::LookColour(pic.Pixel(x, y)));
    std::string error;
    EXPECT_NE(test::SaveLook(look, "wheels-look", error), "") << error;
}

}  // namespace
}  // namespace wheelstest
