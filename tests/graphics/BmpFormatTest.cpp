// BMP files for TBitmap: every header kind, the forms pixels end up in, and hostile headers.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/vcl/PicturesBmp.h"
#include "tests/graphics/BmpFixtures.h"

using namespace pixtone;
using bmpfix::TBmpBuilder;

namespace {

// Wraps the bytes in a memory source and parses them as a whole file. Consumed is filled in after
// a refusal too, so it shows how far the reader got, not that it succeeded.
TBmpError ReadFile(const std::vector<uint8_t>& Bytes, TBmpImage& Out, size_t* Consumed = nullptr) {
    TMemorySource src(Bytes.data(), Bytes.size());
    const TBmpError e = ReadBmpFile(src, Out);
    if (Consumed) *Consumed = src.Position();
    return e;
}

// Makes a picture with predictable contents and no file involved. Depths up to 8 bits get a full
// table of 2^Bits colours, the others keep the default ColorCount. Pixels are sized by RowBytes,
// so the padding at the end of a row is patterned as well, and comparing whole pixel buffers also
// compares padding.
TBmpImage Sample(int W, int H, uint16_t Bits, bool Rgb565 = false) {
    TBmpImage img;
    img.Width = W;
    img.Height = H;
    img.BitCount = Bits;
    img.Rgb565 = Rgb565;
    if (Bits <= 8) {
        img.ColorCount = 1u << Bits;
        // The mask keeps entries to 24 bits: entry 255 would be 0x10100FD and is stored as
        // 0x0100FD.
        for (uint32_t i = 0; i < img.ColorCount; ++i) img.Colors[i] = (i * 0x010203u) & 0xFFFFFF;
    }
    img.Pixels.resize(size_t(img.RowBytes()) * H);
    for (size_t i = 0; i < img.Pixels.size(); ++i) img.Pixels[i] = uint8_t(i * 13 + 1);
    return img;
}

}  // namespace

TEST(BmpWrite, TwoByTwoAt24BitsIsSeventyBytesWithExactHeaders) {
    const TBmpImage img = Sample(2, 2, 24);
    const std::vector<uint8_t> f = WriteBmpFile(img);
    // 14 bytes of file header, 40 of info header and two rows of 8 (6 colour bytes padded to a
    // multiple of 4). This has to be an ASSERT, because the iterators at offset 54 below rely on
    // the length.
    ASSERT_EQ(f.size(), 70u);
    const std::vector<uint8_t> head = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
                                       40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
                                       0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 54), head);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.end()), img.Pixels);  // bottom row first, as held
}

TEST(BmpWrite, EveryFormRoundTrips) {
    struct Case {
        int W, H;
        uint16_t Bits;
        bool Rgb565;
        // Expected length as file header + info header + colour table or masks + padded rows. At 4
        // bits that is 16 colours of 4 bytes = 64, and two rows of 12 bits padded to 4 bytes = 8.
        // The 5-6-5 form needs 12 more bytes for its three masks; the other 16-bit form is written
        // without masks.
        size_t Size;
    } cases[] = {
        {3, 2, 1, false, 14 + 40 + 8 + 8},
        {3, 2, 4, false, 14 + 40 + 64 + 8},
        {3, 2, 8, false, 14 + 40 + 1024 + 8},
        {3, 2, 16, false, 14 + 40 + 16},
        {3, 2, 16, true, 14 + 40 + 12 + 16},
        {3, 2, 24, false, 14 + 40 + 24},
        {3, 2, 32, false, 14 + 40 + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bits << " bits" << (c.Rgb565 ? " 5-6-5" : ""));
        const TBmpImage img = Sample(c.W, c.H, c.Bits, c.Rgb565);
        const std::vector<uint8_t> f = WriteBmpFile(img);
        EXPECT_EQ(f.size(), c.Size);
        TBmpImage back;
        size_t consumed = 0;
        ASSERT_EQ(ReadFile(f, back, &consumed), TBmpError::None);
        // The reader must stop exactly at the end of the picture, neither short of the last row's
        // padding nor beyond it.
        EXPECT_EQ(consumed, f.size());
        EXPECT_EQ(back.Width, c.W);
        EXPECT_EQ(back.Height, c.H);
        EXPECT_EQ(back.BitCount, c.Bits);
        EXPECT_EQ(back.Rgb565, c.Rgb565);
        EXPECT_EQ(back.ColorCount, img.ColorCount);
        EXPECT_EQ(back.Colors, img.Colors);
        // Passes only if the padding bytes survive too, since Sample fills them with the pattern.
        EXPECT_EQ(back.Pixels, img.Pixels);
    }
}

