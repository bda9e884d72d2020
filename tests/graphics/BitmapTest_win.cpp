// TBitmap: BMP files in and out, pixel formats, sizes, canvas drawing, and assignment from
// the other picture classes (icons and metafiles refuse).
#include <gtest/gtest.h>

#include "platform/pngimage/PngImage.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Pictures.h"
#include "platform/vcl/PicturesBmp.h"
#include "tests/graphics/BmpFixtures.h"
#include "tests/graphics/CodecFixtures.h"
#include "tests/graphics/WinFixtures.h"

using winfix::PixelBgr;

namespace {

// The test of the sized device bitmap derives its expected file depth from this value, so that
// test follows whatever display mode the machine runs in.
int ScreenBits() {
    HDC DC = GetDC(nullptr);
    // Colour depth is bits per pixel times planes, so a display with 32 bits in 1 plane gives 32.
    const int Bits = GetDeviceCaps(DC, BITSPIXEL) * GetDeviceCaps(DC, PLANES);
    ReleaseDC(nullptr, DC);
    return Bits;
}

// Reads four bytes with the lowest first and checks no bounds, so callers assert the file's size
// before they use it. The cast before each shift keeps a top byte of 0x80 or more out of the sign
// bit of an int.
uint32_t Le32(const std::vector<uint8_t>& V, size_t At) {
    return uint32_t(V[At]) | (uint32_t(V[At + 1]) << 8) | (uint32_t(V[At + 2]) << 16) | (uint32_t(V[At + 3]) << 24);
}

}  // namespace

TEST(Bitmap, BmpRoundTripsAt24And32Bits) {
    for (TPixelFormat F : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        SCOPED_TRACE(F == TPixelFormat::pf24bit ? "24 bits" : "32 bits");
        TBitmap A;
        winfix::Pattern(&A, F, 5, 3);
        const std::vector<uint8_t> File = winfix::Saved(&A);
        const int Bits = F == TPixelFormat::pf24bit ? 24 : 32;
        // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes at 24 bits,
        // padded to 16, and exactly 20 at 32 bits.
        const size_t Row = F == TPixelFormat::pf24bit ? 16 : 20;
        // 54 is the 14-byte file header plus the 40-byte info header, so the files are 102 and 114
        // bytes long. This has to be an ASSERT, because the fixed offsets below index the vector
        // unchecked.
        ASSERT_EQ(File.size(), 54 + Row * 3);
        EXPECT_EQ(File[0], 'B');
        EXPECT_EQ(File[1], 'M');
        EXPECT_EQ(Le32(File, 2), File.size());
        EXPECT_EQ(Le32(File, 10), 54u);
        EXPECT_EQ(File[28], Bits);
        // A positive height means the bottom row is stored first, so the top row begins at 54 + 2
        // * Row: byte 86 at 24 bits, 94 at 32 bits.
        EXPECT_EQ(int32_t(Le32(File, 22)), 3);  // bottom-up
        // The last row in the file is the top row of the picture.
        EXPECT_EQ(File[54 + Row * 2], 0);        // blue of (0, 0)
        EXPECT_EQ(File[54 + Row * 2 + 2], 200);  // red of (0, 0)

        TMemoryStream S;
        winfix::Fill(S, File);
        TBitmap B;
        B.LoadFromStream(&S);
        // The load must consume the whole file, leaving nothing behind for whoever reads the
        // stream next.
        EXPECT_EQ(S.Position(), S.Size());
        ASSERT_EQ(B.Width(), 5);
        ASSERT_EQ(B.Height(), 3);
        EXPECT_EQ(B.PixelFormat(), F);
        for (int Y = 0; Y < 3; ++Y)
            EXPECT_EQ(std::memcmp(B.ScanLine(Y), A.ScanLine(Y), size_t(A.RowBytes())), 0) << "row " << Y;
    }
}

