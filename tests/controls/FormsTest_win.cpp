// The wallpaper, the wallpapered panel, the skinned forms and the caption bar on real windows.
// Forms stay hidden where they can (hiding a shown form is slow without a window manager);
// painting goes into memory DCs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/NewCaption.h"
#include "controls/WPControl.h"
#include "tests/common/MemoryPicture.h"
#include "tests/common/Owned.h"
#include "toolbox/Colors.h"
#include "toolbox/WindowHelpers.h"

// Drives the wallpaper, panel, skinned form and caption bar classes with real window messages and
// compares the resulting pixels, rectangles and window state with values worked out here. The
// picture tests rest on two things: a marker colour that shows where nothing was painted, and a
// bitmap whose pixels name their own coordinates, so a painted pixel tells which source pixel it
// came from. Forms are made with New and held by TOwned, and several tests set the maximize or
// minimize style bit directly instead of asking the system for the state. Tests that change the
// shared DesktopBounds and DesktopApi globals open a TDesktopScope first, which puts both back
// when the test ends.
void PrintTo(const TRect& R, std::ostream* Os) { *Os << "(" << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ")"; }
// GoogleTest finds PrintTo through the namespaces of its arguments, so both overloads stand
// outside pixtone. Without them a failed comparison of points would print as raw bytes.
void PrintTo(const TPoint& P, std::ostream* Os) { *Os << "(" << P.X << ", " << P.Y << ")"; }

