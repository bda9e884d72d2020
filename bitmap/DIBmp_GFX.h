// Pixel routines on rows of 24-bit bitmaps: blending, mapping through tables, premultiplied
// alpha and palette expansion, and the anti-aliased lines. Windows-free: they work on a
// plain view of a bitmap's rows (TDIBView); TDIB hands out such a view and its own
// overloads (bitmap/DIBmp.h) make the destination unique first.
#pragma once

#include <cstdint>

namespace pixtone {

// Rows of a bitmap: memory row 0 is the top row, rows RowBytes apart.
struct TDIBView {
    uint8_t* Bits = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RowBytes = 0;
    int32_t BitCount = 0;

    uint8_t* PixelAddr8(int X, int Y) const { return Bits + intptr_t(Y) * RowBytes + X; }
    uint8_t* PixelAddr24(int X, int Y) const { return Bits + intptr_t(Y) * RowBytes + intptr_t(X) * 3; }
    uint8_t* PixelAddr32(int X, int Y) const { return Bits + intptr_t(Y) * RowBytes + intptr_t(X) * 4; }
    // Y counted from the bottom.
    uint8_t* ScanLine(int Y) const { return Bits + intptr_t(Height - 1 - Y) * RowBytes; }
    bool Empty() const { return Bits == nullptr || Width < 1 || Height < 1; }
};

// Plain rectangle (two corners) and point of the routines below, top-down.
struct TPixelRect {
    int32_t Left, Top, Right, Bottom;
};
struct TPixelPoint {
    int32_t X, Y;
};

// A box of W x H pixels placed at an origin in each of up to three bitmaps; ClipBox
// shrinks it and moves the origins together until it lies inside every bitmap.
struct TClipBox {
    int32_t W, H;
    int32_t X[3], Y[3];
};
bool ClipBox(TClipBox& Box, int Count, const TDIBView* const* Views);

// Blend table indexed -255..255 (stored at offset 255).
using TBlendTable = int32_t[511];
void MakeBlendTable(TBlendTable& Table, int Amount);
void BlendLine24(const uint8_t* A, const uint8_t* B, uint8_t* Dst, int Count, const TBlendTable& Table);
void MapLine24(const uint8_t* Src, uint8_t* Dst, int Count, const uint8_t* Table);
void AlphaLine32To24(const uint8_t* Src, uint8_t* Dst, int Count);
void PalLine8To24(const uint8_t* Src, uint8_t* Dst, int Count, const uint32_t* ColorTable, uint8_t Transparent);

// Rectangle routines: every area is clipped to each bitmap it touches, and a bitmap of
// the wrong depth (24 bits for A, B and destinations, 32 for alpha sources, 8 for
// palette sources) draws nothing.
void BlendRect24(const TDIBView& A, const TPixelRect& Rect, const TDIBView& B, TPixelPoint BPos, const TDIBView& Dst,
                 TPixelPoint DstPos, int Amount);
void MapRect24(const TDIBView& Src, const TPixelRect& Rect, const TDIBView& Dst, int X, int Y, const uint8_t* Table);
void BrightnessRect24(const TDIBView& Src, const TPixelRect& Rect, const TDIBView& Dst, int X, int Y, float Factor);
void AlphaRect32To24(const TDIBView& Src, const TPixelRect& Rect, const TDIBView& Dst, TPixelPoint DstPos);
void PalRect8To24(const TDIBView& Src, const uint32_t* ColorTable, uint8_t Transparent, const TPixelRect& Rect,
                  const TDIBView& Dst, TPixelPoint DstPos);
// Brightness table: min(255, Round(i x Factor)).
void MakeBrightnessTable(uint8_t* Table, float Factor);

// Anti-aliased lines, fixed point with 12 fractional bits; Color in DIB byte order (blue
// lowest). Clip is the target's ClipRect, kept inside the picture.
void BlendPixelAA(uint8_t* P, uint32_t Color, int W);
void DrawAALineThin(const TDIBView& DIB, const TPixelRect& Clip, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                    uint32_t Color);
void DrawAALineThick(const TDIBView& DIB, const TPixelRect& Clip, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                     uint32_t Color);
// Kind 2 is the thick line, anything else the thin one.
void DrawAALine(const TDIBView& DIB, const TPixelRect& Clip, int Kind, uint32_t Color, float X1, float Y1, float X2,
                float Y2);

}  // namespace pixtone
