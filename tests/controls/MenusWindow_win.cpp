// The menu window: layout in a fixed work area, hit tests, the scroller, painting read back;
// the look; menus from string lists; button pop-ups.
#include <algorithm>

#include "MenusFixture.h"

#include "controls/MyTransBtnButtons.h"
#include "tests/common/MemoryPicture.h"

using namespace menustest;

namespace {

// At file scope because FixedWorkArea is a plain function without an object to ask; TFixedScreen
// sets it.
TRect gWorkArea(0, 0, 800, 600);
TRect FixedWorkArea(const TPoint&) { return gWorkArea; }

// Fixes the work area for the test's lifetime.
struct TFixedScreen {
    // Declare it before a TLaidWindow, whose constructor already runs LayoutItems and so needs the
    // fixed area in place.
    explicit TFixedScreen(const TRect& R) {
        gWorkArea = R;
        PopupScreenApi.WorkAreaAt = FixedWorkArea;
    }
    // Puts back the whole system table, not the one found at construction, so an inner
    // TFixedScreen would also end the effect of an outer one.
    ~TFixedScreen() { PopupScreenApi = SystemPopupScreenApi; }
};

// One laid-out window of a menu, never shown.
struct TLaidWindow {
    // Both objects are owned here and freed by the destructor.
    TQuickPopupMenu* Menu;
    TQuickPopupMenuWindow* W;
    int TH = 0;  // the caption font's text height, measured here
    // Builds menu and window and lays them out at once. A test that changes items, fonts or
    // options afterwards has to call LayoutItems again before it looks at the records.
    TLaidWindow(const std::vector<TEntry>& Entries, int X, int Y, int MinWidth = 0) {
        Menu = MakeMenu(Entries, nullptr);
        W = New<TQuickPopupMenuWindow>(nullptr);
        W->Menu = Menu;
        W->Item = Menu->Items();
        W->Prop->Assign(DefaultMenuProp);
        // Set after Assign, which would otherwise overwrite it with the default look's value.
        W->Prop->MinWidth = MinWidth;
        // The canvas needs the caption font before TextHeight, or TH would be measured with
        // another font.
        W->Canvas()->Font()->Assign(W->Prop->Font);
        TH = W->Canvas()->TextHeight("Wg");
        W->LayoutItems(X, Y);
    }
    ~TLaidWindow() {
        // The window goes first, since its Menu and Item point into the menu.
        W->Free();
        Menu->Free();
    }
    const TRect& R(int I) const { return W->ItemRecs[static_cast<size_t>(I)].R; }
};

// Numbers start at 0: Plain(3) gives "Item 0", "Item 1" and "Item 2".
std::vector<TEntry> Plain(int N, const char* Prefix = "Item ") {
    std::vector<TEntry> v;
    for (int i = 0; i < N; ++i) v.push_back(Item(Prefix + std::to_string(i)));
    return v;
}

// A 32-bit DIB section in a memory DC; pixels read back as colour values (red lowest).
struct TDib : pixtone::test::TMemoryPicture {
    using TMemoryPicture::TMemoryPicture;
    TColorValue At(int X, int Y) const { return static_cast<TColorValue>(ColorAt(X, Y)); }
};

TEST(MenuLook, DefaultsAssignAndColorize) {
    const TQuickMenuProp* d = DefaultMenuProp;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Font->Name(), "Tahoma");
    EXPECT_EQ(d->Font->Size(), 8);
    EXPECT_EQ(d->SymbolFont->Name(), "Webdings");
    EXPECT_EQ(d->BackColor, 0xC7C2B9);
    EXPECT_EQ(d->HighlightColor, 0x756C5E);
    EXPECT_EQ(d->HighlightTextColor, 0xFDF4E6);
    EXPECT_EQ(d->DisabledTextColor, 0xA39D91);
    EXPECT_EQ(d->SeparatorColor, 0xA39D91);
    EXPECT_EQ(d->TitleTextColor, 0xE7E1D5);
    EXPECT_EQ(d->Alpha, 251);
    EXPECT_EQ(d->AlphaStep, 22);
    EXPECT_EQ(d->Margins, TRect(0, 0, 0, 2));
    // Runs parallel to want, so both lists must keep the same order; a failure prints the index of
    // the metric.
    const int metrics[] = {d->ItemExtraHeight, d->TextIndent,  d->FrameWidth,    d->ColumnGap,
                           d->GutterWidth,     d->NoGutterIndent, d->ArrowWidth, d->NoArrowIndent,
                           d->TitleIndent,     d->TitleExtraHeight, d->SeparatorHeight, d->ShortCutGap};
    const int want[] = {5, 0, 2, 1, 16, 3, 17, 8, 3, 3, 6, 20};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(metrics[i], want[i]) << i;
    EXPECT_EQ(ScreenPad, TRect(1, 1, 1, 12));

