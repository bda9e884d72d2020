// The painting bases on memory DCs: child painting, buffered paints over the parent's background,
// background capture for faces, immediate redraws, the client area, enter and leave, and drops
// from the shell.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "bitmap/DIBmp.h"
#include "controls/QuickControls.h"
#include "platform/vcl/Forms.h"
#include "tests/common/MemoryPicture.h"

namespace {

using namespace pixtone;

// A 32-bit top-down DIB section in a memory DC, read back pixel by pixel.
class TPixels : public pixtone::test::TMemoryPicture {
public:
    TPixels(int W, int H, COLORREF Fill) : TMemoryPicture(W, H) {
        RECT R = {0, 0, W, H};
        HBRUSH B = CreateSolidBrush(Fill);
        FillRect(DC(), &R, B);
        DeleteObject(B);
    }
    COLORREF At(int X, int Y) const { return ColorAt(X, Y); }
    // One character per pixel by colour role; '?' for a colour not in the table.
    std::vector<std::string> Map(const std::vector<std::pair<char, COLORREF>>& Roles) const {
        std::vector<std::string> Rows;
        for (int Y = 0; Y < Height(); ++Y) {
            std::string Row;
            for (int X = 0; X < Width(); ++X) {
                char C = '?';
                for (auto& R : Roles)
                    if (R.second == At(X, Y)) C = R.first;
                Row += C;
            }
            Rows.push_back(Row);
        }
        return Rows;
    }
};

// The parent's own painting: a colour per pixel, so a background put at the wrong place shows.
COLORREF Pattern(int X, int Y) { return RGB(X * 3, Y * 4, 77); }

class TTestPanel : public TQuickCustomControl {
public:
    explicit TTestPanel(TComponent* AOwner) : TQuickCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }
    bool Patterned = false;
    bool PaintsNothing = false;
    COLORREF Back = RGB(0, 0, 255);
    int PaintWindowCalls = 0;
    void PaintWindow(HDC DC) override {
        ++PaintWindowCalls;
        TQuickCustomControl::PaintWindow(DC);
    }

protected:
    void Paint() override {
        if (PaintsNothing) return;
        HDC DC = Canvas()->Handle();
        if (Patterned) {
            for (int Y = 0; Y < Height(); ++Y)
                for (int X = 0; X < Width(); ++X) SetPixelV(DC, X, Y, Pattern(X, Y));
            return;
        }
        Canvas()->Brush()->SetColor(static_cast<TColor>(Back));
        Canvas()->FillRect(TRect(0, 0, Width(), Height()));
    }
};

// Fills itself, or draws a face over its captured background.
class TTestControl : public TQuickGraphicControl {
public:
    using TQuickGraphicControl::TQuickGraphicControl;
    COLORREF Fill = RGB(255, 0, 0);
    bool FillsAll = true;     // else a 2 x 2 red mark at (6, 6) only
    bool UsesFace = false;    // GrabBackground, a mark, DrawBuffer
    int Paints = 0;
    TDIB* Lent = nullptr;
    int Grow = 0;             // UpdateClientRect enlarges the area by this on every side
    std::vector<std::string> Events;

    void UpdateClientRect() override {
        TQuickGraphicControl::UpdateClientRect();
        ClientArea = TRect(-Grow, -Grow, Width() + Grow, Height() + Grow);
    }

protected:
    void Paint() override {
        ++Paints;
        HDC DC = Canvas()->Handle();
        if (UsesFace) {
            TRect R;
            GetLocalRect(R);
            TDIBArea A{R.Left, R.Top, R.Width(), R.Height()};
            TDIB* D = GrabBackground(A);
            Lent = D;
            SetPixelV(D->GetMemDC(), 3, 3, RGB(255, 0, 0));
            DrawBuffer(A, D);
            return;
        }
        HBRUSH B = CreateSolidBrush(Fill);
        RECT R = FillsAll ? RECT{0, 0, Width(), Height()} : RECT{6, 6, 8, 8};
        FillRect(DC, &R, B);
        DeleteObject(B);
    }
};