namespace pixtone {
namespace {

// Its blue part is 3 while bitmap pixels from CoordinateBitmap have blue 0x55, so a pixel that
// still holds the marker cannot be mistaken for a painted wallpaper pixel.
constexpr COLORREF kMarker = RGB(1, 2, 3);

// A 32-bit top-down DIB section selected into a memory DC, filled with the marker colour.
class TMemDC : public pixtone::test::TMemoryPicture {
public:
    // Filling at construction means a fresh DC already shows untouched areas; a test that paints
    // twice into one DC has to call Fill again in between.
    TMemDC(int W, int H) : TMemoryPicture(W, H) { Fill(kMarker); }
    operator HDC() const { return DC(); }
    void Fill(COLORREF C) {
        // The DIB keeps blue in the lowest byte while a COLORREF keeps red there, so red and blue
        // change places. RGB(1, 2, 3) is stored as 0x00010203, and Pixel gives back the original
        // COLORREF.
        for (int i = 0; i < Width() * Height(); ++i) Bits()[i] = RGB(GetBValue(C), GetGValue(C), GetRValue(C));
    }
    // As a COLORREF (red lowest).
    COLORREF Pixel(int X, int Y) const { return ColorAt(X, Y); }
    int W() const { return Width(); }
    int H() const { return Height(); }
};

// A bitmap whose every pixel names its coordinates: red = x, green = y.
TDIBmp* CoordinateBitmap(int W, int H) {
    // The caller owns the result and holds it in a unique_ptr. That pointer is declared before the
    // TWallPaper that refers to it, so the bitmap is deleted after the tiler.
    auto* B = new TDIBmp(W, H, 24, true);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            // The bytes of a 24-bit pixel run blue, green, red. Coordinates are cut to one byte,
            // so sizes must stay at 256 or below for the names to be unique; 20 x 12 is the
            // largest used here.
            uint8_t* P = B->PixelAddr24(X, Y);
            P[0] = 0x55;
            P[1] = static_cast<uint8_t>(Y);
            P[2] = static_cast<uint8_t>(X);
        }
    return B;
}

// The colour CoordinateBitmap gives pixel (X, Y), as a COLORREF, for use as the expected value.
COLORREF Source(int X, int Y) { return RGB(X, Y, 0x55); }

using pixtone::test::TOwned;

// The result is in screen coordinates, which is what the hit tests need to build their mouse
// positions.
TRect WindowRect(HWND W) {
    RECT R;
    GetWindowRect(W, &R);
    return TRect(R.left, R.top, R.right, R.bottom);
}

// ---------------------------------------------------------------------------------------------
// The tiler

// The source column of destination X in an area W wide, worked out from the description: the
// bitmap up to its right strip, the middle part repeating, the right strip once at the end.
int ExpectedSource(int X, int B, int Low, int High, int W) {
    // With B = 20, Low = 3, High = 4 and W = 55, columns 0 to 15 map to themselves. Column 16
    // starts the 13-pixel middle again at 3, column 50 gives 3 + 34 % 13 = 11, and columns 51 to
    // 54 show the right strip, 16 to 19. The same function serves rows.
    if (X < B - High) return X;
    if (X < W - High) return Low + (X - (B - High)) % (B - Low - High);
    return B - High + (X - (W - High));
}

TEST(WallPaper, PixelsComeFromTheirTiles) {
    std::unique_ptr<TDIBmp> Bmp(CoordinateBitmap(20, 12));
    TWallPaper Tiler(nullptr);
    Tiler.Bitmap = Bmp.get();
    Tiler.SetMargins(TRect(3, 2, 4, 3));
    TMemDC DC(60, 35);
    // The area is 5 columns and 4 rows smaller than the DC, so painting past its right or bottom
    // edge would overwrite marker pixels.
    Tiler.Paint(DC, 55, 31);
    for (int Y = 0; Y < DC.H(); ++Y)
        for (int X = 0; X < DC.W(); ++X) {
            const COLORREF Want = X < 55 && Y < 31 ? Source(ExpectedSource(X, 20, 3, 4, 55), ExpectedSource(Y, 12, 2, 3, 31)) : kMarker;
            ASSERT_EQ(DC.Pixel(X, Y), Want) << X << "," << Y;
        }
    // A clip box: nothing outside it changes.
    TMemDC Clipped(60, 35);
    IntersectClipRect(Clipped, 10, 5, 30, 20);
    Tiler.Paint(Clipped, 55, 31);
    for (int Y = 0; Y < 35; ++Y)
        for (int X = 0; X < 60; ++X) {
            const bool Inside = X >= 10 && X < 30 && Y >= 5 && Y < 20;
            // Inside the clip box the unclipped picture is the expected value, so clipping must
            // not shift the tiles.
            ASSERT_EQ(Clipped.Pixel(X, Y), Inside ? DC.Pixel(X, Y) : kMarker) << X << "," << Y;
        }
}

// Checks limits rather than exact tiles: nothing may land outside the 25 x 17 area, and what lands
// inside must be a real bitmap pixel. Pixels left unpainted inside the area are accepted.
TEST(WallPaper, DegenerateBitmapsStayInsideTheArea) {
    struct TCase {
        int BW, BH;
        TRect Margins;
        TPoint Offset;
    };
    // The cases are a single pixel, margins that overlap (4 + 4 in a bitmap 6 x 5), margins larger
    // than the bitmap, an offset far outside it, and negative margins. In the overlapping cases no
    // middle part is left to repeat.
    const TCase Cases[] = {
        {1, 1, TRect(), TPoint()},           {6, 5, TRect(4, 4, 4, 4), TPoint()},
        {20, 12, TRect(30, 30, 30, 30), TPoint()}, {20, 12, TRect(), TPoint(-5000, 7)},
        {20, 12, TRect(-3, -3, -3, -3), TPoint(9, 9)},
    };
    for (const TCase& C : Cases) {
        std::unique_ptr<TDIBmp> Bmp(CoordinateBitmap(C.BW, C.BH));
        TWallPaper Tiler(nullptr);
        Tiler.Bitmap = Bmp.get();
        Tiler.SetMargins(C.Margins);
        Tiler.Offset = C.Offset;
        TMemDC DC(40, 30);
        Tiler.Paint(DC, 25, 17);
        for (int Y = 0; Y < 30; ++Y)
            for (int X = 0; X < 40; ++X) {
                const COLORREF P = DC.Pixel(X, Y);
                if (X >= 25 || Y >= 17) {
                    ASSERT_EQ(P, kMarker) << X << "," << Y;
                } else if (P != kMarker) {
                    // Red and green are the source coordinates, so this fails if the tiler reads
                    // beyond the bitmap's width or height.
                    ASSERT_TRUE(GetRValue(P) < C.BW && GetGValue(P) < C.BH && GetBValue(P) == 0x55);
                }
            }
    }
    // No bitmap and no owner control: nothing is drawn (the panel tests show the owner's brush).
    TWallPaper None(nullptr);
    TMemDC DC(10, 10);
    None.Paint(DC, 10, 10);
    EXPECT_EQ(DC.Pixel(5, 5), kMarker);
}

// ---------------------------------------------------------------------------------------------
// The frame

// Pictures of colour roles: K black, L light, D dark, C base colour, . untouched.
void ExpectRoles(const TMemDC& DC, const char* const* Rows, const TShades& S, COLORREF Base) {
    // The rows end at a null pointer and each row at its terminating zero, so a picture without
    // the closing nullptr would be read past its end. EXPECT rather than ASSERT lets a failure
    // list all wrong pixels of the picture.
    for (int Y = 0; Rows[Y]; ++Y)
        for (int X = 0; Rows[Y][X]; ++X) {
            COLORREF Want = kMarker;
            switch (Rows[Y][X]) {
                case 'K': Want = 0; break;
                case 'L': Want = S.Light; break;
                case 'D': Want = S.Dark; break;
                case 'C': Want = Base; break;
            }
            EXPECT_EQ(DC.Pixel(X, Y), Want) << X << "," << Y << " role " << Rows[Y][X];
        }
}

TEST(WallPaperFrame, OutlineAndBevel) {
    const COLORREF Base = static_cast<COLORREF>(ColorToRGB(clBtnFace));  // a system colour
    TShades S;
    InitShades(S, Base, 86);
    {
        TMemDC DC(8, 7);
        // The client rectangle leaves one pixel of frame on each side, which has room for the
        // black outline alone.
        PaintWallPaperFrameTo(DC, TRect(0, 0, 8, 7), TRect(1, 1, 7, 6), nullptr, clBtnFace);
        const char* const Thin[] = {"KKKKKKKK", "K......K", "K......K", "K......K",
                                    "K......K", "K......K", "KKKKKKKK", nullptr};
        ExpectRoles(DC, Thin, S, Base);
    }
    {
        TMemDC DC(8, 7);
        // Here three pixels remain on each side: outline, bevel, then the base colour. The client
        // is 2 x 1 at (3, 3) and stays untouched. In the corners where light and dark meet, (6, 1)
        // and (1, 5), dark wins.
        PaintWallPaperFrameTo(DC, TRect(0, 0, 8, 7), TRect(3, 3, 5, 4), nullptr, clBtnFace);
        const char* const Thick[] = {"KKKKKKKK", "KLLLLLDK", "KLCCCCDK", "KLC..CDK",
                                     "KLCCCCDK", "KDDDDDDK", "KKKKKKKK", nullptr};
        ExpectRoles(DC, Thick, S, Base);
    }
}

TEST(WallPaperFrame, FromTheWallpaperWithTheClientLeftOut) {
    std::unique_ptr<TDIBmp> Bmp(CoordinateBitmap(20, 12));
    TWallPaper Tiler(nullptr);
    Tiler.Bitmap = Bmp.get();
    Tiler.SetMargins(TRect(2, 2, 2, 2));
    Tiler.Offset = TPoint(-2, -2);
    TMemDC DC(30, 20);
    // The offset of -2 would place the tiles relative to the client, but the frame is drawn from
    // the window's corner: (0, 0) shows bitmap pixel (0, 0), and the last pixel (29, 19) shows the
    // bitmap's last, (19, 11).
    PaintWallPaperFrameTo(DC, TRect(0, 0, 30, 20), TRect(2, 2, 28, 18), &Tiler, clBlack);
    EXPECT_EQ(DC.Pixel(0, 0), Source(0, 0));
    EXPECT_EQ(DC.Pixel(15, 1), Source(15, 1));
    EXPECT_EQ(DC.Pixel(29, 19), Source(19, 11));
    // Row 10 is the first row of the repeating middle: 12 - 2 = 10, so the source row is 2 + 0 % 8
    // = 2.
    EXPECT_EQ(DC.Pixel(1, 10), Source(1, ExpectedSource(10, 12, 2, 2, 20)));
    EXPECT_EQ(DC.Pixel(10, 10), kMarker);
    // The client rectangle excludes its right and bottom edges, so (27, 17) is its last pixel and
    // must be left alone.
    EXPECT_EQ(DC.Pixel(27, 17), kMarker);
    EXPECT_EQ(Tiler.Offset, TPoint(-2, -2));  // put back
}

// ---------------------------------------------------------------------------------------------
// The panel

struct TPanelFixture : ::testing::Test {
    // The panel is created with this form as owner and parent, so the form is the one object that
    // is held by TOwned.
    TOwned<TForm> Form{New<TForm>(nullptr)};
    TWPControl* Panel = nullptr;
    int Painted = 0;
    bool Throw = false;

