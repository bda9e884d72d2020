// TDIB, TDIBmp, the palette manager, the loaders and the conversions on real GDI.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/DIBmp.h"
#include "platform/pngimage/PngDecode.h"
#include "platform/pngimage/PngImage.h"
#include "tests/bitmap/DIBBytes.h"

namespace pixtone {
namespace {

using test::Bytes;

// The bare DIB stream, with no file header. The bytes are copied out because the stream's memory
// goes with the stream.
Bytes Written(TDIB& D) {
    TMemoryStream s;
    D.WriteData(&s);
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return Bytes(p, p + s.Size());
}

// The BMP file form: the same stream behind the 14-byte "BM" file header.
Bytes Saved(TDIB& D) {
    TMemoryStream s;
    D.SaveToStream(&s);
    const auto* p = static_cast<const uint8_t*>(s.Memory());
    return Bytes(p, p + s.Size());
}

// Writing leaves the position at the end, so the stream is rewound before the load. Empty input
// skips the write and hands over a stream of length zero.
void LoadBytes(TDIB& D, const Bytes& b) {
    TMemoryStream s;
    if (!b.empty()) s.WriteBuffer(b.data(), int32_t(b.size()));
    s.SetPosition(0);
    D.LoadFromStream(&s);
}

// Counts OnChange.
struct ChangeCounter : TObject {
    // The total adds up over every picture watched, so a test that moves the counter to another
    // picture resets it first.
    int Count = 0;
    void Changed(TObject*) { ++Count; }
    void Watch(TGraphic& G) { G.OnChange = TNotifyEvent(this, &ChangeCounter::Changed); }
};

// The name must carry the extension under test, because LoadFromFile picks its loader by it. The
// stream closes on return, before the caller opens the path. The file stays behind and is
// overwritten by the next call with the same name.
std::string TempFile(const char* name, const Bytes& data) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
}

// --- stream format through TDIB ---

TEST(DIBStream, WriterIsByteExact) {
    TDIB strip(84, 11, 4, true);
    Bytes b = Written(strip);
    // 84 pixels of 4 bits take 42 bytes, padded to 44; 11 rows give 484. With the 40-byte header
    // and 16 table entries of 4 bytes that is 40 + 64 + 484 = 588.
    EXPECT_EQ(b.size(), 588u);
    EXPECT_EQ(test::Get32(b, 0), 40u);
    // A negative height marks the top row as stored first.
    EXPECT_EQ(int32_t(test::Get32(b, 8)), -11);
    EXPECT_EQ(b[14], 4);
    EXPECT_EQ(test::Get32(b, 16), 0u);
    EXPECT_EQ(test::Get32(b, 20), 484u);

    TDIB rgb(4, 4, 24, false);
    // Rows of 12 bytes need no padding: 40 + 4 * 12 = 88, with no colour table.
    EXPECT_EQ(Written(rgb).size(), 88u);
    TDIB mono(4, 4, 1, true);
    // One bit per pixel has two table entries, and each 4-pixel row is padded to 4 bytes: 40 + 8 +
    // 16 = 64.
    EXPECT_EQ(Written(mono).size(), 64u);
    TDIB empty;
    EXPECT_TRUE(Written(empty).empty());
}

TEST(DIBStream, BmpSaveAndLoadBack) {
    TDIB a(2, 2, 24, true);
    // Gives each of the 16 bytes a different value, 1 to 106, padding included, so a shifted or
    // swapped row can't pass the comparison below.
    for (int i = 0; i < a.Size; ++i) a.GetBits()[i] = uint8_t(i * 7 + 1);
    Bytes file = Saved(a);
    // 14 bytes of file header, 40 of DIB header and two rows of 6 bytes padded to 8. The pixels
    // therefore start at 54.
    ASSERT_EQ(file.size(), 70u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(test::Get32(file, 2), 70u);
    EXPECT_EQ(test::Get32(file, 10), 54u);

    TDIB b;
    ChangeCounter changes;
    changes.Watch(b);
    LoadBytes(b, file);
    EXPECT_EQ(changes.Count, 1);
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 2);
    ASSERT_EQ(b.BitCount(), 24);
    EXPECT_EQ(std::memcmp(a.GetBits(), b.GetBits(), size_t(a.Size)), 0);
    EXPECT_EQ(Saved(b), file);
    TDIB empty;
    EXPECT_TRUE(Saved(empty).empty());
}

TEST(DIBStream, BottomUpAndSixteenBitFilesAreWrittenTopDown) {
    test::InfoHeader h;
    h.Width = 1;
    h.Height = 3;
    // Three rows of one pixel, each padded to 4 bytes. The height is positive, so the first row,
    // of ones, is the bottom one.
    Bytes data = test::Stream(h, {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0});
    TDIB d;
    TMemoryStream s;
    s.WriteBuffer(data.data(), int32_t(data.size()));
    s.SetPosition(0);
    d.ReadData(&s);
    Bytes out = Written(d);
    EXPECT_EQ(int32_t(test::Get32(out, 8)), -3);
    // The rows come out in reverse order, because the writer puts the top row first.
    EXPECT_EQ(Bytes(out.begin() + 40, out.end()), (Bytes{3, 3, 3, 0, 2, 2, 2, 0, 1, 1, 1, 0}));

    h.Height = 1;
    h.BitCount = 16;
    // One word, 0x4000, low byte first, and two bytes of padding. The header names no masks, which
    // for 16 bits means 5-5-5.
    data = test::Stream(h, {0x00, 0x40, 0, 0});
    TMemoryStream s16;
    s16.WriteBuffer(data.data(), int32_t(data.size()));
    s16.SetPosition(0);
    d.ReadData(&s16);
    out = Written(d);
    // Compression 3 announces three colour masks straight after the header: red at 40, green at
    // 44, blue at 48. They are written although the source stream had none.
    EXPECT_EQ(test::Get32(out, 16), 3u);
    EXPECT_EQ(test::Get32(out, 40), 0x7C00u);
    EXPECT_EQ(test::Get32(out, 48), 0x001Fu);
    EXPECT_EQ(d.GetPixel(0, 0), SwapRB(0x4000));  // raw word, as the 16-bit reader gives it
}

// Hostile streams raise the library's exceptions and leave the picture as it was.
TEST(DIBStream, HostileStreamsLeaveThePicture) {
    // Rows of 300000 bytes times 100000 rows make 3 * 10^10 bytes, more than a 32-bit size can
    // hold.
    test::InfoHeader big;
    big.Width = 100000;
    big.Height = 100000;
    test::InfoHeader two;
    two.BitCount = 2;
    test::InfoHeader rle;
    rle.BitCount = 8;
    rle.Compression = 1;
    // Only the colour table follows this header in its case below, so the 1000 bytes it promises
    // lie past the end of the stream.
    rle.ImageSize = 1000;
    test::InfoHeader wrongMasks;
    wrongMasks.Compression = 3;
    test::InfoHeader headerOnly;  // 250 MiB of 24-bit pixels asked for, none there
    // Rows of 49152 bytes times 5333 give 262127616 bytes. That gets past the size check which
    // refuses the huge case, so the failure has to come from the read.
    headerOnly.Width = 16384;
    headerOnly.Height = 5333;
    auto bmp = [](const Bytes& dib) {
        // The file size and pixel offset stay zero in this header; the cases below are refused for
        // what comes after it.
        Bytes f = {'B', 'M'};
        f.resize(14);
        test::Append(f, dib);
        return f;
    };
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
        int kind;  // 0 EInvalidGraphic, 1 EInvalidGraphicOperation, 2 EReadError
    } cases[] = {
        {"10 bytes", Bytes(10, 'B'), "DIB is invalid", 0},
        {"BA", [] { Bytes b(60, 0); b[0] = 'B'; b[1] = 'A'; return b; }(), "DIB is invalid", 0},
        {"file header only", bmp({}), "DIB is invalid", 0},
        {"version 5 header", bmp([] { Bytes b; test::Put32(b, 124); b.resize(124); return b; }()), "DIB is invalid", 0},
        {"huge", bmp(test::Stream(big, Bytes(16))), "DIB is invalid", 0},
        {"2 bits", bmp(test::Stream(two, Bytes(16))), "Bitcount in invalid (2)", 1},
        {"RLE past the stream", bmp(test::Stream(rle, test::Grey(256))), "DIB is invalid", 0},
        {"24-bit masks 5-6-5", bmp(test::Stream(wrongMasks, [] {
             Bytes b;
             for (uint32_t m : {0x1Fu, 0x7E0u, 0xF800u}) test::Put32(b, m);
             // Twelve bytes of masks and one padded row of 4, so the stream is long enough and
             // only the masks can be at fault.
             b.resize(16);
             return b;
         }())), "PixelFormat in invalid", 1},
        {"pixels cut", bmp(test::Stream(test::InfoHeader{}, {1, 2})), "Stream read error", 2},
        {"header cut", bmp(Bytes{40, 0, 0, 0, 1, 0}), "Stream read error", 2},
        {"54 bytes asking 250 MiB", bmp(headerOnly.Build()), "Stream read error", 2},
    };
    for (const Case& c : cases) {
        // A new picture for each case, so that damage done by one can't show up in the next.
        TDIB d(3, 2, 24, true);
        d.GetBits()[0] = 99;
        // The address is kept, not just the contents: a loader that swapped in an equal copy would
        // fail the check after the load.
        TDIBSharedImage* before = d.Image();
        ChangeCounter changes;
        changes.Watch(d);
        try {
            LoadBytes(d, c.file);
            // Records the failure without leaving the loop body, so the state checks below still
            // run for this case.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(c.kind, 0) << c.name;
            EXPECT_EQ(e.Message(), c.message) << c.name;
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_EQ(c.kind, 1) << c.name;
            EXPECT_EQ(e.Message(), c.message) << c.name;
        } catch (const EReadError& e) {
            EXPECT_EQ(c.kind, 2) << c.name;
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
        EXPECT_EQ(d.Image(), before) << c.name;
        EXPECT_EQ(d.GetBits()[0], 99) << c.name;
        // A refused load must not fire OnChange, since nothing changed.
        EXPECT_EQ(changes.Count, 0) << c.name;
    }
    TDIB d(3, 2, 24, true);
    TDIBSharedImage* before = d.Image();
    LoadBytes(d, {});  // an empty stream changes nothing
    EXPECT_EQ(d.Image(), before);
}

TEST(DIBStream, RleIsDecodedIntoAPlainStore) {
    test::InfoHeader h;
    h.Width = 4;
    h.Height = 2;
    h.BitCount = 8;
    h.Compression = 1;
    h.ImageSize = 6;
    Bytes tail = test::Grey(256);
    // A run of three pixels of 5, the end of the line, then the end of the bitmap. The fourth
    // pixel and the whole second row are never named.
    test::Append(tail, {3, 5, 0, 0, 0, 1});
    TDIB d;
    TMemoryStream s;
    Bytes data = test::Stream(h, tail);
    s.WriteBuffer(data.data(), int32_t(data.size()));
    s.SetPosition(0);
    d.ReadData(&s);
    EXPECT_FALSE(d.Image()->Compressed);
    // Two rows of four bytes: the size is that of the decoded pixels, not the 6 bytes of run data.
    EXPECT_EQ(d.Size, 8);
    // RLE data starts at the bottom row, which is also where ScanLine counts from.
    EXPECT_EQ(d.ScanLine(0)[2], 5);  // bottom row
    EXPECT_EQ(d.ScanLine(1)[0], 0);
    Bytes out = Written(d);
    EXPECT_EQ(test::Get32(out, 16), 0u);  // written uncompressed
    EXPECT_EQ(out.size(), 40u + 1024u + 8u);
}

// --- orientation ---

TEST(DIBPixels, RowOrientation) {
    // Runs once on a plain memory store and once on a GDI section, which must lay out their rows
    // alike.
    for (bool memory : {true, false}) {
        TDIB d(3, 4, 24, memory);
        // PixelAddr24 counts rows from the top and the store begins with the top row. ScanLine
        // counts from the bottom, so with 4 rows its row 0 lies 3 rows into the store.
        EXPECT_EQ(d.PixelAddr24(0, 0), d.GetBits());
        EXPECT_EQ(d.ScanLine(0), d.GetBits() + 3 * d.RowBytes);
        uint8_t* top = d.PixelAddr24(0, 0);
        top[0] = 1, top[1] = 2, top[2] = 3;
        uint8_t* bottom = d.PixelAddr24(0, 3);
        bottom[0] = 4, bottom[1] = 5, bottom[2] = 6;
        // GetPixel counts from the bottom like ScanLine, so the top row is Height - 1. Its result
        // has red in the lowest byte: stored blue 1, green 2, red 3 reads as 0x010203.
        EXPECT_EQ(d.GetPixel(0, d.Height() - 1), 0x010203u);
        EXPECT_EQ(d.GetPixel(0, 0), 0x040506u);
        // One step outside on the left, and below that one row too high, give the same marker
        // value, which no 24-bit colour can equal.
        EXPECT_EQ(d.GetPixel(-1, 0), 0x1FFFFFFFu);
        EXPECT_EQ(d.GetPixel(0, 4), 0x1FFFFFFFu);
    }
    TDIB p(2, 1, 8, true);
    uint32_t table[256] = {};
    table[3] = 0x00112233;  // blue 0x33
    p.SetColorTable(table);
    p.GetBits()[1] = 3;
    EXPECT_EQ(p.GetPixel(1, 0), 0x332211u);
}

// A pixel of a blit destination (a DIB section), blue, green, red.
uint32_t DstPixel(TDIB& d, int x, int y) {
    // GDI may queue drawing calls, so the queue is flushed before the section's memory is read
    // directly.
    GdiFlush();
    const uint8_t* p = d.PixelAddr24(x, y);
    // Blue ends up in the lowest byte here, the reverse of what GetPixel returns.
    return p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16);
}