    TQuickMenuProp copy;
    copy.Assign(d);
    // Assign copies the font's settings into the copy's own font object. That is why renaming it
    // to Arial below leaves the default look on Tahoma.
    EXPECT_NE(copy.Font, d->Font);
    EXPECT_EQ(copy.ShortCutGap, 20);
    copy.Font->SetName("Arial");
    copy.Colorize(0x0000FF);
    EXPECT_EQ(d->Font->Name(), "Tahoma");
    EXPECT_EQ(d->BackColor, 0xC7C2B9);
    // A grey base takes a pure red's hue and saturation and keeps its lightness.
    TQuickMenuProp grey;
    grey.SetColors(0x808080, 0x404040, 1);
    grey.Colorize(0x0000FF);
    EXPECT_EQ(static_cast<TColorValue>(grey.BackColor), ColorizeRGB(0x808080, 0x0000FF));
    EXPECT_EQ(static_cast<TColorValue>(grey.HighlightColor), ColorizeRGB(0x404040, 0x0000FF));
    // The lowest byte is red and the third is blue. Both were 0x80 in the grey, so a larger red
    // byte shows that the hue was taken over.
    EXPECT_GT(grey.BackColor & 0xFF, (grey.BackColor >> 16) & 0xFF);  // reddish now
}

TEST(MenuWindow, ItemHeightsAndZones) {
    TFixedScreen screen(TRect(0, 0, 800, 600));
    TEntry title = Item("-Title");
    TEntry cut = Item("-A long title that would widen the window a lot");
    cut.Flags = qmfEndEllipsis;
    TEntry plain = Item("-x & y");
    plain.Flags = qmfNormalCaption;
    TLaidWindow l({Item("Open"), Item("-"), title, Hidden("Gone"), cut, plain}, 100, 100);
    // A caption font with any name but Tahoma adds one pixel to items and titles, so the expected
    // text height includes it.
    const int th = l.TH + (DefaultMenuProp->Font->Name() == "Tahoma" ? 0 : 1);
    // The 5 is the default ItemExtraHeight; titles below use TitleExtraHeight, which is 3.
    EXPECT_EQ(l.R(0).Height(), th + 5);
    EXPECT_EQ(l.R(1).Height(), 7);
    EXPECT_EQ(l.R(2).Height(), th + 3);
    // A hidden entry takes no room but still has its record, so "x & y" stays at index 5.
    EXPECT_EQ(l.R(3).Height(), 0);
    EXPECT_EQ(l.R(5).Height(), th + 5);  // a plain caption beginning with "-" is an ordinary item
    EXPECT_EQ(l.W->ItemRecs[5].Kind, 0);
    EXPECT_EQ(l.W->ItemRecs[2].Kind, 2);
    // The cut title doesn't widen: the column is as wide as the widest other entry.
    TLaidWindow without({Item("Open"), Item("-"), title, plain}, 100, 100);
    EXPECT_EQ(l.W->ColumnWidths[0], without.W->ColumnWidths[0]);
    // Frame of 2 above, two ordinary items, one separator, two titles, and 2 below; the hidden
    // entry adds nothing. With th = 13 that is 2 + 36 + 7 + 32 + 2 = 79.
    EXPECT_EQ(l.W->Height(), 2 + 2 * (th + 5) + 7 + 2 * (th + 3) + 2);
    EXPECT_EQ(l.W->Left(), 100);
    EXPECT_EQ(l.W->Top(), 100);
}

TEST(MenuWindow, ACaptionFontOtherThanTahomaMakesItemsOnePixelTaller) {
    TFixedScreen screen(TRect(0, 0, 800, 600));
    const struct {
        const char* Font;
        int Extra;
    } cases[] = {{"Tahoma", 0}, {"Courier New", 1}, {"Pixtone No Such Font", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Font);
        TLaidWindow l({Item("Open"), Item("-"), Item("-Title")}, 100, 100);
        // The constructor has already measured and laid out with the default font, so l.TH no
        // longer applies: the height is measured again and the layout repeated.
        l.W->Prop->Font->SetName(c.Font);
        l.W->Canvas()->Font()->Assign(l.W->Prop->Font);
        const int th = l.W->Canvas()->TextHeight("Wg");
        l.W->LayoutItems(100, 100);
        // For the unknown name GDI picks some installed face, and th is that face's height; the
        // extra pixel is still expected.
        EXPECT_EQ(l.R(0).Height(), th + c.Extra + 5);
        EXPECT_EQ(l.R(1).Height(), 7);  // separators keep their height
        EXPECT_EQ(l.R(2).Height(), th + c.Extra + 3);
    }
}

// Takes the owner-draw events and records the arguments, so the test can tell which handler ran,
// how often and in what state.
struct TOwnerDraw : TObject {
    std::vector<TOwnerDrawState> States;
    std::vector<bool> Selected;
    // Fixed sizes that text measuring would hardly give, so they can be recognised in the layout.
    void Measure(TObject*, TCanvas*, int& Width, int& Height) {
        Width = 123;
        Height = 40;
    }
    void Advanced(TObject*, TCanvas*, const TRect&, TOwnerDrawState State) { States.push_back(State); }
    void Simple(TObject*, TCanvas*, const TRect&, bool IsSelected) { Selected.push_back(IsSelected); }
};