    void SetUp() override {
        Panel = New<TWPControl>(Form.P);
        Panel->SetParent(Form.P);
        Panel->SetBounds(0, 0, 40, 30);
        // Creates the window now, without showing the form, so the tests can send messages to it
        // at once.
        Panel->HandleNeeded();
    }
    void PaintRed(TObject* Sender) {
        // Counted before the throw, so a handler that fails is still seen to have run.
        ++Painted;
        auto* P = static_cast<TWPControl*>(Sender);
        P->Canvas()->Brush()->SetColor(clRed);
        P->Canvas()->FillRect(TRect(0, 0, 5, 5));
        // Thrown after the canvas has been drawn on, when it is in full use; that is the state the
        // canvas has to be released from.
        if (Throw) throw std::runtime_error("paint failed");
    }
};

TEST_F(TPanelFixture, PaintsWallpaperOrBrushOrHandler) {
    TMemDC DC(40, 30);
    // WM_PAINT with a DC in WPARAM paints into that DC, so the hidden window needs no update
    // region of its own.
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
    EXPECT_EQ(DC.Pixel(20, 20), RGB(0, 0, 0));  // empty wallpaper: the panel's black brush

    std::unique_ptr<TDIBmp> Bmp(CoordinateBitmap(20, 12));
    Panel->SetWallPaper(Bmp.get());
    EXPECT_EQ(Panel->WallPaper()->Width(), 20);
    EXPECT_NE(Panel->WallPaper(), Bmp.get());  // a copy
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
    // No margins are set, so the whole bitmap repeats: 25 % 20 = 5 and 13 % 12 = 1.
    EXPECT_EQ(DC.Pixel(25, 13), Source(5, 1));

    // The wallpaper from the step before covers the DC; without a new fill the last check could
    // not tell a fresh background from the old one.
    DC.Fill(kMarker);
    Panel->OnPaint = TNotifyEvent(this, &TPanelFixture::PaintRed);
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
    EXPECT_EQ(Painted, 1);
    EXPECT_EQ(DC.Pixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(DC.Pixel(20, 20), kMarker);  // no wallpaper under a handler
}

TEST_F(TPanelFixture, ThrowingHandlerLeavesTheCanvasFree) {
    TMemDC DC(40, 30);
    Throw = true;
    Panel->OnPaint = TNotifyEvent(this, &TPanelFixture::PaintRed);
    EXPECT_THROW(Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0), std::runtime_error);
    // The exception must still pass through the unlock and the release of the DC. The DC belongs
    // to the caller, so a canvas that kept it would later draw into a handle that may be gone.
    EXPECT_EQ(Panel->Canvas()->LockCount(), 0);
    EXPECT_FALSE(Panel->Canvas()->HandleAllocated());
}

struct TEventLog {
    int Moves = 0;
    uint32_t ShowCmd = 0;
    void Moved(TObject*) { ++Moves; }
    void CalcBorder(TObject*, uint32_t Cmd, TRect& R) {
        ShowCmd = Cmd;
        // Shrinking the rectangle leaves less client area, which is how the form test sees that
        // the handler's change was used: 76 rows become 75.
        R.Bottom -= 1;  // one more pixel of frame at the bottom
    }
};

TEST_F(TPanelFixture, MovesAndRedrawsOnlyWhatSizingUncovers) {
    TEventLog Log;
    // Connected after SetUp has already placed the panel, so the count covers just the one move
    // below.
    Panel->OnMove = TNotifyEvent(&Log, &TEventLog::Moved);
    Panel->SetBounds(3, 4, 40, 30);
    EXPECT_EQ(Log.Moves, 1);
    // With either class style Windows would invalidate the whole client area on a size change;
    // without them only the newly uncovered part needs painting.
    EXPECT_EQ(GetClassLongA(Panel->Handle(), GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), 0u);
}

TEST_F(TPanelFixture, NonClientMessages) {
    const TRect W = WindowRect(Panel->Handle());
    // The panel is 40 x 30, so these are its first pixel, its last pixel and one inside.
    for (TPoint P : {TPoint(0, 0), TPoint(39, 29), TPoint(20, 10)})
        EXPECT_EQ(SendMessageA(Panel->Handle(), WM_NCHITTEST, 0, MAKELPARAM(W.Left + P.X, W.Top + P.Y)), HTCLIENT);
    RECT R{5, 6, 45, 36};
    // With FALSE in WPARAM, LPARAM points to a plain RECT: the window rectangle goes in and the
    // client rectangle comes out in the same place.
    SendMessageA(Panel->Handle(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&R));
    EXPECT_EQ(AsTRect(R), TRect(5, 6, 45, 36));  // zero insets: the client fills the window
    EXPECT_EQ(Panel->ClientWidth(), 40);
}

// ---------------------------------------------------------------------------------------------
// Skinned forms

// DesktopBounds and the monitor queries replaced for a test.
struct TDesktopScope {
    // The old values are taken when the scope is made, so it must be declared before the test
    // changes either global. Standing first in the test, it is also destroyed last, after the
    // forms.
    TRect OldBounds = DesktopBounds;
    TDesktopApi OldApi = DesktopApi;
    ~TDesktopScope() {
        DesktopBounds = OldBounds;
        DesktopApi = OldApi;
    }
};

// A hidden top-level form, 200 x 100 at (100, 100) with borders (4, 20, 4, 4).
TCustomWPForm* MakeForm(const TRect& Borders = TRect(4, 20, 4, 4)) {
    // The borders come before the bounds because SetBorderRect keeps the client size and grows the
    // window; the other way round the form would not end up 200 x 100. The caller owns the form.
    auto* F = New<TCustomWPForm>(nullptr);
    F->SetBorderRect(Borders);
    F->SetBounds(100, 100, 200, 100);
    return F;
}

// Defaults and the tiler exist while the components are built; OnCreate reaches the overrides.
class TBuiltForm : public TWPForm {
public:
    explicit TBuiltForm(TComponent* AOwner) : TWPForm(AOwner) { OnCreate = TNotifyEvent(this, &TBuiltForm::Created); }
    TPoint SeenGrid;
    int SeenMax = 0;
    TWPControlOptions SeenOptions = 0;
    bool SawTiler = false;

protected:
    void BuildComponents() override {
        // The values are copied during the build because Created changes the limits afterwards;
        // read after New returns, the defaults would be gone.
        SeenGrid = SizeGrid;
        SeenMax = MaxClientWidth;
        SeenOptions = Options;
        SawTiler = Tiler() != nullptr;
    }

private:
    void Created(TObject*) {
        SetBounds(100, 100, 131, 35);
        SetFrame(1, 1);
        // Must come last: it turns the client size reached by then into the limits, which the test
        // reads back as 131 wide and 35 high.
        FixSize();
    }
};

TEST(WPForm, TwoPhaseConstruction) {
    TOwned<TBuiltForm> F(New<TBuiltForm>(nullptr));
    EXPECT_EQ(F->SeenGrid, TPoint(1, 1));
    EXPECT_EQ(F->SeenMax, 30000);
    EXPECT_EQ(F->SeenOptions, wpPlainBackground);
    EXPECT_TRUE(F->SawTiler);
    EXPECT_EQ(F->Tiler()->Offset, TPoint(-1, -1));  // TWPForm's SetBorderRect ran
    EXPECT_EQ(F->Tiler()->Margins, TRect(1, 1, 1, 1));
    EXPECT_EQ(F->BorderRect(), TRect(1, 1, 1, 1));
    EXPECT_EQ(F->MinClientWidth, 131);
    EXPECT_EQ(F->MaxClientHeight, 35);
}

TEST(WPForm, ThickFrameAndOwnNonClientArea) {
    TOwned<TCustomWPForm> F(MakeForm());
    F->SetBorderStyle(TFormBorderStyle::bsNone);
    EXPECT_TRUE(GetWindowLongA(F->Handle(), GWL_STYLE) & WS_THICKFRAME);
    // The window is 200 x 100 with borders (4, 20, 4, 4), so the client is 200 - 8 = 192 by 100 -
    // 24 = 76, with no system frame taken off in spite of WS_THICKFRAME.
    EXPECT_EQ(F->ClientRect(), TRect(0, 0, 192, 76));
    EXPECT_TRUE(F->NotMaximized);
    MINMAXINFO Info{};
    SendMessageA(F->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
    // Track sizes are client limits plus borders. With no minimum client size that is 4 + 4 = 8 by
    // 20 + 4 = 24, and the default maximum of 30000 gives 30008 by 30024.
    EXPECT_EQ(TPoint(Info.ptMinTrackSize.x, Info.ptMinTrackSize.y), TPoint(8, 24));
    EXPECT_EQ(TPoint(Info.ptMaxTrackSize.x, Info.ptMaxTrackSize.y), TPoint(30008, 30024));

    TRect WR, CR;
    ASSERT_TRUE(WindowFrameRects(F->Handle(), WR, CR));
    EXPECT_EQ(WR, TRect(0, 0, 200, 100));
    EXPECT_EQ(CR, TRect(4, 20, 196, 96));

    // The event sees the show command and the rectangle after the borders, and may change it.
    TEventLog Log;
    F->OnCalcBorder = TOnCalcBorderEvent(&Log, &TEventLog::CalcBorder);
    // SWP_FRAMECHANGED makes Windows ask for the client area again although nothing moves; without
    // it the new handler would not be called here.
    SetWindowPos(F->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_EQ(Log.ShowCmd, static_cast<uint32_t>(SW_SHOWNORMAL));
    EXPECT_EQ(F->ClientRect(), TRect(0, 0, 192, 75));
}

TEST(WPForm, DesktopBoundsFromTheMonitorQueries) {
    TDesktopScope Scope;
    DesktopApi.ScreenSize = [] { return TSize(1920, 1080); };
    DesktopApi.MonitorRects = [](std::vector<TRect>& Out) { Out = {TRect(0, 0, 1920, 1080), TRect(1920, 0, 3200, 1024)}; };
    ComputeDesktopBounds();
    // The two monitors join to (0, 0, 3200, 1080). The sides come in by 32 and the bottom by 16,
    // while the top goes up by 16, to -16.
    EXPECT_EQ(DesktopBounds, TRect(32, -16, 3168, 1064));
    // This machine: the screen and every monitor, read now.
    DesktopApi = SystemDesktopApi;
    ComputeDesktopBounds();
    TRect Want(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    for (int i = 0; i < Screen->MonitorCount(); ++i) UnionRect(Want, Want, Screen->Monitors(i)->BoundsRect());
    EXPECT_EQ(DesktopBounds, TRect(Want.Left + 32, Want.Top - 16, Want.Right - 32, Want.Bottom - 16));
}

TEST(WPForm, FlickerFreeSizingLocksTheParentForOneStep) {
    TOwned<TForm> Parent(New<TForm>(nullptr));
    Parent->SetBorderStyle(TFormBorderStyle::bsNone);
    Parent->SetBounds(0, 0, 400, 300);
    TOwned<TCustomWPForm> Child(New<TCustomWPForm>(nullptr));
    Child->SetParent(Parent.P);
    Child->SetBounds(10, 10, 200, 100);
    Child->Options = wpNoFlickerSizing;
    const HWND H = Child->Handle();
    MSG M;
    // Removes messages left from setting up the child, so that the checks below see just those
    // caused by WM_SIZING.
    while (PeekMessageA(&M, H, WM_ENDSIZINGLOCK, WM_ENDSIZINGLOCK, PM_REMOVE)) {}
    RECT R{10, 10, 210, 110};  // the same size: no lock
    SendMessageA(H, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&R));
    EXPECT_FALSE(PeekMessageA(&M, H, WM_ENDSIZINGLOCK, WM_ENDSIZINGLOCK, PM_NOREMOVE));
    // The width grows from 200 to 240, so this step really changes the size and must post the
    // message that ends the lock.
    R = RECT{10, 10, 250, 110};
    SendMessageA(H, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&R));
    ASSERT_TRUE(PeekMessageA(&M, H, WM_ENDSIZINGLOCK, WM_ENDSIZINGLOCK, PM_REMOVE));
    DispatchMessageA(&M);  // ends the lock
    // Windows lets one window at a time be locked, so this call succeeds only if the form has
    // released its own lock. The next line gives the lock back.
    EXPECT_TRUE(LockWindowUpdate(Parent->Handle()));  // nothing else holds the one lock
    LockWindowUpdate(nullptr);
    Child->SetParent(nullptr);
}

TEST(WPForm, HitTestTable) {
    TOwned<TCustomWPForm> F(MakeForm());
    const TRect W = WindowRect(F->Handle());
    // X and Y count from the window's outer corner; WM_NCHITTEST wants screen coordinates.
    auto Hit = [&](int X, int Y) {
        return static_cast<int>(SendMessageA(F->Handle(), WM_NCHITTEST, 0, MAKELPARAM(W.Left + X, W.Top + Y)));
    };
    EXPECT_EQ(Hit(2, 50), HTLEFT);
    // Corner zones reach beyond the borders: row 25 lies below the 20-pixel top border and still
    // counts as the corner, as do column 12 at the bottom and row 92 on the right.
    EXPECT_EQ(Hit(2, 25), HTTOPLEFT);
    EXPECT_EQ(Hit(100, 10), HTTOP);
    EXPECT_EQ(Hit(195, 10), HTTOPRIGHT);
    EXPECT_EQ(Hit(197, 50), HTRIGHT);
    EXPECT_EQ(Hit(197, 92), HTBOTTOMRIGHT);
    EXPECT_EQ(Hit(100, 97), HTBOTTOM);
    EXPECT_EQ(Hit(12, 97), HTBOTTOMLEFT);
    EXPECT_EQ(Hit(100, 50), HTCLIENT);
    // Aligned, then maximized, then fixed: no sizing zones.
    F->SetAlign(TAlign::alClient);
    EXPECT_EQ(Hit(2, 50), HTCLIENT);
    F->SetAlign(TAlign::alNone);
    const HWND H = F->Handle();
    // Sets the style bit alone, which avoids showing the form. The SetWindowPos after it makes the
    // form look at its state again and update NotMaximized.
    SetWindowLongA(H, GWL_STYLE, GetWindowLongA(H, GWL_STYLE) | WS_MAXIMIZE);
    SetWindowPos(H, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_FALSE(F->NotMaximized);
    EXPECT_EQ(Hit(2, 50), HTCLIENT);
    SetWindowLongA(H, GWL_STYLE, GetWindowLongA(H, GWL_STYLE) & ~WS_MAXIMIZE);
    SetWindowPos(H, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_EQ(Hit(2, 50), HTLEFT);
    F->FixSize();
    EXPECT_EQ(Hit(2, 50), HTCLIENT);
    EXPECT_EQ(Hit(100, 97), HTCLIENT);
}

// The grid and the minimum apply to the client size, with the borders (8 across, 24 down) added
// back. A proposed width of 137 is a client of 129, which goes to 130 on the grid and gives 138.
TEST(WPForm, SizingSteps) {
    TOwned<TCustomWPForm> F(MakeForm());
    F->SizeGrid = TPoint(10, 10);
    F->MinClientWidth = 100;
    F->MinClientHeight = 50;
    struct TCase {
        int Edge;
        TRect Proposed, Want;  // relative to the form's corner
    };
    const TCase Cases[] = {
        {WMSZ_RIGHT, TRect(0, 0, 137, 100), TRect(0, 0, 138, 100)},
        {WMSZ_RIGHT, TRect(0, 0, 60, 100), TRect(0, 0, 108, 100)},
        {WMSZ_RIGHT, TRect(0, 0, 50, 100), TRect(0, 0, 108, 100)},
        {WMSZ_BOTTOM, TRect(0, 0, 200, 40), TRect(0, 0, 200, 24)},
        {WMSZ_BOTTOM, TRect(0, 0, 200, 60), TRect(0, 0, 200, 74)},
        // Below the minimum on the left edge: the left edge gives way, the right one stays.
        {WMSZ_LEFT, TRect(150, 0, 200, 100), TRect(92, 0, 200, 100)},
    };
    // WM_SIZING carries screen rectangles, so the table's values are moved to the form's corner
    // before sending and when comparing.
    const int L = F->Left(), T = F->Top();
    for (const TCase& C : Cases) {
        RECT R{L + C.Proposed.Left, T + C.Proposed.Top, L + C.Proposed.Right, T + C.Proposed.Bottom};
        // Too small a width goes to the minimum: clients of 52 and 42 both become 100, so 108.
        // Height can also collapse: a client of 16 goes to 0, leaving the 24 of the borders, while
        // 36 goes to the minimum of 50, so 74.
        EXPECT_TRUE(SendMessageA(F->Handle(), WM_SIZING, C.Edge, reinterpret_cast<LPARAM>(&R)));
        EXPECT_EQ(AsTRect(R), TRect(L + C.Want.Left, T + C.Want.Top, L + C.Want.Right, T + C.Want.Bottom)) << C.Edge;
    }
    F->SizeGrid = TPoint(0, 0);  // a grid of 0 steps by 1
    RECT R{L, T, L + 137, T + 100};
    SendMessageA(F->Handle(), WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&R));
    EXPECT_EQ(R.right, L + 137);
}

TEST(WPForm, ClampToDesktopAndParent) {
    TDesktopScope Scope;
    DesktopBounds = TRect(32, -16, 1888, 1064);
    TOwned<TCustomWPForm> F(MakeForm(TRect()));
    struct TCase {
        int X, Y, WantX, WantY;
    };
    for (const TCase& C : {TCase{-500, 500, -268, 500}, TCase{2000, 500, 1888, 500}, TCase{100, 1100, 100, 1064},
                           TCase{100, -50, 100, -16}}) {
        F->SetBounds(C.X, C.Y, 300, 100);
        // The limits concern different edges: at X = -500 the right edge is held at 32, so X is 32
        // - 300 = -268. At X = 2000 the left edge is held at 1888. The top is kept between -16 and
        // 1064, whatever the height.
        EXPECT_EQ(WindowRect(F->Handle()).TopLeft(), TPoint(C.WantX, C.WantY)) << C.X << "," << C.Y;
        // The form's own record must agree with the real window, or a later SetBounds would start
        // from a stale position.
        EXPECT_EQ(F->BoundsRect().TopLeft(), TPoint(C.WantX, C.WantY));
    }
    // A minimized form stays where the system puts it (the form stays minimized: Wine keeps
    // WS_MINIMIZE once set).
    const HWND H = F->Handle();
    // For a window 160 wide the clamp gives 32 - 160 = -128. The same position passes unchanged
    // once WS_MINIMIZE is set.
    WINDOWPOS WP{H, nullptr, -32000, -32000, 160, 24, SWP_NOZORDER | SWP_NOACTIVATE};
    SendMessageA(H, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&WP));
    EXPECT_EQ(TPoint(WP.x, WP.y), TPoint(-128, -16));
    WP.x = WP.y = -32000;
    SetWindowLongA(H, GWL_STYLE, GetWindowLongA(H, GWL_STYLE) | WS_MINIMIZE);
    SendMessageA(H, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&WP));
    EXPECT_EQ(TPoint(WP.x, WP.y), TPoint(-32000, -32000));

    // A child form keeps 32 pixels inside its parent's client area, unless the parent is a dock site.
    TOwned<TForm> Parent(New<TForm>(nullptr));
    Parent->SetBorderStyle(TFormBorderStyle::bsNone);
    Parent->SetBounds(0, 0, 800, 600);
    TOwned<TCustomWPForm> Child(New<TCustomWPForm>(nullptr));
    Child->SetParent(Parent.P);
    Child->HandleNeeded();
    for (const TCase& C : {TCase{-500, -500, -268, -16}, TCase{1000, 1000, 768, 584}}) {
        Child->SetBounds(C.X, C.Y, 300, 100);
        // The parent's client is 800 x 600, so the far limits are 800 - 32 = 768 and 600 - 16 =
        // 584.
        EXPECT_EQ(Child->BoundsRect().TopLeft(), TPoint(C.WantX, C.WantY)) << C.X << "," << C.Y;
    }
    Parent->SetDockSite(true);
    Child->SetBounds(2000, 500, 300, 100);
    // With a dock site as parent the desktop bounds apply instead: 2000 becomes 1888, not 768.
    EXPECT_EQ(Child->BoundsRect().TopLeft(), TPoint(1888, 500));
    Child->SetParent(nullptr);
}

TEST(WPForm, MaximizeFitsTheClientToTheWorkArea) {
    TDesktopScope Scope;
    auto Maximized = [](TCustomWPForm* F) {
        const HWND H = F->Handle();
        SetWindowLongA(H, GWL_STYLE, GetWindowLongA(H, GWL_STYLE) | WS_MAXIMIZE);
        // The position and size asked for are overridden by the form while the maximize bit is
        // set, so their values don't matter. The bit is cleared afterwards so the helper can be
        // called again.
        SetWindowPos(H, nullptr, 10, 10, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        const TRect R = WindowRect(H);
        SetWindowLongA(H, GWL_STYLE, GetWindowLongA(H, GWL_STYLE) & ~WS_MAXIMIZE);
        return R;
    };
    DesktopApi.NearestMonitorRect = [](HWND) { return TRect(0, 0, 1920, 1080); };
    DesktopApi.WorkArea = [](TRect& R) {
        R = TRect(0, 0, 1920, 1040);
        return true;
    };
    TOwned<TCustomWPForm> F(MakeForm());
    // The client fills the work area of 1920 x 1040 and the borders hang outside it: the window
    // starts at (-4, -20) and measures 1928 x 1064.
    EXPECT_EQ(Maximized(F.P), TRect(-4, -20, -4 + 1928, -20 + 1064));

    // This machine's own monitor and work area, read now.
    DesktopApi = SystemDesktopApi;
    MONITORINFO Info{};
    // GetMonitorInfo fails unless the size of the structure is filled in first.
    Info.cbSize = sizeof Info;
    GetMonitorInfoA(MonitorFromWindow(F->Handle(), MONITOR_DEFAULTTONEAREST), &Info);
    RECT Work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &Work, 0));
    TRect Area;
    IntersectRect(Area, AsTRect(Info.rcMonitor), AsTRect(Work));
    EXPECT_EQ(Maximized(F.P), TRect(Area.Left - 4, Area.Top - 20, Area.Right + 4, Area.Bottom + 4));
}