TEST(BmpRead, TopDownRowsAreTurnedRound) {
    TBmpBuilder b;
    b.Width = 1;
    // A negative height marks a file whose first row is the top one. The picture is held bottom
    // row first with a positive height, so the rows have to swap places: the 3s, last in the file,
    // become row 0.
    b.Height = -3;
    b.Pixels = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};  // top row first
    TBmpImage img;
    ASSERT_EQ(ReadFile(b.File(), img), TBmpError::None);
    ASSERT_EQ(img.Height, 3);
    EXPECT_EQ(img.Row(0)[0], 3);  // bottom row
    EXPECT_EQ(img.Row(2)[0], 1);  // top row
}

TEST(BmpRead, CoreHeaderHasThreeByteColours) {
    TBmpBuilder b;
    // The 12-byte header stores width and height in 16 bits and is followed by colours of three
    // bytes, without the fourth filler byte. The pixels therefore start at 14 + 12 + 6 = 32.
    b.InfoSize = 12;
    b.Width = 2;
    b.Height = 1;
    b.BitCount = 1;
    b.Colors = {10, 20, 30, 40, 50, 60};
    // 0x40 is binary 01 in its top two bits: the left pixel uses colour 0 and the right one colour
    // 1.
    b.Pixels = {0x40, 0, 0, 0};
    TBmpImage img;
    ASSERT_EQ(ReadFile(b.File(), img), TBmpError::None);
    EXPECT_EQ(img.ColorCount, 2u);
    EXPECT_EQ(img.Colors[0], 0x1E140Au);  // blue 10, green 20, red 30
    EXPECT_EQ(img.Colors[1], 0x3C3228u);
    EXPECT_EQ(img.Row(0)[0], 0x40);
}

TEST(BmpRead, ColoursUsedShortensTheTableAndThePixelOffset) {
    TBmpBuilder b;
    b.Width = 4;
    b.Height = 1;
    b.BitCount = 8;
    // Only two of the 256 possible entries are stored, so the pixels start at 14 + 40 + 8 = 62. A
    // reader that always took 1024 bytes of colours would run past the end of this file.
    b.ClrUsed = 2;
    b.Colors = {1, 2, 3, 0, 4, 5, 6, 0};
    b.Pixels = {0, 1, 1, 0};
    TBmpImage img;
    ASSERT_EQ(ReadFile(b.File(), img), TBmpError::None);
    EXPECT_EQ(img.ColorCount, 2u);
    EXPECT_EQ(img.Colors[1], 0x060504u);
    EXPECT_EQ(img.Colors[2], 0u);  // the rest of the table is zero
    EXPECT_EQ(img.Pixels, b.Pixels);
}

TEST(BmpRead, PixelsMayFollowAGapAfterTheColours) {
    TBmpBuilder b;
    // Puts 100 zero bytes between header and pixels, giving a pixel offset of 154 instead of 54.
    // The pattern starts with 3, so a reader that ignores the offset would return zeros and fail
    // the comparison.
    b.OffBitsDelta = 100;
    b.PatternPixels();
    TBmpImage img;
    ASSERT_EQ(ReadFile(b.File(), img), TBmpError::None);
    EXPECT_EQ(img.Pixels, b.Pixels);
}

