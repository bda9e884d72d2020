// The buttons' look, painting and fades: the face styles, the glyph cell in each state,
// the caption and down arrow, and the fade steps on the animation timer.
#include "controls/MyTransBtnButtons.h"

#include <algorithm>

#include "toolbox/WindowHelpers.h"

namespace pixtone {

// ---------------------------------------------------------------------------------------
// Look

void TCustomQuickBtn::SetStyle(TBtnFrameStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    // FS_Bitmap is the one style that leaves qpBuffered off.
    PaintFlags &= ~qpBuffered;
    if (Value != TBtnFrameStyle::FS_Bitmap) {
        PaintFlags |= qpBuffered;
        if (FOptions & tbTransparent) PaintFlags |= qpParentBackground;
    }
    Invalidate();
}

void TCustomQuickBtn::SetSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}

void TCustomQuickBtn::SetTextAlign(TTextAlign Value) {
    FTextAlign = Value;
    Invalidate();
}

void TCustomQuickBtn::SetFXType(TFXType Value) {
    if (Value == FFXType) return;
    FFXType = Value;
    UpdateGlyphMap();
    Invalidate();
    // The blended look follows the level, not FDown, so a button held down at level 0 would show
    // its base cell.
    if (FDown) FFadeLevel = FadeFull;
}

TRect TCustomQuickBtn::GetGlyphRect(const TRect& R) const {
    return GlyphRectFor(FTextAlign, R, CellWidth, CellHeight, FSpacing);
}

// The new geometry is computed from the old bounds before SetBounds replaces them. Success clears
// tbTransparent, so a second call fails ShrinkToGlyphApplies and does not cut the button down
// again.
void TCustomQuickBtn::ShrinkToGlyph() {
    if (Designing()) return;
    const bool bare = FStyle == TBtnFrameStyle::FS_Bitmap || FStyle == TBtnFrameStyle::FS_Transparent;
    if (!ShrinkToGlyphApplies(FOptions, bare, FText.empty())) return;
    TShrink s;
    if (!ShrinkToGlyphGeometry(FTextAlign, FLeft, FTop, FWidth, FHeight, CellWidth, CellHeight, FSpacing, s)) return;
    FOptions &= ~tbTransparent;
    // Under FS_Bitmap, Paint draws the glyph from the control's corner without alignment or
    // spacing, which fits bounds that are now the glyph's own rectangle.
    SetStyle(TBtnFrameStyle::FS_Bitmap);
    // It still takes the mouse over the whole area it had.
    FAutoSized = true;
    ClientArea = s.ClientArea;
    SetBounds(s.Bounds.Left, s.Bounds.Top, s.Bounds.Width(), s.Bounds.Height());
}

// ---------------------------------------------------------------------------------------
// Fades

void TCustomQuickBtn::StartFade(bool Target) {
    if (FFXType == TFXType::FX_None) return;
    FFadeUp = Target;
    bool shown = false;
    // A button without a parent never counts as shown, so its fade jumps to the end; tbHiddenAnim
    // lets a hidden one animate, provided it has a parent.
    if (FParent) {
        const bool parentVisible = FParent->HandleAllocated() && IsWindowVisible(FParent->WindowHandle());
        shown = (FVisible && parentVisible) || (FOptions & tbHiddenAnim);
    }
    TSafePointer<TCustomQuickBtn> self(this);
    if (shown && AddAnimation(TTickMethod(this, &TCustomQuickBtn::FadeTick))) return;
    // AddAnimation runs one tick at once, which calls back into this button, so self is tested
    // before any member is used again.
    if (!self) return;
    // Nothing animates it (hidden, or the timer cannot run): the fade jumps to its end.
    RemoveAnimation(this);
    FFadeLevel = Target ? FadeFull : 0;
    Invalidate();
}