TEST(Bitmap, ASizedDeviceBitmapSavesInTheScreensFormat) {
    // The saved state's picture: a fresh bitmap given a width and then a height.
    TBitmap B;
    EXPECT_EQ(B.PixelFormat(), TPixelFormat::pfDevice);
    B.SetWidth(4);
    // A width alone is not yet a picture, since the height is still zero; the bitmap stops being
    // empty only once both are set.
    EXPECT_TRUE(B.Empty());
    B.SetHeight(2);
    ASSERT_FALSE(B.Empty());
    EXPECT_EQ(B.Width(), 4);
    EXPECT_EQ(B.Height(), 2);
    const std::vector<uint8_t> File = winfix::Saved(&B);
    const int Screen = ScreenBits();
    // The screen's depth picks the file's: 32 gives 32, 24 gives 24, 16 gives 16, and 8 or less
    // gives 8.
    const int Expected = Screen > 24 ? 32 : Screen > 16 ? 24 : Screen > 8 ? 16 : 8;
    ASSERT_GT(File.size(), 54u);
    EXPECT_EQ(File[28], Expected);
}

TEST(Bitmap, EmptyBitmapSavesNothingAndAnEmptyStreamChangesNothing) {
    TBitmap B;
    EXPECT_TRUE(winfix::Saved(&B).empty());
    winfix::Pattern(&B, TPixelFormat::pf24bit, 2, 2);
    TMemoryStream Empty;
    // Zero bytes count as no picture and raise nothing, unlike the truncated ten-byte file in the
    // next test.
    B.LoadFromStream(&Empty);
    EXPECT_EQ(B.Width(), 2);
    // The expected pattern values in these tests fit blue = 40x + y, green = 100 + y and red = 200
    // - x, so pixel (1, 1) is 41, 101, 199.
    EXPECT_EQ(PixelBgr(&B, 1, 1), uint32_t(41 | (101 << 8) | (199 << 16)));
}

