// TClipboard through the real clipboard: copying and pasting bitmaps, and data put there by
// someone else (wrong formats, packed DIBs that claim more than their block holds).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Pictures.h"
#include "tests/graphics/BmpFixtures.h"
#include "tests/graphics/WinFixtures.h"

using winfix::PixelBgr;

namespace {

// Puts raw data on the clipboard the way another program would.
void PutForeign(UINT Format, const std::vector<uint8_t>& Bytes) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // SetClipboardData needs a movable global block, which has an address only while it is locked.
    HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
    std::memcpy(GlobalLock(H), Bytes.data(), Bytes.size());
    GlobalUnlock(H);
    // After a successful call the block belongs to the system, so it is not freed here.
    SetClipboardData(Format, H);
    CloseClipboard();
}

}  // namespace

TEST(Clipboard, BitmapsGoThereAndComeBack) {
    for (TPixelFormat F : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        TBitmap Copied;
        winfix::Pattern(&Copied, F, 7, 5);
        Clipboard()->Assign(&Copied);
        // Windows can derive CF_DIB from CF_BITMAP and the other way round, so both are expected
        // whichever one was put there.
        EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
        EXPECT_TRUE(Clipboard()->HasFormat(CF_DIB));

        TBitmap Pasted;
        Pasted.Assign(Clipboard());
        ASSERT_EQ(Pasted.Width(), 7);
        ASSERT_EQ(Pasted.Height(), 5);
        // The pasted bitmap may have another depth than the copied one, but not one that loses
        // colours; the loop below therefore compares colours and not raw rows.
        ASSERT_GE(Pasted.BitCount(), 24);
        for (int Y = 0; Y < 5; ++Y)
            for (int X = 0; X < 7; ++X) EXPECT_EQ(PixelBgr(&Pasted, X, Y), PixelBgr(&Copied, X, Y)) << X << "," << Y;

        // Here the picture has no graphic yet and must choose the class itself from what the
        // clipboard offers.
        TPicture Picture;
        Picture.Assign(Clipboard());
        ASSERT_NE(Picture.Graphic(), nullptr);
        EXPECT_EQ(Picture.Graphic()->GraphicClass(), &TBitmap::ClassInfo);
        EXPECT_EQ(Picture.Width(), 7);
    }
}

TEST(Clipboard, TextIsNoPicture) {
    PutForeign(CF_TEXT, {'h', 'e', 'l', 'l', 'o', 0});
    EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
    TBitmap B;
    winfix::Pattern(&B, TPixelFormat::pf24bit, 2, 2);
    EXPECT_THROW(B.Assign(Clipboard()), EInvalidGraphic);
    // The failed paste must leave the bitmap as it was.
    EXPECT_EQ(B.Width(), 2);
    TPicture P;
    EXPECT_THROW(P.Assign(Clipboard()), EInvalidGraphic);
    EXPECT_EQ(P.Graphic(), nullptr);
}

TEST(Clipboard, ForeignPackedDibsAreReadWithinTheirBlock) {
    bmpfix::TBmpBuilder Good;
    Good.Width = 3, Good.Height = 2;
    Good.PatternPixels();
    PutForeign(CF_DIB, Good.PackedDib());
    TBitmap B;
    B.Assign(Clipboard());
    ASSERT_EQ(B.Width(), 3);
    EXPECT_EQ(static_cast<uint8_t*>(B.ScanLine(1))[0], Good.Pixels[0]);  // bottom row first

    bmpfix::TBmpBuilder Liar = Good;
    // The pixels are not rebuilt: 2000 rows of 12 bytes need 24000 bytes, and the block holds 24
    // bytes of pixels.
    Liar.Height = 2000;  // claims far more rows than the block holds
    bmpfix::TBmpBuilder Huge = Good;
    Huge.Width = 60000, Huge.Height = 60000;
    bmpfix::TBmpBuilder Header = Good;
    Header.InfoSize = 0x7FFFFFFF;
    for (const auto* Bad : {&Liar, &Huge, &Header}) {
        PutForeign(CF_DIB, Bad->PackedDib());
        TBitmap Target;
        winfix::Pattern(&Target, TPixelFormat::pf24bit, 1, 1);
        // Passes the handle directly, so the DIB reader is tested without Assign choosing a format
        // first.
        EXPECT_THROW(Target.LoadFromClipboardFormat(CF_DIB, Clipboard()->GetAsHandle(CF_DIB), nullptr), EInvalidGraphic);
        EXPECT_EQ(Target.Width(), 1);
    }
}

TEST(Clipboard, OpensNestAndAnEmptyBitmapIsNotCopied) {
    Clipboard()->Open();
    Clipboard()->Open();
    // Only the Close that matches the first Open may release the clipboard.
    Clipboard()->Close();
    EXPECT_NE(GetOpenClipboardWindow(), nullptr);  // still open
    Clipboard()->Close();
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    TBitmap Empty;
    EXPECT_THROW(Clipboard()->Assign(&Empty), EInvalidGraphic);
}
