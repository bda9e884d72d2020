// The look support itself: a window captured before it painted, off the screen or gone is said,
// not taken; each differing pixel is named with its window, row and colours.
#include <gtest/gtest.h>

#include "tests/common/LookCapture.h"

namespace pixtone::test {
namespace {

// Drives CaptureWindow and CaptureScreen against a live host window, then CompareLook against a
// hand-built picture that needs no window. The capture half depends on order: the refusal must
// come while the paint is pending, and P must still be empty then, since later steps fill it.
TEST(LookSupport, CaptureRefusesAWindowThatCannotShowWhatItDraws) {
    TLookHost Host(40, 30, 0x204060);
    std::string Error;
    TLookPicture P;
    // Shown, but its first paint is still queued.
    InvalidateRect(Host.Handle(), nullptr, TRUE);
    EXPECT_FALSE(CaptureWindow(Host.Handle(), P, Error));
    EXPECT_NE(Error.find("not painted"), std::string::npos) << Error;
    EXPECT_EQ(P.Width, 0);

    ASSERT_TRUE(PumpUntilPainted(Host.Handle()));
    ASSERT_TRUE(CaptureWindow(Host.Handle(), P, Error)) << Error;
    EXPECT_EQ(P.Width, 40);
    EXPECT_EQ(P.Height, 30);
    // The last column and row of the 40 x 30 picture, so a capture cut short at either edge fails
    // here.
    EXPECT_EQ(P.At(39, 29), 0x204060u);

    const RECT OffScreen{-4000, 0, 20, 20};
    // With painting finished again, a refusal can only come from the rectangle, which spans x =
    // -4000 to 20.
    ASSERT_TRUE(PumpUntilPainted(Host.Handle()));
    EXPECT_FALSE(CaptureWindow(Host.Handle(), P, Error, &OffScreen));
    EXPECT_NE(Error.find("off the"), std::string::npos) << Error;
    EXPECT_FALSE(CaptureWindow(nullptr, P, Error));
    const RECT Empty{0, 0, 0, 0};
    EXPECT_FALSE(CaptureScreen(Empty, P, Error));
}

TEST(LookSupport, EachDifferenceNamesWindowRowPixelAndColours) {
    TLookPicture P;
    P.Width = 4;
    P.Height = 2;
    // Row by row, four to a row: index 2 is (2, 0), the only white pixel.
    P.Pixels = {0x102030, 0x102030, 0xFFFFFF, 0x102030, 0x102030, 0x102030, 0x102030, 0x102030};
    const std::vector<TLookRow> Rows = {
        {"face", 0, 0, 0x102030},
        {"near face", 1, 1, 0x122232, 2},
        {"face box", 0, 0, 0x102030, 0, TLookMatch::All, 4, 2},
        {"white stroke", 0, 0, 0xFFFFFF, 0, TLookMatch::Some, 4, 2},
        {"no red", 0, 0, 0xFF0000, 0, TLookMatch::None, 4, 2},
        {"too far", 3, 1, 0x142434, 3},
        {"red stroke", 0, 0, 0xFF0000, 0, TLookMatch::Some, 4, 2},
        {"no white", 1, 0, 0xFFFFFF, 0, TLookMatch::None, 3, 1},
        {"beyond", 3, 1, 0, 0, TLookMatch::All, 2, 1},
    };
    const std::vector<std::string> F = CompareLook("panel", P, Rows);
    const std::vector<std::string> Expected = {
        "panel: \"face box\" pixel (2, 0) is #FFFFFF, expected #102030 in the 4 x 2 box at (0, 0) (1 of 8 differ)",
        "panel: \"too far\" pixel (3, 1) is #102030, expected #142434 (+-3) (1 of 1 differ)",
        "panel: \"red stroke\" no pixel is #FF0000 in the 4 x 2 box at (0, 0); pixel (0, 0) is #102030",
        "panel: \"no white\" pixel (2, 0) is #FFFFFF, which it must not be in the 3 x 1 box at (1, 0)",
        "panel: \"beyond\" at (3, 1) size 2 x 1 lies outside the 4 x 2 capture",
    };
    // Compares the whole list, so a message for any of the four matching rows, or a changed order,
    // fails too.
    EXPECT_EQ(F, Expected);
}

}  // namespace
}  // namespace pixtone::test