TEST(MenuWindow, ShortCutsAndOwnerDrawnItems) {
    TFixedScreen screen(TRect(0, 0, 800, 600));
    TLaidWindow l({Item("Save"), Item("Save"), Item("Own"), DefaultItem("Adv"), Item("Simple")}, 10, 10);
    TMenuItem* root = l.Menu->Items();
    // The items are changed after the first layout, so the sizes are tested only after the second
    // LayoutItems call below.
    root->Items(1)->SetShortCut(ShortCut('S', ssCtrl));
    TOwnerDraw od;
    root->Items(2)->OnMeasureItem = TMenuMeasureItemEvent(&od, &TOwnerDraw::Measure);
    root->Items(3)->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(&od, &TOwnerDraw::Advanced);
    root->Items(3)->OnDrawItem = TMenuDrawItemEvent(&od, &TOwnerDraw::Simple);  // the advanced one wins
    root->Items(4)->OnDrawItem = TMenuDrawItemEvent(&od, &TOwnerDraw::Simple);
    root->Items(4)->SetEnabled(false);
    l.W->LayoutItems(10, 10);
    EXPECT_EQ(l.R(2).Height(), 40);
    // The handler's width is the content alone; GutterWidth 16 and ArrowWidth 17 come on top,
    // giving 156.
    EXPECT_EQ(l.W->ColumnWidths[0], 123 + 16 + 17);  // the widest: the measured one
    // The shortcut's text and gap widen an item.
    l.W->Canvas()->Font()->Assign(l.W->Prop->Font);
    const int sc = l.W->Canvas()->TextWidth(ShortCutToText(ShortCut('S', ssCtrl)));
    EXPECT_GT(sc, 0);
    // Without the handler the 123 pixels no longer hide the width that the shortcut asks for.
    root->Items(2)->OnMeasureItem = nullptr;
    l.W->LayoutItems(10, 10);
    const int plainW = l.W->Canvas()->TextWidth("Save");
    // Caption, shortcut, ShortCutGap 20, gutter 16 and arrow 17, with two pixels of tolerance.
    EXPECT_GE(l.W->ColumnWidths[0], plainW + sc + 20 + 16 + 17 - 2);
    l.W->Selected = root->Items(3);
    TDib dib(l.W->ClientWidth(), l.W->ClientHeight());
    l.W->PaintTo(dib.DC());
    // One entry shows that the advanced handler ran once, for the item that is both selected and
    // default.
    EXPECT_EQ(od.States, (std::vector<TOwnerDrawState>{odSelected | odDefault}));
    // One entry again: the simple handler was not called for item 3, which has both handlers, but
    // it was called for the disabled item 4, as not selected.
    EXPECT_EQ(od.Selected, (std::vector<bool>{false}));
}

TEST(MenuWindow, ColumnsBreakMinWidthAndPlacement) {
    // ScreenPad takes 1 pixel at the top and 12 at the bottom, so 213 leaves 200.
    TFixedScreen screen(TRect(0, 0, 800, 213));  // 200 pixels for items + scroll bar reserve
    TLaidWindow l(Plain(30), 10, 10);
    const int h = l.R(0).Height();
    // The scroll bar's 17 pixels and 2 more are taken off before dividing. With items 18 high, 181
    // / 18 gives 10 per column.
    const int perColumn = (200 - 17 - 2) / h;
    // Rounds up, so a partly filled last column counts: 30 items at 10 per column make 3 columns,
    // and 31 would make 4.
    ASSERT_EQ(l.W->ColumnCount, (30 + perColumn - 1) / perColumn);
    for (int c = 0; c < l.W->ColumnCount; ++c) EXPECT_EQ(l.R(l.W->ColumnStarts[c]).Top, 2) << c;
    EXPECT_EQ(l.W->ColumnStarts[1], perColumn);
    // The next column starts after the ColumnGap of 1.
    EXPECT_EQ(l.R(perColumn).Left, l.R(0).Right + 1);

    std::vector<TEntry> broken = Plain(3);
    // Three items would fit in one column, so the second column comes from the break alone.
    broken[1].Break = true;
    TLaidWindow b(broken, 10, 10, 400);
    ASSERT_EQ(b.W->ColumnCount, 2);
    EXPECT_EQ(b.W->ColumnStarts[1], 1);
    EXPECT_EQ(b.W->Width(), 400);
    // The width missing up to MinWidth goes to the last column: 400 less two frames of 2, the gap
    // of 1 and the first column, which keeps its own width.
    EXPECT_EQ(b.W->ColumnWidths[1], 400 - 4 - 1 - b.W->ColumnWidths[0]);

    // Pushed back inside the padded work area: 1 pixel off the right, 12 off the bottom.
    TLaidWindow p(Plain(2), 790, 200);
    EXPECT_EQ(p.W->Left() + p.W->Width(), 800 - 1);
    EXPECT_EQ(p.W->Top() + p.W->Height(), 213 - 12);
    EXPECT_FALSE(p.W->ScrollBar->Visible());
}

