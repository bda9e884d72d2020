// The arithmetic of the kit's buttons, apart from any window: the option mask, the glyph
// index map and the choice of cell, the fade scale, the placement of glyph, caption and down
// arrow, and the shrinking of a captionless transparent button to its glyph. Windows-free;
// the button classes (controls/MyTransBtnButtons.h) call it.
#pragma once

#include <cstdint>

#include "bitmap/DIBCells.h"
#include "platform/vcl/Types.h"

namespace pixtone {

// TTransBtnOptions: 24 options in 32 bits, bit n for the n-th.
using TTransBtnOptions = uint32_t;
constexpr TTransBtnOptions tbDirectClick = 1u << 0;
constexpr TTransBtnOptions tbNoRelease = 1u << 1;
constexpr TTransBtnOptions tbNoLostFocus = 1u << 2;
constexpr TTransBtnOptions tbShowPressed = 1u << 3;
constexpr TTransBtnOptions tbTransparentBitmap = 1u << 4;
constexpr TTransBtnOptions tbAutoDisabledGlyph = 1u << 5;
constexpr TTransBtnOptions tbOnOver = 1u << 6;
constexpr TTransBtnOptions tbAutoOnOverGlyph = 1u << 7;
constexpr TTransBtnOptions tbShowDisabled = 1u << 8;
constexpr TTransBtnOptions tbHasDownGlyph = 1u << 9;
constexpr TTransBtnOptions tbHasDisabledGlyph = 1u << 10;
constexpr TTransBtnOptions tbHasOnOverGlyph = 1u << 11;
constexpr TTransBtnOptions tbTrashGlyph = 1u << 12;
constexpr TTransBtnOptions tbAutoSize = 1u << 13;
constexpr TTransBtnOptions tbBorder = 1u << 14;
constexpr TTransBtnOptions tbFocusParent = 1u << 15;
constexpr TTransBtnOptions tbTransparent = 1u << 16;
constexpr TTransBtnOptions tbOwnPopupProp = 1u << 17;
constexpr TTransBtnOptions tbInvalidate = 1u << 18;
constexpr TTransBtnOptions tbHiddenAnim = 1u << 19;
constexpr TTransBtnOptions tbDownArrow = 1u << 20;
constexpr TTransBtnOptions tbHighlight = 1u << 21;
constexpr TTransBtnOptions tbCanEdit = 1u << 22;
constexpr TTransBtnOptions tbSplitList = 1u << 23;

// What the constructor sets, and what a form leaves unstored (and so reads back as 0x3200).
constexpr TTransBtnOptions tbConstructionOptions = tbHasDownGlyph | tbTrashGlyph | tbAutoSize;
constexpr TTransBtnOptions tbStoredDefaultOptions = tbHasDownGlyph | tbTrashGlyph;
static_assert(tbConstructionOptions == 0x3200 && tbStoredDefaultOptions == 0x1200);

enum class TFXType : uint8_t { FX_None, FX_Blend, FX_Color };
enum class TFXWhen : uint8_t { FX_OnPress, FX_OnOver, FX_OnDemand };
enum class TFXBlink : uint8_t { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };
enum class TTextAlign : uint8_t {
    ttaTopLeft, ttaTop, ttaTopRight, ttaRight, ttaBottomRight, ttaBottom, ttaBottomLeft, ttaLeft, ttaCenter,
    ttaBitmapRight
};
enum class TPopupAlign : uint8_t { Popup_Right, Popup_Bottom, Popup_Normal, Popup_Left, Popup_Top };

// ---------------------------------------------------------------------------------------
// Glyph cells.

struct TGlyphMap {
    int DownOffset = 0;
    int DisabledOffset = 0;
    int OnOverOffset = 0;
};
// The positions of the down, disabled and hover cells after the base cell; a strip with a
// hover cell and no down cell uses the hover cell as the down cell too.
TGlyphMap GlyphMapFor(TTransBtnOptions Options);

struct TGlyphState {
    TFXType FXType = TFXType::FX_None;
    int ILIndex = 0;
    TGlyphMap Map;
    bool Enabled = true;
    bool Down = false;
    bool Hover = false;
    int FadeLevel = 0;
};

struct TGlyphChoice {
    int Index;     // the cell to show (the target cell of a running blend)
    bool Blend;    // a fade runs: show ILIndex blended towards Index by Alpha
    int Alpha;     // 0..256
};
TGlyphChoice ChooseGlyphCell(const TGlyphState& S);

// The part of Area inside a strip of StripW x StripH, and at most MaxW x MaxH: Width or
// Height 0 when nothing of it is there.
TDIBArea ClipStripArea(TDIBArea Area, int StripW, int StripH, int MaxW, int MaxH);

// ---------------------------------------------------------------------------------------
// Fades: the level runs 0 (base look) .. 12288 (state look).

constexpr int FadeFull = 12288;
constexpr int BlendAlphaOf(int FadeLevel) { return FadeLevel / 48; }

struct TFadeState {
    int Level = 0;
    bool Up = false;
};

// One animation tick. Speed x Interval is the step, at least 1 and at most the whole scale,
// so every fade ends whatever the interval; the level stays within 0..12288. Blink: the
// blink condition holds, so the fade turns at either end instead of ending. Returns false
// when the fade has ended (the button leaves the timer).
bool FadeTickStep(TFadeState& F, int Attack, int Release, int Interval, bool Blink);

// ---------------------------------------------------------------------------------------
// Placement inside the face R.

TRect GlyphRectFor(TTextAlign Align, const TRect& R, int CellWidth, int CellHeight, int Spacing);

// DrawText flags of the caption (single line, no clip, end ellipsis) and its alignment.
constexpr uint32_t kCaptionFlags = 0x8120;
constexpr uint32_t kCaptionCenter = 0x8121;
constexpr uint32_t kCaptionRight = 0x8122;

struct TCaptionPlace {
    TRect R;         // where the caption is drawn
    uint32_t Flags;  // DrawText flags
};
// Fitted: the caption's rectangle as DrawText measured it from R's top-left corner;
// FaceRight, FaceBottom: R's right and bottom before the measuring; G the glyph's rectangle.
TCaptionPlace CaptionPlacement(TTextAlign Align, const TRect& Fitted, int FaceRight, int FaceBottom, const TRect& G,
                               int Spacing);

struct TDownArrowPlace {
    bool Show;
    int Size;    // 7 on faces taller than 16 pixels, else 5
    int X, Y;
    int Weight;  // BlendColors(Color, text colour, Weight)
};
constexpr int DownArrowSize(const TRect& R0) { return R0.Top + 16 < R0.Bottom ? 7 : 5; }
// R0: the face; CaptionRight: where the caption ends (0 without one); HoverLook: hovered with tbOnOver.
TDownArrowPlace DownArrowPlacement(const TRect& R0, int CaptionRight, bool Down, bool HoverLook);

// ---------------------------------------------------------------------------------------
// Shrinking to the glyph.

// Of tbShowPressed, tbBorder and tbTransparent exactly tbTransparent, a bare style
// (FS_Bitmap or FS_Transparent) and no caption.
bool ShrinkToGlyphApplies(TTransBtnOptions Options, bool BareStyle, bool CaptionEmpty);

struct TShrink {
    TRect ClientArea;  // the old bounds seen from the new origin
    TRect Bounds;      // the glyph in the parent's coordinates
};
// False when the glyph rectangle inside the control is empty.
bool ShrinkToGlyphGeometry(TTextAlign Align, int Left, int Top, int Width, int Height, int CellWidth,
                           int CellHeight, int Spacing, TShrink& Out);

}  // namespace pixtone