TEST(WPForm, MaximizeToggleLeavesTheParentWhole) {
    TOwned<TForm> Parent(New<TForm>(nullptr));
    Parent->SetBounds(0, 0, 400, 300);
    TOwned<TCustomWPForm> Child(New<TCustomWPForm>(nullptr));
    Child->SetParent(Parent.P);
    Child->HandleNeeded();
    const bool Animate = GetMinAnimate();
    for (bool V : {true, false}) {
        Child->SetMaximized(V);
        EXPECT_EQ(Child->Maximized(), V);
        HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn copies into a region that must already exist, and returns ERROR when the
        // window has none. The test owns its region and deletes it on each pass.
        EXPECT_EQ(GetWindowRgn(Parent->Handle(), Rgn), ERROR) << "the parent keeps no region";
        DeleteObject(Rgn);
        // The minimize animation is a system-wide setting, so a toggle that left it changed would
        // affect other programs.
        EXPECT_EQ(GetMinAnimate(), Animate);
    }
    Child->SetParent(nullptr);
}

TEST(WPForm, NewBordersKeepClientAndCentre) {
    TOwned<TCustomWPForm> F(MakeForm(TRect()));
    EXPECT_EQ(F->ClientRect(), TRect(0, 0, 200, 100));
    F->SetBorderRect(TRect(4, 20, 4, 4));
    // The client stays 200 x 100, so the window becomes 208 x 124. Its centre stays at (200, 150),
    // which puts the corner at 200 - 104 = 96 and 150 - 62 = 88.
    EXPECT_EQ(F->BoundsRect(), TRect(96, 88, 304, 212));
    EXPECT_EQ(F->ClientRect(), TRect(0, 0, 200, 100));
}