TEST(MenuWindow, ScrollerWhenTooWideAndHitTests) {
    TFixedScreen screen(TRect(0, 0, 300, 100));
    TLaidWindow l(Plain(12, "A rather long caption "), 0, 0);
    ASSERT_GT(l.W->ColumnCount, 2);
    // The work area's 300 less one pixel of ScreenPad on either side.
    EXPECT_EQ(l.W->Width(), 298);
    ASSERT_TRUE(l.W->ScrollBar->Visible());
    EXPECT_EQ(l.W->ScrollBar->Height(), 17);
    EXPECT_EQ(l.W->ScrollBar->Left(), 1);
    EXPECT_EQ(l.W->ScrollBar->Width(), 298 - 2);
    EXPECT_EQ(l.W->ScrollBar->Top() + 17, l.W->Height() - 1);
    // The full width of the content: both frames (4), one gap between neighbouring columns, and
    // the columns themselves.
    int total = 4 + l.W->ColumnCount - 1;
    for (int w : l.W->ColumnWidths) total += w;
    // The scroll range is the part that doesn't fit. Three columns of 150 would need 4 + 2 + 450 =
    // 456, which leaves 158 to scroll.
    EXPECT_EQ(l.W->ScrollBar->Max(), total - 298);
    // Hits: the band after column 0 belongs to it; below the last item of a column nothing.
    const TRect r0 = l.R(0);
    const int second = l.W->ColumnStarts[1];
    const int y = (r0.Top + r0.Bottom) / 2;
    EXPECT_EQ(l.W->ItemAt(r0.Right, y), l.Menu->Items()->Items(0));  // the band
    EXPECT_EQ(l.W->ItemAt(r0.Right + 1, y), l.Menu->Items()->Items(second));
    // Item second - 1 is the last one in column 0, and Bottom is exclusive, so this point is the
    // first row below it.
    EXPECT_EQ(l.W->ItemAt(5, l.R(second - 1).Bottom), nullptr);
    // x = 1 still lies on the frame, which is 2 pixels wide.
    EXPECT_EQ(l.W->ItemAt(1, y), nullptr);
    // The knob: a quarter of the track plus 2, at most 128.
    int kw = 0;
    // The track is shorter than the bar by an amount the test doesn't assume, so it widens the bar
    // until the track is exactly 400. The assertion after the loop catches the case where no width
    // gave that.
    for (int w = 300; w < 700 && l.W->ScrollBar->TrackLength() != 400; ++w) {
        l.W->ScrollBar->SetBounds(1, 0, w, 17);
        l.W->ScrollBar->UpdateLayout();
    }
    ASSERT_EQ(l.W->ScrollBar->TrackLength(), 400);
    l.W->ScrollBarSetKnobWidth(l.W->ScrollBar, kw);
    // 400 / 4 + 2.
    EXPECT_EQ(kw, 102);
    l.W->ScrollBar->SetBounds(1, 0, 1000, 17);
    l.W->ScrollBar->UpdateLayout();
    l.W->ScrollBarSetKnobWidth(l.W->ScrollBar, kw);
    // A quarter of this much longer track would exceed the limit, so the cap applies.
    EXPECT_EQ(kw, 128);
}

TEST(MenuWindow, HundredsOfHostCaptionsOfAnyLength) {
    TFixedScreen screen(TRect(0, 0, 800, 600));
    std::vector<TEntry> entries;
    for (int i = 0; i < 600; ++i) {
        // Mixes captions with a special meaning or no text among ordinary ones: entries 0, 7, 14
        // are "-", 1, 8, 15 are "&&&", 2, 9, 16 are empty, and the rest carry their number.
        TEntry e = Item(i % 7 == 0 ? "-" : i % 7 == 1 ? "&&&" : i % 7 == 2 ? "" : "Entry " + std::to_string(i));
        // Makes the caption plain text; without it "-" would be laid out as a separator and the
        // Kind check below would fail.
        e.Flags = qmfNormalCaption;
        entries.push_back(e);
    }
    // Far wider than the work area, so the window's width has to be limited even for a single
    // item.
    entries[5].Caption = std::string(20000, 'W');
    TLaidWindow l(entries, 50, 50);
    EXPECT_GT(l.W->ColumnCount, 10);
    EXPECT_LE(l.W->Width(), 798);
    EXPECT_TRUE(l.W->ScrollBar->Visible());
    for (const TQuickItemRec& r : l.W->ItemRecs) EXPECT_EQ(r.Kind, 0);  // "-" shown as written
    // The results are ignored: the sweep checks that ItemAt copes with points on frames, gaps,
    // items and empty space, including columns scrolled out of view.
    for (int x = 0; x < l.W->Width(); x += 37)
        for (int y = 0; y < l.W->Height(); y += 11) l.W->ItemAt(x, y);
    TDib dib(l.W->ClientWidth(), l.W->ClientHeight());
    // No pixels are compared either; painting such captions simply has to finish.
    l.W->PaintTo(dib.DC());
}

