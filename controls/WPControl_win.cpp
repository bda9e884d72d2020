// The tiler, the wallpapered panel and its frame painter.
#include "controls/WPControl.h"

#include "controls/BtnFrames.h"
#include "controls/NewCaption.h"
#include "controls/WPControlPaint.h"
#include "platform/rtl/ScopeExit.h"
#include "toolbox/Colors.h"

namespace pixtone {

// ---------------------------------------------------------------------------------------------
// TWallPaper

void TWallPaper::Paint(HDC DC, int W, int H) {
    // The clip box serves twice: as the area to fill when there is no picture, and as the limit at
    // which the tiling stops.
    RECT Box{};
    GetClipBox(DC, &Box);
    // Without a picture the owner's brush covers the clip box; with no owner either, nothing is
    // drawn.
    if (!Bitmap || Bitmap->GetEmpty()) {
        if (OwnerControl) FillRect(DC, &Box, OwnerControl->Brush()->Handle());
        return;
    }
    const TWallPaperLayout Layout{Bitmap->Width(), Bitmap->Height(), Margins, Offset,
                                  TRect(Box.left, Box.top, Box.right, Box.bottom), W, H};
    // Row and column lists stay as small as the area; the copies are not listed.
    std::vector<TWallPaperSpan> Cols, Rows;
    // For a bitmap 100 wide with side margins of 10, no offset and an unclipped area 250 wide, the
    // columns start at 0, 90, 170 and 240 with lengths 90, 80, 70 and 10. The third is the middle
    // part cut short so that the right margin ends exactly at 250.
    WallPaperSpans(Layout, Cols, Rows);
    for (const TWallPaperSpan& R : Rows)
        for (const TWallPaperSpan& C : Cols) Bitmap->BltTo(DC, C.Dest, R.Dest, TDIBArea{C.Src, R.Src, C.Len, R.Len});
}

// ---------------------------------------------------------------------------------------------
// TWPControl

TWPControl::TWPControl(TComponent* AOwner) : TWPControlBase(AOwner) {
    FControlStyle |= csAcceptsControls | csOpaque;
    FWallPaper = new TDIBmp;
    FWallPaper->OnChange = TNotifyEvent(this, &TWPControl::WallPaperChanged);
    FTiler = new TWallPaper(this);
    FTiler->Bitmap = FWallPaper;
    FTiler->SetMargins(TRect(0, 0, 0, 0));
    SetParentShowHint(false);
    SetShowHint(true);
    SetColor(clBlack);
}

// The tiler goes first because it points at the bitmap. The handler is cleared before the bitmap
// is freed, so no late change can call Invalidate on a control being destroyed.
TWPControl::~TWPControl() {
    FreeAndNil(FTiler);
    FWallPaper->OnChange = nullptr;
    FreeAndNil(FWallPaper);
}

void TWPControl::WallPaperChanged(TObject*) { Invalidate(); }

void TWPControl::CreateParams(TCreateParams& Params) {
    TWPControlBase::CreateParams(Params);
    // A change of size repaints only what it uncovers.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TWPControl::PaintWindow(HDC DC) {
    // A handler replaces the wallpaper altogether. The binding lasts until the return, so FCanvas
    // draws into DC while the handler runs.
    if (OnPaint) {
        TCanvasBinding Binding(FCanvas, DC);
        OnPaint(this);
        return;
    }
    RECT R{};
    ::GetClientRect(FHandle, &R);
    FTiler->Paint(DC, R.right, R.bottom);
}

void TWPControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_MOVE:
            TWPControlBase::Dispatch(Message);
            if (OnMove) OnMove(this);
            return;
        // LParam points at a RECT or at a structure that begins with one, so the cast holds for
        // both forms of the message. The strip cut off here becomes the frame that WM_NCPAINT
        // draws.
        case WM_NCCALCSIZE: {
            auto* R = reinterpret_cast<RECT*>(Message.LParam);
            if (R) ShrinkRect(*R, FInsets);
            Message.Result = 0;
            return;
        }
        // The frame strip also answers as client area, so Windows starts no sizing or moving from
        // it.
        case WM_NCHITTEST:
            Message.Result = HTCLIENT;
            return;
        case WM_NCPAINT:
            PaintWallPaperFrame(this, FTiler);
            Message.Result = 0;
            return;
    }
    TWPControlBase::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// The frame

