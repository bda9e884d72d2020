// The pop-up menus' Windows-free arithmetic under the sanitizers.
#include <gtest/gtest.h>

#include "controls/QuickPopupCore.h"

using namespace pixtone;

namespace {

TEST(MenuLook, DefaultColoursDerive) {
    InitClampTable();
    TMenuColors c;
    DeriveMenuColors(c, 0xC7C2B9, 0x756C5E, 0, AdjustBrightness(0x756C5E, 136), 1);
    // The highlight text equals the fifth argument: 0x756C5E with 136 added to each channel, so
    // 0x75 + 136 = 0xFD, 0x6C + 136 = 0xF4 and 0x5E + 136 = 0xE6.
    EXPECT_EQ(c.HighlightTextColor, 0xFDF4E6u);
    EXPECT_EQ(c.DisabledTextColor, 0xA39D91u);
    EXPECT_EQ(c.SeparatorColor, 0xA39D91u);
    EXPECT_EQ(c.TitleTextColor, 0xE7E1D5u);
    // Another variant derives nothing.
    TMenuColors d;
    d.TitleTextColor = 7;
    DeriveMenuColors(d, 1, 2, 3, 4, 0);
    EXPECT_EQ(d.TitleTextColor, 7u);
    EXPECT_EQ(d.BackColor, 1u);
}

TEST(MenuLook, SeparatorKindsAndAccelKeys) {
    // The leading character decides: a lone dash gives 1, a dash with more behind it gives 2, and
    // the rest gives 0. A dash at the end or after a space does not count.
    const struct { const char* Caption; int Kind; } kinds[] = {
        {"", 0}, {"Open", 0}, {"a-", 0}, {"-", 1}, {"--", 2}, {"-Title", 2}, {" -", 0}};
    for (const auto& k : kinds) EXPECT_EQ(MenuSeparatorKind(k.Caption), k.Kind) << k.Caption;
    // The numbers are virtual-key codes, not characters: 97 is keypad 1 and becomes 49, the code
    // of the digit, while 97 - 32 = 65 is the letter A. Keypad codes 96 to 105 drop by 48; 106 is
    // past them and gives 0, meaning no accelerator.
    const struct { int Key, Want; } keys[] = {{65, 65}, {90, 90}, {48, 48}, {57, 57}, {96, 48}, {97, 49},
                                               {105, 57}, {106, 0}, {32, 0}, {189, 0}, {0, 0}, {97 - 32, 65}};
    for (const auto& k : keys) EXPECT_EQ(NormalizeAccelKey(k.Key), k.Want) << k.Key;
}

// A work area of 800 x 600 at (100, 50); the default look's metrics; items 18 pixels high.
TMenuLayoutInput Input() {
    TMenuLayoutInput in;
    in.WorkArea = TRect(100, 50, 900, 650);
    in.X = 200;
    in.Y = 100;
    return in;
}

std::vector<TLayoutItem> Items(int N, int W = 40, int H = 18) {
    return std::vector<TLayoutItem>(N, TLayoutItem{true, false, W, H});
}

TEST(MenuLayout, OneColumnSizesFromItemsAndZones) {
    TMenuLayout out;
    std::vector<TLayoutItem> items = Items(3);
    items[1].Height = 7;  // a separator
    // A hidden item keeps its place in Recs, so indices still match the item list, but it gets an
    // empty rectangle and adds no height: 18 + 7 = 25 for the two others.
    items[2].Visible = false;
    LayoutMenuColumns(Input(), items, out);
    EXPECT_EQ(out.ColumnCount, 1);
    EXPECT_EQ(out.ColumnWidths[0], 40 + 16 + 17);
    EXPECT_EQ(out.Recs[0].R, TRect(2, 2, 2 + 73, 20));
    EXPECT_EQ(out.Recs[1].R, TRect(2, 20, 2 + 73, 27));
    EXPECT_EQ(out.Recs[2].R.Top, 0);
    EXPECT_EQ(out.Recs[2].R.Bottom, 0);
    // Height: frame + items + bottom margin (which holds the bottom frame).
    EXPECT_EQ(out.Bounds, TRect(200, 100, 200 + 4 + 73, 100 + 2 + 25 + 2));
    EXPECT_FALSE(out.ScrollBarVisible);
}

TEST(MenuLayout, TallMenuBreaksIntoColumnsOfEqualTop) {
    TMenuLayout out;
    // Available height 600 - 13 = 587; one scroll bar height kept free: 570 for items + margins.
    LayoutMenuColumns(Input(), Items(70), out);
    ASSERT_EQ(out.ColumnCount, 3);
    // A 32nd item would end at 2 + 32 * 18 = 578, past 570, so it opens the next column. The 70
    // items split 31, 31 and 8.
    EXPECT_EQ(out.ColumnStarts, (std::vector<int>{0, 31, 62}));  // 2 + 31 * 18 = 560 <= 570
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out.Recs[out.ColumnStarts[c]].R.Top, 2);
    EXPECT_EQ(out.Recs[31].R.Left, 2 + 73 + 1);
    EXPECT_EQ(out.Recs[62].R.Left, 2 + 2 * 74);
    EXPECT_EQ(out.Bounds.Height(), 2 + 31 * 18 + 2);
    EXPECT_EQ(out.Bounds.Width(), 4 + 3 * 73 + 2);
}