TEST(MenuWindow, ScrollerKnobPaint) {
    TFixedScreen screen(TRect(0, 0, 800, 600));
    TLaidWindow l(Plain(1), 0, 0);
    TDib dib(40, 17);
    TCanvas canvas;
    // The canvas only borrows the picture's DC, and it is detached again at the end, while the
    // picture still exists.
    canvas.SetHandle(dib.DC());
    const TColorValue base = static_cast<TColorValue>(ColorToRGB(l.W->ScrollBar->Color()));
    // A State of 1 brightens the fill by 36, and a DrawWhat of 1 adds the arrow; the black outline
    // is expected in all three cases.
    const struct { int DrawWhat, State; TColorValue Fill; bool Arrow; } cases[] = {
        {-2, 0, base, false}, {-2, 1, AdjustBrightness(base, 36), false}, {1, 0, base, true}};
    for (const auto& c : cases) {
        l.W->ScrollBarPaintKnob(l.W->ScrollBar, &canvas, TRect(0, 0, 40, 17), c.DrawWhat, c.State);
        EXPECT_EQ(dib.At(0, 0), 0u);
        // The last pixel of the 40 by 17 rectangle, whose right and bottom edges are exclusive.
        EXPECT_EQ(dib.At(39, 16), 0u);
        EXPECT_EQ(dib.At(3, 3), c.Fill);
        EXPECT_EQ(dib.At(20, 8) == 0u, c.Arrow) << c.DrawWhat;  // a black arrow at the centre
    }
    canvas.SetHandle(nullptr);
}

TEST(MenuWindow, SingleColumnScrollsAndFitsTheArea) {
    TFixedScreen screen(TRect(0, 0, 300, 100));
    TQuickPopupMenu* m = MakeMenu(Plain(12, "A rather long caption "), nullptr);
    // Has to be set before LayoutItems, which decides the window's width.
    m->SetOptions(m->Options() | poSingleColumn);
    auto* w = New<TQuickPopupMenuWindow>(nullptr);
    w->Menu = m;
    w->Item = m->Items();
    w->Prop->Assign(DefaultMenuProp);
    w->LayoutItems(0, 0);
    // Wide enough for the widest column and both frames of 2, although the items still fill
    // several columns; the others are reached with the scroll bar.
    EXPECT_EQ(w->Width(), 4 + *std::max_element(w->ColumnWidths.begin(), w->ColumnWidths.end()));
    EXPECT_TRUE(w->ScrollBar->Visible());
    // The window before the menu, as it points to the menu and its root item.
    w->Free();
    m->Free();
}

TEST(MenuWindow, PaintedWindowReadBack) {
    TFixedScreen screen(TRect(0, 0, 800, 600));
    TLaidWindow l({Item("Normal"), DefaultItem("Def"), Item("-"), Item("Sel"), Disabled("Off")}, 10, 10);
    TMenuItem* sel = l.Menu->Items()->Items(3);
    l.W->Selected = sel;
    TDib dib(l.W->ClientWidth(), l.W->ClientHeight());
    l.W->PaintTo(dib.DC());
    const TQuickMenuProp* p = l.W->Prop;
    EXPECT_EQ(dib.At(0, 0), static_cast<TColorValue>(p->FrameColor));
    // Together with (0, 0) this shows a frame 2 pixels thick; the pixel two in from the far corner
    // checks the opposite sides.
    EXPECT_EQ(dib.At(1, 5), static_cast<TColorValue>(p->FrameColor));
    EXPECT_EQ(dib.At(dib.Width() - 2, dib.Height() - 2), static_cast<TColorValue>(p->FrameColor));
    auto inside = [&](int I) {  // a pixel of the item's right edge, clear of any text
        const TRect r = l.R(I);
        return dib.At(r.Right - 2, r.Top + 1);
    };
    EXPECT_EQ(inside(0), static_cast<TColorValue>(p->BackColor));
    // An unselected default item has its own background, the highlight colour blended into the
    // normal one with a weight of 32.
    EXPECT_EQ(inside(1), BlendColors(static_cast<TColorValue>(p->HighlightColor),
                                     static_cast<TColorValue>(p->BackColor), 32));
    EXPECT_EQ(inside(3), static_cast<TColorValue>(p->HighlightColor));
    const TRect s = l.R(2);
    EXPECT_EQ(dib.At(s.Left + 5, (s.Top + s.Bottom) / 2), static_cast<TColorValue>(p->SeparatorColor));
    // The line is drawn in the middle of the separator, so its top row keeps the background.
    EXPECT_EQ(dib.At(s.Left + 5, s.Top), static_cast<TColorValue>(p->BackColor));
    // Text was drawn in the highlighted item: some pixel differs from its background.
    bool text = false;
    const TRect r3 = l.R(3);
    // Both loop conditions test the flag, so the search ends at the first differing pixel and a
    // later match can't reset it.
    for (int x = r3.Left; x < r3.Right && !text; ++x)
        for (int y = r3.Top; y < r3.Bottom && !text; ++y) text = dib.At(x, y) != static_cast<TColorValue>(p->HighlightColor);
    EXPECT_TRUE(text);
}