TEST(DIBPixels, BlitAreasCountFromTheTop) {
    for (bool memory : {true, false}) {
        TDIB src(7, 11, 24, memory);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 7; ++x) {
                // Each pixel stores its own column in blue and its own row in green, so a copied
                // pixel tells where it came from.
                uint8_t* p = src.PixelAddr24(x, y);
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 0x80;
            }
        TDIB dst(10, 10, 24, false);
        // The area is left, top, width, height: columns 2 to 4 and rows 2 to 6, which land on
        // columns 1 to 3 and rows 1 to 5 of the target.
        ASSERT_TRUE(src.BltTo(dst.GetMemDC(), 1, 1, TDIBArea{2, 2, 3, 5}));
        EXPECT_EQ(DstPixel(dst, 1, 1), 0x800202u) << memory;  // area's top-left
        // 0x800604 is source column 4 in the low byte and row 6 in the middle one. Rows counted
        // from the bottom would give another middle byte.
        EXPECT_EQ(DstPixel(dst, 3, 5), 0x800604u) << memory;  // area's bottom-right
        EXPECT_EQ(DstPixel(dst, 0, 0), 0u);
        EXPECT_EQ(DstPixel(dst, 4, 1), 0u);
    }
}

// --- copy-on-write ---

TEST(DIBShare, AssignSharesAndWritersCopy) {
    TDIB a(4, 4, 24, false);
    a.GetBits()[0] = 11;
    TDIB b;
    b.Assign(&a);
    // Assign copies no pixels: both pictures hold one store, counted twice, until one of them is
    // about to write.
    EXPECT_EQ(a.Image(), b.Image());
    EXPECT_EQ(a.Image()->RefCount, 2);

    // Drawing on B's canvas gives B a store of its own.
    TCanvas* c = b.GetCanvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, 4, 4));
    // The fill has to reach memory before the bytes are compared.
    GdiFlush();
    EXPECT_NE(a.Image(), b.Image());
    EXPECT_EQ(a.GetBits()[0], 11);
    EXPECT_EQ(b.GetBits()[0], 255);

    // SetSize with the same size keeps the pixels but ends the sharing.
    TDIB s1(3, 3, 24, true);
    s1.GetBits()[5] = 42;
    TDIB s2;
    s2.Assign(&s1);
    s2.SetSize(3, 3, 24);
    EXPECT_NE(s1.Image(), s2.Image());
    EXPECT_EQ(s2.GetBits()[5], 42);
    // Clearing one picture's pixels and reading the other's proves that the memory is separate,
    // beyond the two addresses being different.
    std::memset(s2.GetBits(), 0, size_t(s2.Size));
    EXPECT_EQ(s1.GetBits()[5], 42);

    // Pixel routines and lines write only a store of their own.
    TDIB p1(3, 3, 24, true), p2;
    std::memset(p1.GetBits(), 100, size_t(p1.Size));
    p2.Assign(&p1);
    // Source and target are the same picture, whose store is still shared with p1. The routine has
    // to take its own copy before it writes, or p1 would turn from 100 to 200 too.
    BrightnessRect24(&p2, TRect(0, 0, 3, 3), &p2, 0, 0, 2.0f);
    EXPECT_EQ(p1.GetBits()[0], 100);
    EXPECT_EQ(p2.GetBits()[0], 200);
    TDIB l1(10, 10, 24, true), l2;
    l2.Assign(&l1);
    // The line runs from (1, 1) to (8, 2). At column 2 it is at about row 1.14, so most of its
    // brightness falls on pixel (2, 1).
    DrawAALine(&l2, 1, 0xFFFFFF, 1.0f, 1.0f, 8.0f, 2.0f);
    EXPECT_EQ(*l1.PixelAddr24(2, 1), 0);
    EXPECT_GT(*l2.PixelAddr24(2, 1), 200);
}

