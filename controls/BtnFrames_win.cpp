#include "controls/BtnFrames.h"

#include "toolbox/RectMemStr.h"

namespace pixtone {

namespace {

constexpr TColor Black = 0;

TColor C(TColorValue V) { return static_cast<TColor>(V); }
TColor Shade(const TShades& S, float Amount) { return C(ShadeOf(S, Amount)); }

struct TPaint {
    TCanvas* Canvas;
    HDC DC;
    TRect R;
    TPaint(TCanvas* ACanvas, const TRect& Rect) : Canvas(ACanvas), DC(ACanvas->Handle()), R(Rect) {}
    void Ring(TColor TL, TColor BR) { Draw3DFrame(DC, R, TL, BR); }
    void Inset() { InflateRectBy(R, -1, -1); }
    void Fill(TColor Col) { FillSolidRect(DC, R, Col); }
    void Fill(const TRect& Area, TColor Col) { FillSolidRect(DC, Area, Col); }
    void Pixel(int X, int Y, TColor Col) { SetPixelV(DC, X, Y, static_cast<COLORREF>(Col)); }
};

// Rows First..Last (inclusive) of the face, clipped to it.
void FaceRows(HDC DC, const TRect& F, int First, int Last, TColor Col) {
    if (First < F.Top) First = F.Top;
    if (Last > F.Bottom - 1) Last = F.Bottom - 1;
    if (First > Last) return;
    FillSolidRect(DC, TRect{F.Left, First, F.Right, Last + 1}, Col);
}

// A band in C1 at the top (rows F.Top + TopFirst .. F.Top + A), one in C2 at the bottom
// (F.Top + Z .. F.Bottom - 1) and a blend between them, for a face H rows high.
void BandedFace(HDC DC, const TRect& F, int H, int TopFirst, TColor C1, TColor C2) {
    const TFaceBands b = FaceBands(H);
    FaceRows(DC, F, F.Top + TopFirst, F.Top + b.A, C1);
    FaceRows(DC, F, F.Top + b.Z, F.Bottom - 1, C2);
    for (int i = b.A + 1; i <= b.Z - 1; ++i)
        FaceRows(DC, F, F.Top + i, F.Top + i,
                 C(BlendColors(static_cast<TColorValue>(C1), static_cast<TColorValue>(C2), FaceBlendWeight(i, b.A, b.Z))));
}

void VekFlatNormal(TPaint& P, const TShades& S, float LastShade) {
    P.Ring(C(S.Light), C(S.Dark));
    P.Pixel(P.R.Left, P.R.Top, Shade(S, 1.75f));
    P.Inset();
    P.Ring(Shade(S, -0.3f), Shade(S, 0.25f));
    P.Inset();
    P.Fill(C(S.Color));
    P.Pixel(P.R.Right, P.R.Bottom, Shade(S, LastShade));
}

void PaintVekFlat(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    TPaint P(Canvas, Rect);
    const int L = Rect.Left, T = Rect.Top, Rt = Rect.Right, B = Rect.Bottom;
    if (State == 1) {
        P.Fill(TRect{L, T, L + 1, B}, Black);
        P.Fill(TRect{L, T, Rt, T + 1}, Black);
        FrameFillRectCanvas(Canvas, TRect{L + 1, T + 1, Rt, B}, C(S.Dark), C(S.Color));
    } else {
        VekFlatNormal(P, S, 0.55f);
    }
}

void PaintVekFlat2(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    TPaint P(Canvas, Rect);
    const int L = Rect.Left, T = Rect.Top, Rt = Rect.Right, B = Rect.Bottom;
    TRect F;
    if (State == 1) {
        P.Fill(TRect{L, T, L + 1, B}, C(S.Dark));
        P.Fill(TRect{L, T, Rt, T + 1}, C(S.Dark));
        F = TRect{L + 1, T + 1, Rt, B};
    } else {
        P.Ring(C(S.Light), C(S.Dark));
        P.Pixel(L, T, Shade(S, 1.75f));
        P.Inset();
        P.Ring(Black, Shade(S, 0.25f));
        P.Inset();
        P.Pixel(P.R.Right, P.R.Bottom, Shade(S, 0.55f));
        F = TRect{L + 1, T + 1, Rt - 2, B - 2};
    }
    BandedFace(P.DC, F, F.Bottom - F.Top, 0, C(AdjustBrightness(S.Color, 6)), C(AdjustBrightness(S.Color, -4)));
}

void PaintVek3D(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    TPaint P(Canvas, Rect);
    const int L = Rect.Left, T = Rect.Top, Rt = Rect.Right, B = Rect.Bottom;
    if (State == 1) {
        FrameFillRectCanvas(Canvas, Rect, Black, C(S.Color));
        P.Fill(TRect{L + 1, T + 2, L + 2, B - 1}, C(S.Dark));
        P.Fill(TRect{L + 1, T + 1, Rt - 1, T + 2}, C(S.Dark));
        return;
    }
    P.Fill(TRect{L, B - 1, Rt, B}, Black);
    P.Fill(TRect{Rt - 1, T, Rt, B - 1}, Black);
    P.R = TRect{L, T, Rt - 1, B - 1};
    VekFlatNormal(P, S, 0.5f);
}

void PaintVek3D2(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    if (State != 1) {
        PaintVek3D(Canvas, Rect, S, 0);
        return;
    }
    TPaint P(Canvas, Rect);
    P.Ring(C(S.Dark), Black);
    P.Inset();
    P.Fill(C(S.Color));
}

void PaintVekGradient(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    const int L = Rect.Left, T = Rect.Top, Rt = Rect.Right, B = Rect.Bottom;
    if (State == 1) {
        Canvas->Brush()->SetColor(Black);
        Canvas->FrameRect(Rect);
        Canvas->Pen()->SetColor(C(S.Dark));
        Canvas->MoveTo(L + 1, B - 2);
        Canvas->LineTo(L + 1, T + 1);
        Canvas->LineTo(Rt - 1, T + 1);
        DrawVerticalGradient(Canvas, TRect{L + 2, T + 2, Rt - 1, B - 1}, Shade(S, -0.5f), Shade(S, 0.5f));
        return;
    }
    Canvas->Pen()->SetColor(Black);
    Canvas->MoveTo(L, B - 1);
    Canvas->LineTo(Rt - 1, B - 1);
    Canvas->LineTo(Rt - 1, T - 1);
    TPaint P(Canvas, TRect{L, T, Rt - 1, B - 1});
    P.Ring(C(S.Light), C(S.Dark));
    P.Inset();
    P.Ring(Shade(S, -0.3f), Shade(S, 0.25f));
    P.Inset();
    DrawVerticalGradient(Canvas, P.R, Shade(S, -0.1f), Shade(S, 0.55f));
    Canvas->SetPixels(P.R.Right, P.R.Bottom, Shade(S, 0.5f));
}

void PaintRaised(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    TPaint P(Canvas, Rect);
    if (State == 1) P.Ring(C(S.Dark), C(S.Light));
    else P.Ring(C(S.Light), C(S.Dark));
    P.Inset();
    P.Fill(C(S.Color));
}

void PaintEngraved(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    TPaint P(Canvas, Rect);
    P.Ring(C(S.Dark), C(S.Light));
    P.Inset();
    if (State == 1) {
        Canvas->Pen()->SetColor(Black);
        Canvas->MoveTo(P.R.Left, P.R.Bottom - 1);
        Canvas->LineTo(P.R.Left, P.R.Top);
        Canvas->LineTo(P.R.Right, P.R.Top);
        P.R.Left += 1;
        P.R.Top += 1;
    } else {
        P.Ring(C(S.Light), C(S.Dark));
        P.Inset();
    }
    P.Fill(C(S.Color));
}

void PaintPlain(TCanvas* Canvas, const TRect& Rect, const TShades& S, int) {
    FillSolidRect(Canvas->Handle(), Rect, C(S.Color));
}

void PaintFlatBorder(TCanvas* Canvas, const TRect& Rect, const TShades& S, int State) {
    const int L = Rect.Left, T = Rect.Top, Rt = Rect.Right, B = Rect.Bottom;
    Canvas->Brush()->SetColor(Black);
    Canvas->FrameRect(Rect);
    Canvas->Brush()->SetColor(C(S.Color));
    if (State == 1) {
        Canvas->FillRect(TRect{L + 2, T + 2, Rt - 1, B - 1});
        Canvas->Pen()->SetColor(C(S.Dark));
        Canvas->MoveTo(L + 1, B - 2);
        Canvas->LineTo(L + 1, T + 1);
        Canvas->LineTo(Rt - 1, T + 1);
        return;
    }
    TRect R = Rect;
    InflateRectBy(R, -1, -1);
    const TColor h = Shade(S, 1.4f);
    if (R.Right - 2 > R.Left && R.Bottom - 2 > R.Top) {
        FrameFillRectCanvas(Canvas, R, h, Canvas->Brush()->Color());
    } else {
        Canvas->Brush()->SetColor(h);
        Canvas->FillRect(R);
    }
}

void PaintGlass(TCanvas* Canvas, const TRect& Rect, const TShades& S, int) {
    TPaint P(Canvas, Rect);
    const int L = Rect.Left, T = Rect.Top, Rt = Rect.Right, B = Rect.Bottom;
    TColorValue c1 = AdjustBrightness(S.Color, -3);
    TColorValue c2 = AdjustBrightness(S.Dark, -7);
    P.Fill(TRect{L, T, Rt, T + 1}, C(c1));
    P.Fill(TRect{L, B - 1, Rt, B}, C(c2));
    const int H = B - T - 1;
    for (int i = 1; i <= H - 1; ++i) {
        const TColor edge = C(BlendColors(c1, c2, GlassEdgeWeight(i, H)));
        P.Pixel(L, T + i, edge);
        P.Pixel(Rt - 1, T + i, edge);
    }
    c1 = AdjustBrightness(c1, -30);
    c2 = AdjustBrightness(c2, -30);
    // Rows T + 1 .. T + A, T + Z .. B - 2 and the blend between, on the columns inside the edges.
    BandedFace(P.DC, TRect{L + 1, T, Rt - 1, B - 1}, H, 1, C(c1), C(c2));
}

void PaintGlass2(TCanvas* Canvas, const TRect& Rect, const TShades& S, int) {
    TPaint P(Canvas, Rect);
    P.Ring(Shade(S, 0.7f), Black);
    Canvas->SetPixels(Rect.Left, Rect.Top, Shade(S, 2.0f));
    P.Inset();
    P.Ring(Black, Shade(S, -0.7f));
    P.Inset();
    Canvas->SetPixels(P.R.Right, P.R.Bottom, C(S.Color));
    P.Fill(Black);  // the face stays black for the glyph
}

void NoFrame(TCanvas*, const TRect&, const TShades&, int) {}

}  // namespace

const TBtnFramePainter FramePainters[BtnFrameStyleCount] = {
    NoFrame,        NoFrame,     PaintVek3D,    PaintVek3D2, PaintVekFlat,    PaintVekFlat2, PaintVekGradient,
    PaintRaised,    PaintEngraved, PaintPlain,  PaintFlatBorder, PaintGlass,  PaintGlass2,
};

void DrawBtnFrame(TBtnFrameStyle Style, TCanvas* Canvas, const TRect& Rect, const TShades& Shades, int State) {
    const int s = static_cast<int>(Style);
    if (Style == TBtnFrameStyle::FS_Bitmap || Style == TBtnFrameStyle::FS_Transparent || s >= BtnFrameStyleCount)
        return;
    FramePainters[s](Canvas, Rect, Shades, State);
}

void DrawQuickBorder(TQuickBorderStyle Style, TCanvas* Canvas, const TRect& Rect, const TShades& Shades) {
    if (Style == TQuickBorderStyle::bsNone) return;
    const HDC dc = Canvas->Handle();
    const RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    const RECT inner{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    switch (Style) {
        case TQuickBorderStyle::bsBlack:
            FrameRect(dc, &r, black);
            break;
        case TQuickBorderStyle::bsSingle:
        case TQuickBorderStyle::bsDouble:
            Draw3DFrame(dc, Rect, C(Shades.Light), C(Shades.Dark));
            SetPixelV(dc, Rect.Right - 1, Rect.Bottom - 1, static_cast<COLORREF>(ShadeOf(Shades, 1.75f)));
            if (Style == TQuickBorderStyle::bsDouble) FrameRect(dc, &inner, black);
            break;
        case TQuickBorderStyle::bsFlatSingle:
        case TQuickBorderStyle::bsFlatDouble:
            Draw3DFrame(dc, Rect, C(Shades.Light), C(Shades.Light));
            if (Style == TQuickBorderStyle::bsFlatDouble) FrameRect(dc, &inner, black);
            break;
        default:
            break;
    }
}

void DrawArrow(HDC DC, int X, int Y, int Size, int Direction, TColor Color, TArrowOptions Options) {
    if (Color >= 0) SetBkColor(DC, static_cast<COLORREF>(Color));
    ForEachArrowLine(X, Y, Size, Direction, Options,
                     [DC](const TArrowLine& l) { FillOpaqueRect(DC, TRect{l.Left, l.Top, l.Right, l.Bottom}); });
}

void FillOpaqueRect(HDC DC, const TRect& R) {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    ExtTextOutA(DC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void FillSolidRect(HDC DC, const TRect& R, TColor Color) {
    SetBkColor(DC, static_cast<COLORREF>(Color));
    FillOpaqueRect(DC, R);
}

void ReplaceSolidBrush(HBRUSH& Brush, TColor Color) {
    if (Brush) DeleteObject(Brush);
    Brush = CreateSolidBrush(static_cast<COLORREF>(Color));
}

void FrameFillRect(HDC DC, const TRect& R, TColor FrameColor, TColor FillColor) {
    HBRUSH brush = nullptr;
    ReplaceSolidBrush(brush, FrameColor);
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    if (brush) {
        FrameRect(DC, &r, brush);
        DeleteObject(brush);
    }
    SetBkColor(DC, static_cast<COLORREF>(FillColor));
    FillOpaqueRect(DC, TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
}

void FrameFillRectCanvas(TCanvas* Canvas, const TRect& R, TColor FrameColor, TColor FillColor) {
    FrameFillRect(Canvas->Handle(), R, FrameColor, FillColor);
}

void Draw3DFrame(HDC DC, const TRect& R, TColor TopLeft, TColor BottomRight) {
    SetBkColor(DC, static_cast<COLORREF>(TopLeft));
    FillOpaqueRect(DC, TRect{R.Left, R.Top, R.Right, R.Top + 1});
    FillOpaqueRect(DC, TRect{R.Left, R.Top, R.Left + 1, R.Bottom});
    SetBkColor(DC, static_cast<COLORREF>(BottomRight));
    FillOpaqueRect(DC, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom});
    FillOpaqueRect(DC, TRect{R.Right - 1, R.Top, R.Right, R.Bottom});
}

void Draw3DFrameCanvas(TCanvas* Canvas, const TRect& R, TColor TopLeft, TColor BottomRight) {
    Draw3DFrame(Canvas->Handle(), R, TopLeft, BottomRight);
}

void DrawVerticalGradient(TCanvas* Canvas, const TRect& R, TColor BottomColor, TColor TopColor) {
    const int n = R.Bottom - R.Top - 1;
    if (n <= 0) return;
    for (int i = 0; i <= n; ++i) {
        Canvas->Brush()->SetColor(
            C(BlendColors(static_cast<TColorValue>(BottomColor), static_cast<TColorValue>(TopColor), GradientWeight(i, n))));
        Canvas->FillRect(TRect{R.Left, R.Top + i, R.Right, R.Top + i + 1});
    }
}

}  // namespace pixtone