TEST(Bitmap, BrokenFilesRaiseAndLeaveThePictureAlone) {
    using bmpfix::TBmpBuilder;
    TBmpBuilder Good;
    Good.PatternPixels();
    const std::vector<uint8_t> File = Good.File();
    TBmpBuilder Huge;
    // The product, 10,000,000,000 pixels, does not fit in 32 bits, and only one byte of pixel data
    // backs it.
    Huge.Width = 100000, Huge.Height = 100000, Huge.Pixels = {0};
    TBmpBuilder Header;
    // Within 16 of the 32-bit limit, so adding a further 16 bytes in 32-bit arithmetic wraps round
    // to zero.
    Header.InfoSize = 0xFFFFFFF0;
    Header.PatternPixels();
    const std::vector<std::vector<uint8_t>> Cases = {
        std::vector<uint8_t>(File.begin(), File.begin() + 10),   // shorter than the file header
        std::vector<uint8_t>(File.begin(), File.end() - 3),      // pixels cut
        {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // wrong signature
        Huge.File(),                                             // 10 gigapixels
        Header.File(),                                           // header size that overflows
    };
    for (size_t I = 0; I < Cases.size(); ++I) {
        SCOPED_TRACE(I);
        TBitmap B;
        winfix::Pattern(&B, TPixelFormat::pf24bit, 3, 2);
        int Changes = 0;
        struct TCounter : TObject {
            int* N;
            void Count(TObject*) { ++*N; }
        } Counter;
        Counter.N = &Changes;
        // Hooked up after the pattern is drawn, so that only notifications from the failed load
        // are counted.
        B.OnChange = TNotifyEvent(&Counter, &TCounter::Count);
        TMemoryStream S;
        winfix::Fill(S, Cases[I]);
        try {
            B.LoadFromStream(&S);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& E) {
            EXPECT_EQ(E.Message(), "Bitmap image is not valid");
        }
        EXPECT_EQ(Changes, 0);
        EXPECT_EQ(B.Width(), 3);
        EXPECT_EQ(B.Height(), 2);
        EXPECT_EQ(PixelBgr(&B, 2, 1), uint32_t(81 | (101 << 8) | (198 << 16)));
    }
}

TEST(Bitmap, ScanLineCountsFromTheTopAndChecksItsRange) {
    TBitmap B;
    B.SetPixelFormat(TPixelFormat::pf24bit);
    B.SetSize(2, 3);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clRed);
    C->FillRect(TRect(0, 0, 2, 1));  // the top row
    // PixelBgr puts blue in the low byte and red in the third, the reverse of a TColor, where
    // clRed is 0x0000FF.
    EXPECT_EQ(PixelBgr(&B, 1, 0), 0xFF0000u);  // red is the third byte
    EXPECT_EQ(PixelBgr(&B, 1, 2), 0u);
    // Three rows make 0 to 2 the valid range, so 3 is the first index past the end.
    EXPECT_THROW(B.ScanLine(3), EInvalidGraphicOperation);
    EXPECT_THROW(B.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(Bitmap, ResizingKeepsTheOverlapAndFormatChangesKeepColours) {
    TBitmap B;
    winfix::Pattern(&B, TPixelFormat::pf32bit, 4, 4);
    const uint32_t Corner = PixelBgr(&B, 1, 1);
    // The overlap of 4x4 and 2x6 is two columns by four rows: (1, 1) survives, while (1, 5) lies
    // in the added rows and reads as zero.
    B.SetSize(2, 6);
    EXPECT_EQ(PixelBgr(&B, 1, 1), Corner);
    EXPECT_EQ(PixelBgr(&B, 1, 5), 0u);
    B.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(B.BitCount(), 24);
    EXPECT_EQ(PixelBgr(&B, 1, 1), Corner);
    B.SetPixelFormat(TPixelFormat::pf1bit);
    EXPECT_TRUE(B.Monochrome());
    EXPECT_EQ(B.ColorCount(), 2u);
}

TEST(Bitmap, AssignCopiesPixelsAndTheCopyIsIndependent) {
    TBitmap A, B;
    winfix::Pattern(&A, TPixelFormat::pf24bit, 3, 3);
    B.Assign(&A);
    EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(PixelBgr(&B, 2, 2), PixelBgr(&A, 2, 2));
    // Writing to the copy shows whether the pixels are shared: the source's first byte, the blue
    // of (0, 0), must stay 0.
    static_cast<uint8_t*>(B.ScanLine(0))[0] = 0x77;
    EXPECT_EQ(static_cast<uint8_t*>(A.ScanLine(0))[0], 0);
    EXPECT_NE(A.Handle(), B.Handle());
    B.Assign(nullptr);
    EXPECT_TRUE(B.Empty());
}

TEST(Bitmap, PngAndJpegBecomeBitmapsIconsAndMetafilesRefuse) {
    // RGBA PNG: 32 bits with alpha kept in the fourth byte.
    codecfix::TPngDesc Desc;
    Desc.Width = 2, Desc.Height = 1, Desc.ColorType = 6;
    Desc.Rows = {200, 100, 50, 128, 1, 2, 3, 255};
    TPNGObject Png;
    TMemoryStream S;
    winfix::Fill(S, codecfix::WritePng(Desc));
    Png.LoadFromStream(&S);
    TBitmap B;
    B.Assign(&Png);
    EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf32bit);
    // The PNG stores red, green, blue, alpha and the bitmap blue first, so 200, 100, 50 comes back
    // with 50 in the low byte.
    EXPECT_EQ(PixelBgr(&B, 0, 0), uint32_t(50 | (100 << 8) | (200 << 16)));
    EXPECT_EQ(static_cast<uint8_t*>(B.ScanLine(0))[3], 128);

    std::vector<uint8_t> Rgb;
    for (int I = 0; I < 8 * 8; ++I) Rgb.insert(Rgb.end(), {30, 160, 220});
    TJPEGImage Jpeg;
    winfix::Fill(S, codecfix::WriteJpeg(8, 8, codecfix::TJpegKind::Rgb, Rgb));
    Jpeg.LoadFromStream(&S);
    B.Assign(&Jpeg);
    EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf24bit);
    ASSERT_EQ(B.Width(), 8);
    const uint32_t P = PixelBgr(&B, 4, 4);
    // JPEG is lossy, so even a single-colour picture is compared within 10 levels per channel.
    EXPECT_NEAR(int(P & 0xFF), 220, 10);
    EXPECT_NEAR(int((P >> 8) & 0xFF), 160, 10);
    EXPECT_NEAR(int(P >> 16), 30, 10);

    TIcon Icon;
    winfix::Fill(S, winfix::IconFile());
    Icon.LoadFromStream(&S);
    TMetafile Meta;
    winfix::Fill(S, winfix::EmfFile());
    Meta.LoadFromStream(&S);
    struct Case {
        TGraphic* G;
        const char* Message;
    } Cases[] = {{&Icon, "Cannot assign a TIcon to a TBitmap"}, {&Meta, "Cannot assign a TMetafile to a TBitmap"}};
    for (const Case& C : Cases) {
        TBitmap Target;
        winfix::Pattern(&Target, TPixelFormat::pf24bit, 2, 2);
        try {
            Target.Assign(C.G);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        // The refusal must come before the target is touched, so its old picture is still there.
        EXPECT_EQ(Target.Width(), 2);
    }
}

TEST(Bitmap, DrawCopiesStretchesAndKeysOutTheTransparentColour) {
    TBitmap Source;
    winfix::Pattern(&Source, TPixelFormat::pf24bit, 2, 2);
    TBitmap Target;
    Target.SetPixelFormat(TPixelFormat::pf24bit);
    Target.SetSize(6, 4);
    Target.Canvas()->Brush()->SetColor(clWhite);
    Target.Canvas()->FillRect(TRect(0, 0, 6, 4));
    Target.Canvas()->Draw(1, 1, &Source);
    EXPECT_EQ(PixelBgr(&Target, 1, 1), PixelBgr(&Source, 0, 0));
    EXPECT_EQ(PixelBgr(&Target, 2, 2), PixelBgr(&Source, 1, 1));
    EXPECT_EQ(PixelBgr(&Target, 0, 0), 0xFFFFFFu);
    Target.Canvas()->StretchDraw(TRect(0, 0, 4, 4), &Source);
    // Stretching 2x2 to 4x4 turns each source pixel into a 2x2 block, so (3, 3) falls in the block
    // of source pixel (1, 1).
    EXPECT_EQ(PixelBgr(&Target, 3, 3), PixelBgr(&Source, 1, 1));
    Target.Canvas()->Draw(0, 0, nullptr);  // nothing happens

    // Transparent: the bottom-left pixel's colour is left out.
    Target.Canvas()->FillRect(TRect(0, 0, 6, 4));
    Source.SetTransparent(true);
    // The key colour is pattern pixel (0, 1), with red 200, green 101 and blue 1, written in
    // TColor order with red lowest.
    EXPECT_EQ(Source.TransparentColor(), TColor(200 | (101 << 8) | (1 << 16)));
    Target.Canvas()->Draw(0, 0, &Source);
    // This position lies under the keyed pixel, so the white fill shows through, while (1, 1) has
    // another colour and is drawn.
    EXPECT_EQ(PixelBgr(&Target, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(PixelBgr(&Target, 1, 1), PixelBgr(&Source, 1, 1));
}

TEST(Bitmap, PalettedBitmapsHaveAPaletteAndCopyIt) {
    using bmpfix::TBmpBuilder;
    TBmpBuilder Eight;
    Eight.Width = 2, Eight.Height = 1, Eight.BitCount = 8, Eight.ClrUsed = 2;
    // Entries are stored blue, green, red, reserved, so entry 1 has blue 40, green 50 and red 60.
    Eight.Colors = {10, 20, 30, 0, 40, 50, 60, 0};
    // Two one-byte indices padded to a four-byte row; the first pixel uses entry 1.
    Eight.Pixels = {1, 0, 0, 0};
    TMemoryStream S;
    winfix::Fill(S, Eight.File());
    TBitmap B;
    B.LoadFromStream(&S);
    EXPECT_EQ(B.PixelFormat(), TPixelFormat::pf8bit);
    ASSERT_NE(B.Palette(), nullptr);
    PALETTEENTRY E[2];
    ASSERT_GE(GetPaletteEntries(B.Palette(), 0, 2, E), 2u);
    EXPECT_EQ(E[1].peRed, 60);
    EXPECT_EQ(E[1].peBlue, 40);
    TBitmap Copy;
    Copy.Assign(&B);
    // 0x3C3228 is red 60, green 50, blue 40: entry 1 again, read from the copy's own colour table.
    EXPECT_EQ(Copy.Colors()[1], 0x3C3228u);
    // The scan line holds the palette index, not a colour, so the copy must keep both the indices
    // and the table.
    EXPECT_EQ(static_cast<uint8_t*>(Copy.ScanLine(0))[0], 1);
}