TEST(DIBShare, SizeAndClear) {
    TDIB d(5, 5, 8, true);
    TDIBSharedImage* store = d.Image();
    d.SetSize(5, 5, 8);
    EXPECT_EQ(d.Image(), store);  // unshared: nothing happens
    ChangeCounter changes;
    changes.Watch(d);
    // A width of zero empties the picture and fires once, unlike Assign(nullptr) further down.
    d.SetWidth(0);
    EXPECT_TRUE(d.GetEmpty());
    EXPECT_EQ(changes.Count, 1);
    try {
        d.SetBitCount(16);  // the requested layout is 8-8-8
        ADD_FAILURE();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "PixelFormat in invalid");
    }
    try {
        TDIB bad(2, 2, 16, true);
        ADD_FAILURE();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "PixelFormat in invalid");
    }
    try {
        TDIB bad(2, 2, 7, true);
        ADD_FAILURE();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "Bitcount in invalid (7)");
    }
    // 280000 bytes per row times 70000 rows is far beyond a 32-bit size. The error comes out of
    // the constructor, so no picture exists afterwards.
    EXPECT_THROW(TDIB(70000, 70000, 32, true), EOutOfMemory);
    // A picture with nothing and Assign(nil) both clear and fire twice.
    TDIB p(2, 2, 24, true);
    changes.Count = 0;
    changes.Watch(p);
    p.Assign(nullptr);
    EXPECT_TRUE(p.GetEmpty());
    EXPECT_EQ(changes.Count, 2);
}

// --- palettes ---

