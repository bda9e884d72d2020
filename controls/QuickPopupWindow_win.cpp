// The window of one menu level: layout, hit tests, selection, scrolling and painting.
#include <algorithm>
#include <cstdlib>

#include "controls/BtnFrames.h"
#include "controls/QuickPopup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "toolbox/RectMemStr.h"
#include "toolbox/WindowHelpers.h"

namespace pixtone {

namespace {

// The parameters A and B are cast because BlendColors works on TColorValue; W is passed through as
// the blend weight.
TColor Blend(TColor A, TColor B, int W) {
    return static_cast<TColor>(BlendColors(static_cast<TColorValue>(A), static_cast<TColorValue>(B), W));
}

// DT_CALCRECT makes DrawTextA measure without drawing, using the font selected into DC. Flags
// should match those of the later drawing: without DT_NOPREFIX an ampersand is taken as a prefix
// and adds no width.
int TextWidthOf(HDC DC, const std::string& S, UINT Flags) {
    RECT r{0, 0, 0, 0};
    DrawTextA(DC, S.c_str(), static_cast<int>(S.size()), &r, Flags | DT_CALCRECT);
    return r.right - r.left;
}

void DrawTextIn(HDC DC, const std::string& S, const TRect& R, UINT Flags) {
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    DrawTextA(DC, S.c_str(), static_cast<int>(S.size()), &r, Flags);
}

// A symbol font that isn't installed is replaced by another face, whose letter would show
// instead of the mark: the glyph counts only when the face in DC is the one asked for.
bool FontHasGlyph(HDC DC, const std::string& FaceName, char C) {
    char face[LF_FACESIZE] = {};
    if (GetTextFaceA(DC, LF_FACESIZE, face) <= 0 || !SameText(face, FaceName)) return false;
    // GGI_MARK_NONEXISTING_GLYPHS reports a missing glyph as 0xFFFF, so the index also starts
    // there and counts only once it has changed.
    WORD index = 0xFFFF;
    return GetGlyphIndicesA(DC, &C, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
}

// The check mark in lines, about as large as the symbol font's glyph (Size pixels square),
// centred in G: a short stroke down to the right, a long one up to the top right corner.
void DrawCheckLines(HDC DC, const TRect& G, int Size, TColor Color) {
    const int x0 = (G.Left + G.Right - Size) / 2;
    const int y0 = (G.Top + G.Bottom - Size) / 2;
    // With Size 9 in a 20 by 20 G at the origin, x0 and y0 are 5, k is 3, yStart is 8 and yCorner
    // is 12. The stroke goes from row 8 down to 12 at column 3, then up to row 5 at column 8. Each
    // column is two pixels high, so the lowest dot still lies inside the square. std::max keeps
    // the divisor above zero when Size is below 3.
    const int k = Size / 3;                      // the corner's column
    const int yCorner = y0 + Size - 2, yStart = y0 + Size / 2 - 1;
    for (int i = 0; i < Size; ++i) {
        const int y = i <= k ? yStart + (yCorner - yStart) * i / std::max(k, 1)
                             : yCorner - (yCorner - y0) * (i - k) / std::max(Size - 1 - k, 1);
        FillSolidRect(DC, TRect(x0 + i, y, x0 + i + 1, y + 2), Color);
    }
}

}  // namespace

// The column vectors start with one entry because Paint and the hit tests may look at column 0
// before LayoutItems has run. Prop belongs to this window and is freed in the destructor.
TQuickPopupMenuWindow::TQuickPopupMenuWindow(TComponent* AOwner) : TCustomWPForm(AOwner) {
    SetControlStyle(ControlStyle() & ~csCaptureMouse);
    Prop = new TQuickMenuProp();
    ColumnStarts.assign(1, 0);
    ColumnWidths.assign(1, 0);
}

TQuickPopupMenuWindow::~TQuickPopupMenuWindow() { FreeAndNil(Prop); }

void TQuickPopupMenuWindow::BuildComponents() {
    // The form "TQUICKPOPUPMENUWINDOW", in reader order.
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetClientWidth(171);
    SetClientHeight(320);
    SetColor(clMenu);
    SetDefaultMonitor(TDefaultMonitor::dmDesktop);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetFormStyle(TFormStyle::fsStayOnTop);
    SetPosition(TPosition::poDesigned);

    auto* bar = New<TNumBar>(this);
    bar->SetName("ScrollBar");
    bar->SetParent(this);
    // The bar ends at 303 + 17 = 320, the client height set above. It stays hidden, and
    // LayoutItems gives it new bounds and a new range when the columns need scrolling.
    bar->SetBounds(0, 303, 171, 17);
    bar->SetBorderStyle(TQuickBorderStyle::bsNone);
    bar->SetParentColor(true);
    bar->SetVisible(false);
    bar->Font()->SetName("Tahoma");
    bar->Font()->SetHeight(-11);
    bar->Font()->SetStyle(fsBold);
    bar->LineSize = 50;
    bar->PageSize = 100;
    bar->SetMin(0);
    bar->SetMax(100);
    bar->SetMoveMin(0);
    bar->SetMoveMax(5);
    bar->SetPosition(0);
    bar->MoveSpeed = 32;
    bar->SetOrientation(TTrackBarOrientation::trHorizontal);
    bar->SetOptions(nbSlideKnob | nbUpdateOnChange);
    bar->SetSmoothingTime(350);
    bar->SetArrowsWidth(23);
    bar->OnChange = TNotifyEvent(this, &TQuickPopupMenuWindow::ScrollBarChange);
    bar->OnSetKnobWidth = TSetKnobWidth(this, &TQuickPopupMenuWindow::ScrollBarSetKnobWidth);
    bar->OnPaintKnob = TOnPaintEvent(this, &TQuickPopupMenuWindow::ScrollBarPaintKnob);
    ScrollBar = bar;
}

// Both style fields are assigned, not combined, so whatever the base class put there is dropped.
// WS_EX_TOOLWINDOW keeps the menu out of the taskbar and the Alt+Tab list.
void TQuickPopupMenuWindow::CreateParams(TCreateParams& Params) {
    TCustomWPForm::CreateParams(Params);
    // WS_CLIPCHILDREN keeps the window's paint off the scroller.
    Params.Style = WS_POPUP | WS_CLIPCHILDREN;
    Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;
}

void TQuickPopupMenuWindow::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_PAINT: WMPaint(Message); return;
        // Erasing is reported as done because WMPaint covers the whole clip area from a bitmap; a
        // separate erase would flicker.
        case WM_ERASEBKGND: Message.Result = 1; return;
        // A click must not activate the menu window, while the mouse message itself is still
        // delivered.
        case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
        case CM_RELEASE:
            // As in VCL, the base class destroys the form on CM_RELEASE, so nothing after this
            // call may read a member.
            TCustomWPForm::Dispatch(Message);
            DiscardMouseMove(nullptr);
            return;
        default: TCustomWPForm::Dispatch(Message);
    }
}

