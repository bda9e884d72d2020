// Faces and frames of the kit's controls drawn from one TShades record: the button-frame
// styles, the borders, small filled arrows and the GDI fill helpers the other units draw with.
// Painters draw on the DC the canvas holds at the time (the caller has bound it); no state is
// kept and every brush made is deleted before the call returns.
#pragma once

#include <windows.h>

#include "controls/BtnFrameMath.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"
#include "toolbox/Colors.h"

namespace pixtone {

// State 1 draws the pressed look, any other value the normal one.
using TBtnFramePainter = void (*)(TCanvas* Canvas, const TRect& Rect, const TShades& Shades, int State);
// One painter per style, by ordinal; the first two (no frame) are never called.
extern const TBtnFramePainter FramePainters[BtnFrameStyleCount];

// Nothing for FS_Bitmap and FS_Transparent.
void DrawBtnFrame(TBtnFrameStyle Style, TCanvas* Canvas, const TRect& Rect, const TShades& Shades, int State);
void DrawQuickBorder(TQuickBorderStyle Style, TCanvas* Canvas, const TRect& Rect, const TShades& Shades);
// Direction: adLeft, adRight, adUp, adDown. A negative Color keeps the DC's background colour.
void DrawArrow(HDC DC, int X, int Y, int Size, int Direction, TColor Color, TArrowOptions Options);

// R (within the clip) in the DC's background colour; an empty R draws nothing.
void FillOpaqueRect(HDC DC, const TRect& R);
// The background colour stays Color.
void FillSolidRect(HDC DC, const TRect& R, TColor Color);
// A one-pixel frame in FrameColor, the inside in FillColor.
void FrameFillRect(HDC DC, const TRect& R, TColor FrameColor, TColor FillColor);
void FrameFillRectCanvas(TCanvas* Canvas, const TRect& R, TColor FrameColor, TColor FillColor);
// Top row and left column in TopLeft, then bottom row and right column in BottomRight (which so
// owns the bottom-left and top-right corners). The background colour stays BottomRight.
void Draw3DFrame(HDC DC, const TRect& R, TColor TopLeft, TColor BottomRight);
void Draw3DFrameCanvas(TCanvas* Canvas, const TRect& R, TColor TopLeft, TColor BottomRight);
// Row 0 in TopColor down to the last row in BottomColor, through the canvas's brush (which keeps
// the last colour); nothing for a rectangle one pixel high or less.
void DrawVerticalGradient(TCanvas* Canvas, const TRect& R, TColor BottomColor, TColor TopColor);
// Deletes the brush held (when not 0) and stores a new solid brush of Color.
void ReplaceSolidBrush(HBRUSH& Brush, TColor Color);

}  // namespace pixtone
