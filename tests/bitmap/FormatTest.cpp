// DIB stream format, layouts, RLE and TGA: Windows-free parsing over plain buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "bitmap/DIBFormat.h"
#include "bitmap/DIBLayout.h"
#include "tests/bitmap/DIBBytes.h"

namespace pixtone {
namespace {

using test::Bytes;
using test::InfoHeader;

// A shift combines the field's position with its loss. Red in 5-5-5 starts at bit 10 and loses 3
// bits, so an 8-bit value moves left by 10 - 3 = 7. Blue starts at bit 0, so its 3 means a move to
// the right, the one case where position minus loss is negative; the table holds its size without
// the sign.
TEST(PixelLayout, WidthsGiveMasksShiftsAndLosses) {
    struct Case {
        int r, g, b;
        int32_t masks[3], shifts[3], losses[3];
    } cases[] = {
        {5, 5, 5, {0x7C00, 0x03E0, 0x001F}, {7, 2, 3}, {3, 3, 3}},
        {5, 6, 5, {0xF800, 0x07E0, 0x001F}, {8, 3, 3}, {3, 2, 3}},
        {8, 8, 8, {0xFF0000, 0x00FF00, 0x0000FF}, {16, 8, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        TDIBPixelLayout l;
        MakeDIBPixelLayout(c.r, c.g, c.b, l);
        EXPECT_EQ(l.RMask, c.masks[0]);
        EXPECT_EQ(l.GMask, c.masks[1]);
        EXPECT_EQ(l.BMask, c.masks[2]);
        EXPECT_EQ(l.RShift, c.shifts[0]);
        EXPECT_EQ(l.GShift, c.shifts[1]);
        EXPECT_EQ(l.BShift, c.shifts[2]);
        EXPECT_EQ(l.RLoss, c.losses[0]);
        EXPECT_EQ(l.GLoss, c.losses[1]);
        EXPECT_EQ(l.BLoss, c.losses[2]);
        EXPECT_EQ(l.RBits + l.GBits + l.BBits, c.r + c.g + c.b);
    }
}

// Masks are reduced to their widths, and the layout is then built from those widths in the
// standard order. A caller that needs to know where the fields really lie must look at the
// original masks.
TEST(PixelLayout, MaskWidthsOnly) {
    EXPECT_EQ(MaskBitCount(0), 0);
    EXPECT_EQ(MaskBitCount(0x0FF0), 8);
    // The run of set bits ends at the top of the word here, so counting must stop at bit 31 and
    // not look for a closing zero.
    EXPECT_EQ(MaskBitCount(0x80000000u), 1);
    // The lowest set bit is 4 and the run ends at bit 7, so the upper group in bits 12 to 15 isn't
    // counted.
    EXPECT_EQ(MaskBitCount(0xF0F0), 4);  // consecutive bits from the lowest set one
    TDIBPixelLayout l;
    MakeDIBPixelLayoutFromMasks(0x7C00, 0x03E0, 0x001F, l);
    EXPECT_TRUE(SameMasks(l, Layout555()));
    MakeDIBPixelLayoutFromMasks(0xFF, 0xFF00, 0xFF0000, l);  // positions are not looked at
    EXPECT_TRUE(SameMasks(l, Layout888()));
    // Three widths of 32 add up to 96, more than a 32-bit word holds, and shifting a 32-bit value
    // by 32 or more is undefined in C++. Just the inequality is checked, as such a layout has no
    // useful value.
    MakeDIBPixelLayoutFromMasks(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, l);  // no undefined shift
    EXPECT_FALSE(SameMasks(l, Layout888()));
}

TEST(PixelLayout, PackAndUnpack) {
    EXPECT_EQ(PackPixel(Layout565(), 255, 255, 255), 0xFFFFu);
    // 0x87 is 135; dropping 3 bits gives 16, and 16 << 10 is 0x4000.
    EXPECT_EQ(PackPixel(Layout555(), 0x87, 0, 0), 0x4000u);  // low bits dropped
    uint8_t r, g, b;
    UnpackPixel(Layout555(), 0x4000, r, g, b);
    // The expected value is the field moved up by its loss and ORed with itself: 16 << 3 is 128,
    // and 128 | 16 is 144. Packing and unpacking therefore don't round-trip exactly: 0x87 went in
    // as 135.
    EXPECT_EQ(r, 144);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    UnpackPixel(Layout555(), 0x7FFF, r, g, b);
    // A full field must come back as full intensity: 31 << 3 is 248, and 248 | 31 is 255. A plain
    // shift would leave white at 248.
    EXPECT_EQ(r + g + b, 3 * 255);
    UnpackPixel(Layout565(), 0x0400, r, g, b);  // green field 32 of 6 bits
    // The same rule with a loss of 2: 32 << 2 is 128, and 128 | 32 is 160.
    EXPECT_EQ(g, 160);
    UnpackPixel(Layout888(), 0x123456, r, g, b);
    EXPECT_EQ(r, 0x12);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x56);
}

// The two colour forms differ in byte order: a quad has red in bits 16 to 23, a palette entry has
// red in the low byte and flags in the top one. Converting either way swaps red and blue and
// clears the top byte.
TEST(PixelLayout, ColourEntries) {
    EXPECT_EQ(RGBQuad(1, 2, 3), 0x010203u);
    EXPECT_EQ(PaletteEntryToRGBQuad(0xFF332211), 0x00112233u);
    EXPECT_EQ(RGBQuadToPaletteEntry(0xAA112233), 0x00332211u);
    uint32_t src[256], dst[256];
    // The index goes into both the flags byte and the red byte, so entry 255 is 0xFF0000FF. Its
    // expected result shows that the flags are dropped, red is moved, and the conversion reaches
    // the last entry.
    for (int i = 0; i < 256; ++i) src[i] = 0x01000000u * uint32_t(i) + uint32_t(i);
    PaletteEntriesToRGBQuads(src, dst);
    EXPECT_EQ(dst[255], 0x00FF0000u);
}

TEST(StreamWriter, InfoBlockIsByteExact) {
    uint32_t colors[256] = {};
    colors[1] = 0x00112233;
    // Room for the header, three masks and a full 256-entry table together, more than any single
    // format below needs.
    uint8_t info[40 + 12 + 1024];
    // The 84 x 11 4-bit digit strip: 40 + 64 colour bytes, 11 rows of 44 bytes: 588 bytes.
    int size = FillDIBInfo(info, 84, 11, 4, Layout888(), colors);
    EXPECT_EQ(size, 104);
    // 84 pixels at 4 bits are 42 bytes, rounded up to a multiple of four: 44. Eleven rows make
    // 484, and 104 + 484 is 588.
    EXPECT_EQ(size + DIBRowBytes(84, 4) * 11, 588);
    // The height is stored as -11 (0xFFFFFFF5 in little-endian order), which marks the rows as
    // top-down, and the image size is 0x01E4, or 484. The last eight bytes are colours 0 and 1,
    // each stored as blue, green, red, zero.
    const uint8_t expected4[] = {40, 0, 0, 0, 84, 0, 0, 0, 0xF5, 0xFF, 0xFF, 0xFF, 1, 0, 4, 0, 0, 0, 0, 0,
                                 0xE4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0x33, 0x22, 0x11, 0};
    EXPECT_EQ(std::memcmp(info, expected4, sizeof expected4), 0);
    // 4 x 4 at 24 bits: 40 + 48; at 1 bit 40 + 8 + 16; 16 bits carry the 5-6-5 masks.
    EXPECT_EQ(FillDIBInfo(info, 4, 4, 24, Layout888(), colors) + DIBRowBytes(4, 24) * 4, 88);
    EXPECT_EQ(FillDIBInfo(info, 4, 4, 1, Layout888(), colors) + DIBRowBytes(4, 1) * 4, 64);
    EXPECT_EQ(FillDIBInfo(info, 3, 2, 16, Layout565(), colors), 52);
    // Offset 16 is the compression field; 3 means bit fields, which tells a reader that three
    // masks follow the 40-byte header.
    EXPECT_EQ(info[16], 3);
    const uint8_t masks[] = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    EXPECT_EQ(std::memcmp(info + 40, masks, 12), 0);
    // 32 bits carry the three masks just as 16 bits do: 40 + 12.
    EXPECT_EQ(DIBInfoSize(32), 52);
    EXPECT_EQ(DIBInfoSize(8), 40 + 1024);
}

TEST(StreamWriter, BmpFileHeader) {
    uint8_t h[14];
    // The arguments are the size of the info block and of the pixels. The file size is 14 + 40 +
    // 16 = 70, and the pixels start at 14 + 40 = 54.
    FillBMPFileHeader(h, 40, 16);
    const uint8_t expected[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
    EXPECT_EQ(std::memcmp(h, expected, 14), 0);
    EXPECT_TRUE(BMPFileHeaderValid(h, 14));
    EXPECT_FALSE(BMPFileHeaderValid(h, 13));
    h[1] = 'A';
    EXPECT_FALSE(BMPFileHeaderValid(h, 14));
}

// Parses a whole stream; Pixels is the top-down block with guard bytes checked after it.
struct Parsed {
    TDIBError Error;
    TDIBHeader H;
    Bytes Pixels;
};

// When the header is refused, Pixels stays empty, so a test must assert on Error before it indexes
// them. When only the pixel read fails, Pixels still holds the block as far as it was filled.
Parsed Parse(const Bytes& data) {
    Parsed p{};
    TMemorySource s(data.data(), data.size());
    p.Error = ReadDIBHeader(s, p.H);
    if (p.Error != TDIBError::None) return p;
    Bytes block(size_t(p.H.Size) + 16, 0);
    // The block is sized from the header's own Size, so a pixel reader that writes more than the
    // header promised changes these bytes.
    std::memset(block.data() + p.H.Size, 0xA5, 16);
    p.Error = ReadDIBPixels(s, p.H, block.data());
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one. The check also runs when the pixel read failed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[size_t(p.H.Size) + i], 0xA5) << "guard byte " << i;
    block.resize(size_t(p.H.Size));
    p.Pixels = block;
    return p;
}

TEST(StreamReader, TopDownAndBottomUpRows) {
    InfoHeader h;
    h.Width = 1;
    h.Height = 3;  // bottom row first
    // Each row is one three-byte pixel and a pad byte, which brings it to a multiple of four.
    Bytes rows = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};
    Parsed up = Parse(test::Stream(h, rows));
    ASSERT_EQ(up.Error, TDIBError::None);
    EXPECT_FALSE(up.H.TopDown);
    EXPECT_EQ(up.Pixels, (Bytes{3, 3, 3, 0, 2, 2, 2, 0, 1, 1, 1, 0}));
    h.Height = -3;
    Parsed down = Parse(test::Stream(h, rows));
    ASSERT_EQ(down.Error, TDIBError::None);
    EXPECT_TRUE(down.H.TopDown);
    // The sign is moved into TopDown, so code that uses the header afterwards can take Height as a
    // positive row count.
    EXPECT_EQ(down.H.Height, 3);
    EXPECT_EQ(down.Pixels, rows);
}

TEST(StreamReader, ColourTables) {
    // Core header, 8 bits: 256 entries of three bytes.
    Bytes core;
    // The core header is 12 bytes with 16-bit fields: width 2, height 1, one plane, 8 bits. The
    // two pixels 7 and 9 are padded to a four-byte row.
    test::Put32(core, 12);
    test::Put16(core, 2);
    test::Put16(core, 1);
    test::Put16(core, 1);
    test::Put16(core, 8);
    for (int i = 0; i < 256; ++i) test::Append(core, {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)});
    test::Append(core, {7, 9, 0, 0});
    Parsed c = Parse(core);
    ASSERT_EQ(c.Error, TDIBError::None);
    EXPECT_EQ(c.H.ColorTable[0], RGBQuad(2, 1, 0));
    // The triplets are blue, green, red. For entry 255 the green and red bytes wrap: 256 becomes 0
    // and 257 becomes 1.
    EXPECT_EQ(c.H.ColorTable[255], RGBQuad(1, 0, 255));
    EXPECT_EQ(c.Pixels, (Bytes{7, 9, 0, 0}));