TColor FrameBaseColor(TWinControl* Window) {
    if (auto* Form = dynamic_cast<TWPForm*>(Window))
        if (Form->CaptionBar) return Form->CaptionBar->ActiveColor();
    return Window ? Window->Color() : clBlack;
}

// WR and CR are both measured from the window's corner. Saved puts back the clipping and colours
// on each way out.
void PaintWallPaperFrameTo(HDC DC, const TRect& WR, const TRect& CR, TWallPaper* Tiler, TColor BaseColor) {
    TSavedDC Saved(DC);
    if (Tiler && Tiler->Bitmap) {
        // With the client area cut out, the tiler can run over the whole window and still touch
        // only the frame. A bitmap that is set but empty also comes this way, and the frame then
        // gets the brush fill from Paint.
        ExcludeClipRect(DC, CR.Left, CR.Top, CR.Right, CR.Bottom);
        // The frame is laid from the window's corner; the client area's offset is put back.
        auto KeepOffset = KeepValue(Tiler->Offset);
        Tiler->Offset = TPoint(0, 0);
        Tiler->Paint(DC, WR.Right, WR.Bottom);
        return;
    }
    const RECT Outer{WR.Left, WR.Top, WR.Right, WR.Bottom};
    FrameRect(DC, &Outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The black outline takes one pixel and the bevel the next, so a left border under 2 has no
    // room for more.
    if (CR.Left < 2) return;
    ExcludeClipRect(DC, CR.Left, CR.Top, CR.Right, CR.Bottom);
    // The base colour may be a system colour.
    const TColorValue C = static_cast<TColorValue>(ColorToRGB(BaseColor));
    TShades S;
    InitShades(S, C, 86);
    SetBkColor(DC, S.Light);
    // In a 100 x 50 window the light lines end at column 97 and row 47, while the dark ones fill
    // row 48 and column 98. The top right and bottom left corners of the bevel are therefore dark.
    FillOpaqueRect(DC, TRect(1, 1, WR.Right - 2, 2));
    FillOpaqueRect(DC, TRect(1, 1, 2, WR.Bottom - 2));
    SetBkColor(DC, S.Dark);
    FillOpaqueRect(DC, TRect(1, WR.Bottom - 2, WR.Right - 1, WR.Bottom - 1));
    FillOpaqueRect(DC, TRect(WR.Right - 2, 1, WR.Right - 1, WR.Bottom - 1));
    FillSolidRect(DC, TRect(WR.Left + 2, WR.Top + 2, WR.Right - 2, WR.Bottom - 2), static_cast<TColor>(C));
}

bool WindowFrameRects(HWND Wnd, TRect& WR, TRect& CR) {
    RECT W{}, C{};
    POINT Origin{0, 0};
    if (!GetWindowRect(Wnd, &W) || !::GetClientRect(Wnd, &C) || !ClientToScreen(Wnd, &Origin)) return false;
    WR = TRect(0, 0, W.right - W.left, W.bottom - W.top);
    // A window at (100, 50) whose client area starts at (104, 54) on the screen gives offsets of 4
    // and 4, which move the client rectangle into window coordinates.
    const int DX = Origin.x - W.left, DY = Origin.y - W.top;
    CR = TRect(C.left + DX, C.top + DY, C.right + DX, C.bottom + DY);
    return true;
}

void PaintWallPaperFrame(TWinControl* Window, TWallPaper* Tiler) {
    if (!Window || !Window->HandleAllocated()) return;
    const HWND Wnd = Window->WindowHandle();
    TRect WR, CR;
    if (!WindowFrameRects(Wnd, WR, CR)) return;
    TWindowFrameDC DC(Wnd);
    if (DC) PaintWallPaperFrameTo(DC, WR, CR, Tiler, FrameBaseColor(Window));
}

}  // namespace pixtone
