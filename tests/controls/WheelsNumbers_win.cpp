// Number and digit wheels on a synthetic digit strip of flat-coloured cells, the paint box,
// and the bordered control's non-client border on a shown window.
#include "controls/CommonQuickControlsWheels.h"
#include "tests/controls/WheelsFixture.h"
#include "toolbox/Numeric.h"

namespace wheelstest {
namespace {

using namespace pixtone;

// Cell i's colour (0x00BBGGRR).
COLORREF CellColor(int I) { return RGB(10 + 20 * I, 200 - 12 * I, 40 + 15 * I); }

// A strip of Cells cells of 7 x 11 pixels, each one flat colour.
void FillStrip(TDIBmp& Strip, int Cells) {
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 7 * Cells; ++x) {
            uint8_t* p = Strip.PixelAddr24(x, y);
            const COLORREF c = CellColor(x / 7);
            // Pixels are stored blue, green, red. Column 22 lies in cell 3 (22 / 7), whose colour
            // RGB(70, 164, 85) becomes the bytes 85, 164, 70.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
}

// Expected pressed colour: the channels times 1.1, rounded and capped at 255, so cell 3's (70,
// 164, 85) becomes (77, 180, 94). The widened float lies just above 1.1, which puts 85 slightly
// past 93.5 instead of exactly on it.
COLORREF Brighter(COLORREF C) {
    auto ch = [](int V) { return std::min(255, RoundInt(V * double(1.1f))); };
    return RGB(ch(GetRValue(C)), ch(GetGValue(C)), ch(GetBValue(C)));
}

// Drops the top byte, so that a shade can equal the 0x00BBGGRR value that reading a pixel returns.
COLORREF AsRef(TColorValue C) { return C & 0xFFFFFF; }

class DigiWheelTest : public WheelsFixture {
protected:
    // The editor's wheel: 25 x 16, no border, an 84 x 11 strip of twelve 7-pixel cells, ILCount 11.
    TDigiWheel* EditorWheel(int Cells = 12) {
        auto* list = new TDIBmpList(Form);
        TDIBmp strip(7 * Cells, 11, 24, true);
        FillStrip(strip, Cells);
        strip.SetILCount(11);
        list->SetGlyph(&strip);
        auto* w = Add<TDigiWheel>(20, 20, 25, 16);
        w->SetOptions(wwAutoSize | wwIncMode);
        // The range has to reach below zero, as the tests set -1, the null value, and -4, a real
        // negative number.
        w->SetMin(-5);
        w->SetMax(999);
        w->SetBmpList(list);
        List = list;
        return w;
    }
    TDIBmpList* List = nullptr;
};

TEST_F(DigiWheelTest, FrameRingAndDigitCells) {
    TDigiWheel* w = EditorWheel();
    // The pixels expected below hold for a strip 11 high: in a 25 x 16 face its digits start at
    // (2, 3) and cover x 2..22 and y 3..13.
    ASSERT_EQ(List->DefaultHeight(), 11);
    w->SetValue(23);
    TMemPicture pic(25, 16);
    PaintControlInto(w, pic.DC());
    TShades s;
    InitShades(s, TColorValue(CellColor(0)), 86);
    const COLORREF dark = AsRef(s.Dark);
    // The second frame starts at (1, 1) but shares its right and bottom edges with the first, so
    // the dark line is two pixels thick on the left and top and one pixel thick on the right and
    // bottom.
    for (TPoint p : {TPoint(0, 0), TPoint(24, 0), TPoint(0, 15), TPoint(24, 15), TPoint(1, 1), TPoint(1, 14)})
        EXPECT_EQ(pic.Pixel(p.X, p.Y), dark) << p.X << "," << p.Y;
    for (TPoint p : {TPoint(2, 2), TPoint(23, 2), TPoint(2, 14), TPoint(23, 14)})
        EXPECT_EQ(pic.Pixel(p.X, p.Y), CellColor(0)) << "ring " << p.X << "," << p.Y;
    // Three places from (2, 3): blank, "2" (cell 3), "3" (cell 4).
    EXPECT_EQ(pic.Pixel(5, 8), CellColor(0));
    // The places are 7 wide: 2..8, 9..15 and 16..22. Digit d uses cell d + 1, as cell 0 is the
    // blank. Probing a cell's top left and bottom right pixels catches a shift by one pixel in
    // either direction.
    EXPECT_EQ(pic.Pixel(9, 3), CellColor(3));
    EXPECT_EQ(pic.Pixel(15, 13), CellColor(3));
    EXPECT_EQ(pic.Pixel(16, 3), CellColor(4));
    EXPECT_EQ(pic.Pixel(22, 13), CellColor(4));
    EXPECT_EQ(AsRef(w->Shades.Color), CellColor(0)) << "the face's shades follow the strip";

    w->SetValue(-1);  // the null value
    // The picture is painted over without clearing, so the new face has to cover the old digits.
    // 5, 12 and 19 are the middles of the three places.
    PaintControlInto(w, pic.DC());
    for (int x : {5, 12, 19}) EXPECT_EQ(pic.Pixel(x, 8), CellColor(11)) << x;
    w->SetValue(-4);
    PaintControlInto(w, pic.DC());
    EXPECT_EQ(pic.Pixel(5, 8), CellColor(11)) << "minus in the leftmost place";
    EXPECT_EQ(pic.Pixel(19, 8), CellColor(5));
}

TEST_F(DigiWheelTest, PressedLookIsTenPercentBrighterUnlessNoPress) {
    TDigiWheel* w = EditorWheel();
    w->SetValue(23);
    TMemPicture normal(25, 16), pressed(25, 16);
    PaintControlInto(w, normal.DC());
    w->SetPressed(true);
    ASSERT_TRUE(w->Pressed());
    PaintControlInto(w, pressed.DC());
    // One point each on the frame, the ring and the two digits. The unpressed picture supplies the
    // base colours, so the brightening has to reach the frame too.
    for (TPoint p : {TPoint(0, 0), TPoint(2, 2), TPoint(12, 8), TPoint(19, 8)})
        EXPECT_EQ(pressed.Pixel(p.X, p.Y), Brighter(normal.Pixel(p.X, p.Y))) << p.X << "," << p.Y;
    w->SetPressed(false);
    w->SetOptions(wwAutoSize | wwIncMode | wwNoPress);
    w->SetPressed(true);
    EXPECT_FALSE(w->Pressed());
    // A strip as high as the control: no frame, and the pressed look is the same.
    w->SetOptions(wwAutoSize);
    // 21 x 11 is exactly three 7-pixel cells by the strip's height, which leaves no room for a
    // frame. The digits start at (0, 0), and (10, 5) falls in the second place, the 2 of 23.
    w->SetBounds(20, 20, 21, 11);
    w->SetPressed(true);
    TMemPicture bare(21, 11), barePressed(21, 11);
    PaintControlInto(w, barePressed.DC());
    w->SetPressed(false);
    PaintControlInto(w, bare.DC());
    EXPECT_EQ(bare.Pixel(10, 5), barePressed.Pixel(10, 5));
    EXPECT_EQ(bare.Pixel(10, 5), CellColor(3));
}

TEST_F(DigiWheelTest, ShortMissingOrDestroyedStripsStillPaint) {
    TDigiWheel* w = EditorWheel(11);  // no cell 11
    w->SetValue(-1);
    TMemPicture pic(25, 16);
    PaintControlInto(w, pic.DC());
    for (int x : {5, 12, 19}) EXPECT_EQ(pic.Pixel(x, 8), CellColor(0)) << "a lacking cell shows blank";
    // The strip is freed while the wheel still refers to it. The wheel has to drop the reference
    // by itself, or the next paint would use a dead object.
    List->Free();
    EXPECT_EQ(w->BmpList(), nullptr);
    PaintControlInto(w, pic.DC());  // text now
    w->SetBmpList(new TDIBmpList(Form));  // an empty strip: text too
    PaintControlInto(w, pic.DC());
    // At 7 pixels a place this is 700000 pixels of digits on a face 25 wide. No pixel is checked;
    // the paint has to return.
    w->NumDigits = 100000;  // places far beyond the control
    auto* l = new TDIBmpList(Form);
    TDIBmp strip(84, 11, 24, true);
    FillStrip(strip, 12);
    strip.SetILCount(11);
    l->SetGlyph(&strip);
    w->SetBmpList(l);
    PaintControlInto(w, pic.DC());
}

TEST_F(DigiWheelTest, RepeatIntervalsCursorAndIncModeAfterLoading) {
    auto* w = Add<TDigiWheel>(20, 20, 25, 16);
    EXPECT_EQ(w->Options(), wwBorder);
    EXPECT_EQ(w->Cursor(), crSizeNS);
    EXPECT_EQ(w->NumDigits, 3);
    EXPECT_EQ(w->NullValue, -1);
    // Called by hand, as no form file loads this wheel. It swaps the cursor and adds wwIncMode,
    // which the constructor leaves out.
    w->Loaded();
    EXPECT_EQ(w->Cursor(), crSelUpDown);
    EXPECT_TRUE(w->Options() & wwIncMode);
    EXPECT_EQ(w->GetRepeatInterval(true), 250);
    EXPECT_EQ(w->GetRepeatInterval(false), 50);
}

TEST_F(DigiWheelTest, NumberWheelFrameComesFromTheParentColour) {
    auto* w = Add<TDigiWheel>(20, 20, 40, 20);  // no strip: the number wheel's text face
    w->SetValue(7);
    TMemPicture pic(40, 20);
    PaintControlInto(w, pic.DC());
    TShades parent;
    InitShades(parent, TColorValue(ColorToRGB(clSilver)), 86);
    EXPECT_EQ(pic.Pixel(0, 0), AsRef(parent.Light));
    EXPECT_EQ(pic.Pixel(1, 1), RGB(0, 0, 0)) << "bsDouble's inner black ring";
    // The light top edge and the dark right edge meet in this corner, and the dark one wins.
    EXPECT_EQ(pic.Pixel(39, 0), AsRef(parent.Dark));
}

TEST_F(DigiWheelTest, ColourChangesFixSystemColoursAndRebuildTheShades) {
    auto* w = Add<TDigiWheel>(20, 20, 40, 20);
    w->SetColor(clBtnFace);
    EXPECT_EQ(w->Color(), ColorToRGB(clBtnFace));
    TShades s;
    InitShades(s, TColorValue(ColorToRGB(clBtnFace)), 86);
    EXPECT_EQ(w->Shades.Color, s.Color);
    EXPECT_EQ(w->Shades.Dark, s.Dark);
}

TEST_F(DigiWheelTest, PaintBoxOnlyFiresOnPaint) {
    auto* box = new TQuickPaintBox(Form);
    EXPECT_EQ(box->Width(), 64);
    EXPECT_EQ(box->Height(), 64);
    box->SetParent(Panel);
    TMemPicture pic(64, 64, RGB(1, 2, 3));
    PaintControlInto(box, pic.DC());
    EXPECT_EQ(pic.Pixel(30, 30), RGB(1, 2, 3)) << "nothing drawn without OnPaint";
    box->OnPaint = TNotifyEvent(&Log, &TEventLog::Change);
    PaintControlInto(box, pic.DC());
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change"}));
}

// ---------------------------------------------------------------------------------------
// The bordered control paints in its non-client area, so it needs a window on screen. One form
// stays shown for the whole suite (hiding costs seconds under Wine).

class BorderedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Shown = New<TForm>(nullptr);
        Shown->SetBounds(0, 0, 300, 200);
        Shown->SetColor(clSilver);
        Shown->Show();
    }
    static void TearDownTestSuite() { FreeAndNil(Shown); }
    // Frees what the test left behind. A test that frees Control itself must clear the pointer or
    // call Make again, or the control would be freed twice.
    void TearDown() override {
        if (Control) Control->Free();
    }
    // The parent comes before HandleNeeded, since a child window is created inside its parent's
    // window. UpdateWindow then delivers the pending paint, as no message loop runs before the
    // pixels are read.
    TQuickBorderedControl* Make(TQuickBorderStyle Style) {
        Control = new TQuickBorderedControl(nullptr);
        Control->SetBounds(20, 20, 100, 50);
        Control->SetParent(Shown);
        Control->SetBorderStyle(Style);
        Control->HandleNeeded();
        UpdateWindow(Control->Handle());
        return Control;
    }
    // A window DC includes the non-client area and has its origin at the window's corner, so (0,
    // 0) is a border pixel; a client DC would start inside the border.
    COLORREF WindowPixel(int X, int Y) {
        HDC dc = GetWindowDC(Control->Handle());
        const COLORREF c = GetPixel(dc, X, Y);
        ReleaseDC(Control->Handle(), dc);
        return c;
    }
    static TForm* Shown;
    TQuickBorderedControl* Control = nullptr;
};
TForm* BorderedTest::Shown = nullptr;