TEST(MenuLayout, BreakMinWidthAndNoEmptyColumn) {
    TMenuLayout out;
    TMenuLayoutInput in = Input();
    in.MinWidth = 300;
    std::vector<TLayoutItem> items = Items(4);
    items[0].Break = true;  // the first item never opens an empty column
    items[2].Break = true;
    items[3].Width = 60;
    LayoutMenuColumns(in, items, out);
    ASSERT_EQ(out.ColumnCount, 2);
    EXPECT_EQ(out.ColumnStarts, (std::vector<int>{0, 2}));
    EXPECT_EQ(out.ColumnWidths[0], 73);
    // Item 3 needs 60 + 33 = 93, but the column is stretched to 222 to bring the window to 300.
    EXPECT_EQ(out.ColumnWidths[1], 300 - 4 - 1 - 73);  // the last column absorbs MinWidth
    EXPECT_EQ(out.Bounds.Width(), 300);
    // A first item taller than the area stays in column 0.
    std::vector<TLayoutItem> huge = Items(2, 40, 5000);
    LayoutMenuColumns(Input(), huge, out);
    EXPECT_EQ(out.ColumnStarts, (std::vector<int>{0, 1}));
}

TEST(MenuLayout, WideColumnsScrollAndSingleColumnFits) {
    TMenuLayout out;
    LayoutMenuColumns(Input(), Items(200, 200), out);  // 7 columns of 273
    ASSERT_GT(out.ColumnCount, 3);
    EXPECT_EQ(out.Bounds.Width(), 798);  // the padded work area
    ASSERT_TRUE(out.ScrollBarVisible);
    EXPECT_EQ(out.ScrollMax, out.TotalWidth - 798);
    // The bar is 17 pixels high and the window grows by 16: 562 + 16 = 578, which puts the bar
    // from 560 to 577, 1 pixel above the lower edge.
    EXPECT_EQ(out.Bounds.Height(), 2 + 31 * 18 + 2 + 16);
    EXPECT_EQ(out.ScrollBarBounds, TRect(1, out.Bounds.Height() - 1 - 17, 797, out.Bounds.Height() - 1));
    TMenuLayoutInput in = Input();
    // The same 70 items that filled three columns now get a window one column wide, and the rest
    // is reached through the scroll bar.
    in.SingleColumn = true;
    LayoutMenuColumns(in, Items(70), out);
    EXPECT_EQ(out.Bounds.Width(), 4 + 73);
    EXPECT_TRUE(out.ScrollBarVisible);
    // One column wider than the work area is cut to it.
    LayoutMenuColumns(in, Items(70, 2000), out);
    EXPECT_EQ(out.Bounds.Width(), 798);
}