TEST(Palettes, SharingRules) {
    TPaletteManager* m = PaletteManager();
    uint32_t t1[256] = {}, t2[256] = {};
    // Two arrays with equal contents at different addresses: sharing must go by the colours, not
    // by the pointer.
    for (int i = 0; i < 256; ++i) t1[i] = t2[i] = RGBQuad(uint8_t(i), 7, 9);
    // Stores made elsewhere may hold palettes already, so the end of the test compares with this
    // count and not with zero.
    const size_t before = m->Items.size();
    HPALETTE a = m->AllocPalette(t1, 16);
    HPALETTE b = m->AllocPalette(t2, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // Each AllocPalette counts as one use, and each must be matched by one DeletePalette.
    EXPECT_EQ(m->Items.back()->RefCount, 2);
    t2[3] |= 0x01000000;  // differs in a reserved byte only: same checksum, no sharing
    HPALETTE c = m->AllocPalette(t2, 16);
    EXPECT_NE(c, a);
    // Equal checksums with separate handles show that the checksum only narrows the search and the
    // tables themselves decide.
    EXPECT_EQ(m->Items[m->Items.size() - 1]->Checksum, m->Items[m->Items.size() - 2]->Checksum);
    HPALETTE d = m->AllocPalette(t1, 8);  // another count
    EXPECT_NE(d, a);

    HPALETTE foreign = CreateHalftonePalette(nullptr);
    HPALETTE keep = foreign;
    // DeletePalette takes the variable by reference and sets it to null when the palette is the
    // manager's own. A foreign handle is neither changed nor deleted, so the test deletes it
    // itself.
    m->DeletePalette(keep);
    EXPECT_EQ(keep, foreign);  // not the manager's: unchanged
    DeleteObject(foreign);

    m->DeletePalette(a);
    EXPECT_EQ(a, nullptr);
    // The handle must still be a live GDI palette, because b holds the second use; only the next
    // call gives it up.
    EXPECT_EQ(GetObjectType(b), DWORD(OBJ_PAL));  // one use left
    m->DeletePalette(b);
    EXPECT_EQ(b, nullptr);
    m->DeletePalette(b);  // zero: nothing
    m->DeletePalette(c);
    m->DeletePalette(d);
    EXPECT_EQ(m->Items.size(), before);
}

TEST(Palettes, StoresShareThroughTheManager) {
    uint32_t table[256] = {};
    table[1] = 0x00FF0000;
    // Different sizes and different kinds of store, so the shared palette can only come from the
    // equal colour tables.
    TDIB a(4, 4, 8, true), b(2, 2, 8, false);
    EXPECT_EQ(a.GetPalette(), nullptr);  // colours from NewImage: no palette until set
    a.SetColorTable(table);
    b.SetColorTable(table);
    EXPECT_NE(a.GetPalette(), nullptr);
    EXPECT_EQ(a.GetPalette(), b.GetPalette());
    TDIB rgb(2, 2, 24, true);
    EXPECT_EQ(rgb.GetPalette(), nullptr);
}

// --- cells and drawing modes ---

// A strip of Count cells W x H; every pixel of cell i holds (i, 10 + i, 20 + i).
TDIBmp* Strip(int count, int w, int h, int bits) {
    // The caller owns the strip; the tests hand it to a unique_ptr at once.
    auto* s = new TDIBmp(count * w, h, bits, true);
    s->SetILCount(count);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < count * w; ++x) {
            const int cell = x / w;
            if (bits == 24) {
                uint8_t* p = s->PixelAddr24(x, y);
                p[0] = uint8_t(cell), p[1] = uint8_t(10 + cell), p[2] = uint8_t(20 + cell);
            } else if (bits == 32) {
                uint8_t* p = s->PixelAddr32(x, y);
                p[0] = uint8_t(cell), p[1] = uint8_t(10 + cell), p[2] = uint8_t(20 + cell), p[3] = 255;
            } else if (bits == 8) {
                *s->PixelAddr8(x, y) = uint8_t(cell);
            }
        }
    if (bits == 8) {
        uint32_t table[256] = {};
        // Makes index i show the same colour that cell i has at 24 bits, so one expected value
        // serves both depths: cell 1 is blue 1, green 11, red 21, or 0x150B01.
        for (int i = 0; i < 256; ++i) table[i] = RGBQuad(uint8_t(20 + i), uint8_t(10 + i), uint8_t(i));
        s->SetColorTable(table);
    }
    return s;
}

TEST(DIBmp, CellsAndAssign) {
    TDIBmp s(210, 24, 24, true);
    ChangeCounter changes;
    changes.Watch(s);
    s.SetILCount(6);
    EXPECT_EQ(changes.Count, 1);
    // 210 / 6 = 35, so cell 2 starts at 2 * 35 = 70.
    EXPECT_EQ(s.CellWidth(), 35);
    TDIBArea a = s.CellRect(2);
    EXPECT_EQ(a.Left, 70);
    EXPECT_EQ(a.Width, 35);
    EXPECT_EQ(a.Height, 24);
    s.DrawMode = TDIBmpDrawMode::dmAlphaBlend;
    TDIBmp t;
    ChangeCounter tc;
    tc.Watch(t);
    t.Assign(&s);
    // Two events for one Assign are part of the checked behaviour; joining them would break this
    // test.
    EXPECT_EQ(tc.Count, 2);
    EXPECT_EQ(t.ILCount(), 6);
    EXPECT_EQ(t.DrawMode, TDIBmpDrawMode::dmAlphaBlend);
    EXPECT_EQ(t.Image(), s.Image());
}

