// The editor as a host shows it: the panel lent to a top-level window on the screen, captured
// from the screen and compared with its colour roles.
#include <gtest/gtest.h>

#include <functional>

#include "tests/look/ShownEditor.h"

namespace pixtone::test {
namespace {

// Colours of the editor's parts as drawn by its artwork and controls.
constexpr uint32_t Wallpaper = 0x344957;
constexpr uint32_t Label = 0x9FA8AD;
constexpr uint32_t LampOn = 0xFFB040, LampOff = 0x2B2220;
constexpr uint32_t WheelLine = 0xBDD9E0, WheelPressed = 0xF00000;
constexpr uint32_t ButtonUp = 0x576066, ButtonDown = 0x495258;
constexpr uint32_t DigitFace = 0x610F0F, DigitLit = 0xFF7A50;
constexpr uint32_t Track = 0x3F5462, Edge = 0x000000, GripLight = 0x8FA4B2;

// Panel places.
constexpr int Lamps[4][2] = {{163, 10}, {162, 22}, {161, 34}, {200, 34}};  // BLUE, GRAINY, LOOP, WIDE
constexpr int Buttons[3] = {5, 40, 75};   // a face pixel of open, copy, paste (row 57)
constexpr int Cell0 = 213, CellTop = 61;  // the height display's first 7 x 11 digit cell
constexpr int BarRow = 117;               // the middle row of the scroller under a wide picture

std::vector<TLookRow> LampRows(bool Blue, bool Grainy, bool Loop, bool Wide) {
    const char* Names[4] = {"BLUE lamp", "GRAINY lamp", "LOOP lamp", "WIDE lamp"};
    const bool On[4] = {Blue, Grainy, Loop, Wide};
    std::vector<TLookRow> R;
    for (int I = 0; I < 4; ++I) R.push_back({Names[I], Lamps[I][0], Lamps[I][1], On[I] ? LampOn : LampOff, 6});
    return R;
}

std::vector<TLookRow> ButtonRows(bool Down) {
    std::vector<TLookRow> R;
    for (int X : Buttons) R.push_back({Down ? "button face, down" : "button face, up", X, 57, Down ? ButtonDown : ButtonUp});
    return R;
}

// What every state shows alike: the wallpaper, its labels and WIDE's "W" (pointed at the
// bottom, not an "M" upside down).
std::vector<TLookRow> CommonRows() {
    return {
        {"wallpaper", 3, 3, Wallpaper},
        {"wallpaper between the controls", 100, 40, Wallpaper},
        {"W's outer strokes", 207, 32, Label, 0, TLookMatch::All, 1, 4},
        {"W's outer strokes", 211, 32, Label, 0, TLookMatch::All, 1, 4},
        {"W's middle stroke", 209, 34, Label, 0, TLookMatch::All, 1, 2},
        {"W's top middle is open", 208, 32, Label, 0, TLookMatch::None, 3, 2},
        {"W's bottom points", 208, 36, Label},
        {"W's bottom points", 210, 36, Label},
        {"W's bottom corners are open", 207, 36, Label, 0, TLookMatch::None},
        {"W's bottom corners are open", 211, 36, Label, 0, TLookMatch::None},
        {"W's bottom middle is open", 209, 36, Label, 0, TLookMatch::None},
    };
}

// The scroller under a wide picture with its knob from KnobLeft to KnobLeft + 54 (black ends included).
std::vector<TLookRow> ScrollerRows(int KnobLeft) {
    return {
        {"scroller's top line", 0, 111, Edge, 0, TLookMatch::All, 241, 1},
        {"left arrow's glyph", 3, BarRow, Edge, 0, TLookMatch::All, 4, 1},
        {"right arrow's glyph", 233, BarRow, Edge, 0, TLookMatch::All, 4, 1},
        {"right arrow's frame", 228, BarRow, Edge},
        {"knob's grip lines", KnobLeft + 5, BarRow, GripLight},
        {"knob's grip lines", KnobLeft + 8, BarRow, GripLight},
        {"between two grip lines", KnobLeft + 7, BarRow, Track},
        {"knob's grip lines run down", KnobLeft + 5, 114, GripLight, 0, TLookMatch::All, 1, 9},
        {"knob's black end", KnobLeft, 112, Edge, 0, TLookMatch::All, 1, 11},
        {"knob's other black end", KnobLeft + 54, 112, Edge, 0, TLookMatch::All, 1, 11},
    };
}

std::vector<TLookRow> Join(std::initializer_list<std::vector<TLookRow>> Parts) {
    std::vector<TLookRow> All;
    for (const auto& P : Parts) All.insert(All.end(), P.begin(), P.end());
    return All;
}

struct TEditorCase {
    const char* Name;
    int PictureWidth;
    int MaxHeight;
    std::function<void(TShownEditor&)> Prepare;  // before the look
    std::function<std::vector<TLookRow>(TShownEditor&)> Rows;
    std::function<void(TShownEditor&)> Finish = nullptr;  // after it
};

TEST(EditorLook, Table) {
    const TEditorCase Cases[] = {
        // A picture narrower than the panel: no scroller, the box's colour right of the picture;
        // the height display's blank cell stays dark.
        {"editor-narrow", 200, 50, [](TShownEditor&) {},
         [](TShownEditor&) {
             return Join({CommonRows(), LampRows(false, false, true, true), ButtonRows(false),
                          {
                              {"picture", 10, 86, PictureColour(10, 5)},
                              {"picture's last column", 199, 110, PictureColour(199, 29)},
                              {"box right of the picture", 200, 81, Wallpaper, 0, TLookMatch::All, 41, 30},
                              {"wheel's line", 13, 15, WheelLine, 12, TLookMatch::Some, 13, 13},
                              {"height's blank cell", Cell0, CellTop, DigitFace, 8, TLookMatch::All, 7, 11},
                              {"5's middle segment", Cell0 + 9, CellTop + 5, DigitLit, 0, TLookMatch::All, 3, 1},
                              {"0's middle segment stays dark", Cell0 + 16, CellTop + 5, DigitLit, 40, TLookMatch::None, 3, 1},
                          }});
         }},
        // Wider than the panel: the scroller in the 13 rows under the picture, knob at the left.
        {"editor-wide", 400, 100,
         [](TShownEditor& E) {
             E.Form().UseBlueBox->SetChecked(true);
             E.Form().GrainyBox->SetChecked(true);
             E.Form().LoopBox->SetChecked(false);
             E.Form().WidenBox->SetChecked(false);
         },
         [](TShownEditor&) {
             return Join({CommonRows(), LampRows(true, true, false, false), ScrollerRows(12),
                          {
                              {"picture", 10, 86, PictureColour(10, 5)},
                              {"picture under the panel's right edge", 240, 86, PictureColour(240, 5)},
                              {"knob at the track's start", 13, BarRow, GripLight},
                              {"track right of the knob", 67, BarRow, Track, 0, TLookMatch::All, 160, 1},
                              {"1's right segments", Cell0 + 5, CellTop + 2, DigitLit, 0, TLookMatch::All, 1, 3},
                              {"1's top segment stays dark", Cell0 + 2, CellTop + 1, DigitLit, 40, TLookMatch::None, 3, 1},
                          }});
         }},
        // A press on the right arrow, found where the screen shows it, scrolls the picture.
        {"editor-scrolled", 400, 100,
         [](TShownEditor& E) {
             EXPECT_EQ(E.Click(234, BarRow), E.Form().BmpPanel->HScroller()->Handle());
         },
         [](TShownEditor& E) {
             const int Pos = E.Form().BmpPanel->HScroller()->Position();
             EXPECT_GT(Pos, 0);
             return Join({ScrollerRows(12 + Pos),
                          {
                              {"picture scrolled", 10, 86, PictureColour(10 + Pos, 5)},
                              {"track left of the knob", 13, BarRow, Track, 0, TLookMatch::All, Pos - 1, 1},
                          }});
         }},
        // The knob at the right end: the picture's last column under the panel's right edge.
        {"editor-scrolled-end", 400, 100,
         [](TShownEditor& E) {
             TNumBar* H = E.Form().BmpPanel->HScroller();
             H->SetPositionEx(H->Max(), true, false);
         },
         [](TShownEditor&) {
             return Join({ScrollerRows(174),
                          {
                              {"picture's last column", 240, 86, PictureColour(399, 5)},
                              {"picture's first shown column", 0, 86, PictureColour(159, 5)},
                              {"track left of the knob", 13, BarRow, Track, 0, TLookMatch::All, 160, 1},
                              {"knob's shaded end against the right arrow", 226, BarRow, 0x718694},
                          }});
         }},
        // The three buttons down and the first wheel held: its line in the pressed colour.
        {"editor-pressed", 400, 100,
         [](TShownEditor& E) {
             for (TQuickBtn* B : {E.Form().OpenBtn, E.Form().CopyBtn, E.Form().PasteBtn}) B->SetDown(true);
             SendMessageA(E.Form().SynthPanel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(19, 21));
         },
         [](TShownEditor&) {
             return Join({ButtonRows(true),
                          {
                              {"held wheel's line", 13, 15, WheelPressed, 16, TLookMatch::Some, 13, 13},
                              {"held wheel's line", 13, 15, WheelLine, 12, TLookMatch::None, 13, 13},
                              {"other wheel's line", 47, 15, WheelLine, 12, TLookMatch::Some, 13, 13},
                          }});
         },
         [](TShownEditor& E) { SendMessageA(E.Form().SynthPanel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(19, 21)); }},
        // A host that makes the panel 0 rows high, then 70: no scroller over the button row.
        {"editor-short", 400, 100,
         [](TShownEditor& E) {
             E.Form().SynthPanel->SetHeight(0);
             PumpFor(20);
             E.Form().SynthPanel->SetHeight(70);
             E.FitWindow();
         },
         [](TShownEditor&) {
             return Join({ButtonRows(false),
                          {
                              {"button row without a scroller", 0, 57, Track, 0, TLookMatch::None, 241, 13},
                              {"button row without a scroller", 0, 57, Edge, 0, TLookMatch::None, 2, 13},
                          }});
         }},
    };
    for (const TEditorCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TShownEditor E(C.PictureWidth, C.MaxHeight);
        C.Prepare(E);
        PumpFor(400);  // fades run out
        CheckLook(C.Name, E.Window.Handle(), C.Rows(E));
        if (C.Finish) C.Finish(E);
    }
}

}  // namespace
}  // namespace pixtone::test
