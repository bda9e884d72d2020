// Canvas and GDI object wrappers.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/common/MemoryPicture.h"

namespace {

using TMemDC = pixtone::test::TScreenMemoryDC;

// Bound into TNotifyEvent members by object and method pointer, so a counter has to outlive the
// canvas calls that fire the events.
struct TCounter : TObject {
    int Changing = 0, Changed = 0;
    void OnChanging(TObject*) { ++Changing; }
    void OnChanged(TObject*) { ++Changed; }
};

TEST(Canvas, NestedBindingGivesTheOuterDCBackAndLeavesNothingSelected) {
    TMemDC Outer(20, 20), Inner(20, 20);
    // Noted before the canvas touches the DC, because the check after the release compares against
    // it: the canvas has to put back the font it found.
    HGDIOBJ StockFont = GetCurrentObject(Inner.DC, OBJ_FONT);
    TCanvas C;
    C.SetHandle(Outer.DC);
    EXPECT_EQ(C.Handle(), Outer.DC);
    // Bindings nest. This one covers the Outer binding without dropping it, and each
    // SetHandle(nullptr) undoes one level, so two are needed before HandleAllocated turns false.
    C.SetHandle(Inner.DC);  // a nested painter binds its own DC
    EXPECT_EQ(C.Handle(), Inner.DC);
    EXPECT_EQ(GetCurrentObject(Inner.DC, OBJ_FONT), C.Font()->Handle());  // reading Handle realises the font
    C.SetHandle(nullptr);
    EXPECT_EQ(GetCurrentObject(Inner.DC, OBJ_FONT), StockFont);  // taken out again
    EXPECT_TRUE(C.HandleAllocated());
    EXPECT_EQ(C.Handle(), Outer.DC);  // the outer painter still draws
    C.SetHandle(nullptr);
    EXPECT_FALSE(C.HandleAllocated());
    EXPECT_THROW(C.FillRect(TRect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(Canvas, DrawingFiresOnChangingFirstAndReadsBackPixels) {
    TMemDC M(20, 20);
    TCanvas C;
    TCounter K;
    C.OnChanging = TNotifyEvent(&K, &TCounter::OnChanging);
    C.OnChange = TNotifyEvent(&K, &TCounter::OnChanged);
    C.SetHandle(M.DC);
    C.Handle();
    // Asking for the handle counts as a possible change: OnChanging has fired once, while OnChange
    // waits for real drawing. FillRect then brings the counts to 2 and 1.
    EXPECT_EQ(K.Changing, 1);
    EXPECT_EQ(K.Changed, 0);
    C.Brush()->SetColor(clRed);
    C.FillRect(TRect(0, 0, 10, 10));
    EXPECT_EQ(K.Changing, 2);
    EXPECT_EQ(K.Changed, 1);
    EXPECT_EQ(C.Pixels(5, 5), clRed);
    C.Pen()->SetColor(clBlue);
    C.MoveTo(0, 15);
    C.LineTo(20, 15);
    EXPECT_EQ(C.Pixels(10, 15), clBlue);
    // The pen ends at the point given to LineTo, although GDI leaves the last pixel of a line
    // undrawn.
    EXPECT_EQ(C.PenPos(), TPoint(20, 15));
    C.SetPixels(1, 18, clLime);
    EXPECT_EQ(C.Pixels(1, 18), clLime);
    C.Brush()->SetColor(clWhite);
    C.FrameRect(TRect(12, 0, 18, 6));
    EXPECT_EQ(C.Pixels(12, 0), clWhite);
    // FrameRect paints only a border one pixel wide with the brush. (12, 0) is its corner, while
    // (14, 2) lies inside and keeps its old colour.
    EXPECT_NE(C.Pixels(14, 2), clWhite);
    C.SetHandle(nullptr);
}

TEST(Canvas, TextMeasuresWithTheCanvasFont) {
    TMemDC M(200, 50);
    TCanvas C;
    C.SetHandle(M.DC);
    C.Font()->SetName("Tahoma");
    C.Font()->SetHeight(-11);
    int Small = C.TextWidth("Wheel");
    C.Font()->SetHeight(-22);
    // A negative height gives the character height, so -22 asks for twice the size of -11. Only
    // growth is checked, which leaves the exact font metrics out of it.
    EXPECT_GT(C.TextWidth("Wheel"), Small);
    EXPECT_GT(C.TextHeight("Wg"), 11);
    EXPECT_EQ(C.TextWidth(""), 0);
    C.Brush()->SetStyle(TBrushStyle::bsClear);
    EXPECT_NO_THROW(C.TextRect(TRect(0, 0, 50, 20), 2, 2, "clipped text"));
    C.SetHandle(nullptr);
}

TEST(Canvas, LockIsRecursive) {
    TCanvas C;
    C.Lock();
    C.Lock();
    EXPECT_EQ(C.LockCount(), 2);
    C.Unlock();
    C.Unlock();
    EXPECT_EQ(C.LockCount(), 0);
    C.Unlock();  // unbalanced: ignored
    EXPECT_EQ(C.LockCount(), 0);
}

TEST(Canvas, ALockedControlCanvasKeepsItsDCWhenMessagesReturn) {
    TForm* F = New<TForm>(nullptr);
    F->HandleNeeded();
    TCanvas* C = F->Canvas();
    C->Lock();
    HDC DC = C->Handle();  // the form's own DC, taken outside any message
    ASSERT_NE(DC, nullptr);
    // Lock nests on the same thread but TryLock does not: it succeeds only on a canvas nobody has
    // locked.
    EXPECT_FALSE(C->TryLock());  // in use, by this thread too
    // Device contexts of canvases go back whenever the outermost message returns, but not
    // from under a painter that holds the lock.
    SendMessageA(F->Handle(), WM_NULL, 0, 0);
    EXPECT_TRUE(C->HandleAllocated());
    EXPECT_EQ(C->Handle(), DC);
    C->Unlock();
    // WM_NULL does nothing itself. It is sent so that an outermost message returns, and with the
    // lock gone the DC is now given back.
    SendMessageA(F->Handle(), WM_NULL, 0, 0);
    EXPECT_FALSE(C->HandleAllocated());
    EXPECT_TRUE(C->TryLock());
    C->Unlock();
    F->Free();
}

TEST(Colours, SystemColoursBecomeTheirCurrentValue) {
    EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorToRGB(clMenu), static_cast<TColor>(GetSysColor(COLOR_MENU)));
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    // System colours are negative, which keeps them apart from plain RGB values such as 0x123456.
    EXPECT_LT(clBtnFace, 0);
    EXPECT_EQ(clRed & 0xFF, 0xFF);  // red in the lowest byte
}

TEST(GdiObjects, ChangesRemakeTheHandleAndAssignCopies) {
    TFont F;
    HFONT H1 = F.Handle();
    F.SetColor(clRed);  // not part of the GDI font
    EXPECT_EQ(F.Handle(), H1);
    F.SetStyle(fsBold);
    // Not compared with H1, since Windows may reuse the value of a deleted handle. The LOGFONT
    // read below shows that the bold style reached GDI.
    EXPECT_NE(F.Handle(), nullptr);
    LOGFONTA LF;
    GetObjectA(F.Handle(), sizeof(LF), &LF);
    EXPECT_EQ(LF.lfWeight, FW_BOLD);
    TFont G;
    G.Assign(&F);
    EXPECT_EQ(G.Style(), fsBold);
    EXPECT_EQ(G.Color(), clRed);
    F.SetSize(8);
    // At 96 dots per inch, 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign
    // marks a character height.
    EXPECT_EQ(F.Height(), -11);
    TBrush B;
    B.SetStyle(TBrushStyle::bsClear);
    B.SetColor(clRed);  // a colour makes a clear brush solid
    EXPECT_EQ(B.Style(), TBrushStyle::bsSolid);
    TPen P;
    EXPECT_THROW(P.Assign(&B), EConvertError);
}

}  // namespace