TEST(MenuLayout, PlacementKeepsScreenPad) {
    // One item makes a window of 77 x 22. Align 1 moves it left by its own width, 500 - 77 = 423,
    // and 2 moves it up by its own height, 300 - 22 = 278.
    const struct { int X, Y, Align; int WantX, WantY; } cases[] = {
        {880, 100, 0, 900 - 1 - 77, 100},   // right edge: shifted left, 1 pixel kept
        {50, 10, 0, 101, 51},               // left and top edges
        {200, 640, 0, 200, 650 - 12 - 22},  // bottom: 12 pixels kept
        {500, 300, 1, 500 - 77, 300},       // Popup_Left
        {500, 300, 2, 500, 300 - 22},       // Popup_Top
    };
    for (const auto& c : cases) {
        TMenuLayoutInput in = Input();
        in.X = c.X;
        in.Y = c.Y;
        in.AlignShift = c.Align;
        TMenuLayout out;
        LayoutMenuColumns(in, Items(1), out);
        EXPECT_EQ(out.Bounds.Left, c.WantX) << c.X << "," << c.Y;
        EXPECT_EQ(out.Bounds.Top, c.WantY) << c.X << "," << c.Y;
    }
}

struct Laid {
    TMenuLayout L;
    // G holds pointers into L, so a Laid must stay where it was built: a copy would still point at
    // the vectors of the first one.
    TMenuGeometry G;
    explicit Laid(std::vector<TLayoutItem> items, int offset = 0) {
        LayoutMenuColumns(Input(), items, L);
        G.ClientWidth = L.Bounds.Width();
        G.ScrollOffset = offset;
        G.ColumnStarts = &L.ColumnStarts;
        G.ColumnWidths = &L.ColumnWidths;
        G.Recs = &L.Recs;
        for (auto& r : L.Recs) r.Selectable = r.Visible;
    }
};

TEST(MenuHitTest, BandsFramesAndBelowTheLast) {
    std::vector<TLayoutItem> items = Items(5);
    items[3].Break = true;
    items[1].Visible = false;
    Laid m(items);
    // Column 0 holds items 0 and 2 at y 2 to 20 and 20 to 38, the hidden item 1 taking no room;
    // column 1 holds 3 and 4 from x 76. The frame and the space under the last item give -1.
    const struct { int X, Y, Want; } hits[] = {
        {1, 5, -1},    {2, 5, 0},    {74, 5, 0},  {75, 5, 0},  // the band after column 0 is its
        {76, 5, 3},    {10, 19, 0},  {10, 20, 2}, {10, 37, 2}, {10, 38, -1},  // below the last
        {10, 1, -1},   {76, 23, 4},  {m.G.ClientWidth - 2, 5, -1}};
    for (const auto& h : hits) EXPECT_EQ(MenuItemAt(m.G, h.X, h.Y), h.Want) << h.X << "," << h.Y;
    EXPECT_EQ(MenuColumnAt(m.G, 10000), -1);
    // Item positions stay in unscrolled coordinates and the offset is applied to the point: 2 + 74
    // = 76 is the left edge of column 1.
    Laid s(items, 74);  // scrolled: column 1 starts at client 2
    EXPECT_EQ(MenuItemAt(s.G, 2, 5), 3);
}

TEST(MenuKeys, StepsWrapAndSkip) {
    std::vector<TQuickItemRec> recs(5);
    for (auto& r : recs) r.Selectable = true;
    recs[0].Selectable = false;
    recs[4].Selectable = false;
    EXPECT_EQ(MenuStepSelectable(recs, -1, -1), 3);  // Up with nothing: the last selectable
    EXPECT_EQ(MenuStepSelectable(recs, -1, +1), 1);  // Down with nothing: the first
    EXPECT_EQ(MenuStepSelectable(recs, 3, +1), 1);   // wraps
    EXPECT_EQ(MenuStepSelectable(recs, 1, -1), 3);
    // Records start out unselectable. The search must end after one round with -1 and not go on
    // looking.
    std::vector<TQuickItemRec> none(3);
    EXPECT_EQ(MenuStepSelectable(none, -1, +1), -1);
    EXPECT_EQ(MenuStepSelectable({}, -1, -1), -1);
}

TEST(MenuKeys, AdjacentColumns) {
    std::vector<TLayoutItem> items = Items(7);
    items[3].Break = true;
    items[6].Break = true;
    Laid m(items);  // columns 0..2, 3..5, 6
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, 1, +1), 4);
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, 4, -1), 1);
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, 2, +1), 5);
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, 5, +1), 6);  // shorter column: the last one above
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, 6, +1), 0);  // wraps
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, 0, -1), 6);
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, -1, +1), -1);  // nothing selected: nothing read
    // G reads the records through a pointer, so the change is seen at once. The item level with 1
    // can no longer be taken and the search goes on down to 5.
    m.L.Recs[4].Selectable = false;
    EXPECT_EQ(MenuItemInAdjacentColumn(m.G, 1, +1), 5);
}