void TCustomQuickBtn::FadeTick() {
    TFadeState f{FFadeLevel, FFadeUp};
    // While the condition holds, the fade swings between both ends. Once it lapses, the fade runs
    // on in its current direction and stops at that end.
    const bool blink = (FXBlink == TFXBlink::FX_BlinkOnPress && FDown) || (FXBlink == TFXBlink::FX_BlinkOnOver && FHover);
    const bool going = FadeTickStep(f, FFXAttack, FFXRelease, AnimationInterval, blink);
    FFadeLevel = f.Level;
    FFadeUp = f.Up;
    if (!going) RemoveAnimation(this);
    RedrawNow();
}

// ---------------------------------------------------------------------------------------
// Painting

void TCustomQuickBtn::Paint() {
    TRect r(0, 0, FWidth, FHeight);
    if (FOptions & tbBorder) {
        TShades local;
        InitShades(local, TColorValue(GetParentColor(this)), 86);
        DrawQuickBorder(BorderStyle, Canvas(), r, local);
        // BorderStyle indexes a table, so it is clamped to the table's range first.
        const int w = QuickBorderWidths[IntClamp(int(BorderStyle), 0, QuickBorderStyleCount - 1)];
        r = TRect(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w);
    }
    if (FStyle == TBtnFrameStyle::FS_Bitmap)
        DrawGlyph(r);
    else
        PaintFramedFace(r);
    if (OnPaint) OnPaint(this);
}

void TCustomQuickBtn::DrawStripArea(const TRect& G, TDIBArea Area) {
    // Cut to the strip and to the face before any unclipped copy.
    Area = ClipStripArea(Area, FGlyph->Width(), FGlyph->Height(), G.Width(), G.Height());
    if (Area.Width <= 0 || Area.Height <= 0) return;
    // dmNormal cells are copied straight to the canvas. Other modes are drawn over a grabbed copy
    // of the background, which is then put on screen in one piece.
    if (FGlyph->DrawMode == TDIBmpDrawMode::dmNormal) {
        FGlyph->BltTo(Canvas()->Handle(), G.Left, G.Top, Area);
        return;
    }
    TRect local;
    GetLocalRect(local);
    const TDIBArea whole{0, 0, local.Right, local.Bottom};
    TDIB* dib = GrabBackground(whole);
    try {
        FGlyph->DrawTo(dib, G.Left, G.Top, Area);
    } catch (...) {
        ReleaseTempDIB(dib);
        throw;
    }
    // The handler above releases dib only when drawing throws; after a normal draw it is passed to
    // DrawBuffer and not released here.
    DrawBuffer(whole, dib);
}

void TCustomQuickBtn::DrawGlyph(const TRect& G) {
    if (FGlyph->GetEmpty()) return;
    TGlyphState s;
    s.FXType = FFXType;
    s.ILIndex = FILIndex;
    s.Map = FMap;
    s.Enabled = FEnabled;
    s.Down = FDown;
    s.Hover = FHover;
    s.FadeLevel = FFadeLevel;
    const TGlyphChoice c = ChooseGlyphCell(s);
    // Only whole cells count: a strip 70 wide with 16 pixel cells has 4. A cell width of 0 gives
    // no cells, so nothing is drawn.
    const int cells = FGlyph->CellWidth() > 0 ? FGlyph->Width() / FGlyph->CellWidth() : 0;
    auto valid = [&](int Index) { return Index >= 0 && Index < cells; };
    // Strips of other depths than 24 bits skip the blend and show the target cell as soon as the
    // level leaves 0.
    if (c.Blend && FGlyph->BitCount() == 24 && valid(FILIndex)) {
        // A cell past the end blends with nothing: the base cell shows.
        const int target = valid(c.Index) ? c.Index : FILIndex;
        const int h = FGlyph->Height();
        TDIB* temp = GetTempDIB(IntMax(CellWidth, 1), IntMax(h, 1));
        try {
            const TDIBArea base = ClipStripArea(FGlyph->CellRect(FILIndex), FGlyph->Width(), h, temp->Width(), temp->Height());
            // The target is cut to the size the base cell kept, so both blend sources and temp
            // cover the same w x hh pixels.
            const TDIBArea cell = ClipStripArea(FGlyph->CellRect(target), FGlyph->Width(), h, base.Width, base.Height);
            const int w = std::min(base.Width, cell.Width), hh = std::min(base.Height, cell.Height);
            if (w > 0 && hh > 0) {
                BlendRect24(FGlyph, TRect(cell.Left, cell.Top, cell.Left + w, cell.Top + hh), FGlyph,
                            TPoint(base.Left, base.Top), temp, TPoint(0, 0), c.Alpha);
                temp->BltTo(Canvas()->Handle(), G.Left, G.Top, TDIBArea{0, 0, w, hh});
            }
        } catch (...) {
            ReleaseTempDIB(temp);
            throw;
        }
        ReleaseTempDIB(temp);
        return;
    }
    if (!valid(c.Index)) return;
    DrawStripArea(G, FGlyph->CellRect(c.Index));
}