// With compression 3 the masks decide the form. The two usual 16-bit layouts and the usual 32-bit
// one must come through without conversion, and only the 5-6-5 masks set Rgb565. The masks stand
// after a 40-byte header but inside the 56, 108 and 124-byte ones, so the table also checks that
// the pixels are found in both arrangements.
TEST(BmpRead, BitFieldsOfTheStandardFormsStayAsTheyAre) {
    struct Case {
        uint32_t InfoSize;
        uint16_t Bits;
        std::vector<uint32_t> Masks;
        bool Rgb565;
    } cases[] = {
        {40, 16, {0xF800, 0x07E0, 0x001F}, true},
        {40, 16, {0x7C00, 0x03E0, 0x001F}, false},
        {40, 32, {0xFF0000, 0xFF00, 0xFF}, false},
        {108, 16, {0xF800, 0x07E0, 0x001F, 0}, true},
        {124, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false},
        {56, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.InfoSize << "-byte header, " << c.Bits << " bits");
        TBmpBuilder b;
        b.InfoSize = c.InfoSize;
        b.BitCount = c.Bits;
        b.Compression = 3;
        b.Masks = c.Masks;
        b.PatternPixels();
        TBmpImage img;
        ASSERT_EQ(ReadFile(b.File(), img), TBmpError::None);
        EXPECT_EQ(img.BitCount, c.Bits);
        EXPECT_EQ(img.Rgb565, c.Rgb565);
        EXPECT_EQ(img.Pixels, b.Pixels);
    }
}

TEST(BmpRead, UnusualMasksAreWidenedTo32Bits) {
    // 16 bits 4-4-4 (red in bits 8-11): 0x0F3C -> red 0xF, green 0x3, blue 0xC, each times 17.
    TBmpBuilder b;
    b.Width = 1;
    b.Height = 1;
    b.BitCount = 16;
    b.Compression = 3;
    b.Masks = {0x0F00, 0x00F0, 0x000F};
    // The 16-bit value 0x0F3C is stored low byte first; the two zeros pad the row to 4 bytes.
    b.Pixels = {0x3C, 0x0F, 0, 0};
    TBmpImage img;
    ASSERT_EQ(ReadFile(b.File(), img), TBmpError::None);
    EXPECT_EQ(img.BitCount, 32);
    EXPECT_EQ(img.Row(0)[0], 0xCC);
    EXPECT_EQ(img.Row(0)[1], 0x33);
    EXPECT_EQ(img.Row(0)[2], 0xFF);
    // 32 bits with red and blue swapped.
    TBmpBuilder s;
    s.Width = 1;
    s.Height = 1;
    s.BitCount = 32;
    s.Compression = 3;
    // Masks are listed red, green, blue, so here red is the lowest byte of the pixel. The bytes 11
    // 22 33 must come out as 33 22 11, because the result is held blue first. The fourth byte,
    // 0x44, lies outside the masks and is not checked.
    s.Masks = {0x0000FF, 0x00FF00, 0xFF0000};
    s.Pixels = {0x11, 0x22, 0x33, 0x44};
    // Reads into the picture that already holds the first result, so a successful read has to
    // replace the old contents.
    ASSERT_EQ(ReadFile(s.File(), img), TBmpError::None);
    EXPECT_EQ(img.Row(0)[0], 0x33);
    EXPECT_EQ(img.Row(0)[1], 0x22);
    EXPECT_EQ(img.Row(0)[2], 0x11);
}