TEST(DIBmp, FourDrawingModes) {
    // Both modes copy an opaque 24-bit strip unchanged, so they share their expected values.
    for (TDIBmpDrawMode mode : {TDIBmpDrawMode::dmNormal, TDIBmpDrawMode::dmBlend}) {
        std::unique_ptr<TDIBmp> s(Strip(3, 2, 2, 24));
        s->DrawMode = mode;
        TDIB dst(4, 4, 24, false);
        s->DrawTo(&dst, 1, 1, s->CellRect(1));
        EXPECT_EQ(DstPixel(dst, 1, 1), 0x150B01u);
        EXPECT_EQ(DstPixel(dst, 2, 2), 0x150B01u);
        EXPECT_EQ(DstPixel(dst, 3, 3), 0u);
        // The cell is 2 x 2 and starts at (-1, 3) on a 4 x 4 target: only its second column and
        // first row fall inside, at (0, 3).
        s->DrawTo(&dst, -1, 3, s->CellRect(2));  // clipped by the destination
        EXPECT_EQ(DstPixel(dst, 0, 3), 0x160C02u);
    }
    {
        std::unique_ptr<TDIBmp> s(Strip(3, 2, 2, 8));
        s->DrawMode = TDIBmpDrawMode::dmTransparent;
        TDIB dst(6, 2, 24, false);
        // A grey that no cell contains, so a pixel left out can be told from one drawn.
        std::memset(dst.GetBits(), 0x77, size_t(dst.Size));
        s->DrawTo(&dst, 0, 0, TDIBArea{0, 0, 6, 2});
        EXPECT_EQ(DstPixel(dst, 0, 0), 0x777777u);  // index 0 left out
        EXPECT_EQ(DstPixel(dst, 2, 1), 0x150B01u);
        std::unique_ptr<TDIBmp> rgb(Strip(3, 2, 2, 24));
        rgb->DrawMode = TDIBmpDrawMode::dmTransparent;
        rgb->DrawTo(&dst, 0, 0, TDIBArea{0, 0, 6, 2});  // only 8-bit strips draw
        // Had the 24-bit strip been drawn, this pixel would hold cell 0's colour, 0x140A00.
        EXPECT_EQ(DstPixel(dst, 0, 0), 0x777777u);
        s->DrawMode = TDIBmpDrawMode::dmAlphaBlend;
        s->DrawTo(&dst, 0, 0, TDIBArea{0, 0, 6, 2});  // only 32-bit strips draw
        EXPECT_EQ(DstPixel(dst, 2, 1), 0x150B01u);
    }
    {
        std::unique_ptr<TDIBmp> s(Strip(2, 2, 2, 32));
        s->DrawMode = TDIBmpDrawMode::dmAlphaBlend;
        TDIB dst(3, 3, 24, false);
        std::memset(dst.GetBits(), 0x40, size_t(dst.Size));
        // The area starts at cell 1 and asks for 100 x 100, of which the 4 x 2 strip has only 2 x
        // 2 left.
        s->DrawTo(&dst, 1, 1, TDIBArea{2, 0, 100, 100});  // area past the strip: clipped
        // Alpha is 255 throughout the strip, so the blend replaces the grey background completely.
        EXPECT_EQ(DstPixel(dst, 1, 1), 0x150B01u);
        EXPECT_EQ(DstPixel(dst, 0, 0), 0x404040u);
    }
}

TEST(DIBmp, DigitStrip) {
    // 12 cells of 7 pixels in an 84-pixel strip with ILCount 11.
    std::unique_ptr<TDIBmp> s(Strip(12, 7, 11, 24));
    // The division drops the remainder: 84 / 11 = 7. The count can stay at 11 while a twelfth
    // cell, number 11, is still there for the minus sign.
    s->SetILCount(11);
    ASSERT_EQ(s->CellWidth(), 7);
    TDIB dst(7 * 11, 11, 24, false);
    // The blue byte is the cell number, so one pixel from the middle of a place tells which cell
    // was drawn there.
    auto cellAt = [&](int place) { return int(DstPixel(dst, place * 7 + 3, 5) & 0xFF); };
    // Digit d is in cell d + 1, since cell 0 is blank. 23 in three places is aligned to the right:
    // blank, cell 3, cell 4.
    s->DrawNumber(dst.GetMemDC(), 0, 0, 23, 3);
    EXPECT_EQ(cellAt(0), 0);
    EXPECT_EQ(cellAt(1), 3);
    EXPECT_EQ(cellAt(2), 4);
    s->DrawNumber(dst.GetMemDC(), 0, 0, NoValue, 3);
    // No value is shown as a row of minus signs.
    EXPECT_EQ(cellAt(0), 11);
    EXPECT_EQ(cellAt(2), 11);
    // The minus goes to the leftmost place, not next to the digit: minus, blank, then cell 6 for
    // the 5.
    s->DrawNumber(dst.GetMemDC(), 0, 0, -5, 3);
    EXPECT_EQ(cellAt(0), 11);
    EXPECT_EQ(cellAt(1), 0);
    EXPECT_EQ(cellAt(2), 6);
    // Its magnitude, 2147483648, does not fit in an int, so plain negation can't produce the
    // digits. Ten digits and the minus fill all 11 places.
    s->DrawNumber(dst.GetMemDC(), 0, 0, INT_MIN, 11);
    EXPECT_EQ(cellAt(0), 11);
    EXPECT_EQ(cellAt(1), 3);  // the digit 2 of 2147483648
    EXPECT_EQ(s->GetCornerColor(), 0x000A14u);  // bottom-left pixel of cell 0: red 20 in the lowest byte

    // A strip without the minus sign: its place shows the blank cell, not what was there.
    std::unique_ptr<TDIBmp> shortStrip(Strip(11, 7, 11, 24));
    // The fill would read as 0x40 at any place that is skipped, so a missing cell can't be
    // mistaken for the blank one.
    std::memset(dst.GetBits(), 0x40, size_t(dst.Size));
    shortStrip->DrawNumber(dst.GetMemDC(), 0, 0, -5, 3);
    GdiFlush();
    EXPECT_EQ(cellAt(0), 0);
    EXPECT_EQ(cellAt(2), 6);
}

// --- scratch bitmap ---

TEST(ScratchBitmap, LendsGrowsAndRecovers) {
    TDIB* a = GetTempDIB(40, 30);
    EXPECT_EQ(a->BitCount(), 24);
    EXPECT_NE(a->GetMemDC(), nullptr);
    // The scratch bitmap is still out with a, so a second request must not hand out the same
    // pixels. Each GetTempDIB needs its own ReleaseTempDIB.
    TDIB* nested = GetTempDIB(10, 10);  // lent: a new one
    EXPECT_NE(nested, a);
    EXPECT_EQ(nested->Width(), 10);
    ReleaseTempDIB(nested);
    ReleaseTempDIB(a);
    TDIB* b = GetTempDIB(10, 10);
    EXPECT_EQ(b, a);
    // The bitmap keeps its largest size so far, so borrowers must use the size they asked for and
    // not its Width or Height.
    EXPECT_GE(b->Width(), 40);
    ReleaseTempDIB(b);
    TDIB* c = GetTempDIB(50, 5);  // wider, lower: only grows
    EXPECT_GE(c->Width(), 50);
    EXPECT_GE(c->Height(), 30);
    ReleaseTempDIB(c);
    EXPECT_THROW(GetTempDIB(INT_MAX, INT_MAX), EOutOfResources);
    TDIB* d = GetTempDIB(1, 1);  // the failed resize did not leave it marked as lent
    EXPECT_EQ(d, a);
    ReleaseTempDIB(d);
}

// --- conversion ---