TEST(MenuKeys, Accelerators) {
    auto item = [](int accel, bool amp, int first, bool enabled = true, bool visible = true) {
        TAccelItem a;
        a.Accel = accel;
        a.HasAmp = amp;
        a.FirstLetter = first;
        a.Enabled = enabled;
        a.Visible = visible;
        return a;
    };
    // "&Open", "Save", "&Sort", "S&hift", "Stop" (disabled), "Size" (hidden), "" (empty)
    std::vector<TAccelItem> items = {item('O', true, 'O'), item(0, false, 'S'), item('S', true, 'S'),
                                     item('H', true, 'S'), item(0, false, 'S', false),
                                     item(0, false, 'S', true, false), item(0, false, 0)};
    TAccelResult r = MenuAccelSearch(items, -1, 'O');
    EXPECT_EQ(r.Index, 0);
    EXPECT_TRUE(r.Unique);
    // "Save" at index 1 also begins with S and has no "&", yet it neither wins nor spoils Unique:
    // an accelerator match comes before first letters.
    r = MenuAccelSearch(items, -1, 'S');  // "&Sort" is the only accelerator S
    EXPECT_EQ(r.Index, 2);
    EXPECT_TRUE(r.Unique);
    items[0] = item('S', true, 'O');  // two accelerators S: each press moves on
    r = MenuAccelSearch(items, -1, 'S');
    EXPECT_EQ(r.Index, 0);
    EXPECT_FALSE(r.Unique);
    EXPECT_EQ(MenuAccelSearch(items, 0, 'S').Index, 2);
    EXPECT_EQ(MenuAccelSearch(items, 2, 'S').Index, 0);
    // First letters only without "&"; hidden and disabled never.
    r = MenuAccelSearch({item(0, false, 'S'), item('X', true, 'S'), item(0, false, 'S', true, false)}, -1, 'S');
    EXPECT_EQ(r.Index, 0);
    EXPECT_TRUE(r.Unique);
    // 0 is what NormalizeAccelKey gives for other keys and also what fills the empty fields of
    // these items. It must match none of them, or such a key would pick "Save" or the empty
    // caption.
    EXPECT_EQ(MenuAccelSearch(items, -1, 0).Index, -1);
    EXPECT_EQ(MenuAccelSearch(items, -1, 'Q').Index, -1);
    EXPECT_EQ(MenuAccelSearch({}, -1, 'A').Index, -1);
}

TEST(MenuHover, RuleAndIntervals) {
    EXPECT_EQ(SubmenuInterval(true), 300);
    EXPECT_EQ(SubmenuInterval(false), 450);
    // 1 starts the timer, 0 leaves things as they are and -1 gives the running timer a new item
    // without restarting it. The flags ask whether the item has children, whether a submenu is
    // open and belongs to it, and whether something is pending, is this item, and has children.
    const struct { bool Kids, HasSub, SubIsI, Pending, PendingIsI, PendingKids; int Want; } cases[] = {
        {true, false, false, false, false, false, 1},   // a parent: open after 300 ms
        {false, false, false, false, false, false, 0},  // nothing open, nothing pending
        {false, true, false, false, false, false, 1},   // a sibling of the open submenu
        {false, true, true, false, false, false, 0},    // back on the open one
        {false, false, false, true, false, true, 1},    // pending parent, moved to a plain item
        {false, true, false, true, false, false, -1},   // pending close re-aimed
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuHoverAction(c.Kids, c.HasSub, c.SubIsI, c.Pending, c.PendingIsI, c.PendingKids), c.Want);
}

TEST(MenuFades, BelowTheCurrentLevel) {
    std::vector<TFadeLevel> levels(4);
    EXPECT_EQ(MenuFades(levels, 2, true), (std::vector<uint8_t>{207, 229, 251, 251}));
    EXPECT_EQ(MenuFades(levels, 2, false), (std::vector<uint8_t>{251, 251, 251, 251}));
    std::vector<TFadeLevel> deep(14);
    const std::vector<uint8_t> f = MenuFades(deep, 13, true);
    // 13 levels down would be 251 - 286 = -35, so the value is held at 22. At index 3 it is 251 -
    // 220 = 31, still above that.
    EXPECT_EQ(f[0], 22);  // never below AlphaStep
    EXPECT_EQ(f[3], 31);
}