    // Colours used 300: 256 are read, the rest skipped, and the pixels still line up.
    InfoHeader h;
    h.BitCount = 8;
    h.ClrUsed = 300;
    Bytes tail = test::Grey(256);
    // The 44 surplus entries take four bytes each. If they weren't skipped, the first pixel would
    // read as 0xCC instead of 42.
    tail.insert(tail.end(), 44 * 4, 0xCC);
    test::Append(tail, {42, 0, 0, 0});
    Parsed u = Parse(test::Stream(h, tail));
    ASSERT_EQ(u.Error, TDIBError::None);
    EXPECT_EQ(u.H.ColorTable[200], RGBQuad(200, 200, 200));
    EXPECT_EQ(u.Pixels[0], 42);

    // Colours used at 24 bits are read too, and a small count leaves the rest zero.
    h.BitCount = 4;
    h.ClrUsed = 2;
    // Two entries are 8 bytes, and the pixel row follows at once. Reading the full 16 entries that
    // 4 bits allow would take 64 bytes and run past the end of this stream.
    Parsed s = Parse(test::Stream(h, {1, 2, 3, 0, 4, 5, 6, 0, 0x10, 0, 0, 0}));
    ASSERT_EQ(s.Error, TDIBError::None);
    EXPECT_EQ(s.H.ColorTable[1], RGBQuad(6, 5, 4));
    EXPECT_EQ(s.H.ColorTable[2], 0u);
}

TEST(StreamReader, MasksAndLayouts) {
    InfoHeader h;
    h.BitCount = 16;
    Parsed plain = Parse(test::Stream(h, {0x00, 0x40, 0, 0}));
    ASSERT_EQ(plain.Error, TDIBError::None);
    // Without bit fields there are no masks in the stream, and 16 bits mean 5-5-5.
    EXPECT_TRUE(SameMasks(plain.H.Layout, Layout555()));

    h.Compression = 3;
    Bytes m565;
    for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) test::Put32(m565, m);
    Bytes tail = m565;
    test::Append(tail, {0x34, 0x12, 0, 0});
    Parsed std565 = Parse(test::Stream(h, tail));
    ASSERT_EQ(std565.Error, TDIBError::None);
    EXPECT_TRUE(SameMasks(std565.H.Layout, Layout565()));
    // The masks are already in the standard positions, so the pixel bytes pass through as they
    // are.
    EXPECT_FALSE(std565.H.Repack);
    EXPECT_EQ(std565.Pixels[0], 0x34);

