// TPNGObject, TJPEGImage, TIcon and TMetafile as graphics: loading, saving, drawing, and
// failures that leave the picture as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/pngimage/PngImage.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Pictures.h"
#include "tests/graphics/CodecFixtures.h"
#include "tests/graphics/WinFixtures.h"

using winfix::PixelBgr;

namespace {

std::vector<uint8_t> RgbaPng() {
    codecfix::TPngDesc Desc;
    Desc.Width = 2, Desc.Height = 2, Desc.ColorType = 6;
    Desc.Rows = {200, 100, 50, 128, 0, 0, 255, 255, 10, 20, 30, 0, 255, 255, 255, 255};
    return codecfix::WritePng(Desc);
}

TBitmap* WhiteCanvasBitmap(int W, int H) {
    auto* B = new TBitmap;
    B->SetPixelFormat(TPixelFormat::pf24bit);
    B->SetSize(W, H);
    B->Canvas()->Brush()->SetColor(clWhite);
    B->Canvas()->FillRect(TRect(0, 0, W, H));
    return B;
}

// An enhanced metafile whose one drawing record carries a 2 x 2 red 24-bit bitmap: drawn by
// StretchDIBits, blitted from a memory DC holding it, painted with it as a pattern brush, or its
// bottom row alone set by SetDIBitsToDevice (that record holds only the rows it sets).
enum class TBitmapRecord { StretchDib, Blit, Brush, OneScan };

std::vector<uint8_t> BitmapEmf(TBitmapRecord Kind) {
    BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const uint8_t Pixels[16] = {0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    HDC DC = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (Kind == TBitmapRecord::Blit) {
        HDC Mem = CreateCompatibleDC(nullptr);
        void* Bits = nullptr;
        HBITMAP Bmp = CreateDIBSection(Mem, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
        std::memcpy(Bits, Pixels, sizeof(Pixels));
        HGDIOBJ Old = SelectObject(Mem, Bmp);
        BitBlt(DC, 0, 0, 2, 2, Mem, 0, 0, SRCCOPY);
        SelectObject(Mem, Old);
        DeleteObject(Bmp);
        DeleteDC(Mem);
    } else if (Kind == TBitmapRecord::Brush) {
        std::vector<uint8_t> Packed(sizeof(BITMAPINFOHEADER) + sizeof(Pixels));
        std::memcpy(Packed.data(), &Info.bmiHeader, sizeof(BITMAPINFOHEADER));
        std::memcpy(Packed.data() + sizeof(BITMAPINFOHEADER), Pixels, sizeof(Pixels));
        HBRUSH Brush = CreateDIBPatternBrushPt(Packed.data(), DIB_RGB_COLORS);
        RECT R{0, 0, 8, 8};
        FillRect(DC, &R, Brush);
        DeleteObject(Brush);
    } else if (Kind == TBitmapRecord::StretchDib) {
        StretchDIBits(DC, 0, 0, 8, 8, 0, 0, 2, 2, Pixels, &Info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        SetDIBitsToDevice(DC, 0, 0, 2, 2, 0, 0, 0, 1, Pixels, &Info, DIB_RGB_COLORS);
    }
    HENHMETAFILE H = CloseEnhMetaFile(DC);
    std::vector<uint8_t> Bytes(GetEnhMetaFileBits(H, 0, nullptr));
    GetEnhMetaFileBits(H, UINT(Bytes.size()), Bytes.data());
    DeleteEnhMetaFile(H);
    return Bytes;
}

uint32_t Word(const std::vector<uint8_t>& F, size_t At) {
    return F[At] | (F[At + 1] << 8) | (F[At + 2] << 16) | (uint32_t(F[At + 3]) << 24);
}

// F with the word at byte At of its first record of the given type set to Value.
std::vector<uint8_t> Patched(std::vector<uint8_t> F, uint32_t Type, uint32_t At, uint32_t Value) {
    for (size_t Pos = 0; Pos + 8 <= F.size();) {
        const uint32_t Size = Word(F, Pos + 4);
        if (Word(F, Pos) == Type) {
            for (int I = 0; I < 4; ++I) F[Pos + At + I] = uint8_t(Value >> (8 * I));
            return F;
        }
        if (Size == 0) break;
        Pos += Size;
    }
    ADD_FAILURE() << "no record of type " << Type;
    return F;
}

// The word at byte At of the first record of the given type.
uint32_t RecordWord(const std::vector<uint8_t>& F, uint32_t Type, uint32_t At) {
    for (size_t Pos = 0; Pos + 8 <= F.size() && Word(F, Pos + 4) != 0; Pos += Word(F, Pos + 4))
        if (Word(F, Pos) == Type) return Word(F, Pos + At);
    ADD_FAILURE() << "no record of type " << Type;
    return 0;
}

}  // namespace

TEST(PngObject, ReadsRowsFromTheTopAndSavesWhatItRead) {
    TMemoryStream S;
    std::vector<uint8_t> File = RgbaPng();
    File.insert(File.end(), {9, 9, 9});  // whatever follows the PNG stays unread
    winfix::Fill(S, File);
    TPNGObject P;
    P.LoadFromStream(&S);
    EXPECT_EQ(S.Position(), S.Size() - 3);
    EXPECT_EQ(P.Header().BitDepth, 8);
    EXPECT_EQ(P.Header().ColorType, 6);
    ASSERT_EQ(P.Width(), 2);
    EXPECT_EQ(P.Scanline(0)[0], 50);   // blue, green, red
    EXPECT_EQ(P.Scanline(0)[2], 200);
    EXPECT_EQ(P.AlphaScanline(0)[0], 128);
    EXPECT_EQ(P.AlphaScanline(1)[0], 0);
    EXPECT_TRUE(P.Transparent());
    EXPECT_THROW(P.Scanline(2), EInvalidGraphicOperation);

    TPNGObject Q;
    winfix::Fill(S, winfix::Saved(&P));
    Q.LoadFromStream(&S);
    EXPECT_EQ(std::vector<uint8_t>(Q.Scanline(1), Q.Scanline(1) + 6), std::vector<uint8_t>(P.Scanline(1), P.Scanline(1) + 6));
    EXPECT_EQ(Q.AlphaScanline(1)[1], 255);
}

TEST(PngObject, DrawsBlendingByAlpha) {
    TMemoryStream S;
    winfix::Fill(S, RgbaPng());
    TPNGObject P;
    P.LoadFromStream(&S);
    std::unique_ptr<TBitmap> B(WhiteCanvasBitmap(2, 2));
    B->Canvas()->Draw(0, 0, &P);
    const uint32_t Half = PixelBgr(B.get(), 0, 0);  // (200, 100, 50) at alpha 128 over white
    EXPECT_NEAR(int(Half >> 16), (200 * 128 + 255 * 127) / 255, 2);
    EXPECT_NEAR(int(Half & 0xFF), (50 * 128 + 255 * 127) / 255, 2);
    EXPECT_EQ(PixelBgr(B.get(), 0, 1), 0xFFFFFFu);  // alpha 0 leaves the white
    EXPECT_EQ(PixelBgr(B.get(), 1, 0), 0x0000FFu);  // opaque blue
}

TEST(PngObject, BrokenDataLeavesThePictureAlone) {
    TMemoryStream S;
    winfix::Fill(S, RgbaPng());
    TPNGObject P;
    P.LoadFromStream(&S);
    const std::vector<uint8_t> Good = RgbaPng();
    for (const std::vector<uint8_t>& Bad :
         {std::vector<uint8_t>(Good.begin(), Good.begin() + Good.size() / 2), codecfix::PngHeaderOnly(40000, 40000),
          // 41 bytes each, claiming 512 MiB of text or scale they don't have.
          codecfix::PngClaimingChunk("tEXt"), codecfix::PngClaimingChunk("sCAL"), codecfix::PngClaimingChunk("iTXt"),
          std::vector<uint8_t>{}}) {
        winfix::Fill(S, Bad);
        EXPECT_THROW(P.LoadFromStream(&S), EInvalidGraphic);
        EXPECT_EQ(P.Width(), 2);
        EXPECT_EQ(P.Scanline(0)[2], 200);
    }
}

TEST(JpegImage, LoadsDrawsAndSavesTheFileItRead) {
    std::vector<uint8_t> Rgb;
    for (int I = 0; I < 8 * 4; ++I) Rgb.insert(Rgb.end(), {240, 20, 20});
    const std::vector<uint8_t> File = codecfix::WriteJpeg(8, 4, codecfix::TJpegKind::Rgb, Rgb);
    TMemoryStream S;
    winfix::Fill(S, File);
    TJPEGImage J;
    J.LoadFromStream(&S);
    EXPECT_EQ(J.Width(), 8);
    EXPECT_EQ(J.Height(), 4);
    EXPECT_FALSE(J.Grayscale());
    EXPECT_EQ(winfix::Saved(&J), File);
    std::unique_ptr<TBitmap> B(WhiteCanvasBitmap(8, 4));
    B->Canvas()->Draw(0, 0, &J);
    EXPECT_NEAR(int(PixelBgr(B.get(), 3, 2) >> 16), 240, 10);

    for (const std::vector<uint8_t>& Bad : {std::vector<uint8_t>(File.begin(), File.end() - 30), std::vector<uint8_t>{1, 2, 3}}) {
        winfix::Fill(S, Bad);
        EXPECT_THROW(J.LoadFromStream(&S), EInvalidGraphic);
        EXPECT_EQ(J.Width(), 8);
        EXPECT_EQ(winfix::Saved(&J), File);
    }
}

TEST(IconAndMetafile, LoadDrawAndRefuseBrokenFiles) {
    TMemoryStream S;
    winfix::Fill(S, winfix::IconFile(0xFF0000FF));  // opaque blue
    TIcon Icon;
    Icon.LoadFromStream(&S);
    EXPECT_EQ(Icon.Width(), 16);
    EXPECT_EQ(Icon.Height(), 16);
    EXPECT_EQ(winfix::Saved(&Icon), winfix::IconFile(0xFF0000FF));
    std::unique_ptr<TBitmap> B(WhiteCanvasBitmap(20, 20));
    B->Canvas()->Draw(2, 2, &Icon);
    EXPECT_EQ(PixelBgr(B.get(), 5, 5), 0x0000FFu);
    EXPECT_EQ(PixelBgr(B.get(), 0, 0), 0xFFFFFFu);

    std::vector<uint8_t> Lying = winfix::IconFile();
    Lying[14] = 0xFF, Lying[15] = 0xFF;  // image size past the end of the file
    std::vector<uint8_t> ManyImages = winfix::IconFile();
    ManyImages[4] = 0xFF, ManyImages[5] = 0xFF;  // 65535 directory entries
    std::vector<uint8_t> HugeImage = winfix::IconFile();
    HugeImage[22 + 4] = 0xA0, HugeImage[22 + 5] = 0x0F;  // its bitmap header claims 4000 pixels across
    for (const std::vector<uint8_t>& Bad : {Lying, ManyImages, HugeImage, std::vector<uint8_t>{0, 0, 1, 0}}) {
        winfix::Fill(S, Bad);
        EXPECT_THROW(Icon.LoadFromStream(&S), EInvalidGraphic);
        EXPECT_EQ(Icon.Width(), 16);
    }

    TMetafile Meta;
    winfix::Fill(S, winfix::EmfFile());
    Meta.LoadFromStream(&S);
    EXPECT_TRUE(Meta.Enhanced());
    EXPECT_GT(Meta.Width(), 0);
    EXPECT_GT(Meta.Width(), Meta.Height());  // 2 x 1 cm
    winfix::Fill(S, winfix::WmfFile());
    Meta.LoadFromStream(&S);
    EXPECT_FALSE(Meta.Enhanced());
    HDC DC = GetDC(nullptr);
    const int Ppi = GetDeviceCaps(DC, LOGPIXELSX);
    ReleaseDC(nullptr, DC);
    EXPECT_EQ(Meta.Width(), Ppi);  // one inch
    EXPECT_EQ(Meta.Height(), Ppi / 2);
    EXPECT_EQ(winfix::Saved(&Meta), winfix::WmfFile());
    std::vector<uint8_t> Emf = winfix::EmfFile();
    Emf[48] = 0xFF, Emf[49] = 0xFF, Emf[50] = 0xFF;  // claims more bytes than it has
    std::vector<uint8_t> EmfRecord = winfix::EmfFile();
    EmfRecord[EmfRecord[4] + 5] = 0x70;  // the record after the header runs past the end
    // A record naming a slot past the handle table the header declares: players write there
    // without checking.
    const std::vector<uint8_t> BrushPastTable = Patched(winfix::EmfFile(), EMR_CREATEBRUSHINDIRECT, 8, 0x400001);
    const std::vector<uint8_t> SelectPastTable = Patched(winfix::EmfFile(), EMR_SELECTOBJECT, 8, 0x40001);
    // Bitmaps whose header, colour table or pixels lie outside their record: players build
    // them from whatever the offsets and the header say.
    const std::vector<uint8_t> Blit = BitmapEmf(TBitmapRecord::Blit), Dib = BitmapEmf(TBitmapRecord::StretchDib);
    const uint32_t DibBmi = RecordWord(Dib, EMR_STRETCHDIBITS, 48);
    const std::vector<uint8_t> BlitBmiPastRecord = Patched(Blit, EMR_BITBLT, 84, 0x10000);
    const std::vector<uint8_t> BlitBitsTooSmall = Patched(Blit, EMR_BITBLT, 96, 4);
    const std::vector<uint8_t> BlitNoBmiSize = Patched(Blit, EMR_BITBLT, 88, 0);  // offBmi still names a header
    const std::vector<uint8_t> DibBitsPastRecord = Patched(Dib, EMR_STRETCHDIBITS, 56, 0xFFFFFFF0);
    const std::vector<uint8_t> DibTallHeader = Patched(Dib, EMR_STRETCHDIBITS, DibBmi + 8, 0x80000000);
    const std::vector<uint8_t> DibHugePalette = Patched(Dib, EMR_STRETCHDIBITS, DibBmi + 32, 0x10000000);
    const std::vector<uint8_t> DibSmallHeader = Patched(Dib, EMR_STRETCHDIBITS, DibBmi, 12);
    const std::vector<uint8_t> DibNoBitCount = Patched(Dib, EMR_STRETCHDIBITS, DibBmi + 12, 1);  // planes 1, 0 bits
    const std::vector<uint8_t> BrushBitsPastRecord =
        Patched(BitmapEmf(TBitmapRecord::Brush), EMR_CREATEDIBPATTERNBRUSHPT, 24, 0x1000);
    std::vector<uint8_t> Wmf = winfix::WmfFile();
    Wmf[14] = 0, Wmf[15] = 0;  // zero units per inch
    std::vector<uint8_t> WmfRecord = winfix::WmfFile();
    WmfRecord[22 + 18 + 2] = 0x70;  // the first record runs past the end
    for (const std::vector<uint8_t>& Bad :
         {Emf, EmfRecord, BrushPastTable, SelectPastTable, BlitBmiPastRecord, BlitBitsTooSmall, BlitNoBmiSize,
          DibBitsPastRecord, DibTallHeader, DibHugePalette, DibSmallHeader, DibNoBitCount, BrushBitsPastRecord, Wmf,
          WmfRecord, std::vector<uint8_t>(100, 0)}) {
        winfix::Fill(S, Bad);
        EXPECT_THROW(Meta.LoadFromStream(&S), EInvalidGraphic);
        EXPECT_FALSE(Meta.Enhanced());
    }
}

TEST(IconAndMetafile, DrawsTheBitmapsItsRecordsCarry) {
    for (TBitmapRecord Kind : {TBitmapRecord::StretchDib, TBitmapRecord::Blit, TBitmapRecord::Brush, TBitmapRecord::OneScan}) {
        SCOPED_TRACE(int(Kind));
        TMemoryStream S;
        const std::vector<uint8_t> File = BitmapEmf(Kind);
        winfix::Fill(S, File);
        TMetafile Meta;
        Meta.LoadFromStream(&S);
        EXPECT_EQ(winfix::Saved(&Meta), File);
        std::unique_ptr<TBitmap> B(WhiteCanvasBitmap(16, 16));
        B->Canvas()->StretchDraw(TRect(0, 0, 16, 16), &Meta);
        // Wine's player leaves the one-scan record's row out of this frame; that it loads and
        // plays is what counts there.
        if (Kind != TBitmapRecord::OneScan) {
            EXPECT_EQ(PixelBgr(B.get(), 8, 8), 0xFF0000u);  // red
        }
    }
}

