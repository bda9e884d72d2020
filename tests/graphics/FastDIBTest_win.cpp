// TFastDIB: rows from the top, drawing through its DC, and the resize onto another one.
#include <gtest/gtest.h>

#include "platform/fastdib/FastDIB.h"
#include "platform/vcl/Pictures.h"
#include "tests/graphics/WinFixtures.h"

TEST(FastDIB, RowsCountFromTheTopAndDrawingGoesThroughTheDC) {
    TFastBmp F;
    EXPECT_TRUE(F.Empty());
    F.SetSize(5, 3);
    ASSERT_FALSE(F.Empty());
    EXPECT_EQ(F.RowBytes(), 16);
    SetPixel(F.DC(), 1, 0, RGB(255, 10, 20));
    GdiFlush();
    EXPECT_EQ(F.Scanline(0)[3], 20);   // blue of (1, 0)
    EXPECT_EQ(F.Scanline(0)[5], 255);  // red
    EXPECT_EQ(F.Scanline(2)[3], 0);
    const pixtone::TConstRows24 R = F.ConstRows();
    EXPECT_EQ(R.Bits, F.Scanline(0));
    EXPECT_EQ(R.Bits + R.Stride, F.Scanline(1));

    TBitmap Target;
    Target.SetPixelFormat(TPixelFormat::pf24bit);
    Target.SetSize(5, 3);
    F.Draw(Target.Canvas()->Handle(), 0, 0);
    EXPECT_EQ(winfix::PixelBgr(&Target, 1, 0), uint32_t(20 | (10 << 8) | (255 << 16)));
    F.SetSize(0, 4);
    EXPECT_TRUE(F.Empty());
    EXPECT_EQ(F.ConstRows().Bits, nullptr);
}

TEST(FastDIB, CopyFromABitmapAndResizeOnTheGrid) {
    TBitmap Source;
    winfix::Pattern(&Source, TPixelFormat::pf24bit, 4, 6);
    TFastBmp Copy;
    Copy.CopyFrom(Source.Canvas()->Handle(), 0, 0, 4, 6);
    for (int Y = 0; Y < 6; ++Y) EXPECT_EQ(std::memcmp(Copy.Scanline(Y), Source.ScanLine(Y), 12), 0) << Y;

    TFastBmp Small;
    Small.SetSize(4, 3);
    Copy.ResizeTo(Small);
    // Rows at 0, 5/3 and 10/3 source rows (SY = 5 x 32768 / 3 = 54613); column 0 has blue = row.
    EXPECT_EQ(Small.Scanline(0)[0], 0);
    EXPECT_EQ(Small.Scanline(1)[0], 1);  // between rows 1 and 2: 1 + 21845/32768 -> 1
    EXPECT_EQ(Small.Scanline(2)[0], 3);  // 3 + 10922/32768 -> 3
    EXPECT_EQ(Small.Scanline(2)[1], 103);
}