    // 24 bits with bit fields: wrong widths are refused; right widths in other positions
    // (red in the low byte) are accepted and repacked to the standard order.
    h.BitCount = 24;
    Bytes bad;
    for (uint32_t m : {0x1Fu, 0x7E0u, 0xF800u}) test::Put32(bad, m);
    test::Append(bad, {1, 2, 3, 0});
    EXPECT_EQ(Parse(test::Stream(h, bad)).Error, TDIBError::PixelFormat);
    Bytes swapped;
    for (uint32_t m : {0xFFu, 0xFF00u, 0xFF0000u}) test::Put32(swapped, m);
    test::Append(swapped, {0x30, 0x20, 0x10, 0});  // red 0x30 in the low byte
    Parsed rgb = Parse(test::Stream(h, swapped));
    ASSERT_EQ(rgb.Error, TDIBError::None);
    // The layout is reported as the standard one although the file's masks differ, because
    // ReadDIBPixels reorders the bytes. Repack is how the header reader passes that need on to the
    // pixel reader.
    EXPECT_TRUE(rgb.H.Repack);
    EXPECT_TRUE(SameMasks(rgb.H.Layout, Layout888()));
    EXPECT_EQ(rgb.Pixels, (Bytes{0x10, 0x20, 0x30, 0}));  // blue, green, red