// The runs of Color in each column of R, left to right: (first row, length) per run.
std::vector<std::vector<std::pair<int, int>>> ColumnRuns(const TDib& D, const TRect& R, TColorValue Color) {
    std::vector<std::vector<std::pair<int, int>>> out;
    for (int x = R.Left; x < R.Right; ++x) {
        std::vector<std::pair<int, int>> runs;
        for (int y = R.Top; y < R.Bottom; ++y) {
            if (D.At(x, y) != Color) continue;
            // A run of (5, 2) covers rows 5 and 6, so row 7 extends it to (5, 3), while row 9
            // would start a new run (9, 1).
            if (!runs.empty() && runs.back().first + runs.back().second == y)
                ++runs.back().second;
            else
                runs.emplace_back(y, 1);
        }
        // Columns without the colour are left out, so an index in the result is not an x offset.
        if (!runs.empty()) out.push_back(runs);
    }
    return out;
}

// The face that the system really gives for a request of the caption font: one that is installed.
std::string InstalledFace() {
    TFont f;
    f.Assign(DefaultMenuProp->Font);
    HDC dc = CreateCompatibleDC(nullptr);
    // GetTextFaceA reports the face of the font selected in the DC, which may differ from the name
    // requested.
    HGDIOBJ old = SelectObject(dc, f.Handle());
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    // The old font goes back before the DC is deleted and before f releases its font, since GDI
    // doesn't delete a font that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return face;
}

TEST(MenuWindow, MarksFromTheSymbolFontOrDrawnInLines) {
    TFixedScreen screen(TRect(0, 0, 800, 600));
    const std::string installed = InstalledFace();
    ASSERT_FALSE(installed.empty());
    struct TCase {
        std::string SymbolFont;
        bool Radio;
        bool Glyph;  // the font has the mark
    } cases[] = {
        {"Pixtone No Such Symbols", false, false},
        {"Pixtone No Such Symbols", true, false},
        {installed, false, true},
        {installed, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.SymbolFont + (c.Radio ? " radio" : " check"));
        TEntry checked = Item("Checked");
        checked.Checked = true;
        TLaidWindow l({checked, Item("Other")}, 10, 10);
        l.W->Prop->SymbolFont->SetName(c.SymbolFont);
        if (c.Radio) l.Menu->Items()->Items(0)->SetRadioItem(true);
        l.W->LayoutItems(10, 10);
        TDib dib(l.W->ClientWidth(), l.W->ClientHeight());
        l.W->PaintTo(dib.DC());
        const TRect r = l.R(0);
        // The mark's box is the gutter's width and ends 3 pixels above the item's bottom; the
        // reference drawing must use the same box or the centring shifts.
        const TRect g(r.Left, r.Top, r.Left + l.W->Prop->GutterWidth, r.Bottom - 3);
        const TColorValue text = static_cast<TColorValue>(l.W->Prop->TextColor);
        const TColorValue back = static_cast<TColorValue>(l.W->Prop->BackColor);
        if (c.Glyph) {
            // The font's own character, where DrawText puts it.
            TDib want(dib.Width(), dib.Height());
            FillSolidRect(want.DC(), TRect(0, 0, want.Width(), want.Height()), l.W->Prop->BackColor);
            TFont f;
            f.Assign(l.W->Prop->SymbolFont);
            HGDIOBJ old = SelectObject(want.DC(), f.Handle());
            SetBkMode(want.DC(), TRANSPARENT);
            SetTextColor(want.DC(), static_cast<COLORREF>(text));
            RECT gr{g.Left, g.Top, g.Right, g.Bottom};
            // The character "4" is the radio mark and "a" the check mark, drawn with whatever
            // symbol font is set.
            DrawTextA(want.DC(), c.Radio ? "4" : "a", 1, &gr, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            SelectObject(want.DC(), old);
            int wrong = 0, marked = 0;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = g.Left; x < g.Right; ++x) {
                    wrong += dib.At(x, y) != want.At(x, y);
                    // Counts the reference's own marked pixels: if nothing had been drawn there,
                    // two empty gutters would match and the comparison would prove nothing.
                    marked += want.At(x, y) != back;
                }
            EXPECT_GT(marked, 0);
            EXPECT_EQ(wrong, 0);
            continue;
        }
        // Only the mark's colour and the background in the gutter, and the mark's shape.
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = g.Left; x < g.Right; ++x) {
                const TColorValue p = dib.At(x, y);
                // Allows two colours only, so no smoothed edges; ColumnRuns matches the exact
                // colour and would miss blended pixels.
                ASSERT_TRUE(p == text || p == back) << "gutter pixel (" << x << ", " << y << ")";
            }
        const auto runs = ColumnRuns(dib, TRect(g.Left, r.Top, g.Right, r.Bottom), text);
        ASSERT_GE(runs.size(), 3u);
        for (const auto& col : runs) EXPECT_EQ(col.size(), 1u);  // one stroke per column
        if (c.Radio) {
            // A triangle pointing right: shorter columns towards the tip, centred on one row.
            for (size_t i = 1; i < runs.size(); ++i) {
                EXPECT_LT(runs[i][0].second, runs[i - 1][0].second) << i;
                // Compares doubled centres to stay in whole numbers: runs (4, 7) and (5, 5) both
                // give 15, so they share a middle row.
                EXPECT_EQ(2 * runs[i][0].first + runs[i][0].second, 2 * runs[0][0].first + runs[0][0].second);
            }
        } else {
            // A tick: two pixels thick, down to its corner in the left third, then up to the right.
            size_t low = 0;
            for (size_t i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(runs[i][0].second, 2) << i;
                // Rows grow downwards, so the largest first row is the tick's lowest point; of
                // equal columns the leftmost is kept.
                if (runs[i][0].first > runs[low][0].first) low = i;
            }
            EXPECT_GT(low, 0u);
            // The corner lies inside the left half: with 8 columns it may be column 1, 2 or 3.
            EXPECT_LT(low, runs.size() / 2);
            // The right arm ends higher than the left one starts.
            EXPECT_LT(runs.back()[0].first, runs.front()[0].first);
            EXPECT_GE(runs.size(), 6u);  // about the size of the font's glyph
            EXPECT_LE(runs.size(), 12u);
        }
    }
}

