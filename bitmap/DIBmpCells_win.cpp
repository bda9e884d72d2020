// TDIBmp (cell strips and number drawing), the scratch bitmap and the TDIB forms of the
// pixel routines.
#include <algorithm>
#include <climits>

#include "bitmap/DIBmp.h"

namespace pixtone {

constinit const TGraphicClassInfo TDIBmp::ClassInfo{"TDIBmp", &TDIB::ClassInfo, &NewGraphic<TDIBmp>};

TDIBmp::TDIBmp() : TDIB() {}

TDIBmp::TDIBmp(int AWidth, int AHeight, int ABitCount, bool InMemory) : TDIB(AWidth, AHeight, ABitCount, InMemory) {}

void TDIBmp::SetILCount(int32_t Value) {
    FILCount = Value;
    Changed();
}

// A strip also hands over its cell count and draw mode, while any other source leaves both as they
// were. TDIB::Assign then shares the pixels, or clears the bitmap when Source is null, and calls
// Changed itself, so a strip source notifies twice.
void TDIBmp::Assign(TPersistent* Source) {
    if (auto* strip = dynamic_cast<TDIBmp*>(Source)) {
        SetILCount(strip->FILCount);
        DrawMode = strip->DrawMode;
    }
    TDIB::Assign(Source);
}

void TDIBmp::DrawTo(TDIB* Dest, int X, int Y, const TDIBArea& Area) {
    // The far edges are added in 64 bits and clamped, because Left + Width can pass the 32-bit
    // range: 2147483600 + 100 becomes INT_MAX here instead of wrapping to a negative edge.
    const TPixelRect rect{Area.Left, Area.Top, int32_t(std::clamp<int64_t>(int64_t(Area.Left) + Area.Width, INT_MIN, INT_MAX)),
                          int32_t(std::clamp<int64_t>(int64_t(Area.Top) + Area.Height, INT_MIN, INT_MAX))};
    switch (DrawMode) {
        case TDIBmpDrawMode::dmTransparent:
            // At any depth but 8 bits this mode draws nothing, as the alpha mode does at any depth
            // but 32.
            if (BitCount() == 8) PalRect8To24(this, TRect(rect.Left, rect.Top, rect.Right, rect.Bottom), Dest, TPoint(X, Y));
            return;
        case TDIBmpDrawMode::dmAlphaBlend:
            if (BitCount() == 32)
                AlphaRect32To24(this, TRect(rect.Left, rect.Top, rect.Right, rect.Bottom), Dest, TPoint(X, Y));
            return;
        default: {
            if (GetEmpty()) return;
            // MakeUnique(false) leaves Dest with a DIB section of its own, whose device context
            // the blit below needs. It can replace the store, so the views are taken after it.
            Dest->MakeUnique(false);
            // Clip to both bitmaps before the blit, so no area outside the strip is read.
            TClipBox box{};
            box.W = Area.Width;
            box.H = Area.Height;
            box.X[0] = Area.Left;
            box.Y[0] = Area.Top;
            box.X[1] = X;
            box.Y[1] = Y;
            const TDIBView src = View(), dst = Dest->View();
            const TDIBView* views[] = {&src, &dst};
            if (!ClipBox(box, 2, views)) return;
            BltTo(Dest->GetMemDC(), box.X[1], box.Y[1], TDIBArea{box.X[0], box.Y[0], box.W, box.H});
        }
    }
}

// Cells are placed from right to left. With cells 10 wide, X = 100 and Digits = 3, pos starts at
// 130 and the callbacks draw at 120, 110 and 100. A negative Digits counts as 0, so the first cell
// then lands left of X.
void TDIBmp::DrawNumber(HDC DC, int X, int Y, int Value, int Digits) {
    const int w = CellWidth();
    // A zero cell width gives no cells instead of a division by zero.
    const int cells = w > 0 ? Width() / w : 0;  // every cell inside the picture, past ILCount too
    int64_t pos = int64_t(X) + int64_t(w) * std::max(Digits, 0);
    ForEachNumberCell(Value, Digits, [&](int, int cell) {
        pos -= w;
        // A cell the strip lacks (the minus sign of a short strip) shows blank, not what was there.
        DrawCell(DC, int(std::clamp<int64_t>(pos, INT_MIN, INT_MAX)), Y, cell < cells ? cell : NumberCellBlank);
    });
}

// ---------------------------------------------------------------------------------------
// Scratch bitmap

namespace {
TDIB* gTempDIB = nullptr;
bool gTempLent = false;
}  // namespace

// Lends the one shared bitmap, or a new one while that is out, so nested borrowers don't overwrite
// each other. The result can be larger than asked: a 100 x 50 bitmap asked for 40 x 80 becomes 100
// x 80. It may still hold earlier pixels. Hand it back through ReleaseTempDIB.
TDIB* GetTempDIB(int W, int H) {
    if (gTempLent) return new TDIB(W, H, 24, false);
    gTempLent = true;
    try {
        if (!gTempDIB)
            gTempDIB = new TDIB(W, H, 24, false);
        else if (W > gTempDIB->Width() || H > gTempDIB->Height())
            gTempDIB->SetSize(IntMax(W, gTempDIB->Width()), IntMax(H, gTempDIB->Height()), 24);  // only grows
    } catch (...) {
        gTempLent = false;  // the next borrower tries again
        throw;
    }
    return gTempDIB;
}

// The pointer tells the two kinds apart: the shared bitmap is kept for the next borrower, an extra
// one is freed.
void ReleaseTempDIB(TDIB* DIB) {
    if (DIB == gTempDIB)
        gTempLent = false;
    else
        FreeObject(DIB);
}

// The shared bitmap must have been handed back before this runs. The next GetTempDIB then starts
// with a new one.
void FreeTempDIB() {
    TDIB* d = gTempDIB;
    gTempDIB = nullptr;
    gTempLent = false;
    FreeObject(d);
}

// ---------------------------------------------------------------------------------------
// Pixel routines on TDIBs

namespace {
TPixelRect PR(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
TPixelPoint PP(const TPoint& P) { return {P.X, P.Y}; }
// The destination becomes unique before its pixels are written; pending GDI drawing on
// any DIB section lands before its bytes are read.
void Prepare(TDIB* Dst) {
    Dst->MakeUnique(true);
    GdiFlush();
}
}  // namespace

void BlendRect24(TDIB* A, const TRect& Rect, TDIB* B, const TPoint& BPos, TDIB* Dst, const TPoint& DstPos, int Amount) {
    // Prepare has to come before the views: it can give Dst a new store, and a view taken earlier
    // would still point at the old rows. This also matters when A or B is the same object as Dst.
    Prepare(Dst);
    BlendRect24(A->View(), PR(Rect), B->View(), PP(BPos), Dst->View(), PP(DstPos), Amount);
}

void MapRect24(TDIB* Src, const TRect& Rect, TDIB* Dst, int X, int Y, const uint8_t* Table) {
    Prepare(Dst);
    MapRect24(Src->View(), PR(Rect), Dst->View(), X, Y, Table);
}

void BrightnessRect24(TDIB* Src, const TRect& Rect, TDIB* Dst, int X, int Y, float Factor) {
    Prepare(Dst);
    BrightnessRect24(Src->View(), PR(Rect), Dst->View(), X, Y, Factor);
}

void AlphaRect32To24(TDIB* Src, const TRect& Rect, TDIB* Dst, const TPoint& DstPos) {
    Prepare(Dst);
    AlphaRect32To24(Src->View(), PR(Rect), Dst->View(), PP(DstPos));
}

void PalRect8To24(TDIBmp* Src, const TRect& Rect, TDIB* Dst, const TPoint& DstPos) {
    Prepare(Dst);
    PalRect8To24(Src->View(), Src->ColorTablePtr, Src->TransparentIndex, PR(Rect), Dst->View(), PP(DstPos));
}

void DrawAALine(TDIB* DIB, int Kind, uint32_t Color, float X1, float Y1, float X2, float Y2) {
    Prepare(DIB);
    DrawAALine(DIB->View(), DIB->ClipPixels(), Kind, Color, X1, Y1, X2, Y2);
}

// Coordinates are fixed point with 4096 to the pixel, so 10.5 is passed as 43008.
void DrawAALineThin(TDIB* DIB, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color) {
    Prepare(DIB);
    DrawAALineThin(DIB->View(), DIB->ClipPixels(), X1, Y1, X2, Y2, Color);
}

void DrawAALineThick(TDIB* DIB, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint32_t Color) {
    Prepare(DIB);
    DrawAALineThick(DIB->View(), DIB->ClipPixels(), X1, Y1, X2, Y2, Color);
}

}  // namespace pixtone