// Without a window handle only the two fields are stored. The parameter Blend hides the colour
// function of that name inside this method.
void TQuickPopupMenuWindow::SetAlpha(bool Blend, uint8_t Value) {
    FAlphaBlend = Blend;
    FAlphaValue = Value;
    if (!HandleAllocated()) return;
    HWND h = WindowHandle();
    const LONG ex = GetWindowLongA(h, GWL_EXSTYLE);
    if (Blend) {
        // The layered style has to be on the window before SetLayeredWindowAttributes can take
        // effect.
        if (!(ex & WS_EX_LAYERED)) SetWindowLongA(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        SetLayeredWindowAttributes(h, 0, Value, LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        SetWindowLongA(h, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    }
}

// Collects the current layout for the hit test functions. The result points at this window's own
// vectors instead of copying them, so it is meant for immediate use and must not outlive the
// window.
TMenuGeometry TQuickPopupMenuWindow::Geometry() {
    TMenuGeometry g;
    g.FrameWidth = Prop->FrameWidth;
    g.MarginLeft = Prop->Margins.Left;
    g.ColumnGap = Prop->ColumnGap;
    g.ClientWidth = ClientWidth();
    g.ScrollOffset = ScrollOffset;
    g.ColumnStarts = &ColumnStarts;
    g.ColumnWidths = &ColumnWidths;
    g.Recs = &ItemRecs;
    return g;
}

// Works in three steps: decide which side zones are shown, measure each visible item, then let
// LayoutMenuColumns place everything and copy its result into the window. ShowGutter and
// ShowSubArrows must be settled first because MeasureItem reads them.
void TQuickPopupMenuWindow::LayoutItems(int X, int Y) {
    const TQuickPopupOptions opts = Menu ? Menu->Options() : TQuickPopupOptions(0);
    ShowGutter = !(opts & poHideGutter);
    ShowSubArrows = !(opts & poHideSubArrows);
    // With a menu, the monitor is chosen by the menu's popup point and not by X and Y, so a
    // submenu opened near a screen edge is fitted to the same work area as its root.
    const TPoint at = Menu ? Menu->PopupPoint() : TPoint(X, Y);
    const int n = Item ? Item->Count() : 0;
    // The hide options are only a starting value: one checked or radio item brings the gutter
    // back, and one item with children brings the arrows back. Invisible items count here too. The
    // loop ends early once both are on.
    for (int i = 0; i < n && !(ShowGutter && ShowSubArrows); ++i) {
        TMenuItem* c = Item->Items(i);
        if (c->Checked() || c->RadioItem()) ShowGutter = true;
        if (c->Count() > 0) ShowSubArrows = true;
    }
    TCanvas* cv = Canvas();
    cv->Font()->Assign(Prop->Font);
    int th = cv->TextHeight("Wg");
    if (Prop->Font->Name() != "Tahoma") ++th;

    std::vector<TLayoutItem> items(static_cast<size_t>(n));
    TMenuLayout out;
    // Records exist for invisible items as well, so one index serves both Item->Items and
    // ItemRecs.
    out.Recs.resize(static_cast<size_t>(n));
    Selected = nullptr;
    for (int i = 0; i < n; ++i) {
        TMenuItem* c = Item->Items(i);
        TQuickItemRec& rec = out.Recs[static_cast<size_t>(i)];
        rec.Flags = ItemFlags(c);
        rec.Selectable = Menu ? Menu->CanSelectItem(c) : c->Visible() && c->Enabled();
        rec.Kind = static_cast<uint8_t>(Menu ? Menu->ItemKind(c) : MenuSeparatorKind(c->Caption()));
        TLayoutItem& li = items[static_cast<size_t>(i)];
        li.Visible = c->Visible();
        if (!li.Visible) continue;
        // If several visible, selectable items are marked as default, the last one ends up
        // selected.
        if (c->Default() && rec.Selectable) Selected = c;
        // The height goes in as the plain line height, and MeasureItem adds to it or replaces it.
        int w = 0, h = th;
        PaintIndex = i;
        MeasureItem(cv, c, w, h);
        li.Width = w;
        li.Height = h;
        li.Break = c->Break() != TMenuBreak::mbNone;
    }
    TMenuLayoutInput in;
    in.FrameWidth = Prop->FrameWidth;
    in.Margins = Prop->Margins;
    in.ColumnGap = Prop->ColumnGap;
    in.MinWidth = Prop->MinWidth;
    in.GutterZone = ShowGutter ? Prop->GutterWidth : Prop->NoGutterIndent;
    in.ArrowZone = ShowSubArrows ? Prop->ArrowWidth : Prop->NoArrowIndent;
    in.ScrollBarHeight = ScrollBar->Height();
    in.SingleColumn = (opts & poSingleColumn) != 0;
    // Only the root level follows PopupAlign; submenu windows leave AlignShift at its default.
    if (Menu && Item == Menu->RootItem) {
        if (Menu->PopupAlign == TPopupAlign::Popup_Left) in.AlignShift = 1;
        if (Menu->PopupAlign == TPopupAlign::Popup_Top) in.AlignShift = 2;
    }
    in.WorkArea = PopupScreenApi.WorkAreaAt(at);
    in.ScreenPad = ScreenPad;
    in.X = X;
    in.Y = Y;
    LayoutMenuColumns(in, items, out);
    // The columns and records describe one layout and are replaced together, before SetBounds, so
    // that a paint or hit test caused by the resize does not meet old positions.
    ColumnCount = out.ColumnCount;
    ColumnStarts = out.ColumnStarts;
    ColumnWidths = out.ColumnWidths;
    ItemRecs = out.Recs;
    // Must agree with the bar position of 0 set below, since records hold unscrolled coordinates.
    ScrollOffset = 0;
    SetBounds(out.Bounds.Left, out.Bounds.Top, out.Bounds.Width(), out.Bounds.Height());
    ScrollBar->SetVisible(out.ScrollBarVisible);
    if (out.ScrollBarVisible) {
        ScrollBar->SetRange(0, out.ScrollMax);
        ScrollBar->SetPosition(0);
        ScrollBar->LineSize = 50;
        ScrollBar->PageSize = 4 * ScrollBar->LineSize;
        const TRect& b = out.ScrollBarBounds;
        ScrollBar->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    }
    UpdateHint();
}

// Height arrives holding the line height. A separator replaces it, while titles and normal items
// add their extra height. The text widths must follow the same rules as DrawItemText, or captions
// get cut off.
void TQuickPopupMenuWindow::MeasureItem(TCanvas* ACanvas, TMenuItem* AItem, int& Width, int& Height) {
    HDC dc = ACanvas->Handle();
    const TQuickMenuItemFlags flags = ItemFlags(AItem);
    const int kind = Menu ? Menu->ItemKind(AItem) : MenuSeparatorKind(AItem->Caption());
    const int gutter = ShowGutter ? Prop->GutterWidth : Prop->NoGutterIndent;
    const int arrow = ShowSubArrows ? Prop->ArrowWidth : Prop->NoArrowIndent;
    if (kind == 1) {
        Height = Prop->SeparatorHeight + 1;
        Width = 0;
    } else if (kind == 2) {
        Height += Prop->TitleExtraHeight;
        // A title that may be shortened with an ellipsis asks for no width, so it does not widen
        // the column.
        if (flags & (qmfStartEllipsis | qmfEndEllipsis))
            Width = 0;
        else
            Width = TextWidthOf(dc, AItem->Caption().substr(1), DT_NOPREFIX | DT_SINGLELINE) + Prop->NoArrowIndent;
        // The side zones are taken off a title's width, so the result can be negative. With text
        // 100, NoArrowIndent 6, gutter 20 and arrow zone 15 it is 106 - 35 = 71, and a TitleIndent
        // of 4 makes it 75.
        Width -= gutter + arrow;
        if (Prop->TitleIndent > 0) Width += Prop->TitleIndent;
    } else {
        Height += Prop->ItemExtraHeight;
        std::string text = AItem->Caption();
        // Caption and shortcut are measured as one string, and ShortCutGap is added below to keep
        // them apart. A joint text width of 80 with an indent of 6 and a gap of 12 gives 80 + 12 +
        // 12 = 104.
        if (AItem->ShortCut()) text += ShortCutToText(AItem->ShortCut());
        UINT f = DT_SINGLELINE;
        if (flags & qmfNormalCaption) f |= DT_NOPREFIX;
        Width = TextWidthOf(dc, text, f) + 2 * Prop->TextIndent;
        if (AItem->ShortCut()) Width += Prop->ShortCutGap;
    }
    // The handler runs last, for separators and titles too, so it receives the finished sizes and
    // may change them.
    if (AItem->OnMeasureItem) AItem->OnMeasureItem(this, ACanvas, Width, Height);
}

int TQuickPopupMenuWindow::ColumnAt(int X) { return MenuColumnAt(Geometry(), X); }

// The records date from the last layout, so the index is checked against the present item count. A
// point without an item gives nullptr.
TMenuItem* TQuickPopupMenuWindow::ItemAt(int X, int Y) {
    const int i = MenuItemAt(Geometry(), X, Y);
    return i >= 0 && Item && i < Item->Count() ? Item->Items(i) : nullptr;
}

// Returns -1 for null, for an item of another level and for one added since the last layout. A
// result of 0 or more can therefore be used on ItemRecs without another check.
int TQuickPopupMenuWindow::IndexOfItem(TMenuItem* AItem) const {
    if (!AItem || !Item) return -1;
    const int i = Item->IndexOf(AItem);
    return i < static_cast<int>(ItemRecs.size()) ? i : -1;
}

// Turns the stored coordinates into client coordinates: a left edge of 120 at a scroll offset of
// 50 becomes 70. An item without a record gives an empty rectangle.
void TQuickPopupMenuWindow::GetItemRect(TMenuItem* AItem, TRect& R) {
    const int i = IndexOfItem(AItem);
    R = TRect();
    if (i < 0) return;
    R = ItemRecs[static_cast<size_t>(i)].R;
    R.Left -= ScrollOffset;
    R.Right -= ScrollOffset;
}

void TQuickPopupMenuWindow::InvalidateItem(TMenuItem* AItem) {
    if (!AItem || !HandleAllocated()) return;
    TRect r;
    GetItemRect(AItem, r);
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(WindowHandle(), &rr, FALSE);
}

// Passing null clears the selection. The steps below can run menu code that destroys this window,
// so self is tested after them and before any member is used again.
void TQuickPopupMenuWindow::SetSelected(TMenuItem* AItem, bool ScrollIntoView, bool MakeCurrent) {
    TSafePointer<TQuickPopupMenuWindow> self(this);
    if (AItem != Selected) {
        // Both rows are marked for repainting, the one losing the highlight and the one gaining
        // it.
        InvalidateItem(Selected);
        InvalidateItem(AItem);
        Selected = AItem;
    }
    const int i = IndexOfItem(AItem);
    if (ScrollIntoView && ScrollBar->Visible() && i >= 0) {
        const int B = Prop->FrameWidth;
        const TRect& r = ItemRecs[static_cast<size_t>(i)].R;
        const int off = ScrollOffset;
        // Frame widths are taken off so that 0 means the inner left edge. With a frame of 2 and a
        // client width of 204 the view is 200 wide, and an item at 262 to 362 is passed as 260 to
        // 360.
        const int pos = MenuScrollIntoView(r.Left - B, r.Right - B, off, ClientWidth() - 2 * B);
        if (pos != off) {
            ScrollBar->SetPosition(pos);
            // Called directly so that ScrollOffset is up to date before the repaint below. A
            // repeated call at an unchanged position shifts the content by zero.
            ScrollBarChange(ScrollBar);
            if (!self) return;
        }
    }
    if (MakeCurrent && Menu) Menu->SetCurrentWindow(this);
    if (!self) return;
    // Paints the changed rows now instead of waiting for the queue to run empty, so the highlight
    // keeps up with the mouse and keys.
    if (HandleAllocated()) UpdateWindow(WindowHandle());
    UpdateHint();
}

// Without a selection the previous hint stays. GetLongHint takes the part after a bar character,
// so "Open|Opens a file" yields "Opens a file".
void TQuickPopupMenuWindow::UpdateHint() {
    if (!Selected) return;
    if (Hint() != Selected->Hint()) SetHint(GetLongHint(Selected->Hint()));
    // Published whenever the window shows, so the default item's hint, taken at layout time
    // while the window was hidden, reaches the application once it is shown.
    if (Visible() && Application) Application->SetHint(Hint());
}

// Clearing Menu also marks the window as released: a second call skips the closing steps. Release
// posts its message, so the object outlives this call and methods still running can return.
void TQuickPopupMenuWindow::ReleaseWindow() {
    // If the scroll bar holds the mouse, for instance during a knob drag, the capture is given up
    // before the window disappears.
    if (GetCapture() && ScrollBar->HandleAllocated() && GetCapture() == ScrollBar->WindowHandle()) ReleaseCapture();
    if (Menu) {
        // The current role is handed to the last window in the menu's list while Menu can still be
        // reached.
        if (Menu->CurrentWindow == this && Menu->WindowCount() > 0)
            Menu->SetCurrentWindow(Menu->Windows(Menu->WindowCount() - 1));
        Menu = nullptr;  // the menu may go before this window does
        Close();
        Release();
    }
}

// Deeper levels are closed first because the items they were opened from are about to move.
void TQuickPopupMenuWindow::ScrollBarChange(TObject*) {
    if (Menu) Menu->CloseLevelsAbove(this);
    const int old = ScrollOffset;
    ScrollOffset = ScrollBar->GetShownPosition();
    if (!HandleAllocated()) return;
    const int B = Prop->FrameWidth;
    // The area inside the frame and above the bar. A client height of 200 with a frame of 1 and a
    // bar of 17 gives a bottom of 183.
    RECT r{B, B, ClientWidth() - B, ClientHeight() - B + 1 - ScrollBar->Height()};
    // With alpha blending the whole area is repainted. Otherwise the pixels on screen are shifted
    // and only the uncovered strip is repainted: going from offset 0 to 50 moves them by -50, to
    // the left.
    if (FAlphaBlend)
        InvalidateRect(WindowHandle(), &r, FALSE);
    else
        ScrollWindowEx(WindowHandle(), old - ScrollOffset, 0, &r, &r, nullptr, nullptr, SW_INVALIDATE);
}

void TQuickPopupMenuWindow::ScrollBarSetKnobWidth(TObject*, int& KnobWidth) {
    KnobWidth = MenuKnobWidth(ScrollBar->TrackLength());
}

// A DrawWhat from 0 to 3 is handed on as the arrow's direction; other values leave a plain filled
// face. A State above zero brightens it.
void TQuickPopupMenuWindow::ScrollBarPaintKnob(TObject*, TCanvas* ACanvas, const TRect& ARect, int DrawWhat,
                                               int State) {
    TColor c = ColorToRGB(ScrollBar->Color());
    if (State > 0) c = static_cast<TColor>(AdjustBrightness(static_cast<TColorValue>(c), 36));
    FrameFillRectCanvas(ACanvas, ARect, 0, c);
    if (DrawWhat >= 0 && DrawWhat <= 3)
        DrawArrow(ACanvas->Handle(), (ARect.Left + ARect.Right) >> 1, (ARect.Top + ARect.Bottom) >> 1, 7, DrawWhat, 0, 0);
}

// A device context in WParam comes from a caller who wants the window drawn there, so BeginPaint
// and EndPaint are used only when it is null.
void TQuickPopupMenuWindow::WMPaint(TMessage& Message) {
    PAINTSTRUCT ps{};
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const bool own = dc == nullptr;
    if (own) dc = BeginPaint(WindowHandle(), &ps);
    RECT clip{};
    // The bitmap covers just the part that needs painting, and an empty clip box skips the drawing
    // altogether.
    GetClipBox(dc, &clip);
    const int w = clip.right - clip.left, h = clip.bottom - clip.top;
    if (w > 0 && h > 0) {
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ oldBmp = SelectObject(mem, bmp);
        // Lets PaintWindow keep using client coordinates: with clip.left at 40, x = 40 lands in
        // the bitmap's column 0.
        SetWindowOrgEx(mem, clip.left, clip.top, nullptr);
        // An exception, such as one from an owner-draw handler, is stopped here so that the GDI
        // objects are still freed and EndPaint still runs.
        try {
            PaintWindow(mem);
        } catch (...) {
            ReportPopupException();
        }
        // The origin is reset because BitBlt reads its source position in the same shifted
        // coordinates.
        SetWindowOrgEx(mem, 0, 0, nullptr);
        BitBlt(dc, clip.left, clip.top, w, h, mem, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(mem, oldBmp);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    if (own) EndPaint(WindowHandle(), &ps);
    Message.Result = 0;
}

void TQuickPopupMenuWindow::PaintTo(HDC DC) { PaintWindow(DC); }

// Draws the frame, fills the rest with the background and then walks the items in order, drawing
// those that touch the clip area. PaintItem and PaintIndex tell the drawing methods which item is
// meant.
void TQuickPopupMenuWindow::Paint() {
    TCanvas* cv = Canvas();
    const int B = Prop->FrameWidth;
    const int Gap = Prop->ColumnGap;
    cv->Brush()->SetColor(Prop->FrameColor);
    cv->Brush()->SetStyle(TBrushStyle::bsSolid);
    TRect r(0, 0, ClientWidth(), ClientHeight());
    // Each pass draws a one pixel frame and shrinks r, which ends up as the inner area.
    for (int i = 0; i < B; ++i) {
        cv->FrameRect(r);
        r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    if (ScrollBar->Visible()) r.Bottom = ScrollBar->Top();
    HDC dc = cv->Handle();
    const int saved = SaveDC(dc);
    // Keeps items of scrolled columns off the frame; RestoreDC lifts the limit again.
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    const TRect c = cv->ClipRect();
    FillSolidRect(dc, c, Prop->BackColor);
    // Follows the left edge of the current column in client coordinates, starting with column 0.
    int x0 = Prop->Margins.Left + B - ScrollOffset;
    int prev = 0;
    // Items may have been added or removed since the layout, so the loop stays within both lists.
    const int n = Item ? std::min(Item->Count(), static_cast<int>(ItemRecs.size())) : 0;
    for (int i = 0; i < n; ++i) {
        TMenuItem* child = Item->Items(i);
        PaintIndex = i;
        PaintItem = child;
        if (!child->Visible()) continue;
        const TQuickItemRec& rec = ItemRecs[static_cast<size_t>(i)];
        // The first visible item of a new column also draws the gap before it. From x0 = 4, a
        // column 100 wide and a Gap of 2 put the line at 104 and the next column at 106.
        if (rec.Column != prev) {
            x0 += ColumnWidths[static_cast<size_t>(prev)];
            FillSolidRect(dc, TRect(x0, c.Top, x0 + Gap, c.Bottom), Prop->FrameColor);
            x0 += Gap;
            // Later columns lie further right still, so nothing after this point can be visible.
            if (x0 > c.Right) break;
            prev = rec.Column;
        }
        TRect ir = rec.R;
        ir.Left -= ScrollOffset;
        ir.Right -= ScrollOffset;
        if (RectsOverlap(ir, c)) DrawItem(ir);
    }
    RestoreDC(dc, saved);
    PaintItem = nullptr;
}

// Later colour rules override earlier ones: default tint, selection, disabled text, then title
// colours.
void TQuickPopupMenuWindow::DrawItem(const TRect& R) {
    TMenuItem* it = PaintItem;
    const TQuickItemRec& rec = ItemRecs[static_cast<size_t>(PaintIndex)];
    ItemBackColor = Prop->BackColor;
    ItemTextColor = Prop->TextColor;
    if (it->Default()) ItemBackColor = Blend(Prop->HighlightColor, ItemBackColor, 32);
    if (it == Selected && rec.Selectable) {
        ItemTextColor = Prop->HighlightTextColor;
        ItemBackColor = Prop->HighlightColor;
    }
    if (!it->Enabled()) ItemTextColor = Prop->DisabledTextColor;
    if (rec.Kind == 2) {
        ItemTextColor = Prop->TitleTextColor;
        ItemBackColor = Prop->SeparatorColor;
    }
    TCanvas* cv = Canvas();
    // Paint has already laid down BackColor, so only a differing colour needs a fill.
    if (ItemBackColor != Prop->BackColor) FillSolidRect(cv->Handle(), R, ItemBackColor);
    cv->Brush()->SetStyle(TBrushStyle::bsClear);
    TRect t = R;
    t.Left += ShowGutter ? Prop->GutterWidth : Prop->NoGutterIndent;
    if (ShowSubArrows) t.Right -= Prop->ArrowWidth;
    DrawItemText(R, t);
    // An unchecked AutoCheck item also gets a mark, which DrawSymbol fades.
    if (ShowGutter && (it->Checked() || it->AutoCheck()))
        DrawSymbol(TRect(R.Left, R.Top, t.Left, R.Bottom), it->RadioItem() ? 2 : 1);
    if (ShowSubArrows && it->Count() > 0) DrawSymbol(TRect(t.Right + 1, R.Top, R.Right, R.Bottom), 0);
}

// An item's own handler replaces the text drawing, the advanced one taking precedence. Background
// and symbols remain the work of DrawItem.
void TQuickPopupMenuWindow::DrawItemText(const TRect& R, TRect T) {
    TMenuItem* it = PaintItem;
    TCanvas* cv = Canvas();
    if (it->OnAdvancedDrawItem) {
        TOwnerDrawState st = 0;
        if (it == Selected) st |= odSelected;
        if (it->Default()) st |= odDefault;
        if (!it->Enabled()) st |= odDisabled;
        it->OnAdvancedDrawItem(it, cv, T, st);
        return;
    }
    if (it->OnDrawItem) {
        it->OnDrawItem(it, cv, T, it == Selected);
        return;
    }
    cv->Font()->Assign(Prop->Font);
    cv->Font()->SetColor(ItemTextColor);
    cv->TextHeight("W");  // selects the font into the DC
    HDC dc = cv->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(ItemTextColor)));
    const TQuickItemRec& rec = ItemRecs[static_cast<size_t>(PaintIndex)];
    if (rec.Kind == 0) {
        T.Left += Prop->TextIndent;
        UINT f = DT_SINGLELINE | DT_VCENTER;
        if (rec.Flags & qmfNormalCaption) f |= DT_NOPREFIX;
        DrawTextIn(dc, it->Caption(), T, f);
        if (it->ShortCut()) {
            // The shortcut shares the caption's rectangle and is aligned to its right edge, less
            // the indent.
            T.Right -= Prop->TextIndent;
            DrawTextIn(dc, ShortCutToText(it->ShortCut()), T, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        }
    } else if (rec.Kind == 2) {
        // A negative TitleIndent lines the title up with the item captions. Zero or more starts it
        // from the row's left edge, across the gutter.
        if (Prop->TitleIndent < 0) {
            T.Left += Prop->TextIndent;
        } else {
            T = R;
            T.Left += Prop->TitleIndent;
        }
        UINT f = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
        if (rec.Flags & qmfStartEllipsis) f |= DT_PATH_ELLIPSIS;
        if (rec.Flags & qmfEndEllipsis) f |= DT_END_ELLIPSIS;
        DrawTextIn(dc, it->Caption().substr(1), T, f);
    } else {
        // The sum is formed in 64 bits so it cannot overflow. A row from 40 to 46 gets its line at
        // 43.
        const int y = static_cast<int>((int64_t(R.Top) + R.Bottom) / 2);
        FillSolidRect(dc, TRect(R.Left, y, R.Right, y + 1), Prop->SeparatorColor);
    }
}

// Kind 0 is the submenu arrow, 1 the check mark and 2 the radio mark.
void TQuickPopupMenuWindow::DrawSymbol(TRect G, int Kind) {
    TMenuItem* it = PaintItem;
    TColor color = ItemTextColor;
    if (Kind != 0 && !it->Checked()) {
        if (!it->Enabled()) return;
        color = Blend(ItemTextColor, ItemBackColor, 18);
    }
    // Raises the centre a little: a row from 20 to 43 is treated as ending at 40, which puts the
    // arrow at 30 + 1 = 31.
    G.Bottom -= 3;
    TCanvas* cv = Canvas();
    if (Kind == 0) {
        DrawArrow(cv->Handle(), G.Left + 9, ((G.Top + G.Bottom) >> 1) + 1, 6, adRight, color, 0);
        return;
    }
    cv->Font()->Assign(Prop->SymbolFont);
    cv->Font()->SetColor(color);
    // Selects the symbol font into the DC, which FontHasGlyph needs in order to see the right
    // face.
    cv->TextHeight("a");
    HDC dc = cv->Handle();
    const char mark = Kind == 1 ? 'a' : '4';
    if (!FontHasGlyph(dc, Prop->SymbolFont->Name(), mark)) {
        // Without the font: the same mark in lines, the radio mark as the submenu arrow is drawn.
        const TColor c = ColorToRGB(color);
        // The size is two thirds of the font height, rounded up and at least 5: a height of -14
        // gives (28 + 2) / 3 = 10.
        if (Kind == 1)
            DrawCheckLines(dc, G, std::max(5, (std::abs(Prop->SymbolFont->Height()) * 2 + 2) / 3), c);
        else
            DrawArrow(dc, (G.Left + G.Right) >> 1, ((G.Top + G.Bottom) >> 1) + 1, 6, adRight, c, 0);
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
    DrawTextIn(dc, std::string(1, mark), G, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

}  // namespace pixtone