    // 32 bits in red, green, blue, alpha order keep their alpha byte.
    h.BitCount = 32;
    Bytes rgba = swapped;
    // Cuts the 24-bit pixel off again and keeps the three masks, which are four bytes each.
    rgba.resize(12);
    test::Append(rgba, {0x30, 0x20, 0x10, 0x80});
    Parsed a = Parse(test::Stream(h, rgba));
    ASSERT_EQ(a.Error, TDIBError::None);
    EXPECT_EQ(a.Pixels, (Bytes{0x10, 0x20, 0x30, 0x80}));

    // 16 bits 5-6-5 with red and blue exchanged.
    h.BitCount = 16;
    Bytes bgr;
    for (uint32_t m : {0x001Fu, 0x07E0u, 0xF800u}) test::Put32(bgr, m);
    test::Append(bgr, {0x1F, 0x00, 0, 0});  // red field full
    Parsed p16 = Parse(test::Stream(h, bgr));
    ASSERT_EQ(p16.Error, TDIBError::None);
    // Red filled the low five bits in the file; after repacking it fills the top five, so 0x001F
    // becomes 0xF800.
    EXPECT_EQ(p16.Pixels[0] | (p16.Pixels[1] << 8), 0xF800);
}

// Every hostile stream is refused before anything is allocated for it.
TEST(StreamReader, HostileInputTable) {
    // Starts from a default header and changes just the fields a case is about, so the expected
    // error comes from those fields.
    auto with = [](auto edit) {
        InfoHeader h;
        edit(h);
        return h;
    };
    const Bytes pixel = {0, 0, 0, 0};
    // Several sizes are chosen for how they overflow. 65536 x 65536 at 8 bits is 2^32 bytes, which
    // would wrap to 0 in 32 bits and look like an empty picture. A height of -2^31 has no positive
    // counterpart in 32 bits, so it can't be negated to get a row count.
    struct Case {
        const char* name;
        Bytes data;
        TDIBError error;
        // Compared only when the expected error is BitCount; the other cases leave it at 0.
        int badBits;
    } cases[] = {
        {"empty", {}, TDIBError::Empty, 0},
        {"two bytes", {40, 0}, TDIBError::Invalid, 0},
        {"version 5 header", [] { Bytes b; test::Put32(b, 124); b.resize(124); return b; }(), TDIBError::Invalid, 0},
        {"header size 0", Bytes(40, 0), TDIBError::Invalid, 0},
        {"header cut at 20", [] { Bytes b = InfoHeader{}.Build(); b.resize(20); return b; }(), TDIBError::ReadError, 0},
        {"core header cut", {12, 0, 0, 0, 1, 0}, TDIBError::ReadError, 0},
        {"2 bits", test::Stream(with([](InfoHeader& h) { h.BitCount = 2; }), pixel), TDIBError::BitCount, 2},
        {"0 bits", test::Stream(with([](InfoHeader& h) { h.BitCount = 0; }), pixel), TDIBError::BitCount, 0},
        {"width 0", test::Stream(with([](InfoHeader& h) { h.Width = 0; }), pixel), TDIBError::Invalid, 0},
        {"width -5", test::Stream(with([](InfoHeader& h) { h.Width = -5; }), pixel), TDIBError::Invalid, 0},
        {"height 0", test::Stream(with([](InfoHeader& h) { h.Height = 0; }), pixel), TDIBError::Invalid, 0},
        {"height -2^31", test::Stream(with([](InfoHeader& h) { h.Height = INT_MIN; }), pixel), TDIBError::Invalid, 0},
        {"size over the bound",
         test::Stream(with([](InfoHeader& h) { h.Width = 100000; h.Height = 100000; }), pixel), TDIBError::Invalid, 0},
        {"row bytes past 32 bits",
         test::Stream(with([](InfoHeader& h) { h.Width = INT_MAX; h.BitCount = 32; }), pixel), TDIBError::Invalid, 0},
        {"rows x height past 32 bits",
         test::Stream(with([](InfoHeader& h) { h.Width = 65536; h.Height = -65536; h.BitCount = 8; }), pixel),
         TDIBError::Invalid, 0},
        {"RLE8 at 4 bits", test::Stream(with([](InfoHeader& h) { h.BitCount = 4; h.Compression = 1; h.ImageSize = 2; }),
                                        test::Grey(16)), TDIBError::Invalid, 0},
        {"RLE4 at 8 bits", test::Stream(with([](InfoHeader& h) { h.BitCount = 8; h.Compression = 2; h.ImageSize = 2; }),
                                        test::Grey(256)), TDIBError::Invalid, 0},
        {"RLE8 at 24 bits", test::Stream(with([](InfoHeader& h) { h.Compression = 1; h.ImageSize = 2; }), pixel),
         TDIBError::Invalid, 0},
        {"bit fields at 8 bits", test::Stream(with([](InfoHeader& h) { h.BitCount = 8; h.Compression = 3; }),
                                              Bytes(12 + 1024 + 4)), TDIBError::Invalid, 0},
        {"compression 4", test::Stream(with([](InfoHeader& h) { h.Compression = 4; }), pixel), TDIBError::Invalid, 0},
        {"RLE size 0", test::Stream(with([](InfoHeader& h) { h.BitCount = 8; h.Compression = 1; }),
                                    [] { Bytes b = test::Grey(256); test::Append(b, {0, 1}); return b; }()),
         TDIBError::Invalid, 0},
        {"RLE size past the stream",
         test::Stream(with([](InfoHeader& h) { h.BitCount = 8; h.Compression = 1; h.ImageSize = 100; }),
                      [] { Bytes b = test::Grey(256); test::Append(b, {0, 1}); return b; }()),
         TDIBError::Invalid, 0},
        {"masks cut", test::Stream(with([](InfoHeader& h) { h.BitCount = 32; h.Compression = 3; }), {0xFF, 0, 0}),
         TDIBError::ReadError, 0},
        {"masks of wrong widths at 16 bits",
         test::Stream(with([](InfoHeader& h) { h.BitCount = 16; h.Compression = 3; }),
                      [] { Bytes b; for (uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu}) test::Put32(b, m); b.resize(16); return b; }()),
         TDIBError::PixelFormat, 0},
        {"colour table cut", test::Stream(with([](InfoHeader& h) { h.BitCount = 8; }), test::Grey(100)),
         TDIBError::ReadError, 0},
        {"colours used 2^32-1", test::Stream(with([](InfoHeader& h) { h.BitCount = 8; h.ClrUsed = 0xFFFFFFFF; }),
                                             test::Grey(300)), TDIBError::ReadError, 0},
        {"pixels cut", test::Stream(with([](InfoHeader& h) { h.Width = 4; h.Height = 4; }), Bytes(47)),
         TDIBError::ReadError, 0},
        {"bottom-up pixels cut", test::Stream(with([](InfoHeader& h) { h.Width = 4; h.Height = -4; }), Bytes(12)),
         TDIBError::ReadError, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.data);
        EXPECT_EQ(p.Error, c.error) << c.name;
        if (c.error == TDIBError::BitCount) {
            EXPECT_EQ(p.H.BadBitCount, c.badBits) << c.name;
        }
    }
}