class QuickControls : public ::testing::Test {
protected:
    void SetUp() override {
        Form = New<TForm>(nullptr);
        Panel = new TTestPanel(Form);
        Panel->SetBounds(0, 0, 64, 48);
        Panel->SetParent(Form);
    }
    void TearDown() override { Form->Free(); }
    TTestControl* Add(int L, int T, int W, int H) {
        auto* C = new TTestControl(Form);
        C->SetBounds(L, T, W, H);
        C->SetParent(Panel);
        return C;
    }
    TForm* Form = nullptr;
    TTestPanel* Panel = nullptr;
};

TEST_F(QuickControls, ChildrenPaintInListOrderOverTheWindowWhichNeverPaintsUnderThem) {
    Panel->SetBounds(0, 0, 12, 8);
    TTestControl* A = Add(1, 1, 5, 4);
    TTestControl* B = Add(4, 2, 5, 4);
    B->Fill = RGB(0, 255, 0);
    TTestControl* Hidden = Add(9, 5, 2, 2);
    Hidden->SetVisible(false);
    Hidden->Fill = RGB(0, 0, 0);
    TTestControl* Away = Add(20, 20, 2, 2);  // outside every clip
    TPixels P(12, 8, RGB(255, 255, 255));
    Panel->PaintWithChildren(P.DC());
    EXPECT_EQ(P.Map({{'b', RGB(0, 0, 255)}, {'R', RGB(255, 0, 0)}, {'G', RGB(0, 255, 0)}}),
              (std::vector<std::string>{
                  "bbbbbbbbbbbb",
                  "bRRRRRbbbbbb",
                  "bRRRGGGGGbbb",
                  "bRRRGGGGGbbb",
                  "bRRRGGGGGbbb",
                  "bbbbGGGGGbbb",
                  "bbbbbbbbbbbb",
                  "bbbbbbbbbbbb",
              }));
    EXPECT_EQ(Hidden->Paints, 0);
    EXPECT_EQ(Away->Paints, 0);
    EXPECT_EQ(Panel->PaintWindowCalls, 1);

    // A clip box the two opaque children cover: the window does not paint at all.
    A->Paints = B->Paints = Panel->PaintWindowCalls = 0;
    HRGN Clip = CreateRectRgn(2, 2, 8, 5);
    SelectClipRgn(P.DC(), Clip);
    DeleteObject(Clip);
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(P.DC()), 0);
    EXPECT_EQ(Panel->PaintWindowCalls, 0);
    EXPECT_EQ(A->Paints, 1);
    EXPECT_EQ(B->Paints, 1);
}

// Leaves rectangles covering everything in the stack below the caller, where a clip box that
// was never filled would be read from.
__attribute__((noinline)) void LitterTheStack() {
    LONG Junk[1024];
    for (int I = 0; I < 1024; ++I) Junk[I] = I % 4 < 2 ? -100000 : 100000;
    asm volatile("" : : "r"(Junk) : "memory");  // kept, though never read
}

// A DC the system refuses (its clip box is ERROR): nothing is painted, neither a buffered
// control's face nor a panel's window or children.
TEST_F(QuickControls, APaintIntoARefusedDCPaintsNothing) {
    TTestControl* C = Add(2, 2, 8, 8);
    C->PaintFlags = qpBuffered;
    HDC Gone = CreateCompatibleDC(nullptr);
    DeleteDC(Gone);
    LitterTheStack();
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Gone), 0);
    EXPECT_EQ(C->Paints, 0);
    LitterTheStack();
    Panel->PaintWithChildren(Gone);
    EXPECT_EQ(C->Paints, 0);
    EXPECT_EQ(Panel->PaintWindowCalls, 0);
}

TEST_F(QuickControls, ABufferedPaintShowsTheParentsPixelsAtTheRightPlaceUnderAPartialClip) {
    Panel->Patterned = true;
    TTestControl* C = Add(20, 10, 16, 16);
    C->PaintFlags = qpBuffered | qpParentBackground;
    C->FillsAll = false;
    TPixels P(64, 48, RGB(255, 255, 255));
    HRGN Clip = CreateRectRgn(24, 14, 64, 48);
    SelectClipRgn(P.DC(), Clip);
    DeleteObject(Clip);
    Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(P.DC()), 0);
    int Wrong = 0;
    for (int Y = 0; Y < 48; ++Y)
        for (int X = 0; X < 64; ++X) {
            COLORREF Want = Pattern(X, Y);
            if (X < 24 || Y < 14) Want = RGB(255, 255, 255);
            else if (X >= 26 && X < 28 && Y >= 16 && Y < 18) Want = RGB(255, 0, 0);  // the mark at (6, 6)
            if (P.At(X, Y) != Want) ++Wrong;
        }
    EXPECT_EQ(Wrong, 0);
}