// Broken run-length data is not an error here: what lies outside the picture is dropped, and what
// the data never reaches stays zero. A pair {n, v} is a run of n; a leading 0 introduces 0 = end
// of line, 1 = end of picture, 2 = move by (dx, dy), and 3 or more = that many literal pixels. For
// example {0, 2, 2, 1, 1, 4} moves to column 2 of row 1 and writes one 4, which is byte 1 * 4 + 2
// = 6 of the result. In the padded case, not skipping the filler byte after 1, 2, 3 would end the
// picture before the 9.
TEST(BmpRead, RunLengthDataIsDecodedAndCutAtTheEdges) {
    struct Case {
        const char* Name;
        uint16_t Bits;
        int W, H;
        std::vector<uint8_t> Data;
        std::vector<uint8_t> Pixels;  // bottom row first, RowBytes each
    } cases[] = {
        {"run then end of line", 8, 4, 2, {3, 5, 0, 0, 0, 1}, {5, 5, 5, 0, 0, 0, 0, 0}},
        {"run passing the row end", 8, 4, 2, {9, 7, 0, 1}, {7, 7, 7, 7, 0, 0, 0, 0}},
        {"absolute run padded to even", 8, 4, 2, {0, 3, 1, 2, 3, 0, 0, 0, 1, 9, 0, 1}, {1, 2, 3, 0, 9, 0, 0, 0}},
        {"delta", 8, 4, 2, {0, 2, 2, 1, 1, 4, 0, 1}, {0, 0, 0, 0, 0, 0, 4, 0}},
        {"delta past the picture", 8, 4, 2, {0, 2, 0, 9, 5, 5}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"no end of picture", 8, 4, 2, {2, 6}, {6, 6, 0, 0, 0, 0, 0, 0}},
        {"absolute run longer than the data", 8, 4, 1, {0, 4, 1, 2}, {1, 2, 0, 0}},
        {"rle4 run alternates nibbles", 4, 5, 1, {5, 0x12}, {0x12, 0x12, 0x10, 0}},
        {"rle4 absolute", 4, 4, 1, {0, 3, 0xAB, 0xC0, 0, 1}, {0xAB, 0xC0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBmpBuilder b;
        b.Width = c.W;
        b.Height = c.H;
        b.BitCount = c.Bits;
        b.Compression = c.Bits == 8 ? 1 : 2;
        // ClrUsed stays 0, which means a full table: 4 << 8 = 1024 bytes for RLE8 and 4 << 4 = 64
        // for RLE4.
        b.Colors.assign(size_t(4) << c.Bits, 0);
        b.Pixels = c.Data;
        // Compressed data has no length that follows from width and height, so the header must
        // state it; a size of 0 is refused in the hostile cases below.
        b.SizeImage = uint32_t(c.Data.size());
        TBmpImage img;
        ASSERT_EQ(ReadFile(b.File(), img), TBmpError::None);
        EXPECT_EQ(img.BitCount, c.Bits);
        EXPECT_EQ(img.Pixels, c.Pixels);
    }
}

// A packed DIB begins directly with the info header and carries no pixel offset. The reader has to
// work out the start of the pixels itself, here 40 bytes of header plus 12 of masks; missing the
// masks would shift the picture by 12 bytes.
TEST(BmpRead, PackedDibHasNoFileHeader) {
    TBmpBuilder b;
    b.BitCount = 16;
    b.Compression = 3;
    b.Masks = {0xF800, 0x07E0, 0x001F};
    b.PatternPixels();
    const std::vector<uint8_t> dib = b.PackedDib();
    TMemorySource src(dib.data(), dib.size());
    TBmpImage img;
    ASSERT_EQ(ReadPackedDib(src, img), TBmpError::None);
    EXPECT_TRUE(img.Rgb565);
    EXPECT_EQ(img.Pixels, b.Pixels);
}

TEST(BmpRead, HostileFilesAreRefusedAndLeaveTheTargetAlone) {
    // Starts from a valid 2 x 2, 24-bit file of 70 bytes and applies one change. The 16 pixel
    // bytes are made before the change, so a header altered to claim more does not get the pixels
    // to match.
    auto with = [](auto Change) {
        TBmpBuilder b;
        b.PatternPixels();
        Change(b);
        if (b.Pixels.empty()) b.PatternPixels();
        return b.File();
    };
    std::vector<uint8_t> good = with([](TBmpBuilder&) {});
    std::vector<uint8_t> shortPixels(good.begin(), good.end() - 1);
    // 30 bytes are the whole file header and 16 of the 40 info header bytes.
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 30);
    // Claims 2 GB of compressed data but holds two bytes. The expected error is TooLarge rather
    // than Truncated, so the declared size has to be judged before the data is looked for.
    std::vector<uint8_t> hugeRle = with([](TBmpBuilder& b) {
        b.BitCount = 8, b.Compression = 1, b.SizeImage = 0x7FFFFFFF, b.Colors.assign(1024, 0), b.Pixels = {0, 1};
    });

    // Each case names the exact error, so the order of the reader's checks matters when a file has
    // more than one defect. The limits are approached closely: 8192 x 8192 is 64 megapixels, and
    // 8193 rows is one too many. The 300 colours are really present as 1200 bytes, so it is the
    // count that is refused. The 70000-byte gap is really in the file as well, so that offset is
    // refused for its size, not for pointing past the end.
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TBmpError Error;
    } cases[] = {
        {"empty", {}, TBmpError::Empty},
        {"ten bytes", std::vector<uint8_t>(good.begin(), good.begin() + 10), TBmpError::Truncated},
        {"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 14), TBmpError::Truncated},
        {"signature BA", with([](TBmpBuilder& b) { b.Signature = 0x4142; }), TBmpError::Signature},
        {"header size 41", with([](TBmpBuilder& b) { b.InfoSize = 41; }), TBmpError::HeaderSize},
        {"header size 0xFFFFFFFF", with([](TBmpBuilder& b) { b.InfoSize = 0xFFFFFFFF; }), TBmpError::HeaderSize},
        {"header cut short", shortHeader, TBmpError::Truncated},
        {"two planes", with([](TBmpBuilder& b) { b.Planes = 2; }), TBmpError::Planes},
        {"2 bits", with([](TBmpBuilder& b) { b.BitCount = 2; }), TBmpError::BitCount},
        {"0 bits", with([](TBmpBuilder& b) { b.BitCount = 0; }), TBmpError::BitCount},
        {"16 bits in a core header", with([](TBmpBuilder& b) { b.InfoSize = 12, b.BitCount = 16; }), TBmpError::BitCount},
        {"compression 7", with([](TBmpBuilder& b) { b.Compression = 7; }), TBmpError::Compression},
        {"RLE8 at 24 bits", with([](TBmpBuilder& b) { b.Compression = 1; }), TBmpError::Compression},
        {"RLE4 top-down", with([](TBmpBuilder& b) {
             // Run-length data is accepted only bottom row first, so the negative height gives a
             // compression error and not a dimension error.
             b.BitCount = 4, b.Compression = 2, b.Height = -2, b.Colors.assign(64, 0);
         }), TBmpError::Compression},
        {"bit fields at 8 bits", with([](TBmpBuilder& b) { b.BitCount = 8, b.Compression = 3; }), TBmpError::Compression},
        {"bit fields in an OS/2 2.x header", with([](TBmpBuilder& b) { b.InfoSize = 64, b.BitCount = 16, b.Compression = 3; }),
         TBmpError::Compression},
        {"overlapping masks", with([](TBmpBuilder& b) {
             // 0xF800 and 0x0FE0 share bit 11 (0x0800), so one bit would belong to both red and
             // green.
             b.BitCount = 16, b.Compression = 3, b.Masks = {0xF800, 0x0FE0, 0x001F};
         }), TBmpError::Masks},
        {"mask with a hole", with([](TBmpBuilder& b) {
             // 0x0015 is binary 10101; the bits of a mask must be adjacent.
             b.BitCount = 16, b.Compression = 3, b.Masks = {0xF800, 0x07E0, 0x0015};
         }), TBmpError::Masks},
        {"mask outside 16 bits", with([](TBmpBuilder& b) {
             // The red mask covers bits 16 to 20, which a 16-bit pixel does not have.
             b.BitCount = 16, b.Compression = 3, b.Masks = {0x1F0000, 0x07E0, 0x001F};
         }), TBmpError::Masks},
        {"zero mask", with([](TBmpBuilder& b) { b.BitCount = 32, b.Compression = 3, b.Masks = {0, 0xFF00, 0xFF}; }),
         TBmpError::Masks},
        {"width 0", with([](TBmpBuilder& b) { b.Width = 0; }), TBmpError::Dimensions},
        {"negative width", with([](TBmpBuilder& b) { b.Width = -5; b.Pixels = {0}; }), TBmpError::Dimensions},
        {"height of INT_MIN", with([](TBmpBuilder& b) { b.Height = INT32_MIN; b.Pixels = {0}; }), TBmpError::Dimensions},
        {"100000 x 100000", with([](TBmpBuilder& b) { b.Width = 100000, b.Height = 100000, b.Pixels = {0}; }),
         TBmpError::TooLarge},
        {"64 megapixels plus one row", with([](TBmpBuilder& b) { b.Width = 8192, b.Height = 8193, b.Pixels = {0}; }),
         TBmpError::TooLarge},
        {"RLE size over the bound", hugeRle, TBmpError::TooLarge},
        {"RLE size 0", with([](TBmpBuilder& b) {
             b.BitCount = 8, b.Compression = 1, b.SizeImage = 0, b.Colors.assign(1024, 0), b.Pixels = {0, 1};
         }), TBmpError::Truncated},
        {"300 colours at 8 bits", with([](TBmpBuilder& b) { b.BitCount = 8, b.ClrUsed = 300, b.Colors.assign(1200, 0); }),
         TBmpError::Colors},
        {"colour table cut", with([](TBmpBuilder& b) { b.BitCount = 8, b.Colors.assign(100, 0), b.Pixels = {1}; }),
         TBmpError::Truncated},
        {"pixel offset into the header", with([](TBmpBuilder& b) { b.OffBitsDelta = -4; }), TBmpError::Offset},
        {"pixel offset far beyond", with([](TBmpBuilder& b) { b.OffBitsDelta = 70000; }), TBmpError::Offset},
        {"pixels one byte short", shortPixels, TBmpError::Truncated},
        {"declared rows missing", with([](TBmpBuilder& b) { b.Height = 5000; }), TBmpError::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The target starts with a known 1 x 1 picture, so a read that fails halfway and has
        // already changed it is noticed.
        TBmpImage img = Sample(1, 1, 24);
        const std::vector<uint8_t> before = img.Pixels;
        // The second read runs only when the comparison fails, to put the error text in the
        // message.
        EXPECT_EQ(ReadFile(c.Bytes, img), c.Error) << BmpErrorText(ReadFile(c.Bytes, img));
        EXPECT_EQ(img.Width, 1);
        EXPECT_EQ(img.Pixels, before);
    }
}

TEST(BmpRead, MutatedFilesNeverReadOutsideTheirData) {
    // Bounded random mutations of valid files of each kind; the sanitizer build catches any
    // access outside the buffers, and every accepted picture must be self-consistent.
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(WriteBmpFile(Sample(5, 3, 24)));
    seeds.push_back(WriteBmpFile(Sample(7, 2, 4)));
    seeds.push_back(WriteBmpFile(Sample(3, 3, 16, true)));
    {
        TBmpBuilder b;
        b.Width = 6, b.Height = 3, b.BitCount = 8, b.Compression = 1, b.Colors.assign(1024, 1);
        // Covers each kind of code: a run of three, four literal pixels of which the last falls
        // beyond the 6-pixel row, end of line, a move by (1, 1), a run of two, and end of picture.
        b.Pixels = {3, 1, 0, 4, 1, 2, 3, 4, 0, 0, 0, 2, 1, 1, 2, 9, 0, 1};
        b.SizeImage = uint32_t(b.Pixels.size());
        seeds.push_back(b.File());
    }
    // A fixed seed makes the same sequence on every run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        // Works on a copy, leaving the seeds valid; with 4000 rounds each of the four is used 1000
        // times.
        std::vector<uint8_t> f = seeds[round % seeds.size()];
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % f.size();
            switch (rng() % 4) {
                case 0: f[at] = uint8_t(rng()); break;
                case 1: f[at] ^= uint8_t(1u << (rng() % 8)); break;
                // at is below the current size, so this always shortens the file, possibly to
                // nothing.
                case 2: f.resize(at); break;
                // The extreme byte values turn sizes, counts and signs into very large, negative
                // or zero ones more often than random bytes would.
                default: f[at] = (rng() & 1) ? 0xFF : 0x00; break;
            }
            // An empty file would make the next rng() % f.size() a division by zero.
            if (f.empty()) break;
        }
        TBmpImage img;
        size_t consumed = 0;
        if (ReadFile(f, img, &consumed) == TBmpError::None) {
            ++accepted;
            ASSERT_EQ(img.Pixels.size(), size_t(img.RowBytes()) * img.Height);
            ASSERT_LE(consumed, f.size());
        }
    }
    // Without this, a reader that refused every file would pass the test.
    EXPECT_GT(accepted, 0);
}