TEST(MenuWindow, ShownWindowStylesHintAndWheel) {
    TFixedScreen screen(TRect(0, 0, 300, 100));
    std::vector<TEntry> entries = Plain(12, "A rather long caption ");
    entries[0].Default = true;
    TQuickPopupMenu* m = MakeMenu(entries, nullptr);
    m->Items()->Items(0)->SetHint("The long hint");
    // Cleared first, so that the hint found in the first step must come from the menu.
    Application->SetHint("");
    TScript s;
    s.Steps = {[](TQuickPopupMenu* M) {
                   TQuickPopupMenuWindow* w = M->Windows(0);
                   EXPECT_EQ(SelectedCaption(M), "A rather long caption 0");  // the default item
                   EXPECT_EQ(Application->Hint(), "The long hint");
                   const LONG st = GetWindowLongA(w->Handle(), GWL_STYLE);
                   const LONG ex = GetWindowLongA(w->Handle(), GWL_EXSTYLE);
                   EXPECT_TRUE(st & WS_POPUP);
                   EXPECT_TRUE(st & WS_CLIPCHILDREN);
                   EXPECT_TRUE(ex & WS_EX_TOPMOST);
                   EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
                   EXPECT_EQ(SendMessageA(w->Handle(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
                   EXPECT_NE(GetActiveWindow(), w->Handle());
                   // The wheel message is posted, not sent, so its effect is checked in the next
                   // step. The high word holds the distance, here one notch of -120 towards the
                   // user.
                   PostMessageA(w->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
               },
               [](TQuickPopupMenu* M) {
                   TQuickPopupMenuWindow* w = M->Windows(0);
                   EXPECT_EQ(w->ScrollBar->Position(), 120);
                   M->SetOptions(M->Options() & ~poScrollOnMouseWheel);  // off: the wheel does nothing
                   PostMessageA(w->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
               },
               [](TQuickPopupMenu* M) {
                   TQuickPopupMenuWindow* w = M->Windows(0);
                   // Unchanged since the last step, although a second notch was posted with the
                   // option off.
                   EXPECT_EQ(w->ScrollBar->Position(), 120);
                   // Keys that move into a hidden column scroll it into view.
                   for (int i = 0; i < 11; ++i) Key(M, VK_DOWN);
               },
               [](TQuickPopupMenu* M) {
                   TQuickPopupMenuWindow* w = M->Windows(0);
                   TRect r;
                   w->GetItemRect(w->Selected, r);
                   EXPECT_EQ(SelectedCaption(M), "A rather long caption 11");
                   // The item's right edge must lie within the frame of 2, with one pixel of
                   // tolerance.
                   EXPECT_LE(r.Right, w->ClientWidth() - 2 + 1);
               }};
    EXPECT_TRUE(s.Run(m));
    m->Free();
}

TEST(MenuBuild, StringListWithPaths) {
    // An entry that exists before the build, to show where new items are placed relative to it.
    TQuickPopupMenu* m = MakeMenu({Item("Before")}, nullptr);
    TStringList list;
    for (const char* e : {"One", "Dir\\A", "Two", "Dir\\B", "\\Root", "-", "-Section", "dEfAuLt", "Dir\\Sub\\C",
                          "x&y"})
        list.Add(e);
    struct TCreated : TObject {
        int Count = 0;
        void Made(TMenuItem*) { ++Count; }
    } created;
    BuildMenuFromStrings(m->Items(), &list, 0, TMenuItemCreated(&created, &TCreated::Made), nullptr, 100);
    // One call for each of the ten strings; the submenus "Dir" and "Sub", made for the paths, are
    // not reported.
    EXPECT_EQ(created.Count, 10);
    TMenuItem* root = m->Items();
    std::vector<std::string> top;
    for (int i = 0; i < root->Count(); ++i) top.push_back(root->Items(i)->Caption());
    // The new submenu goes in front of the plain entries the build added, never before "Before".
    EXPECT_EQ(top, (std::vector<std::string>{"Before", "Dir", "One", "Two", "Root", "-", "-Section", "dEfAuLt", "x&y"}));
    TMenuItem* dir = root->Items(1);
    // Both "Dir\\A" and "Dir\\B" went into the same submenu, and "Sub" was placed in front of them
    // although it came last in the list.
    ASSERT_EQ(dir->Count(), 3);
    EXPECT_EQ(dir->Items(0)->Caption(), "Sub");
    EXPECT_EQ(dir->Items(1)->Caption(), "A");
    EXPECT_EQ(dir->Items(2)->Caption(), "B");
    EXPECT_EQ(dir->Items(0)->Items(0)->Caption(), "C");
    EXPECT_EQ(ItemFlags(dir), qmfNormalCaption);
    // Tags follow the list index (separators use theirs up), plain captions, Default, separators.
    EXPECT_EQ(root->Items(2)->Tag(), 100);
    EXPECT_EQ(dir->Items(1)->Tag(), 101);
    EXPECT_EQ(root->Items(5)->Tag(), 105);
    EXPECT_TRUE(root->Items(5)->IsLine());
    EXPECT_TRUE(root->Items(6)->IsLine());
    // The word is recognised in any mix of upper and lower case, and the caption stays as written.
    EXPECT_TRUE(root->Items(7)->Default());
    EXPECT_FALSE(root->Items(8)->IsLine());
    EXPECT_EQ(ItemFlags(root->Items(8)), qmfNormalCaption);
    EXPECT_EQ(ItemFlags(root->Items(5)), 0);
    // An empty delimiter: every entry whole, directly under the parent.
    root->Clear();
    // The delimiter is a global, so it is put back right after the build; otherwise later builds
    // would no longer split paths.
    MenuPathDelimiter.clear();
    BuildMenuFromStrings(root, &list, 0, nullptr, nullptr, 0);
    MenuPathDelimiter = "\\";
    // Clear also removed "Before", so the ten strings are all there is, and no submenu was made.
    ASSERT_EQ(root->Count(), 10);
    EXPECT_EQ(root->Items(1)->Caption(), "Dir\\A");
    EXPECT_EQ(root->Items(7)->Tag(), 7);
    m->Free();
}

TEST(MenuButton, OwnColourAndAlignmentOnlyForTheButtonsPopup) {
    auto* form = New<TForm>(nullptr);
    // The form owns the button, so freeing the form at the end frees it too.
    auto* btn = New<TQuickBtn>(form);
    btn->SetParent(form);
    btn->SetColor(0x2020C0);
    btn->SetOptions(btn->Options() | tbOwnPopupProp);
    btn->PopupAlign = TPopupAlign::Popup_Top;
    TQuickPopupMenu* m = MakeMenu({Item("A", {Item("A1")})}, nullptr);
    // Differs from the button's alignment, so the test can tell which one was used and whether the
    // menu's own value survives.
    m->PopupAlign = TPopupAlign::Popup_Right;
    // The expected look, worked out separately from the default one and the button's colour.
    TQuickMenuProp want;
    want.Assign(DefaultMenuProp);
    want.Colorize(0x2020C0);
    std::vector<TColor> backs;
    int bottom = 0;
    TScript s;
    // Opens the submenu, so that the next step finds two windows and can check that both have the
    // button's colours.
    s.Steps = {[&](TQuickPopupMenu* M) {
                   Key(M, VK_DOWN);
                   Key(M, VK_RIGHT);
               },
               [&](TQuickPopupMenu* M) {
                   for (int i = 0; i < M->WindowCount(); ++i) backs.push_back(M->Windows(i)->Prop->BackColor);
                   bottom = M->Windows(0)->Top() + M->Windows(0)->Height();
               }};
    m->SetPopupComponent(btn);  // what the button's pop-up press does before Popup
    EXPECT_TRUE(s.Run(m, 300, 300));
    EXPECT_EQ(backs, (std::vector<TColor>{want.BackColor, want.BackColor}));
    EXPECT_EQ(bottom, 300);  // Popup_Top: above the point
    EXPECT_EQ(m->PopupAlign, TPopupAlign::Popup_Right);
    EXPECT_FALSE(m->OnOpenWindow);
    // The button's colours were applied to the windows' own look, not to the shared default.
    EXPECT_EQ(DefaultMenuProp->BackColor, 0xC7C2B9);
    // Opened for another control, the same menu has the default look.
    backs.clear();
    // The same script runs again; the list was emptied so that it holds the second run's windows
    // alone.
    m->SetPopupComponent(form);
    EXPECT_TRUE(s.Run(m, 300, 300));
    EXPECT_EQ(backs, (std::vector<TColor>{DefaultMenuProp->BackColor, DefaultMenuProp->BackColor}));
    m->Free();
    form->Free();
}

}  // namespace