TEST_F(QuickControls, TheParentsBackgroundIsPaintedOnlyForBufferedParentBackgroundControls) {
    struct TCase {
        TQuickPaintFlags Flags;
        int ParentPaints;  // the window's own painting plus the ones behind the control
    };
    for (const TCase& K : {TCase{0, 1}, TCase{qpParentBackground, 1}, TCase{qpBuffered, 1},
                           TCase{qpBuffered | qpParentBackground, 2}}) {
        TTestControl* C = Add(20, 10, 16, 16);
        C->PaintFlags = K.Flags;
        Panel->PaintWindowCalls = 0;
        TPixels P(64, 48, RGB(255, 255, 255));
        Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(P.DC()), 0);
        EXPECT_EQ(Panel->PaintWindowCalls, K.ParentPaints) << int(K.Flags);
        EXPECT_EQ(P.At(25, 15), RGB(255, 0, 0)) << int(K.Flags);
        C->Free();
    }
}

TEST_F(QuickControls, ABufferedPaintOverAParentThatPaintsNothingShowsTheParentsColour) {
    Panel->PaintsNothing = true;
    Panel->SetColor(clLime);
    TTestControl* C = Add(20, 10, 16, 16);
    C->PaintFlags = qpBuffered | qpParentBackground;
    C->FillsAll = false;
    TPixels P(64, 48, RGB(255, 255, 255));
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(P.DC()), 0);  // the control's own origin
    EXPECT_EQ(P.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(P.At(15, 15), RGB(0, 255, 0));
    EXPECT_EQ(P.At(6, 6), RGB(255, 0, 0));
    EXPECT_EQ(P.At(16, 16), RGB(255, 255, 255));
}

TEST_F(QuickControls, AFaceDrawnOverTheGrabbedBackgroundLandsAtTheControlAndGivesTheScratchBack) {
    Panel->Patterned = true;
    for (TQuickPaintFlags Flags : {TQuickPaintFlags(0), TQuickPaintFlags(qpBuffered | qpParentBackground | qpBackgroundInCanvas)}) {
        // The scratch bitmap holds nothing of the pattern before: what shows was captured now.
        TDIB* Scratch = GetTempDIB(64, 48);
        RECT All = {0, 0, 64, 48};
        HBRUSH Junk = CreateSolidBrush(RGB(1, 2, 3));
        FillRect(Scratch->GetMemDC(), &All, Junk);
        DeleteObject(Junk);
        ReleaseTempDIB(Scratch);
        TTestControl* C = Add(20, 10, 16, 16);
        C->UsesFace = true;
        C->PaintFlags = Flags;
        TPixels P(64, 48, RGB(255, 255, 255));
        Panel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(P.DC()), 0);
        int Wrong = 0;
        for (int Y = 10; Y < 26; ++Y)
            for (int X = 20; X < 36; ++X) {
                COLORREF Want = (X == 23 && Y == 13) ? RGB(255, 0, 0) : Pattern(X, Y);
                if (P.At(X, Y) != Want) ++Wrong;
            }
        EXPECT_EQ(Wrong, 0) << int(Flags);
        // The scratch bitmap is back: the next borrower gets the same one.
        TDIB* Next = GetTempDIB(1, 1);
        EXPECT_EQ(Next, C->Lent) << int(Flags);
        ReleaseTempDIB(Next);
        C->Free();
    }
}

TEST_F(QuickControls, RedrawNowDoesNothingWithoutAParentWindowAndCreatesNone) {
    TTestControl* C = Add(10, 10, 8, 8);
    C->RedrawNow();
    EXPECT_FALSE(Panel->HandleAllocated());
    EXPECT_FALSE(Form->HandleAllocated());
    auto* Orphan = new TTestControl(Form);
    Orphan->RedrawNow();
    EXPECT_EQ(C->Paints + Orphan->Paints, 0);
}

