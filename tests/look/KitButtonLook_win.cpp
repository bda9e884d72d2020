// The kit's buttons and check boxes on a patterned panel, as the screen shows them: caption
// colours and engraving by state, a transparent face over the panel's pattern, a caption centred
// in an odd free width, fades held at two levels and a blinking pressed button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/MyTransBtnButtons.h"
#include "tests/look/KitBoard.h"
#include "toolbox/Colors.h"

namespace pixtone::test {
namespace {

constexpr TColor kFace = 0x9AA0A8;  // the buttons' colour
constexpr TColor kLitText = 0x404080;
constexpr COLORREF kBase = RGB(200, 40, 40), kDownCell = RGB(40, 60, 210);

uint32_t Rgb(COLORREF C) { return static_cast<uint32_t>(GetRValue(C)) << 16 | GetGValue(C) << 8 | GetBValue(C); }
uint32_t Role(TColorValue C) { return LookColour(C); }

// The blend of the fade: base + (cell - base) x Alpha / 256 per channel.
uint32_t FadeBlend(int Alpha) {
    auto ch = [Alpha](int A, int B) { return static_cast<uint32_t>(A + (B - A) * Alpha / 256) & 0xFF; };
    return ch(GetRValue(kBase), GetRValue(kDownCell)) << 16 | ch(GetGValue(kBase), GetGValue(kDownCell)) << 8 |
           ch(GetBValue(kBase), GetBValue(kDownCell));
}

// The first inked column of S drawn at x = 0 in Font.
int InkStart(TFont* Font, const std::string& S) {
    BITMAPINFO BI{};
    BI.bmiHeader = {sizeof(BI.bmiHeader), 100, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    HDC DC = CreateCompatibleDC(nullptr);
    HBITMAP Bmp = CreateDIBSection(DC, &BI, DIB_RGB_COLORS, &Bits, nullptr, 0);
    HGDIOBJ OldBmp = SelectObject(DC, Bmp);
    RECT R{0, 0, 100, 30};
    FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ OldFont = SelectObject(DC, Font->Handle());
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, 0);
    DrawTextA(DC, S.c_str(), static_cast<int>(S.size()), &R, DT_SINGLELINE | DT_NOCLIP);
    GdiFlush();
    int Ink = -1;
    const auto* P = static_cast<const uint32_t*>(Bits);
    for (int X = 0; X < 100 && Ink < 0; ++X)
        for (int Y = 0; Y < 30; ++Y)
            if ((P[Y * 100 + X] & 0xFFFFFF) != 0xFFFFFF) {
                Ink = X;
                break;
            }
    SelectObject(DC, OldFont);
    SelectObject(DC, OldBmp);
    DeleteObject(Bmp);
    DeleteDC(DC);
    return Ink;
}

// The buttons on a patterned panel.
struct TButtonBoard : TKitBoard {
    TButtonBoard() : TKitBoard(300, 120) {}
    template <class T>
    T* Add(const char* Caption, TBtnFrameStyle Style, TTransBtnOptions Options, int L, int T0, int W, int H) {
        auto* B = TKitBoard::Add<T>(L, T0, W, H);
        B->SetCaption(Caption);
        B->SetColor(kFace);
        B->Font()->SetColor(clBlack);
        B->SetOptions((B->Options() & ~tbAutoSize) | Options);
        B->SetStyle(Style);
        B->SetBounds(L, T0, W, H);
        return B;
    }
    // A glyph button whose strip holds the base and the down cell, fading by blend.
    TQuickBtn* AddFader(int L, int T0, TFXBlink Blink) {
        auto* B = Add<TQuickBtn>("", TBtnFrameStyle::FS_Bitmap, tbHasDownGlyph, L, T0, 20, 16);
        TDIBmp Strip(40, 16, 24, true);
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 0; X < 40; ++X) {
                uint8_t* P = Strip.PixelAddr24(X, Y);
                const COLORREF C = X < 20 ? kBase : kDownCell;
                P[0] = GetBValue(C);
                P[1] = GetGValue(C);
                P[2] = GetRValue(C);
            }
        Strip.SetILCount(2);
        B->SetGlyph(&Strip);
        B->SetFXType(TFXType::FX_Blend);
        B->FXBlink = Blink;
        return B;
    }
};

// Pressed, then held off the animation timer after Ticks steps in all.
void HoldFade(TQuickBtn* B, int Ticks) {
    B->SetDown(true);  // the first step comes at once
    RemoveAnimation(B);
    for (int I = 1; I < Ticks; ++I) B->FadeTick();
    RemoveAnimation(B);
}

TEST(KitButtonLook, CaptionsFacesAndFades) {
    ASSERT_EQ(AnimationInterval, 24);
    TButtonBoard Board;
    using enum TBtnFrameStyle;
    auto* Normal = Board.Add<TQuickBtn>("Normal", FS_Plain, 0, 6, 6, 64, 20);
    auto* Off = Board.Add<TQuickBtn>("Off", FS_Plain, 0, 76, 6, 64, 20);
    Off->SetEnabled(false);
    auto* Glass = Board.Add<TQuickBtn>("Glass", FS_Glass, tbShowDisabled, 146, 6, 64, 20);
    auto* Lit = Board.Add<TQuickBtn>("Lit", FS_Plain, tbHighlight, 216, 6, 64, 20);
    Lit->Font()->SetColor(kLitText);  // brightening goes by luma: black would stay black
    Lit->SetDown(true);
    auto* Box = Board.Add<TQuickCheckBox>("Box", FS_Plain, 0, 6, 34, 64, 16);
    auto* BoxOff = Board.Add<TQuickCheckBox>("Box", FS_Plain, 0, 76, 34, 64, 16);
    BoxOff->SetEnabled(false);
    auto* Clear = Board.Add<TQuickBtn>("See", FS_Transparent, tbTransparent, 146, 34, 64, 20);
    // An odd free width: the caption goes (W + 1) div 2 to the right.
    const std::string Mid = "Mid";
    const int MidW = TextWidthIn(Board.Panel->Font(), Mid) + 21;  // the buttons take the panel's font
    auto* Centred = Board.Add<TQuickBtn>(Mid.c_str(), FS_Plain, 0, 216, 34, MidW, 20);
    TQuickBtn* Low = Board.AddFader(6, 64, TFXBlink::FX_NoBlink);
    TQuickBtn* High = Board.AddFader(36, 64, TFXBlink::FX_NoBlink);
    TQuickBtn* Blink = Board.AddFader(66, 64, TFXBlink::FX_BlinkOnPress);
    TQuickBtn* Steady = Board.AddFader(96, 64, TFXBlink::FX_NoBlink);
    ASSERT_TRUE(PumpUntilPainted(Board.Host.Handle()));
    HoldFade(Low, 2);     // 4080 of 12288: a third of the way
    HoldFade(High, 5);    // 10200
    HoldFade(Blink, 9);   // full at the seventh, then two steps back down: 9216
    HoldFade(Steady, 9);  // stays full

    TColorValue Dark = 0, Light = 0;
    MakeShades(static_cast<TColorValue>(ColorToRGB(kFace)), Dark, Light, 86, 60);
    const uint32_t Text = 0x000000, Bright = Role(AdjustBrightnessByLuma(kLitText, 86));
    auto box = [](TControl* C) { return std::make_pair(C->Left() + 2, C->Top() + 2); };
    const int CentredInk = Centred->Left() + (MidW - TextWidthIn(Board.Panel->Font(), Mid) + 1) / 2 +
                           InkStart(Board.Panel->Font(), Mid);
    using enum TLookMatch;
    std::vector<TLookRow> Rows = {
        {"enabled caption in the font colour", box(Normal).first, box(Normal).second, Text, 0, Some, 60, 16},
        {"enabled caption not engraved", box(Normal).first, box(Normal).second, Role(Light), 0, None, 60, 16},
        {"disabled caption's dark stroke", box(Off).first, box(Off).second, Role(Dark), 0, Some, 60, 16},
        {"disabled caption's light copy", box(Off).first, box(Off).second, Role(Light), 0, Some, 60, 16},
        {"disabled caption not in the font colour", box(Off).first, box(Off).second, Text, 0, None, 60, 16},
        {"glass caption: only the light copy", box(Glass).first, box(Glass).second, Role(Light), 0, Some, 60, 16},
        {"glass caption: no dark stroke", box(Glass).first, box(Glass).second, Role(Dark), 0, None, 60, 16},
        {"highlighted while down", box(Lit).first, box(Lit).second, Bright, 0, Some, 60, 16},
        {"highlighted: not the plain colour", box(Lit).first, box(Lit).second, Role(kLitText), 0, None, 60, 16},
        {"check box caption", box(Box).first, box(Box).second, Text, 0, Some, 60, 12},
        {"disabled check box engraved", box(BoxOff).first, box(BoxOff).second, Role(Dark), 0, Some, 60, 12},
        {"disabled check box's light copy", box(BoxOff).first, box(BoxOff).second, Role(Light), 0, Some, 60, 12},
        {"centred caption's first column", CentredInk, Centred->Top(), Text, 0, Some, 1, 20},
        {"nothing just before it", CentredInk - 1, Centred->Top(), Text, 0, None, 1, 20},
        {"fade a third of the way: near the old cell", Low->Left() + 10, Low->Top() + 8, FadeBlend(4080 / 48), 1},
        {"fade most of the way: near the new cell", High->Left() + 10, High->Top() + 8, FadeBlend(10200 / 48), 1},
        {"blinking while down: on its way back", Blink->Left() + 10, Blink->Top() + 8, FadeBlend(9216 / 48), 1},
        {"not blinking: the down cell", Steady->Left() + 10, Steady->Top() + 8, Rgb(kDownCell)},
    };
    // The transparent face shows the panel's own pixels wherever the caption leaves it.
    for (const auto& [DX, DY] : std::vector<std::pair<int, int>>{{1, 1}, {3, 17}, {62, 2}, {60, 18}})
        Rows.push_back({"transparent face shows the panel", Clear->Left() + DX, Clear->Top() + DY,
                        PatternAt(Clear->Left() + DX, Clear->Top() + DY)});
    Rows.push_back({"transparent face's caption", Clear->Left() + 2, Clear->Top() + 2, Text, 0, Some, 60, 16});
    CheckLook("kit-buttons", Board.Host.Handle(), Rows);
}

}  // namespace
}  // namespace pixtone::test