// A source that can't tell how much it holds (a pipe, a socket).
class TUnsizedSource final : public TByteSource {
public:
    explicit TUnsizedSource(const Bytes& Data) : FInner(Data.data(), Data.size()) {}
    int64_t Read(void* Buffer, int64_t Count) override { return FInner.Read(Buffer, Count); }
    // A negative result means the amount is unknown, which is different from 0, nothing left. The
    // header readers must skip their size check for it and not treat it as too little.
    int64_t Remaining() override { return -1; }

private:
    TMemorySource FInner;
};

// A header alone must not cost the block it asks for: refused by the header reader, before
// the caller allocates. Where the source can't tell, the reader goes on and the short read
// fails later.
TEST(StreamReader, HeadersWithoutTheirPixelsAreRefusedBeforeAllocating) {
    InfoHeader big;
    big.Width = 16384;
    big.Height = 5333;  // 24 bits: 250 MiB
    // Just the header, with no pixel bytes behind it.
    const Bytes dib = big.Build();
    const Bytes tga = test::TGA(2, 65535, 1024, 32, 0, {});  // 256 MiB less one row
    {
        TMemorySource s(dib.data(), dib.size());
        TDIBHeader h;
        EXPECT_EQ(ReadDIBHeader(s, h), TDIBError::ReadError);
        TUnsizedSource u(dib);
        // The same header object is filled again after the refused call, so this also relies on
        // the reader setting its fields anew.
        EXPECT_EQ(ReadDIBHeader(u, h), TDIBError::None);
        // 16384 pixels of three bytes are 49152, already a multiple of four, so the row needs no
        // padding.
        EXPECT_EQ(h.Size, 16384 * 3 * 5333);
    }
    {
        TMemorySource s(tga.data(), tga.size());
        TTGAHeader h;
        EXPECT_EQ(ReadTGAHeader(s, h), TDIBError::ReadError);
        TUnsizedSource u(tga);
        EXPECT_EQ(ReadTGAHeader(u, h), TDIBError::None);
    }
    // Exactly enough pixels passes.
    InfoHeader small;
    small.Width = 3;
    small.Height = 2;
    // Three pixels take 9 bytes, padded to 12, and two rows make 24. This pins the limit of the
    // size check: a stream that holds exactly the needed amount must pass.
    const Bytes ok = test::Stream(small, Bytes(2 * 12));
    TMemorySource s(ok.data(), ok.size());
    TDIBHeader h;
    EXPECT_EQ(ReadDIBHeader(s, h), TDIBError::None);
}

