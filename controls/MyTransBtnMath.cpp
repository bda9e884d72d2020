/*
 * Works out which glyph cell a button shows and where its glyph, caption and arrow go. The option
 * mask becomes cell offsets, which the button state and fade level turn into a cell index. The
 * glyph is placed before the caption, because some alignments position the caption from the
 * glyph's rectangle. The arrow comes last, since it needs the caption's right edge. Placement sums
 * run in 64 bits and are saturated back to int.
 */
#include "controls/MyTransBtnMath.h"

#include <algorithm>
#include <climits>

namespace pixtone {

namespace {

int SatInt(int64_t V) { return int(std::clamp<int64_t>(V, INT_MIN, INT_MAX)); }

}  // namespace

TGlyphMap GlyphMapFor(TTransBtnOptions Options) {
    TGlyphMap m;
    int next = 1;
    // The order of these tests is the order of the cells in the strip, and an absent cell takes no
    // position. With only the disabled and hover bits set, DisabledOffset is 1, OnOverOffset 2 and
    // DownOffset also 2. An offset left at 0 means the base cell.
    if (Options & tbHasDownGlyph) m.DownOffset = next++;
    if (Options & tbHasDisabledGlyph) m.DisabledOffset = next++;
    if (Options & tbHasOnOverGlyph) m.OnOverOffset = next++;
    if (!(Options & tbHasDownGlyph) && (Options & tbHasOnOverGlyph)) m.DownOffset = m.OnOverOffset;
    return m;
}

TGlyphChoice ChooseGlyphCell(const TGlyphState& S) {
    TGlyphChoice c{S.ILIndex, false, 0};
    int64_t offset = 0;
    if (S.FXType == TFXType::FX_Blend) {
        // The level decides, not Down or Hover.
        if (!S.Enabled && S.Map.DisabledOffset != 0)
            offset = S.Map.DisabledOffset;
        else if (S.FadeLevel > 0)
            offset = S.Map.DownOffset;
        c.Index = SatInt(int64_t(S.ILIndex) + offset);
        // Only levels strictly between the ends blend: 6144 gives Alpha 128, while 0 and 12288
        // each show one plain cell.
        if (S.FadeLevel > 0 && S.FadeLevel < FadeFull) {
            c.Blend = true;
            c.Alpha = BlendAlphaOf(S.FadeLevel);
        }
        return c;
    }
    // Without blending, disabled wins over down and down over hover; FX_Color takes this path too.
    if (!S.Enabled)
        offset = S.Map.DisabledOffset;
    else if (S.Down)
        offset = S.Map.DownOffset;
    else if (S.Hover)
        offset = S.Map.OnOverOffset;
    c.Index = SatInt(int64_t(S.ILIndex) + offset);
    return c;
}

TDIBArea ClipStripArea(TDIBArea A, int StripW, int StripH, int MaxW, int MaxH) {
    int64_t l = A.Left, t = A.Top;
    // The size is measured from the unclipped corner, so what is cut off on the left is not made
    // up on the right: Left -4 and Width 16 become Left 0 and Width 12.
    int64_t r = l + std::clamp<int64_t>(A.Width, 0, std::max(MaxW, 0));
    int64_t b = t + std::clamp<int64_t>(A.Height, 0, std::max(MaxH, 0));
    l = std::max<int64_t>(l, 0);
    t = std::max<int64_t>(t, 0);
    r = std::min<int64_t>(r, StripW);
    b = std::min<int64_t>(b, StripH);
    TDIBArea out{SatInt(l), SatInt(t), 0, 0};
    if (r > l && b > t) {
        out.Width = SatInt(r - l);
        out.Height = SatInt(b - t);
    }
    return out;
}

bool FadeTickStep(TFadeState& F, int Attack, int Release, int Interval, bool Blink) {
    F.Level = std::clamp(F.Level, 0, FadeFull);
    const int speed = std::clamp(F.Up ? Attack : Release, 1, 256);
    // The step grows with the interval, so a fade lasts about as long at any tick rate: speed 32
    // at interval 24 steps 768 and crosses 12288 in 16 ticks.
    const int step = int(std::clamp<int64_t>(int64_t(speed) * Interval, 1, FadeFull));
    if (F.Up) {
        F.Level += step;
        if (F.Level >= FadeFull) {
            F.Level = FadeFull;
            if (!Blink) return false;
            F.Up = false;
        }
    } else {
        F.Level -= step;
        if (F.Level <= 0) {
            F.Level = 0;
            if (!Blink) return false;
            F.Up = true;
        }
    }
    return true;
}

// Align says where the caption goes, so the glyph takes the opposite edge: in a face 100 wide,
// ttaLeft with a 16 pixel cell and Spacing 4 gives x = 80. A cell larger than R keeps its size and
// reaches outside R.
TRect GlyphRectFor(TTextAlign Align, const TRect& R, int CellWidth, int CellHeight, int Spacing) {
    const int64_t cx = R.Left + (int64_t(R.Right) - R.Left - CellWidth) / 2;
    const int64_t cy = R.Top + (int64_t(R.Bottom) - R.Top - CellHeight) / 2;
    int64_t x = cx, y = cy;
    switch (Align) {
        case TTextAlign::ttaTopLeft:
        case TTextAlign::ttaTop:
        case TTextAlign::ttaTopRight: y = int64_t(R.Bottom) - CellHeight - Spacing; break;
        case TTextAlign::ttaBottomRight:
        case TTextAlign::ttaBottom:
        case TTextAlign::ttaBottomLeft: y = int64_t(R.Top) + Spacing; break;
        case TTextAlign::ttaRight:
        case TTextAlign::ttaBitmapRight: x = int64_t(R.Left) + Spacing; break;
        case TTextAlign::ttaLeft: x = int64_t(R.Right) - CellWidth - Spacing; break;
        case TTextAlign::ttaCenter: break;
    }
    return TRect(SatInt(x), SatInt(y), SatInt(x + CellWidth), SatInt(y + CellHeight));
}

TCaptionPlace CaptionPlacement(TTextAlign Align, const TRect& Fitted, int FaceRight, int FaceBottom, const TRect& G,
                               int Spacing) {
    // w and h are the room left beyond the measured caption, negative when the text is larger than
    // the face. A right edge of 100 and a caption from 0 to 41 leave w = 59, and centring moves
    // the caption by 30.
    const int64_t w = int64_t(FaceRight) - Fitted.Right;
    const int64_t h = int64_t(FaceBottom) - Fitted.Bottom;
    const int64_t above = int64_t(G.Top) - Fitted.Bottom - Spacing;
    int64_t dx = 0, dy = 0;
    uint32_t flags = kCaptionFlags;
    switch (Align) {
        case TTextAlign::ttaTopLeft: dx = Spacing; dy = above; break;
        case TTextAlign::ttaTop: dx = (w + 1) / 2; dy = above; flags = kCaptionCenter; break;
        case TTextAlign::ttaTopRight: dx = w - Spacing; dy = above; flags = kCaptionRight; break;
        case TTextAlign::ttaRight: dx = w - Spacing; dy = h / 2; flags = kCaptionRight; break;
        case TTextAlign::ttaBottomRight: dx = w - Spacing; dy = h - Spacing; flags = kCaptionRight; break;
        case TTextAlign::ttaBottom: dx = (w + 1) / 2; dy = h - Spacing; flags = kCaptionCenter; break;
        case TTextAlign::ttaBottomLeft: dx = Spacing; dy = h - Spacing; break;
        case TTextAlign::ttaLeft: dx = Spacing; dy = h / 2; break;
        case TTextAlign::ttaCenter: dx = (w + 1) / 2; dy = h / 2; flags = kCaptionCenter; break;
        case TTextAlign::ttaBitmapRight: dx = int64_t(G.Right) + Spacing; dy = h / 2; break;
    }
    TCaptionPlace p;
    p.R = TRect(SatInt(Fitted.Left + dx), SatInt(Fitted.Top + dy), SatInt(Fitted.Right + dx),
                SatInt(Fitted.Bottom + dy));
    // A caption that does not fit ends in its ellipsis two pixels before the face's edge.
    p.R.Right = SatInt(std::min<int64_t>(p.R.Right, int64_t(FaceRight) - 2));
    p.Flags = flags;
    return p;
}

TDownArrowPlace DownArrowPlacement(const TRect& R0, int CaptionRight, bool Down, bool HoverLook) {
    TDownArrowPlace a{};
    a.Size = DownArrowSize(R0);
    // With a right edge of 100 and Size 7, the arrow shows only while the caption ends before 89.
    a.Show = int64_t(R0.Right) - (a.Size + 4) > CaptionRight;
    a.Y = SatInt((int64_t(R0.Top) + R0.Bottom) >> 1);
    a.Weight = 48;
    if (!Down) {
        a.Y -= 1;
        if (!HoverLook) a.Weight = 176;
    }
    a.X = SatInt(int64_t(R0.Right) - (a.Size / 2 + 5));
    return a;
}

bool ShrinkToGlyphApplies(TTransBtnOptions Options, bool BareStyle, bool CaptionEmpty) {
    // Either of the other two bits vetoes the shrink: tbBorder with tbTransparent gives 0x14000,
    // not 0x10000.
    return (Options & (tbShowPressed | tbBorder | tbTransparent)) == tbTransparent && BareStyle && CaptionEmpty;
}

bool ShrinkToGlyphGeometry(TTextAlign Align, int Left, int Top, int Width, int Height, int CellWidth,
                           int CellHeight, int Spacing, TShrink& Out) {
    TRect g = GlyphRectFor(Align, TRect(0, 0, Width, Height), CellWidth, CellHeight, Spacing);
    g.Left = std::max(g.Left, 0);
    g.Top = std::max(g.Top, 0);
    g.Right = std::min(g.Right, Width);
    g.Bottom = std::min(g.Bottom, Height);
    if (g.Right <= g.Left || g.Bottom <= g.Top) return false;
    // A 100 x 40 control at (10, 20) with a centred 16 x 16 glyph has g = (42, 12, 58, 28), which
    // gives ClientArea (-42, -12, 58, 28) and Bounds (52, 32, 68, 48). Out is written only on
    // success.
    Out.ClientArea = TRect(-g.Left, -g.Top, Width - g.Left, Height - g.Top);
    Out.Bounds = TRect(SatInt(int64_t(Left) + g.Left), SatInt(int64_t(Top) + g.Top), SatInt(int64_t(Left) + g.Right),
                       SatInt(int64_t(Top) + g.Bottom));
    return true;
}

}  // namespace pixtone