// R comes in as the face and goes out as the caption's place; PaintFramedFace reads its right edge
// to decide whether the arrow fits.
void TCustomQuickBtn::DrawCaption(TRect& R, const TRect& G) {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    HDC dc = canvas->Handle();
    const int faceRight = R.Right, faceBottom = R.Bottom;
    TRect fitted = R;
    // This call only measures, on a copy, so R still holds the face until the placement is known.
    DrawTextA(dc, FText.c_str(), int(FText.size()), PRect(fitted), 0x420);
    const TCaptionPlace p = CaptionPlacement(FTextAlign, fitted, faceRight, faceBottom, G, FSpacing);
    R = p.R;
    SetBkMode(dc, TRANSPARENT);
    const TColorValue text = TColorValue(ColorToRGB(Font()->Color()));
    auto draw = [&](const TRect& At, TColorValue C) {
        SetTextColor(dc, C & 0xFFFFFF);
        TRect r = At;
        DrawTextA(dc, FText.c_str(), int(FText.size()), PRect(r), p.Flags);
    };
    if (!FEnabled || (FOptions & tbShowDisabled)) {
        TColorValue dark = 0, light = 0;
        MakeShades(TColorValue(ColorToRGB(Color())), dark, light, 86, 60);
        if (FStyle == TBtnFrameStyle::FS_Glass) {
            draw(R, light);
        } else {
            // The light copy goes down first, one pixel right and below, so that the dark text
            // covers all but its edge.
            draw(TRect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1), light);
            draw(R, dark);  // engraved
        }
        return;
    }
    // With tbHighlight, pressing always lights the text but hovering needs tbOnOver as well; with
    // tbDownArrow alone, only pressing does.
    const bool lit = ((FOptions & tbHighlight) && (FDown || (FHover && (FOptions & tbOnOver)))) ||
                     ((FOptions & tbDownArrow) && FDown);
    draw(R, lit ? AdjustBrightnessByLuma(text, 86) : text);
}

void TCustomQuickBtn::PaintFramedFace(TRect& R) {
    DrawBtnFrame(FStyle, Canvas(), R, Shades, FDown ? 1 : 0);
    // Shifting R moves glyph, caption and arrow together, as all three are placed from it.
    if (FDown && (FOptions & tbShowPressed)) R = TRect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1);
    const TRect g = GetGlyphRect(R);
    DrawGlyph(g);
    const TRect r0 = R;
    const bool arrow = (FOptions & tbDownArrow) && FEnabled;
    // Hovering takes the arrow's room from the caption. On a face ending at 100 with Size 7 the
    // caption's limit becomes 89 and its end at most 87, so the arrow passes its Show test. The
    // glyph was placed before this and stays put.
    if (arrow && FHover) R.Right -= DownArrowSize(r0) + 4;
    if (!FText.empty())
        DrawCaption(R, g);
    else
        R.Right = 0;
    if (!arrow) return;
    const TDownArrowPlace a = DownArrowPlacement(r0, R.Right, FDown, FHover && (FOptions & tbOnOver));
    if (!a.Show) return;
    const TColorValue text = TColorValue(ColorToRGB(Font()->Color()));
    const TColorValue c = BlendColors(TColorValue(ColorToRGB(Color())), text, a.Weight);
    DrawArrow(Canvas()->Handle(), a.X, a.Y, a.Size, adDown, TColor(c & 0xFFFFFF), 0);
}

}  // namespace pixtone