TEST_F(BorderedTest, ClientAreaIsSmallerByTheBorderAndAllOfItIsClient) {
    const struct {
        TQuickBorderStyle Style;
        int Width;
    } rows[] = {{TQuickBorderStyle::bsNone, 0}, {TQuickBorderStyle::bsBlack, 1}, {TQuickBorderStyle::bsDouble, 2},
                {TQuickBorderStyle::bsFlatDouble, 2}};
    for (auto r : rows) {
        Make(r.Style);
        EXPECT_EQ(Control->GetQuickBorderWidth(), r.Width);
        RECT c;
        GetClientRect(Control->Handle(), &c);
        EXPECT_EQ(c.right, 100 - 2 * r.Width);
        EXPECT_EQ(c.bottom, 50 - 2 * r.Width);
        // WM_NCHITTEST takes screen coordinates. The form's client origin plus (20, 20) is the
        // control's own top left corner, which is a border pixel for the styles that have a
        // border.
        POINT corner{0, 0};
        ClientToScreen(Shown->Handle(), &corner);
        EXPECT_EQ(SendMessageA(Control->Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.x + 20, corner.y + 20)), HTCLIENT);
        Control->Free();
        Control = nullptr;
    }
}

TEST_F(BorderedTest, BorderFollowsTheParentColourAndBsNonePaintsNothing) {
    Make(TQuickBorderStyle::bsSingle);
    TShades silver;
    InitShades(silver, TColorValue(ColorToRGB(clSilver)), 86);
    EXPECT_EQ(AsRef(Control->Shades.Light), AsRef(silver.Light));
    EXPECT_EQ(WindowPixel(0, 0), AsRef(silver.Light));
    EXPECT_EQ(WindowPixel(99, 0), AsRef(silver.Dark));
    // No messages are pumped between the colour change and the pixel read, so the setter itself
    // has to bring the border up to date.
    Shown->SetColor(clTeal);  // the parent's colour, whatever the control's own
    TShades teal;
    InitShades(teal, TColorValue(ColorToRGB(clTeal)), 86);
    EXPECT_EQ(WindowPixel(0, 0), AsRef(teal.Light)) << "the border repaints at once";
    Control->SetBevelDepth(129);
    TShades deep;
    InitShades(deep, TColorValue(ColorToRGB(clTeal)), 129);
    EXPECT_EQ(WindowPixel(0, 0), AsRef(deep.Light));
    // The form is shared by the suite, so it gets back the colour that SetUpTestSuite gave it.
    Shown->SetColor(clSilver);
    Control->Free();

    Make(TQuickBorderStyle::bsNone);
    HDC dc = GetWindowDC(Control->Handle());
    SetPixel(dc, 0, 0, RGB(1, 2, 3));
    ReleaseDC(Control->Handle(), dc);
    // The 1 stands for the whole window frame as the area to redraw; the marker pixel set above
    // has to survive it.
    SendMessageA(Control->Handle(), WM_NCPAINT, 1, 0);
    EXPECT_EQ(WindowPixel(0, 0), RGB(1, 2, 3));
}

}  // namespace
}  // namespace wheelstest
