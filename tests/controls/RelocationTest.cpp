// The mouse relocation through a stand-in pointer: drag area from the clip, wraps, stylus
// doubling, hide/show balance and putting the pointer back.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "controls/CommonQuickRelocation.h"

namespace {

using namespace pixtone;

// The stand-in pointer: where it is, the clip, and every call that changes something.
struct TFakePointer {
    TPoint Pos;
    TRect Clip{0, 0, 1920, 1080};
    bool ClipReadable = true;
    int Shown = 0;  // ShowCursor's counter: hides minus shows
    std::vector<std::string> Calls;
};
TFakePointer gFake;

bool FakeGetPos(TPoint& P) {
    P = gFake.Pos;
    return true;
}
void FakeSetPos(int X, int Y) {
    gFake.Pos = TPoint(X, Y);
    gFake.Calls.push_back("set " + std::to_string(X) + "," + std::to_string(Y));
}
void FakeShow(bool Visible) {
    gFake.Shown += Visible ? 1 : -1;
    gFake.Calls.push_back(Visible ? "show" : "hide");
}
bool FakeGetClip(TRect& R) {
    if (!gFake.ClipReadable) return false;
    R = gFake.Clip;
    return true;
}
const TCursorApi kFake = {FakeGetPos, FakeSetPos, FakeShow, FakeGetClip};

class Relocation : public ::testing::Test {
protected:
    void SetUp() override {
        gFake = TFakePointer();
        SetCursorApi(&kFake);
        EndMouseRelocation();
        gFake.Calls.clear();
        gFake.Shown = 0;
        SetStylusMode(false);
    }
    void TearDown() override {
        EndMouseRelocation();
        SetStylusMode(false);
        SetCursorApi(nullptr);
    }
    // Moves the stand-in pointer and reads the delta.
    void ReadAt(int X, int Y) {
        gFake.Pos = TPoint(X, Y);
        GetRelocatedMouseDelta();
    }
};

TEST(DragArea, IsTheClipShrunkBy32OnEverySide) {
    EXPECT_EQ(DragAreaFromClip(TRect(0, 0, 1920, 1080)), TRect(32, 32, 1888, 1048));
    EXPECT_EQ(DragAreaFromClip(TRect(-1280, -100, 0, 924)), TRect(-1248, -68, -32, 892));
    // Extreme clips saturate instead of overflowing.
    EXPECT_EQ(DragAreaFromClip(TRect(INT_MAX, INT_MIN, INT_MIN, INT_MAX)), TRect(INT_MAX, INT_MIN + 32, INT_MIN, INT_MAX - 32));
}

TEST_F(Relocation, WrapsAtTheEdgesOfTheAreaAndReadsDeltasBeforeTheJump) {
    struct TCase {
        int LastX, LastY, X, Y;
        int DeltaX, DeltaY;
        int WrappedX, WrappedY;  // where the pointer ends (and the next delta is read against)
    };
    const TCase Cases[] = {
        {960, 540, 950, 530, 10, 10, 950, 530},        // inside: moved left and up, positive deltas
        {960, 540, 970, 560, -10, -20, 970, 560},      // right and down: negative
        {40, 540, 20, 540, 20, 0, 20 + 1856, 540},     // beyond the left edge: by the width
        {1880, 540, 1900, 540, -20, 0, 1900 - 1856, 540},
        {960, 40, 960, 10, 0, 30, 960, 10 + 1016},     // beyond the top: by the height
        {960, 1040, 960, 1060, 0, -20, 960, 1060 - 1016},
        {40, 40, 1, 2, 39, 38, 1 + 1856, 2 + 1016},   // both axes at once
        {1880, 540, 1888, 540, -8, 0, 1888, 540},      // on the edge: stays
        {960, 540, 32, 32, 928, 508, 32, 32},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
        BeginMouseRelocation(TPoint(C.LastX, C.LastY));
        gFake.Calls.clear();
        ReadAt(C.X, C.Y);
        EXPECT_EQ(DragDeltaX, C.DeltaX);
        EXPECT_EQ(DragDeltaY, C.DeltaY);
        EXPECT_EQ(DragLastPoint, TPoint(C.WrappedX, C.WrappedY));
        EXPECT_EQ(gFake.Pos, TPoint(C.WrappedX, C.WrappedY));
        bool Moved = C.WrappedX != C.X || C.WrappedY != C.Y;
        EXPECT_EQ(gFake.Calls.size(), Moved ? 1u : 0u);
        // The jump never shows as motion: the next read at the wrapped place gives nothing.
        GetRelocatedMouseDelta();
        EXPECT_EQ(DragDeltaX, 0);
        EXPECT_EQ(DragDeltaY, 0);
        EndMouseRelocation();
    }
}

TEST_F(Relocation, HidesOnceShowsOnceAndPutsThePointerBack) {
    gFake.Pos = TPoint(500, 400);
    BeginMouseRelocation(TPoint(500, 400));
    BeginMouseRelocation(TPoint(10, 10));  // a second drag while one is pending is ignored
    EXPECT_TRUE(RelocationPending());
    EXPECT_EQ(DragPressPoint, TPoint(500, 400));
    ReadAt(20, 400);  // wraps
    ReadAt(1700, 400);
    EXPECT_TRUE(EndMouseRelocation());
    EXPECT_FALSE(RelocationPending());
    EXPECT_EQ(DragPressPoint.X, RelocationIdle);
    EXPECT_EQ(gFake.Calls, (std::vector<std::string>{"hide", "set 1876,400", "set 500,400", "show"}));
    EXPECT_EQ(gFake.Shown, 0);
    EXPECT_EQ(gFake.Pos, TPoint(500, 400));
    // Nothing pending: nothing moved, nothing shown.
    gFake.Calls.clear();
    EXPECT_FALSE(EndMouseRelocation());
    EXPECT_TRUE(gFake.Calls.empty());
}

TEST_F(Relocation, StylusModeDoublesAndNeverMovesThePointer) {
    SetStylusMode(true);
    BeginMouseRelocation(TPoint(100, 100));
    ReadAt(100, 97);  // 3 up
    EXPECT_EQ(DragDeltaX, 0);
    EXPECT_EQ(DragDeltaY, 6);
    ReadAt(5, 97);  // beyond the area: no wrap either
    EXPECT_EQ(DragDeltaX, 190);
    EXPECT_TRUE(EndMouseRelocation());
    EXPECT_EQ(gFake.Calls, (std::vector<std::string>{"hide", "show"}));
    EXPECT_EQ(gFake.Shown, 0);
}

TEST_F(Relocation, TheAreaComesFromTheClipWhenADragBeginsAndANarrowAxisDoesNotWrap) {
    gFake.Clip = TRect(100, 0, 150, 1080);  // 50 wide: no room left after the margins
    BeginMouseRelocation(TPoint(120, 500));
    EXPECT_EQ(DragArea, TRect(132, 32, 118, 1048));
    gFake.Calls.clear();
    ReadAt(100, 10);  // left of the area on X: stays; above it on Y: wraps
    EXPECT_EQ(gFake.Pos, TPoint(100, 10 + 1016));
    ReadAt(149, 1026);
    EXPECT_EQ(gFake.Pos.X, 149);
    EndMouseRelocation();
    // The next drag takes the clip of its own moment; an unreadable clip keeps the last area.
    gFake.Clip = TRect(0, 0, 800, 600);
    BeginMouseRelocation(TPoint(400, 300));
    EXPECT_EQ(DragArea, TRect(32, 32, 768, 568));
    EndMouseRelocation();
    gFake.ClipReadable = false;
    BeginMouseRelocation(TPoint(400, 300));
    EXPECT_EQ(DragArea, TRect(32, 32, 768, 568));
}

TEST_F(Relocation, FarApartPointsSaturateTheDelta) {
    gFake.Clip = TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    BeginMouseRelocation(TPoint(INT_MAX - 40, 0));
    ReadAt(INT_MIN + 40, 0);
    EXPECT_EQ(DragDeltaX, INT_MAX);
    SetStylusMode(true);
    ReadAt(INT_MAX - 40, 0);
    EXPECT_EQ(DragDeltaX, INT_MIN);
}

TEST(RelocationWithoutPointer, DoesNothingAndKeepsItsBookkeeping) {
    SetCursorApi(nullptr);
    const TCursorApi* Installed = CursorApi();
    InstallCursorApi(nullptr);
    BeginMouseRelocation(TPoint(5, 5));
    GetRelocatedMouseDelta();
    EXPECT_EQ(DragDeltaX, 0);
    EXPECT_TRUE(EndMouseRelocation());
    InstallCursorApi(Installed);
}

}  // namespace