TEST(WPForm, CollapseAndRestore) {
    TOwned<TCustomWPForm> F(MakeForm());
    F->SetClientBounds(100, 100, 129, 33);
    // Gives the form a minimum client size of 129 x 33, which the restore below depends on.
    F->FixSize();
    F->SetCaptionized(true);
    EXPECT_EQ(F->ClientRect(), TRect(0, 0, 0, 0));
    EXPECT_TRUE(F->Captionized());
    F->SetCaptionized(false);
    EXPECT_EQ(F->ClientRect(), TRect(0, 0, 129, 33));
    EXPECT_FALSE(F->Captionized());

    // Without a minimum client size the collapse cannot be undone (kept as designed).
    TOwned<TCustomWPForm> G(MakeForm());
    G->SetCaptionized(true);
    EXPECT_EQ(G->ClientRect(), TRect(0, 0, 0, 0));
    EXPECT_FALSE(G->Captionized());
    EXPECT_EQ(G->RestoreClientSize, TPoint(0, 0));
    G->SetCaptionized(false);
    EXPECT_EQ(G->ClientRect(), TRect(0, 0, 0, 0));
}

struct TPaintCounter {
    int Count = 0;
    void Paint(TObject*) { ++Count; }
};

TEST(WPForm, ClientPaint) {
    TOwned<TWPForm> F(New<TWPForm>(nullptr));
    F->SetBounds(100, 100, 60, 40);
    // The two numbers do different things: the first appears below as tiler margins of 2, the
    // second as a border of 3, so client pixel (0, 0) shows bitmap pixel (3, 3).
    F->SetFrame(2, 3);
    F->SetColor(clRed);
    TPaintCounter Counter;
    F->OnPaint = TNotifyEvent(&Counter, &TPaintCounter::Paint);
    {
        // An empty clip region: neither background nor handler.
        TMemDC DC(60, 40);
        HRGN Empty = CreateRectRgn(0, 0, 0, 0);
        SelectClipRgn(DC, Empty);
        // SelectClipRgn works with a copy, so the region can be deleted at once.
        DeleteObject(Empty);
        F->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
        EXPECT_EQ(Counter.Count, 0);
        EXPECT_EQ(DC.Pixel(10, 10), kMarker);
    }
    {
        TMemDC DC(60, 40);
        F->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
        EXPECT_EQ(Counter.Count, 1);
        EXPECT_EQ(DC.Pixel(10, 10), RGB(255, 0, 0));  // plain background in Color
    }
    {
        // The wallpaper lines up with the window's outer corner.
        std::unique_ptr<TDIBmp> Bmp(CoordinateBitmap(20, 12));
        // Clears the default wpPlainBackground, under which the paint before this filled the
        // client with Color.
        F->Options = 0;
        F->SetBmp(Bmp.get());
        TMemDC DC(60, 40);
        F->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
        EXPECT_EQ(DC.Pixel(0, 0), Source(3, 3));
        EXPECT_EQ(F->Tiler()->Margins, TRect(2, 2, 2, 2));  // put back after the paint
        // The form outlives this block, so the bitmap is taken away from it before the unique_ptr
        // deletes it.
        F->SetBmp(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// The caption bar

class TBarForm : public TWPForm {
public:
    explicit TBarForm(TComponent* AOwner) : TWPForm(AOwner) {}
    TNewCaption* Bar = nullptr;
    int DblClicks = 0;
    void CountDblClick(TObject*) { ++DblClicks; }

protected:
    void BuildComponents() override {
        SetBorderStyle(TFormBorderStyle::bsNone);
        // Set before the bar exists, so the bar has to get its text from the form; the test
        // expects "Rename" in it.
        SetCaption("Rename");
        Bar = New<TNewCaption>(this);
        Bar->SetParent(this);
        Bar->OnDblClick = TNotifyEvent(this, &TBarForm::CountDblClick);
    }
};

// What reaches the default handling of WM_NCACTIVATE.
class TActivationSpy : public TBarForm {
public:
    explicit TActivationSpy(TComponent* AOwner) : TBarForm(AOwner) {}
    std::vector<LPARAM> Defaults;
    void DefaultHandler(TMessage& Message) override {
        // Records LParam as it arrives at the default handling, after the form has had its turn,
        // and then passes the message on unchanged.
        if (Message.Msg == WM_NCACTIVATE) Defaults.push_back(Message.LParam);
        TBarForm::DefaultHandler(Message);
    }
};

TEST(NewCaption, ActivationRepaintsNoSystemFrame) {
    TOwned<TActivationSpy> F(New<TActivationSpy>(nullptr));
    SendMessageA(F->Handle(), WM_NCACTIVATE, TRUE, 0);
    SendMessageA(F->Handle(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(F->Defaults, (std::vector<LPARAM>{-1, -1}));  // -1: the default paints nothing
}

TEST(NewCaption, JoinsItsFormWithoutMakingItsWindow) {
    TOwned<TBarForm> F(New<TBarForm>(nullptr));
    EXPECT_FALSE(F->HandleAllocated());  // built without touching the form's window
    EXPECT_EQ(F->CaptionBar, F->Bar);
    EXPECT_EQ(F->Bar->Caption(), "Rename");
    EXPECT_EQ(F->Bar->Height(), 20);
    EXPECT_EQ(F->Bar->Align(), TAlign::alTop);
    EXPECT_EQ(F->Bar->Color(), clInactiveCaption);
    // While the bar is there the frame takes its colour from clActiveCaption even though the bar
    // shows the inactive one; after the bar is freed it falls back to the form's own Color.
    EXPECT_EQ(FrameBaseColor(F.P), clActiveCaption);

    F->Bar->SetActiveColor(clLime);
    SendMessageA(F->Handle(), WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(F->Bar->Color(), clLime);
    EXPECT_EQ(F->Bar->Font()->Color(), clCaptionText);
    SendMessageA(F->Handle(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(F->Bar->Color(), clInactiveCaption);
    EXPECT_EQ(F->Bar->Font()->Color(), clInactiveCaptionText);

    F->Bar->Free();
    // The form must forget a freed bar, otherwise CaptionBar would point to deleted memory.
    EXPECT_EQ(F->CaptionBar, nullptr);
    EXPECT_EQ(FrameBaseColor(F.P), F->Color());

    // An owner that is not a form: no form steps.
    TOwned<TNewCaption> Lone(New<TNewCaption>(nullptr));
    EXPECT_EQ(Lone->Color(), clInactiveCaption);
}

TEST(NewCaption, DragTable) {
    TOwned<TBarForm> F(New<TBarForm>(nullptr));
    F->SetBounds(100, 100, 200, 80);
    const HWND Bar = F->Bar->Handle();
    // Presses and releases happen at (10, 5) in the bar, the point from which the drag distances
    // below are measured.
    auto Press = [&](UINT Msg, WPARAM Keys) { SendMessageA(Bar, Msg, Keys, MAKELPARAM(10, 5)); };
    auto Move = [&](WPARAM Keys, int X, int Y) { SendMessageA(Bar, WM_MOUSEMOVE, Keys, MAKELPARAM(X, Y)); };
    struct TStep {
        int X, Y;
        TPoint Want;
    };
    Press(WM_LBUTTONDOWN, MK_LBUTTON);
    ASSERT_EQ(GetCapture(), Bar);
    // Movements of 1 and 2 pixels are ignored; 3 pixels start the drag and move the form to 103.
    // Mouse positions are relative to the bar, which has moved along, so (14, 6) again means the
    // full distance from the press: 103 + 4 = 107 and 100 + 1 = 101.
    for (const TStep& S : {TStep{11, 5, {100, 100}}, TStep{12, 5, {100, 100}}, TStep{13, 5, {103, 100}},
                           TStep{14, 6, {107, 101}}}) {
        Move(MK_LBUTTON, S.X, S.Y);
        EXPECT_EQ(F->BoundsRect().TopLeft(), S.Want) << S.X << "," << S.Y;
    }
    Press(WM_LBUTTONUP, 0);

    auto Dragged = [&](WPARAM Down, UINT DownMsg) {
        const TPoint Before = F->BoundsRect().TopLeft();
        Press(DownMsg, Down);
        // Moves up to 5 pixels from the press, well past the point where a drag starts, so a form
        // that stays put was really refused the drag.
        for (int X = 11; X < 16; ++X) Move(Down, X, 5);
        Press(DownMsg == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, 0);
        return F->BoundsRect().TopLeft() != Before;
    };
    EXPECT_TRUE(Dragged(MK_LBUTTON, WM_LBUTTONDOWN));
    EXPECT_FALSE(Dragged(MK_RBUTTON, WM_RBUTTONDOWN));  // arms, but the left button is not held
    F->Bar->EasyMove = false;
    EXPECT_FALSE(Dragged(MK_LBUTTON, WM_LBUTTONDOWN));
    F->Bar->EasyMove = true;
    const HWND H = F->Handle();
    SetWindowLongA(H, GWL_STYLE, GetWindowLongA(H, GWL_STYLE) | WS_MAXIMIZE);
    EXPECT_FALSE(Dragged(MK_LBUTTON, WM_LBUTTONDOWN));
    SetWindowLongA(H, GWL_STYLE, (GetWindowLongA(H, GWL_STYLE) & ~WS_MAXIMIZE) | WS_MINIMIZE);  // stays minimized
    EXPECT_FALSE(Dragged(MK_LBUTTON, WM_LBUTTONDOWN));
}

TEST(NewCaption, DoubleClickTogglesMaximized) {
    TOwned<TBarForm> F(New<TBarForm>(nullptr));
    F->SetBounds(100, 100, 200, 80);
    HWND HeldAfterDblClick = nullptr;  // the capture between the double-click and the release
    auto DblClick = [&] {
        const HWND Bar = F->Bar->Handle();  // a new window after the form's is made again
        SendMessageA(Bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 5));
        HeldAfterDblClick = GetCapture();
        // The handle is fetched again because the double-click may have replaced the bar's window.
        SendMessageA(F->Bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    };
    DblClick();
    EXPECT_TRUE(F->Maximized());
    EXPECT_EQ(HeldAfterDblClick, nullptr);  // a toggle lets the mouse go at once
    EXPECT_EQ(GetCapture(), nullptr);
    DblClick();
    EXPECT_FALSE(F->Maximized());
    EXPECT_EQ(HeldAfterDblClick, nullptr);
    EXPECT_EQ(F->DblClicks, 2);
    // Leaves out the maximize icon, so a double-click no longer toggles the form, though
    // OnDblClick is still called and the count reaches 3.
    F->SetBorderIcons(biSystemMenu);
    DblClick();
    EXPECT_FALSE(F->Maximized());
    EXPECT_EQ(HeldAfterDblClick, F->Bar->Handle());  // no toggle: the press holds it until the release
    EXPECT_EQ(F->DblClicks, 3);
}

// The bar painted into a memory DC: text only inside (TextLeft, 0)-(Width - TextRightGap, Height).
TEST(NewCaption, TextStaysInsideItsArea) {
    TOwned<TBarForm> F(New<TBarForm>(nullptr));
    TNewCaption* Bar = F->Bar;
    // Takes the bar out of the form's alignment, so it keeps the 129 x 16 set next.
    Bar->SetAlign(TAlign::alNone);
    Bar->SetBounds(0, 0, 129, 16);
    Bar->SetTextLeft(4);
    // With black text on white, a pixel inside the bar that is not pure white belongs to the text,
    // whatever the font smoothing makes of it.
    Bar->SetActiveColor(clWhite);
    Bar->SetTextActiveColor(clBlack);
    Bar->SetActive(true);
    Bar->SetCaption("A caption that is much too long for a bar of this width");
    HDC Screen = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Screen, Bar->Font()->Handle());
    RECT Ext{0, 0, 1000, 100};
    // DT_CALCRECT draws nothing and just sets the rectangle to the text's size. The bar's font has
    // to be selected for this, and the old object goes back before the DC is released.
    DrawTextA(Screen, "Ag", -1, &Ext, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(Screen, Old);
    ReleaseDC(nullptr, Screen);
    // The line is centred in the 16 rows: a height of 13 would give 3 / 2 = 1, so rows 1 to 13.
    const int Top = (16 - Ext.bottom) / 2;
    for (int Gap : {0, 40}) {
        Bar->TextRightGap = Gap;
        TMemDC DC(140, 20);
        IntersectClipRect(DC, 0, 0, 129, 16);  // the bar's window
        Bar->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
        int RightMost = -1;
        for (int Y = 0; Y < 20; ++Y)
            for (int X = 0; X < 140; ++X) {
                const COLORREF P = DC.Pixel(X, Y);
                if (X >= 129 || Y >= 16) {
                    ASSERT_EQ(P, kMarker) << X << "," << Y;
                } else if (P != RGB(255, 255, 255)) {
                    ASSERT_GE(X, 4) << Gap;
                    ASSERT_LT(X, 129 - Gap) << Gap;
                    ASSERT_GE(Y, Top) << Gap;
                    ASSERT_LT(Y, Top + Ext.bottom) << Gap;
                    RightMost = std::max(RightMost, X);
                }
            }
        // With a gap of 40 the last text column must lie between 77 and 88, with no gap between
        // 117 and 128. This catches text cut much too short, which the limits above would let
        // through.
        EXPECT_GE(RightMost, 129 - Gap - 12) << "the ellipsis ends near the right edge";
    }

    // Owner-drawn: only the handler paints.
    TPaintCounter Counter;
    Bar->Style = TNewCaptionStyle::CS_OwnerDraw;
    Bar->OnPaint = TNotifyEvent(&Counter, &TPaintCounter::Paint);
    TMemDC DC(140, 20);
    Bar->Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(DC)), 0);
    EXPECT_EQ(Counter.Count, 1);
    // The pixel lies inside the bar, so the marker shows that not even the background was filled.
    EXPECT_EQ(DC.Pixel(50, 8), kMarker);
}

// A shown form: a caption change invalidates only the text area. (Hidden windows keep no
// update region; this form stays shown until the end.)
TEST(NewCaption, CaptionChangeUpdatesTheTextArea) {
    TOwned<TBarForm> F(New<TBarForm>(nullptr));
    F->SetBounds(50, 50, 200, 80);
    F->Show();
    const HWND Bar = F->Bar->Handle();
    F->Bar->TextRightGap = 30;
    UpdateWindow(F->Handle());
    // Clears what is left to paint in the bar, so that the update rectangle read below comes from
    // the caption change.
    ValidateRect(Bar, nullptr);
    F->Bar->SetCaption("Another name");
    RECT U{};
    ASSERT_TRUE(GetUpdateRect(Bar, &U, FALSE));
    // The text area runs from 20 to 200 - 30 = 170 over the full height of 20; the gap on the
    // right is not invalidated.
    EXPECT_EQ(AsTRect(U), TRect(20, 0, 170, 20));
}

}  // namespace
}  // namespace pixtone