TEST(Conversion, EachDirection) {
    uint32_t table[256] = {};
    table[1] = 0x001E140A;  // blue 10, green 20, red 30
    {
        TDIB d(2, 1, 8, true);
        d.SetColorTable(table);
        d.GetBits()[0] = 1;
        d.SetBitCount(24);
        EXPECT_EQ(d.BitCount(), 24);
        // The index is looked up in the table and stored as blue, green, red.
        EXPECT_EQ(d.GetBits()[0], 10);
        EXPECT_EQ(d.GetBits()[1], 20);
        EXPECT_EQ(d.GetBits()[2], 30);
        d.SetBitCount(32);
        EXPECT_EQ(d.PixelAddr32(0, 0)[0], 10);
        // The added fourth byte is zero, not 255, so a picture converted this way is not marked
        // opaque.
        EXPECT_EQ(d.PixelAddr32(0, 0)[3], 0);
        d.SetBitCount(16);  // into 5-5-5 and back
        EXPECT_TRUE(SameMasks(d.CurrentLayout, Layout555()));
        d.SetBitCount(24);
        EXPECT_EQ(d.GetBits()[2], 27);  // red 30 through 5 bits: the field 3 comes back as 24 | 3
    }
    {
        TDIB d(8, 1, 1, true);
        // 0xA0 is 1010 0000 in binary, and the highest bit is the leftmost pixel.
        d.GetBits()[0] = 0xA0;
        d.SetBitCount(8);
        const uint8_t e[8] = {1, 0, 1, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(d.GetBits(), e, 8), 0);
        TDIB f(2, 1, 4, true);
        // The high half of the byte is the left pixel: 3, then 0xA = 10.
        f.GetBits()[0] = 0x3A;
        f.SetBitCount(8);
        EXPECT_EQ(f.GetBits()[0], 3);
        EXPECT_EQ(f.GetBits()[1], 10);
    }
    {
        TDIB d(2, 1, 8, true);
        d.SetBitCount(1);
        EXPECT_EQ(d.ColorTablePtr[0], 0u);
        EXPECT_EQ(d.ColorTablePtr[1], 0xFFFFFFu);
        TDIB rgb(2, 1, 24, true);
        uint8_t* p = rgb.GetBits();
        p[0] = p[1] = p[2] = 255;  // white, then black
        rgb.SetBitCount(8);
        EXPECT_EQ(rgb.BitCount(), 8);
        // The palette is built from the picture, so the index itself isn't fixed and the colour is
        // read through the table. The mask drops the reserved byte.
        EXPECT_EQ(rgb.ColorTablePtr[rgb.GetBits()[0]] & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(rgb.ColorTablePtr[rgb.GetBits()[1]] & 0xFFFFFF, 0u);
    }
    {
        // Same depth keeps the store; a shared store keeps the other holder's pixels.
        TDIB a(2, 2, 8, true);
        TDIBSharedImage* store = a.Image();
        a.SetBitCount(8);
        EXPECT_EQ(a.Image(), store);
        a.GetBits()[0] = 1;
        TDIB b;
        b.Assign(&a);
        // The conversion gives b a store of its own; a must keep its depth, its bytes and its
        // address.
        b.SetBitCount(24);
        EXPECT_EQ(a.BitCount(), 8);
        EXPECT_EQ(a.GetBits()[0], 1);
        EXPECT_EQ(a.Image(), store);
    }
}

TEST(Conversion, SixteenBitLayouts) {
    // A 5-6-5 layout asked for before the conversion is the one the picture gets.
    TDIB d(2, 1, 24, true);
    d.GetBits()[2] = 0xFF;  // red
    // Has to be set before SetBitCount; the conversion test above, which leaves it alone, ends in
    // 5-5-5.
    d.RequestedLayout = Layout565();
    d.SetBitCount(16);
    EXPECT_TRUE(SameMasks(d.CurrentLayout, Layout565()));
    // Full red in 5-6-5 is 31 << 11 = 0xF800, stored low byte first.
    EXPECT_EQ(d.GetBits()[0] | (d.GetBits()[1] << 8), 0xF800);

    // A refused conversion leaves the requested layout as it was, so the picture can still
    // be sized at its own depth.
    TDIBSharedImage* store = d.Image();
    try {
        d.SetBitCount(2);
        ADD_FAILURE();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "Bitcount in invalid (2)");
    }
    EXPECT_EQ(d.Image(), store);
    EXPECT_TRUE(SameMasks(d.RequestedLayout, d.CurrentLayout));
    EXPECT_NO_THROW(d.SetSize(2, 1, 16));
    // Same size, same depth and a store that isn't shared: SetSize must do nothing. With a spoilt
    // requested layout it would not see them as equal.
    EXPECT_EQ(d.Image(), store);
}

// A 16-bit picture asks for 5-5-5; drawing another graphic onto it needs a 24-bit store.
TEST(DIBAssign, OtherGraphicsOntoASixteenBitPicture) {
    TPngPixels rgb;
    rgb.Header.Width = 2;
    rgb.Header.Height = 1;
    // Two pixels as blue, green, red, so the first one has red 200.
    rgb.Pixels = {50, 100, 200, 1, 2, 3};
    TPngVectorSink sink;
    ASSERT_TRUE(EncodePng(rgb, sink));
    TMemoryStream s;
    s.WriteBuffer(sink.Bytes.data(), int32_t(sink.Bytes.size()));
    s.SetPosition(0);
    TPNGObject png;
    png.LoadFromStream(&s);

    for (const TDIBPixelLayout& layout : {Layout555(), Layout565()}) {
        TDIB d(4, 4, 24, true);
        d.RequestedLayout = layout;
        d.SetBitCount(16);
        ASSERT_EQ(d.BitCount(), 16);
        d.Assign(&png);
        // The depth must follow the drawing and not the 16 bits asked for earlier, whichever of
        // the two layouts that was.
        ASSERT_EQ(d.BitCount(), 24);
        EXPECT_EQ(d.Width(), 2);
        EXPECT_EQ(d.PixelAddr24(0, 0)[2], 200);
    }
}

