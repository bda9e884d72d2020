// The Windows-free arithmetic of the kit's pop-up menus: derived colours, separator captions,
// accelerator keys, the column layout with its placement inside the work area, hit tests,
// keyboard steps, the hover rule and the fade of the levels below the one in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Types.h"
#include "toolbox/Colors.h"

namespace pixtone {

// The seven colours of a menu look.
struct TMenuColors {
    TColorValue BackColor = 0;
    TColorValue TextColor = 0;
    TColorValue HighlightColor = 0;
    TColorValue HighlightTextColor = 0;
    TColorValue DisabledTextColor = 0;
    TColorValue SeparatorColor = 0;
    TColorValue TitleTextColor = 0;
};

// Stores the four given colours and derives the other three. Variants other than 1 derive
// nothing (the three keep their values).
void DeriveMenuColors(TMenuColors& C, TColorValue Back, TColorValue Highlight, TColorValue Text,
                      TColorValue HighlightText, int Variant);

// 0 ordinary (empty, or not beginning with "-"), 1 exactly "-", 2 "-" followed by a title.
int MenuSeparatorKind(const std::string& Caption);
// "0".."9" and "A".."Z" unchanged, keypad digits to "0".."9", anything else 0.
int NormalizeAccelKey(int Key);

// Item flags of TQuickMenuItem, bit n for the n-th element.
using TQuickMenuItemFlags = uint8_t;
constexpr TQuickMenuItemFlags qmfNormalCaption = 1u << 0;
constexpr TQuickMenuItemFlags qmfStartEllipsis = 1u << 1;
constexpr TQuickMenuItemFlags qmfEndEllipsis = 1u << 2;

// Pop-up options, bit n for the n-th element.
using TQuickPopupOptions = uint8_t;
constexpr TQuickPopupOptions poHideGutter = 1u << 0;
constexpr TQuickPopupOptions poHideSubArrows = 1u << 1;
constexpr TQuickPopupOptions poMultiAlphaBlend = 1u << 2;
constexpr TQuickPopupOptions poSingleColumn = 1u << 3;
constexpr TQuickPopupOptions poScrollOnMouseWheel = 1u << 4;

// One record per child item of a window.
struct TQuickItemRec {
    TRect R;  // content coordinates; hidden items have Top = Bottom = 0
    int32_t Column = 0;
    TQuickMenuItemFlags Flags = 0;
    bool Selectable = false;
    uint8_t Kind = 0;
    bool Visible = true;  // hidden items take no space and are never hit
};

// What the layout needs of each item, measured beforehand.
struct TLayoutItem {
    bool Visible = true;
    bool Break = false;  // the item's Break is not mbNone
    int Width = 0;
    int Height = 0;
};

struct TMenuLayoutInput {
    int FrameWidth = 2;       // B
    TRect Margins{0, 0, 0, 2};
    int ColumnGap = 1;
    int MinWidth = 0;
    int GutterZone = 16;      // GutterWidth or NoGutterIndent
    int ArrowZone = 17;       // ArrowWidth or NoArrowIndent
    int ScrollBarHeight = 17;
    bool SingleColumn = false;
    // Level 0 only: 1 opens to the left of the point, 2 above it.
    int AlignShift = 0;
    TRect WorkArea;
    TRect ScreenPad{1, 1, 1, 12};
    int X = 0;
    int Y = 0;
};

struct TMenuLayout {
    int ColumnCount = 1;
    std::vector<int> ColumnStarts{0};
    std::vector<int> ColumnWidths{0};
    std::vector<TQuickItemRec> Recs;  // rectangles and columns filled in
    int TotalWidth = 0;
    TRect Bounds;                      // the window on the screen
    bool ScrollBarVisible = false;
    int ScrollMax = 0;
    TRect ScrollBarBounds;             // client coordinates, when visible
};

// Columns, sizes and placement. Recs must hold one record per item (flags, kind, selectable
// already set); their rectangles and columns are written.
void LayoutMenuColumns(const TMenuLayoutInput& In, const std::vector<TLayoutItem>& Items, TMenuLayout& Out);

// The geometry the hit tests and key steps read.
struct TMenuGeometry {
    int FrameWidth = 2;
    int MarginLeft = 0;
    int ColumnGap = 1;
    int ClientWidth = 0;
    int ScrollOffset = 0;
    const std::vector<int>* ColumnStarts = nullptr;
    const std::vector<int>* ColumnWidths = nullptr;
    const std::vector<TQuickItemRec>* Recs = nullptr;
    int ColumnCount() const { return ColumnStarts ? static_cast<int>(ColumnStarts->size()) : 0; }
    int ItemCount() const { return Recs ? static_cast<int>(Recs->size()) : 0; }
    // The index after the last item of column C.
    int ColumnEnd(int C) const;
};

// The column under client X (the band after a column belongs to it), -1 beyond the last.
int MenuColumnAt(const TMenuGeometry& G, int X);
// The item index under a client point, -1 for none.
int MenuItemAt(const TMenuGeometry& G, int X, int Y);
// Up (Dir -1) or Down (+1) from Selected (-1 for none), wrapping; -1 when nothing is selectable.
int MenuStepSelectable(const std::vector<TQuickItemRec>& Recs, int Selected, int Dir);
// The selectable item of the neighbouring column nearest to the height of Index; -1 for none.
int MenuItemInAdjacentColumn(const TMenuGeometry& G, int Index, int Dir);

// What the accelerator search knows of each item.
struct TAccelItem {
    bool Enabled = true;
    bool Visible = true;
    int Accel = 0;        // the upper-cased character after "&", 0 without one (or plain captions)
    bool HasAmp = false;  // the caption makes an "&" accelerator
    int FirstLetter = 0;  // the upper-cased first character, 0 for an empty caption
};
struct TAccelResult {
    int Index = -1;
    bool Unique = false;
};
// Accelerators first, then first letters, scanning after Selected once round. Key 0, hidden
// items and empty captions never match.
TAccelResult MenuAccelSearch(const std::vector<TAccelItem>& Items, int Selected, int Key);

// The hover rule after the mouse selected item I: >0 stop and restart the timer, <0 re-aim a
// pending one, 0 nothing.
int MenuHoverAction(bool IHasChildren, bool HasSubmenuItem, bool SubmenuItemIsI, bool Pending,
                    bool PendingIsI, bool PendingHasChildren);
// 300 ms for an item with children, 450 ms otherwise.
constexpr int SubmenuDelay = 300;
inline int SubmenuInterval(bool HasChildren) { return HasChildren ? SubmenuDelay : SubmenuDelay * 3 / 2; }

struct TFadeLevel {
    int Alpha = 251;
    int AlphaStep = 22;
};
// The opacity of each level (index = level) with Current the level in use.
std::vector<uint8_t> MenuFades(const std::vector<TFadeLevel>& Levels, int Current, bool MultiAlphaBlend);

// ScrollIntoView: the new scroll position for an item spanning content L..Rt (frame already
// taken off), or Offset when it shows.
int MenuScrollIntoView(int L, int Rt, int Offset, int ViewWidth);
// The column scroller's knob width.
inline int MenuKnobWidth(int TrackLength) {
    const int w = TrackLength / 4 + 2;
    return w < 128 ? w : 128;
}

}  // namespace pixtone