// RLE decoding into a picture with guard bytes on both sides.
struct RleCanvas {
    int W, H, RowBytes;
    Bytes Mem;
    // Members are initialised in the order they are declared, so RowBytes must stay declared
    // before Mem, whose size depends on it. The 32 extra bytes are 16 guards on each side, and the
    // body then clears the picture between them.
    RleCanvas(int w, int h, int bits) : W(w), H(h), RowBytes(int(DIBRowBytes(w, bits))), Mem(size_t(RowBytes * h) + 32, 0xA5) {
        std::memset(Pixels(), 0, size_t(RowBytes * h));
    }
    uint8_t* Pixels() { return Mem.data() + 16; }
    // x counts bytes, not pixels: at 4 bits one step covers two pixels, the left one in the high
    // nibble.
    uint8_t At(int x, int rowFromTop) { return Pixels()[rowFromTop * RowBytes + x]; }
    bool GuardsIntact() {
        for (int i = 0; i < 16; ++i)
            if (Mem[size_t(i)] != 0xA5 || Mem[Mem.size() - 1 - size_t(i)] != 0xA5) return false;
        return true;
    }
};

TEST(RunLength, Rle8Codes) {
    RleCanvas c(4, 2, 8);
    // A run of three pixels of value 5, end of line, end of picture. The codes start at the bottom
    // row while the canvas is stored top-down, so the run lands in row 1 of 2.
    const Bytes d = {3, 5, 0, 0, 0, 1};
    DecodeRLE8(d.data(), d.size(), c.Pixels(), c.W, c.H, c.RowBytes);
    EXPECT_EQ(c.At(0, 1), 5);  // bottom row
    EXPECT_EQ(c.At(2, 1), 5);
    EXPECT_EQ(c.At(3, 1), 0);
    EXPECT_EQ(c.At(0, 0), 0);

    RleCanvas e(6, 3, 8);
    // delta (2 right, 1 up), absolute run of 3 with its pad byte, end of line, a run.
    const Bytes d2 = {0, 2, 2, 1, 0, 3, 7, 8, 9, 0, 0, 0, 2, 4, 0, 1};
    // Decoding starts in row 2 at x 0; the delta moves to x 2 in row 1, where 7, 8, 9 are written.
    // The pad byte keeps the codes on even offsets; if it weren't skipped, the following pairs
    // would be read shifted by one. The end of line then moves to row 0, x 0.
    DecodeRLE8(d2.data(), d2.size(), e.Pixels(), e.W, e.H, e.RowBytes);
    EXPECT_EQ(e.At(2, 1), 7);
    EXPECT_EQ(e.At(3, 1), 8);
    EXPECT_EQ(e.At(4, 1), 9);
    EXPECT_EQ(e.At(0, 0), 4);
    EXPECT_EQ(e.At(1, 0), 4);
    EXPECT_EQ(e.At(2, 0), 0);
}