// A store that can't be made leaves the layout asked for as it was (the bitmap branch shares
// the same restoring step): the picture can still be sized at its own depth.
TEST(DIBAssign, AFailedAssignmentKeepsTheRequestedLayout) {
    // Only the size matters: nothing is recorded in the metafile, but a 24-bit store of 100000 x
    // 100000 would need 3 * 10^10 bytes.
    TMetafile huge;
    huge.SetWidth(100000);
    huge.SetHeight(100000);
    TDIB d(4, 4, 24, true);
    d.RequestedLayout = Layout565();
    d.SetBitCount(16);
    TDIBSharedImage* store = d.Image();
    EXPECT_THROW(d.Assign(&huge), EOutOfMemory);
    EXPECT_EQ(d.Image(), store);
    EXPECT_TRUE(SameMasks(d.RequestedLayout, Layout565()));
    EXPECT_NO_THROW(d.SetSize(4, 4, 16));
    EXPECT_EQ(d.Image(), store);
}

// --- loaders ---

TEST(Loaders, TgaFiles) {
    const Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TDIB d;
    ChangeCounter changes;
    changes.Watch(d);
    // Descriptor 0 means that the rows start at the bottom left.
    d.LoadFromFile(TempFile("pixtone_a.tga", test::TGA(2, 2, 2, 24, 0, px)));
    EXPECT_EQ(changes.Count, 1);
    ASSERT_EQ(d.BitCount(), 24);
    // TGA rows are packed, 6 bytes here, while the picture's are padded to 8, so only the 6 pixel
    // bytes are compared.
    EXPECT_EQ(std::memcmp(d.ScanLine(0), px.data(), 6), 0);  // first row is the bottom row
    // Bit 0x20 puts the first row at the top. The 3 id bytes and the map of 2 * 3 = 6 bytes lie
    // before the pixels and have to be skipped even though the image is true colour.
    d.LoadFromFile(TempFile("pixtone_b.tga", test::TGA(2, 2, 2, 24, 0x20, px, 3, 1, 2, 24)));
    EXPECT_EQ(std::memcmp(d.PixelAddr24(0, 0), px.data(), 6), 0);  // top-left origin

    TDIBSharedImage* before = d.Image();
    // Two rows of 6 bytes are needed and only 5 bytes are there.
    EXPECT_THROW(d.LoadFromFile(TempFile("pixtone_c.tga", test::TGA(2, 2, 2, 24, 0, Bytes(5)))), EInOutError);
    // Shorter than the 18-byte header itself.
    EXPECT_THROW(d.LoadFromFile(TempFile("pixtone_d.tga", Bytes(10))), EInOutError);
    // 18 bytes asking 256 MiB: refused before the block is made.
    EXPECT_THROW(d.LoadFromFile(TempFile("pixtone_f.tga", test::TGA(2, 65535, 1024, 32, 0, {}))), EInOutError);
    try {
        d.LoadFromFile(TempFile("pixtone_e.tga", test::TGA(2, 2, 2, 16, 0, px)));
        ADD_FAILURE();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "PixelFormat in invalid");
    }
    EXPECT_THROW(d.LoadFromFile("Z:\\no\\such\\file.tga"), EInOutError);
    EXPECT_EQ(d.Image(), before);
    // One event for each of the two files that loaded; the refused ones add none.
    EXPECT_EQ(changes.Count, 2);
}

TEST(Loaders, TgaFilesWithoutPixelsGiveAnEmptyPicture) {
    // Zero width, zero height and both. With no pixels to read, a depth of 15 and a colour-mapped
    // type end in an empty picture as well, not in an error.
    for (const Bytes& file : {test::TGA(2, 0, 2, 24, 0, {}), test::TGA(2, 3, 0, 15, 0, {}), test::TGA(1, 0, 0, 8, 0, {})}) {
        TDIB d(3, 2, 24, true);
        ChangeCounter changes;
        changes.Watch(d);
        d.LoadFromFile(TempFile("pixtone_z.tga", file));
        EXPECT_TRUE(d.GetEmpty());
        EXPECT_EQ(d.Width(), 0);
        EXPECT_EQ(changes.Count, 1);
    }
}

TEST(Loaders, DibAndBmpFilesTakeTheBmpBranch) {
    TDIB a(3, 2, 24, true);
    a.GetBits()[4] = 77;
    const Bytes file = Saved(a);
    // The extension is matched without regard to case.
    for (const char* name : {"pixtone_x.dib", "pixtone_x.BMP", "pixtone_x.Bmp"}) {
        TDIB d;
        d.LoadFromFile(TempFile(name, file));
        EXPECT_EQ(d.Width(), 3) << name;
        EXPECT_EQ(d.GetBits()[4], 77) << name;
        EXPECT_TRUE(d.Image()->MemoryImage) << name;
    }
}

TEST(Loaders, Clipboard) {
    TDIB a(2, 3, 8, true);
    a.GetBits()[1] = 9;
    uint16_t format = 0;
    HANDLE data = nullptr;
    // Starts as a non-null dummy, so the null seen below must have been written by the call.
    HPALETTE pal = HPALETTE(1);
    a.SaveToClipboardFormat(format, data, pal);
    EXPECT_EQ(format, CF_DIB);
    EXPECT_EQ(pal, nullptr);
    ASSERT_NE(data, nullptr);
    // Header, 256 table entries of 4 bytes, and three rows of 2 bytes padded to 4.
    EXPECT_EQ(GlobalSize(data), SIZE_T(40 + 1024 + 12));
    TDIB b;
    // Loading only reads the block: it is used again below and freed by the test at the end.
    b.LoadFromClipboardFormat(CF_DIB, data, nullptr);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.GetBits()[1], 9);
    // A block shorter than its header says: refused within the block.
    HGLOBAL cut = GlobalAlloc(GHND, 50);
    // Keeps the header and the first 10 bytes of the colour table, so the header still promises
    // everything that was cut off.
    std::memcpy(GlobalLock(cut), GlobalLock(data), 50);
    GlobalUnlock(cut);
    GlobalUnlock(data);
    EXPECT_THROW(b.LoadFromClipboardFormat(CF_DIB, cut, nullptr), EReadError);
    EXPECT_EQ(b.GetBits()[1], 9);
    GlobalFree(cut);
    GlobalFree(data);
}