TEST_F(QuickControls, RedrawNowPaintsAtOnceIntoTheShownParent) {
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(30, 30, 64, 48);
    Panel->Patterned = true;
    TTestControl* Plain = Add(4, 4, 8, 8);
    TTestControl* Buffered = Add(30, 20, 16, 16);
    Buffered->PaintFlags = qpBuffered | qpParentBackground;
    Buffered->FillsAll = false;
    Form->Show();
    Form->Update();
    Plain->Fill = RGB(0, 0, 255);
    Plain->RedrawNow();
    Buffered->RedrawNow();
    HDC DC = GetDC(Panel->Handle());
    EXPECT_EQ(GetPixel(DC, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(DC, 36, 26), RGB(255, 0, 0));  // the mark at (6, 6) of the buffered one
    EXPECT_EQ(GetPixel(DC, 31, 21), Pattern(31, 21));  // its background is the parent's
    EXPECT_EQ(GetPixel(DC, 50, 40), Pattern(50, 40));
    ReleaseDC(Panel->Handle(), DC);
    // Hidden: nothing.
    Plain->SetVisible(false);
    int Before = Plain->Paints;
    Plain->RedrawNow();
    EXPECT_EQ(Plain->Paints, Before);
    Form->DestroyHandle();  // gone without hiding first (slow under Wine)
}

TEST_F(QuickControls, TheClientAreaFollowsTheBoundsAndMayStickOut) {
    TTestControl* C = Add(10, 10, 8, 8);
    EXPECT_EQ(C->GetClientRect(), TRect(0, 0, 8, 8));
    C->Grow = 3;
    C->SetBounds(20, 20, 10, 6);
    EXPECT_EQ(C->GetClientRect(), TRect(-3, -3, 13, 9));
    EXPECT_EQ(Panel->ControlAtPos(TPoint(18, 18), false), C);  // outside its bounds, in its area
    EXPECT_EQ(Panel->ControlAtPos(TPoint(16, 16), false), nullptr);
    EXPECT_NE(C->ControlStyle() & csOpaque, 0u);
    EXPECT_EQ(C->Perform(CM_DESIGNHITTEST), 0);
    C->PaintFlags = qpDesignHitTest;
    EXPECT_EQ(C->Perform(CM_DESIGNHITTEST), 1);
}

struct TEnterLog : TObject {
    std::vector<std::string> Log;
    void KitEnter(TObject*) { Log.push_back("kit enter"); }
    void KitLeave(TObject*) { Log.push_back("kit leave"); }
    void LibEnter(TObject*) { Log.push_back("library enter"); }
};

TEST_F(QuickControls, TheKitsEnterAndLeaveComeFirstAndOnlyWhenEnabled) {
    TTestControl* C = Add(10, 10, 8, 8);
    TEnterLog L;
    C->OnMouseEnter = TNotifyEvent(&L, &TEnterLog::KitEnter);
    C->OnMouseLeave = TNotifyEvent(&L, &TEnterLog::KitLeave);
    C->TControl::OnMouseEnter = TNotifyEvent(&L, &TEnterLog::LibEnter);
    C->Perform(CM_MOUSEENTER);
    C->Perform(CM_MOUSELEAVE);
    C->SetEnabled(false);
    C->Perform(CM_MOUSEENTER);
    EXPECT_EQ(L.Log, (std::vector<std::string>{"kit enter", "library enter", "kit leave", "library enter"}));
    // The windowed base too.
    L.Log.clear();
    Panel->OnMouseEnter = TNotifyEvent(&L, &TEnterLog::KitEnter);
    Panel->Perform(CM_MOUSEENTER);
    EXPECT_EQ(L.Log, (std::vector<std::string>{"kit enter"}));
}

TEST_F(QuickControls, TheWindowedBaseNeverErases) {
    TPixels P(64, 48, RGB(1, 2, 3));
    EXPECT_EQ(Panel->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(P.DC()), 0), 1);
    EXPECT_EQ(P.At(10, 10), RGB(1, 2, 3));
}