TEST(RunLength, Rle4Nibbles) {
    RleCanvas c(5, 1, 4);
    // run of 3 alternating 1 and 2, then an absolute run of 3 (nibbles 3, 4, 5; the
    // last one past the row end is dropped).
    const Bytes d = {3, 0x12, 0, 3, 0x34, 0x50, 0, 1};
    DecodeRLE4(d.data(), d.size(), c.Pixels(), c.W, c.H, c.RowBytes);
    EXPECT_EQ(c.At(0, 0), 0x12);
    // The run leaves 1 in the high nibble and the absolute run goes on with 3 in the low one, so
    // the decoder must write a nibble without disturbing its neighbour.
    EXPECT_EQ(c.At(1, 0), 0x13);
    // Pixel 4 is in the high nibble; the low nibble is padding and stays 0 because the 5 was
    // dropped.
    EXPECT_EQ(c.At(2, 0), 0x40);
}

// Runs, deltas and absolute runs that leave the picture write nothing outside it.
TEST(RunLength, LeavingThePicture) {
    const Bytes cases[] = {
        {255, 1, 255, 2, 0, 1},                // run far past the row end
        {0, 2, 255, 0, 9, 9},                  // delta past the row end, then a run
        {0, 2, 0, 200, 1, 1},                  // delta past the top
        {0, 0, 0, 0, 0, 0, 0, 0, 3, 3},        // end of line past the top
        {0, 250, 1, 2, 3},                     // absolute run cut by the end of the data
        {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0},  // absolute run past the row end
        {5, 5, 0},                             // no end-of-picture pair, odd length
        {0, 2, 1},                             // delta cut
    };
    // Each sequence goes through both decoders, since the same bytes cover different numbers of
    // pixel bytes at 8 and at 4 bits.
    for (const Bytes& d : cases) {
        RleCanvas c8(3, 2, 8), c4(3, 2, 4);
        DecodeRLE8(d.data(), d.size(), c8.Pixels(), c8.W, c8.H, c8.RowBytes);
        DecodeRLE4(d.data(), d.size(), c4.Pixels(), c4.W, c4.H, c4.RowBytes);
        EXPECT_TRUE(c8.GuardsIntact());
        EXPECT_TRUE(c4.GuardsIntact());
        // A write into the padding stays inside the block, so the guards can't show it. Three
        // pixels leave byte 3 free at 8 bits and the low nibble of byte 1 free at 4 bits.
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(c8.At(3, y), 0) << "row padding";
            EXPECT_EQ(c4.At(1, y) & 0x0F, 0) << "pad nibble";
        }
    }
    RleCanvas c(3, 1, 8);
    const Bytes run = {5, 7, 0, 1};
    DecodeRLE8(run.data(), run.size(), c.Pixels(), c.W, c.H, c.RowBytes);
    EXPECT_EQ(c.At(2, 0), 7);  // the part inside the row is kept
}