TEST(MenuScroller, IntoViewAndKnob) {
    EXPECT_EQ(MenuScrollIntoView(100, 150, 50, 200), 50);  // visible
    EXPECT_EQ(MenuScrollIntoView(300, 373, 50, 200), 173);  // right of the view
    EXPECT_EQ(MenuScrollIntoView(10, 83, 50, 200), 10);    // left of it
    EXPECT_EQ(MenuKnobWidth(400), 102);
    EXPECT_EQ(MenuKnobWidth(1000), 128);
}

TEST(MenuLayout, RandomMenusKeepTheirInvariants) {
    uint32_t seed = 12345;
    // The fixed seed makes a failing round come back on the next run. Unsigned arithmetic wraps
    // without undefined behaviour, and n of 0 or less returns 0, which avoids a division by zero.
    auto rnd = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return n > 0 ? static_cast<int>((seed >> 8) % static_cast<uint32_t>(n)) : 0;
    };
    for (int round = 0; round < 1500; ++round) {
        std::vector<TLayoutItem> items(static_cast<size_t>(rnd(300)));
        for (TLayoutItem& it : items) {
            it.Visible = rnd(8) != 0;
            it.Break = rnd(10) == 0;
            // The largest int turns up in about one roll of twenty: adding the margins to it would
            // overflow, which the sanitizers report. Widths may also be negative, down to -10.
            it.Width = rnd(20) == 0 ? 0x7FFFFFFF : rnd(600) - 10;
            it.Height = rnd(20) == 0 ? 0x7FFFFFFF : rnd(40);
        }
        TMenuLayoutInput in = Input();
        // The right and bottom edges are drawn without regard to the left and top, so an empty or
        // inverted work area can occur.
        in.WorkArea = TRect(rnd(100) - 50, rnd(100) - 50, rnd(2000) - 50, rnd(1500) - 50);
        in.SingleColumn = rnd(4) == 0;
        in.MinWidth = rnd(5) == 0 ? rnd(3000) : 0;
        in.X = rnd(4000) - 1000;
        in.Y = rnd(4000) - 1000;
        TMenuLayout out;
        LayoutMenuColumns(in, items, out);
        ASSERT_EQ(out.Recs.size(), items.size());
        ASSERT_EQ(out.ColumnStarts.size(), static_cast<size_t>(out.ColumnCount));
        for (int c = 1; c < out.ColumnCount; ++c) ASSERT_LT(out.ColumnStarts[c - 1], out.ColumnStarts[c]);
        TMenuGeometry g;
        g.ClientWidth = out.Bounds.Width();
        g.ScrollOffset = out.ScrollMax > 0 ? rnd(out.ScrollMax + 1) : 0;
        g.ColumnStarts = &out.ColumnStarts;
        g.ColumnWidths = &out.ColumnWidths;
        g.Recs = &out.Recs;
        for (int k = 0; k < 50; ++k) {
            const int x = rnd(g.ClientWidth + 20) - 10, y = rnd(out.Bounds.Height() + 20) - 10;
            const int i = MenuItemAt(g, x, y);
            if (i < 0) continue;
            ASSERT_LT(i, static_cast<int>(items.size()));
            ASSERT_TRUE(out.Recs[i].Visible);
            ASSERT_EQ(out.Recs[i].Column, MenuColumnAt(g, x));
        }
        for (auto& r : out.Recs) r.Selectable = r.Visible;
        const int n = static_cast<int>(items.size());
        for (int k = 0; k < 5 && n > 0; ++k) {
            const int j = MenuItemInAdjacentColumn(g, rnd(n), rnd(2) ? 1 : -1);
            ASSERT_LT(j, n);
            // Start indices run from -1, nothing selected, to n - 1. The result is not looked at;
            // the call is made for the sanitizers.
            MenuStepSelectable(out.Recs, rnd(n + 1) - 1, rnd(2) ? 1 : -1);
        }
    }
}

}  // namespace