TEST(Loaders, PngFiles) {
    TPngPixels rgba;
    rgba.Header.Width = 2;
    rgba.Header.Height = 1;
    rgba.Pixels = {50, 100, 200, 9, 9, 9};  // blue, green, red
    rgba.Alpha = {128, 0};
    TPngVectorSink sink;
    ASSERT_TRUE(EncodePng(rgba, sink));
    TDIB d;
    ChangeCounter changes;
    changes.Watch(d);
    d.LoadFromFile(TempFile("pixtone_a.png", sink.Bytes));
    EXPECT_EQ(changes.Count, 1);
    ASSERT_EQ(d.BitCount(), 32);
    EXPECT_TRUE(d.Image()->MemoryImage);
    const uint8_t* p = d.PixelAddr32(0, 0);
    // The colours are stored multiplied by alpha: 50 * 128 / 255 = 25, and likewise 100 gives 50
    // and 200 gives 100.
    EXPECT_EQ(p[0], 25);
    EXPECT_EQ(p[1], 50);
    EXPECT_EQ(p[2], 100);
    EXPECT_EQ(p[3], 128);
    // At alpha 0 the product is 0, so the 9 of the source is gone.
    EXPECT_EQ(d.PixelAddr32(1, 0)[0], 0);

    TPngPixels rgb = rgba;
    // Without alpha the file gives a 24-bit picture, and the colours stay as they were.
    rgb.Alpha.clear();
    TPngVectorSink sink2;
    ASSERT_TRUE(EncodePng(rgb, sink2));
    d.LoadFromFile(TempFile("pixtone_b.png", sink2.Bytes));
    ASSERT_EQ(d.BitCount(), 24);
    EXPECT_EQ(d.PixelAddr24(0, 0)[2], 200);

    TDIBSharedImage* before = d.Image();
    Bytes broken = sink2.Bytes;
    broken.resize(broken.size() / 2);
    EXPECT_THROW(d.LoadFromFile(TempFile("pixtone_c.png", broken)), EInvalidGraphic);
    EXPECT_EQ(d.Image(), before);
    EXPECT_EQ(changes.Count, 2);
}

// A PNG of one row of grey-with-alpha pixels (colour type 4), built by hand.
Bytes GreyAlphaPng(const Bytes& greyAlpha) {
    auto chunk = [](Bytes& out, const char* type, const Bytes& data) {
        const uint32_t n = uint32_t(data.size());
        // PNG numbers are stored high byte first, unlike those in DIB streams.
        test::Append(out, {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        Bytes body(type, type + 4);
        test::Append(body, data);
        test::Append(out, body);
        // The checksum covers the chunk's type and data but not its length.
        const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        test::Append(out, {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    };
    const uint32_t w = uint32_t(greyAlpha.size() / 2);
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The width is written to the lowest byte only, so the row can have at most 255 pixels. The 8
    // and 4 are the bit depth and the colour type.
    chunk(png, "IHDR", {0, 0, 0, uint8_t(w), 0, 0, 0, 1, 8, 4, 0, 0, 0});
    Bytes raw = {0};  // filter type none
    test::Append(raw, greyAlpha);
    // Reserves the worst case for the compressor; the real size comes back in packedSize and the
    // buffer is cut to it.
    Bytes packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

TEST(Loaders, PngTransparencyComposesOverBlack) {
    // Not 8-bit truecolour with alpha: a 24-bit picture on which the PNG draws itself.
    TDIB d;
    // Two pixels of grey and alpha: white at 51, and grey 100 at 0. Over black the first gives 255
    // * 51 / 255 = 51.
    d.LoadFromFile(TempFile("pixtone_ga.png", GreyAlphaPng({255, 51, 100, 0})));
    ASSERT_EQ(d.BitCount(), 24);
    ASSERT_EQ(d.Width(), 2);
    EXPECT_TRUE(d.Image()->MemoryImage);
    const uint8_t* p = d.PixelAddr24(0, 0);
    EXPECT_EQ(p[0], 51);  // white at alpha 51 over black
    EXPECT_EQ(p[2], 51);
    EXPECT_EQ(p[3], 0);  // fully transparent: black, not its grey 100
    EXPECT_EQ(p[5], 0);
}

// --- unload ---

TEST(Unload, RegistrationAndPictureFiles) {
    PicturesInit();
    BitmapLibraryInit();
    // The library's init registers TDIBmp by extension and by clipboard format; this is how the
    // picture loader finds it.
    EXPECT_EQ(FileFormats().FindExt("dib"), &TDIBmp::ClassInfo);
    EXPECT_EQ(ClipboardFormats().FindFormat(CF_DIB), &TDIBmp::ClassInfo);
    TDIB a(3, 2, 24, true);
    a.GetBits()[0] = 5;
    const std::string dib = TempFile("pixtone_p.dib", Saved(a));
    // The picture loader makes a TDIBmp for ".dib", whose LoadFromFile reads it as BMP.
    TPicture picture;
    picture.LoadFromFile(dib);
    ASSERT_NE(dynamic_cast<TDIBmp*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    // Other extensions go through the picture loader and end as a memory image.
    TDIB b;
    b.LoadFromPictureFile(dib);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.GetBits()[0], 5);
    EXPECT_TRUE(b.Image()->MemoryImage);
    TBitmap bmp;
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetSize(4, 3);
    // Row 0 is the top row in TBitmap but the bottom one in TDIB, hence the checks by PixelAddr24,
    // which counts from the top.
    std::memset(bmp.ScanLine(0), 0x30, 12);  // top row
    TDIB c;
    c.Assign(&bmp);
    EXPECT_EQ(c.Width(), 4);
    EXPECT_EQ(c.BitCount(), 24);
    EXPECT_EQ(c.PixelAddr24(1, 0)[1], 0x30);
    EXPECT_EQ(c.PixelAddr24(1, 2)[1], 0);
    // Undone in the reverse order of the init calls. The pictures above are still alive here and
    // free their stores later, at the end of the test.
    BitmapLibraryDone();
    EXPECT_EQ(FileFormats().FindExt("dib"), nullptr);
    EXPECT_EQ(PaletteManagerIfAny(), nullptr);
    PicturesDone();
}

TEST(Unload, StoresFreedAfterTheManagerDoNotMakeItAgain) {
    uint32_t table[256] = {};
    table[0] = 0x123456;
    auto* d = new TDIB(2, 2, 8, true);
    // Setting colours makes a palette in the manager, so this store has something to give back
    // when it is freed.
    d->SetColorTable(table);
    ASSERT_NE(d->GetPalette(), nullptr);
    FreePaletteManager();
    // Freed after the manager on purpose: the store must look for the manager without creating it,
    // or the next check would find a new one.
    FreeObject(d);
    EXPECT_EQ(PaletteManagerIfAny(), nullptr);
    FreeTempDIB();
    FreeEmptyDIBImage();
    EXPECT_EQ(PaletteManagerIfAny(), nullptr);
    EXPECT_EQ(EmptyDIBImageIfAny(), nullptr);
    // The shared empty image was freed above, so an empty picture has to be able to bring it back.
    TDIB again;  // made anew on first use
    EXPECT_TRUE(again.GetEmpty());
}

}  // namespace
}  // namespace pixtone