TEST(StreamReader, RleStreamIsDecodedWhenRead) {
    InfoHeader h;
    h.Width = 4;
    h.Height = 2;
    h.BitCount = 8;
    h.Compression = 1;
    // The length of the compressed codes, which the reader needs because it can't be worked out
    // from width and height.
    h.ImageSize = 6;
    Bytes tail = test::Grey(256);
    test::Append(tail, {3, 5, 0, 0, 0, 1});
    Parsed p = Parse(test::Stream(h, tail));
    ASSERT_EQ(p.Error, TDIBError::None);
    // Size is that of the decoded picture, 4 x 2 bytes, so a caller allocates for the result and
    // not for the 6 bytes in the stream.
    EXPECT_EQ(p.H.Size, 8);
    EXPECT_EQ(p.Pixels, (Bytes{0, 0, 0, 0, 5, 5, 5, 0}));
}

TEST(Tga, HeaderAndRows) {
    const Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case {
        const char* name;
        Bytes file;
        // The expected results of the two calls in turn; the second is used only when the header
        // is accepted.
        TDIBError header, pixels;
        bool topFirst;
    } cases[] = {
        {"bottom-left origin", test::TGA(2, 2, 2, 24, 0, px), TDIBError::None, TDIBError::None, false},
        {"top-left origin", test::TGA(2, 2, 2, 24, 0x20, px), TDIBError::None, TDIBError::None, true},
        {"id field and colour map skipped", test::TGA(2, 2, 2, 24, 0, px, 5, 1, 3, 24), TDIBError::None,
         TDIBError::None, false},
        {"16 bits", test::TGA(2, 2, 2, 16, 0, px), TDIBError::PixelFormat, TDIBError::None, false},
        {"15 bits", test::TGA(2, 2, 2, 15, 0, px), TDIBError::BitCount, TDIBError::None, false},
        {"8 bits", test::TGA(2, 2, 2, 8, 0, px), TDIBError::BitCount, TDIBError::None, false},
        // No pixels: an empty picture, whatever the depth says.
        {"width 0", test::TGA(2, 0, 2, 24, 0, px), TDIBError::None, TDIBError::None, false},
        {"height 0 at 15 bits", test::TGA(2, 2, 0, 15, 0, px), TDIBError::None, TDIBError::None, false},
        {"short header", Bytes(17, 0), TDIBError::ReadError, TDIBError::None, false},
        {"id field cut", [] { Bytes b = test::TGA(2, 2, 2, 24, 0, {}); b[0] = 40; return b; }(),
         TDIBError::ReadError, TDIBError::None, false},
        // Refused by the header, before a caller allocates the pixel block.
        {"short pixels", test::TGA(2, 2, 2, 24, 0, Bytes(px.begin(), px.begin() + 11)), TDIBError::ReadError,
         TDIBError::None, false},
    };
    for (const Case& c : cases) {
        TMemorySource s(c.file.data(), c.file.size());
        TTGAHeader h;
        ASSERT_EQ(ReadTGAHeader(s, h), c.header) << c.name;
        if (c.header != TDIBError::None) continue;
        // Two rows at a stride of 8, then 8 guard bytes. The stride is larger than the 6 bytes a
        // row has in the file, where rows follow each other without padding.
        Bytes block(2 * 8 + 8, 0xA5);
        EXPECT_EQ(ReadTGAPixels(s, h, block.data(), 8), c.pixels) << c.name;
        for (size_t i = 16; i < block.size(); ++i) EXPECT_EQ(block[i], 0xA5) << c.name;
        // An empty picture has no rows to compare; for it the checks end with the result and the
        // guard bytes.
        if (c.pixels != TDIBError::None || h.Width == 0 || h.Height == 0) continue;
        const uint8_t* top = block.data();
        const uint8_t* bottom = block.data() + 8;
        // With a bottom-left origin the first row in the file belongs at the bottom of the
        // top-down block, which is the second row in memory.
        const uint8_t* first = c.topFirst ? top : bottom;
        const uint8_t* second = c.topFirst ? bottom : top;
        EXPECT_EQ(std::memcmp(first, px.data(), 6), 0) << c.name;
        EXPECT_EQ(std::memcmp(second, px.data() + 6, 6), 0) << c.name;
    }
    // Other image types carry no pixels this reader fills.
    Bytes rle = test::TGA(10, 2, 2, 24, 0, {});
    TMemorySource s(rle.data(), rle.size());
    TTGAHeader h;
    ASSERT_EQ(ReadTGAHeader(s, h), TDIBError::None);
    uint8_t block[16] = {};
    EXPECT_EQ(ReadTGAPixels(s, h, block, 8), TDIBError::None);
}

}  // namespace
}  // namespace pixtone