// ---------------------------------------------------------------------------------------
// Drops

// A DROPFILES block as the shell hands it over: header, then the names, each ended by a zero,
// and one more zero.
HGLOBAL MakeDrop(const std::vector<std::string>& Names, POINT Pt, bool Wide) {
    std::vector<char> Body;
    for (const std::string& N : Names) {
        for (char C : N) {
            Body.push_back(C);
            if (Wide) Body.push_back(0);
        }
        Body.push_back(0);
        if (Wide) Body.push_back(0);
    }
    // The list ends with an empty name; an empty list is that empty name alone, twice over, so
    // that no shell reads past it.
    for (int End = Names.empty() ? 2 : 1; End > 0; --End) {
        Body.push_back(0);
        if (Wide) Body.push_back(0);
    }
    HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + Body.size());
    auto* D = static_cast<DROPFILES*>(GlobalLock(H));
    D->pFiles = sizeof(DROPFILES);
    D->pt = Pt;
    D->fNC = FALSE;
    D->fWide = Wide;
    std::memcpy(reinterpret_cast<char*>(D) + sizeof(DROPFILES), Body.data(), Body.size());
    GlobalUnlock(H);
    return H;
}

class TDropTarget : public TExtraQuickCustomControl {
public:
    using TExtraQuickCustomControl::TExtraQuickCustomControl;
};

struct TDropLog : TObject {
    std::vector<std::string> Names;
    TPoint Point;
    int Calls = 0;
    void Dropped(TStringList* List, TPoint& P) {
        ++Calls;
        Names.clear();
        for (int I = 0; I < List->Count(); ++I) Names.push_back(List->Strings(I));
        Point = P;
    }
};

TEST_F(QuickControls, DroppedNamesArriveWholeInTheShellsOrderAndTheDropIsAlwaysFinished) {
    auto* T = new TDropTarget(Form);
    T->SetBounds(0, 0, 50, 50);
    T->SetParent(Form);
    TDropLog L;
    T->SetOnDropFiles(TOnDropFilesEvent(&L, &TDropLog::Dropped));
    std::string Long = "C:\\" + std::string(320, 'd') + "\\picture.bmp";
    const std::vector<std::string> Names = {"C:\\a.bmp", Long, "D:\\pictures\\c.png"};
    for (bool Wide : {false, true}) {
        HGLOBAL H = MakeDrop(Names, POINT{7, 9}, Wide);
        EXPECT_EQ(SendMessageA(T->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(H), 0), 0);
        EXPECT_EQ(L.Names, Names) << Wide;
        EXPECT_EQ(L.Point, TPoint(7, 9)) << Wide;
        EXPECT_EQ(GlobalSize(H), 0u) << "finished";
    }
    // Without a handler, and with no files, the drop is finished and ignored.
    T->SetOnDropFiles(nullptr);
    HGLOBAL H = MakeDrop(Names, POINT{1, 1}, false);
    SendMessageA(T->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(H), 0);
    EXPECT_EQ(GlobalSize(H), 0u);
    T->SetOnDropFiles(TOnDropFilesEvent(&L, &TDropLog::Dropped));
    H = MakeDrop({}, POINT{1, 1}, false);
    SendMessageA(T->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(H), 0);
    EXPECT_EQ(GlobalSize(H), 0u);
    EXPECT_EQ(L.Calls, 2);
}

TEST_F(QuickControls, DropAcceptanceFollowsTheEventWithoutMakingTheWindow) {
    auto* T = new TDropTarget(Form);
    T->SetBounds(0, 0, 50, 50);
    T->SetParent(Form);
    TDropLog L;
    T->SetOnDropFiles(TOnDropFilesEvent(&L, &TDropLog::Dropped));
    EXPECT_FALSE(T->HandleAllocated());
    auto Accepts = [&] { return (GetWindowLongA(T->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; };
    EXPECT_TRUE(Accepts());  // registered when the window was made
    T->RecreateWnd();
    EXPECT_TRUE(Accepts());
    T->SetOnDropFiles(nullptr);
    EXPECT_FALSE(Accepts());
}

}  // namespace
