// The icon and metafile checks that run before the system's readers and players: hand-made
// files at their edges, then a bounded fuzz loop (in the sanitizer build any read outside a
// buffer stops it). Every input lives in a heap block of exactly its size.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/rtl/ByteCursor.h"
#include "platform/vcl/PictureChecks.h"

using namespace pixtone;

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& B, size_t At, uint32_t V) { PutLe16(&B[At], V); }
void Put32(Bytes& B, size_t At, uint32_t V) { PutLe32(&B[At], V); }

// An icon image: 40-byte header (height counts colour and mask rows), optional masks, colour
// table, colour rows and mask rows, exactly as long as they need.
Bytes IconImage(int W, int H, int Bits, uint32_t Compression = 0, bool WithMasks = false) {
    const size_t masks = WithMasks ? 12 : 0;
    const size_t colors = Bits <= 8 ? (size_t(1) << Bits) * 4 : 0;
    const size_t size = 40 + masks + colors + size_t(DIBRowBytes(W, Bits) + DIBRowBytes(W, 1)) * size_t(H);
    Bytes b(size, 0);
    Put32(b, 0, 40);
    Put32(b, 4, uint32_t(W));
    Put32(b, 8, uint32_t(2 * H));
    Put16(b, 12, 1);
    Put16(b, 14, uint32_t(Bits));
    Put32(b, 16, Compression);
    return b;
}

// An icon file holding Images, each entry saying its own width.
Bytes IconFile(const std::vector<Bytes>& Images) {
    Bytes f(6 + 16 * Images.size(), 0);
    Put16(f, 2, 1);
    Put16(f, 4, uint32_t(Images.size()));
    for (size_t i = 0; i < Images.size(); ++i) {
        const Bytes& img = Images[i];
        uint8_t* e = &f[6 + 16 * i];
        e[0] = e[1] = uint8_t(Le32(&img[4]));
        PutLe16(e + 6, Le16(&img[14]));
        PutLe32(e + 8, uint32_t(img.size()));
        PutLe32(e + 12, uint32_t(f.size()));
        f.insert(f.end(), img.begin(), img.end());
    }
    return f;
}

// An enhanced metafile: the 88-byte header record declaring Handles slots, Records, then EOF.
Bytes Emf(uint16_t Handles, const std::vector<Bytes>& Records) {
    Bytes f(88, 0);
    Put32(f, 0, EmrHeader);
    Put32(f, 4, 88);
    Put32(f, 40, 0x464D4520);
    Put16(f, 56, Handles);
    for (const Bytes& r : Records) f.insert(f.end(), r.begin(), r.end());
    Bytes eof(20, 0);
    Put32(eof, 0, EmrEof);
    Put32(eof, 4, 20);
    f.insert(f.end(), eof.begin(), eof.end());
    Put32(f, 48, uint32_t(f.size()));
    return f;
}

Bytes Record(uint32_t Type, uint32_t Size, uint32_t FirstWord) {
    Bytes r(Size, 0);
    Put32(r, 0, Type);
    Put32(r, 4, Size);
    if (Size >= 12) Put32(r, 8, FirstWord);
    return r;
}

// A Windows metafile after its placeable header: 18-byte header, one 3-word end record.
Bytes Wmf() {
    Bytes f(24, 0);
    Put16(f, 0, 1);
    Put16(f, 2, 9);
    Put32(f, 18, 3);
    return f;
}

bool EmfFits(const Bytes& F) { return EmfRecordsFit(F.data(), uint32_t(F.size())); }

}  // namespace

TEST(PictureChecks, IconImages) {
    Bytes shortByOne = IconImage(16, 16, 32);
    shortByOne.pop_back();
    Bytes png = {0x89, 'P', 'N', 'G'};
    auto edited = [](size_t At, uint32_t V, bool Word16) {
        Bytes b = IconImage(16, 16, 8);
        if (Word16) Put16(b, At, V);
        else Put32(b, At, V);
        return b;
    };
    struct Case {
        const char* Name;
        Bytes Image;
        bool Fits;
    } cases[] = {
        {"32 bits, exact", IconImage(16, 16, 32), true},
        {"8 bits with its table", IconImage(48, 48, 8), true},
        {"1 bit, 256 across", IconImage(256, 256, 1), true},
        {"one byte short", shortByOne, false},
        // The system's reader takes three masks after a 40-byte header with bit fields.
        {"bit fields without room for the masks", IconImage(16, 16, 32, 3), false},
        {"bit fields with the masks", IconImage(16, 16, 32, 3, true), true},
        {"a PNG stream", png, true},
        {"header size past the image", edited(0, 4000, false), false},
        {"width 0", edited(4, 0, false), false},
        {"width 257", edited(4, 257, false), false},
        {"height 1 (no colour row)", edited(8, 1, false), false},
        {"negative height", edited(8, uint32_t(-32), false), false},
        {"2 planes", edited(12, 2, true), false},
        {"2 bits", edited(14, 2, true), false},
        {"39 bytes", Bytes(39, 0), false},
    };
    for (const Case& c : cases) {
        Bytes heap(c.Image);  // exactly its size
        EXPECT_EQ(IconImageFits(heap.data(), uint32_t(heap.size())), c.Fits) << c.Name;
    }
}

TEST(PictureChecks, ChoosingAnIconImage) {
    Bytes broken = IconImage(32, 32, 32);
    broken.resize(broken.size() - 4);
    const Bytes file = IconFile({IconImage(16, 16, 8), IconImage(32, 32, 8), IconImage(32, 32, 32), IconImage(48, 48, 32)});
    TIconEntry e{};
    ASSERT_TRUE(ChooseIconImage(file, e, 32));
    EXPECT_EQ(e.Width, 32);
    EXPECT_EQ(e.BitCount, 32);  // the deepest of equals
    ASSERT_TRUE(ChooseIconImage(file, e, 16));
    EXPECT_EQ(e.Width, 16);
    // An image that doesn't fit is passed over, even when it is the closest.
    ASSERT_TRUE(ChooseIconImage(IconFile({IconImage(16, 16, 8), broken}), e, 32));
    EXPECT_EQ(e.Width, 16);
    EXPECT_FALSE(ChooseIconImage(IconFile({broken}), e, 32));

    Bytes pastEnd = file;
    Put32(pastEnd, 6 + 8, 0xFFFFFFF0);  // first entry's size
    Put32(pastEnd, 6 + 16 + 12, uint32_t(pastEnd.size()));  // second entry's offset: the end
    ASSERT_TRUE(ChooseIconImage(pastEnd, e, 16));
    EXPECT_NE(e.Width, 16);
    Bytes manyEntries = IconFile({IconImage(16, 16, 8)});
    Put16(manyEntries, 4, 0xFFFF);
    for (const Bytes& bad : {Bytes{}, Bytes{0, 0, 1, 0, 1}, Bytes{0, 0, 2, 0, 1, 0}, IconFile({}), manyEntries})
        EXPECT_FALSE(ChooseIconImage(bad, e, 32));
}

TEST(PictureChecks, EnhancedMetafileRecords) {
    Bytes noEof = Emf(2, {});
    noEof.resize(88);
    Put32(noEof, 48, 88);
    Bytes pastEnd = Emf(2, {Record(EmrCreatePen, 28, 1)});
    Put32(pastEnd, 88 + 4, 0x1000);
    Bytes blitNoBitmap = Record(EmrBitBlt, 100, 0);
    Bytes blitBmiOutside = Record(EmrBitBlt, 100, 0);
    Put32(blitBmiOutside, 84, 100);  // offBmi at the record's end
    Put32(blitBmiOutside, 88, 40);   // cbBmi
    struct Case {
        const char* Name;
        Bytes File;
        bool Fits;
    } cases[] = {
        {"header and end", Emf(0, {}), true},
        {"pen in the last slot", Emf(2, {Record(EmrCreatePen, 28, 1)}), true},
        {"pen past the table", Emf(2, {Record(EmrCreatePen, 28, 2)}), false},
        {"select of a stock object", Emf(0, {Record(EmrSelectObject, 12, 0x80000007)}), true},
        {"delete past the table", Emf(1, {Record(EmrDeleteObject, 12, 1)}), false},
        {"create with no room for its slot", Emf(4, {Record(EmrCreatePen, 8, 0)}), false},
        {"record running past the end", pastEnd, false},
        {"no end record", noEof, false},
        {"blit without a bitmap", Emf(0, {blitNoBitmap}), true},
        {"blit shorter than its fixed part", Emf(0, {Record(EmrBitBlt, 96, 0)}), false},
        {"blit bitmap header outside the record", Emf(0, {blitBmiOutside}), false},
        {"record size not a multiple of 4", Emf(0, {Record(99999, 10, 0)}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(EmfFits(c.File), c.Fits) << c.Name;
    // Shorter than a header: refused without reading it.
    Bytes tiny(20, 0);
    EXPECT_FALSE(EmfRecordsFit(tiny.data(), uint32_t(tiny.size())));
}

TEST(PictureChecks, WindowsMetafileRecords) {
    Bytes good = Wmf();
    EXPECT_TRUE(WmfRecordsFit(good.data(), good.size()));
    Bytes tooLong = Wmf();
    Put32(tooLong, 18, 4);
    EXPECT_FALSE(WmfRecordsFit(tooLong.data(), tooLong.size()));
    Bytes wrongHeader = Wmf();
    Put16(wrongHeader, 2, 8);
    EXPECT_FALSE(WmfRecordsFit(wrongHeader.data(), wrongHeader.size()));
    // Shorter than its header: refused without reading it (the record walk would start past
    // the end).
    Bytes header(10, 0);
    Put16(header, 2, 9);
    EXPECT_FALSE(WmfRecordsFit(header.data(), header.size()));
}

// Random and mutated files through every check; what a check accepts must really lie inside.
TEST(PictureChecks, BoundedFuzzLoop) {
    std::mt19937 rng(20261231);
    auto mutate = [&](Bytes& b) {
        for (int e = 0, n = 1 + int(rng() % 5); e < n && !b.empty(); ++e) {
            switch (rng() % 4) {
                case 0: b[rng() % b.size()] = uint8_t(rng()); break;
                case 1: b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8)); break;
                case 2: b.resize(rng() % b.size()); break;
                default: b[rng() % std::min<size_t>(b.size(), 120)] = (rng() & 1) ? 0xFF : uint8_t(rng() % 4); break;
            }
        }
    };
    const int bits[] = {1, 4, 8, 16, 24, 32};
    for (int round = 0; round < 20000; ++round) {
        switch (round % 4) {
            case 0: {
                Bytes img = IconImage(1 + int(rng() % 40), 1 + int(rng() % 40), bits[rng() % 6], rng() % 4 == 0 ? 3 : 0);
                mutate(img);
                IconImageFits(img.data(), uint32_t(img.size()));
                break;
            }
            case 1: {
                std::vector<Bytes> images;
                for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i) images.push_back(IconImage(1 + int(rng() % 48), 1 + int(rng() % 48), bits[rng() % 6]));
                Bytes f = IconFile(images);
                mutate(f);
                TIconEntry e{};
                if (ChooseIconImage(f, e, int(rng() % 64))) {
                    ASSERT_LE(uint64_t(e.Offset) + e.Size, f.size());
                    ASSERT_TRUE(IconImageFits(f.data() + e.Offset, e.Size));
                }
                break;
            }
            case 2: {
                const uint32_t types[] = {EmrCreatePen, EmrSelectObject, EmrBitBlt, EmrStretchDIBits, EmrSetDIBitsToDevice,
                                          EmrMaskBlt, EmrPlgBlt, EmrCreateDIBPatternBrushPt, EmrAlphaBlend, 42};
                std::vector<Bytes> records;
                for (int i = 0, n = int(rng() % 4); i < n; ++i) {
                    Bytes r = Record(types[rng() % 10], 12 + 4 * (rng() % 40), rng() % 4);
                    for (size_t k = 12; k < r.size(); ++k) r[k] = uint8_t(rng() % 3 == 0 ? rng() : rng() % 64);
                    records.push_back(r);
                }
                Bytes f = Emf(uint16_t(rng() % 8), records);
                mutate(f);
                const uint32_t declared = f.size() >= 52 ? Le32(&f[48]) : 0;
                if (declared <= f.size()) EmfRecordsFit(f.data(), declared);
                EmfRecordsFit(f.data(), uint32_t(f.size()));
                break;
            }
            default: {
                Bytes f = Wmf();
                for (int i = 0, n = int(rng() % 4); i < n; ++i) f.insert(f.begin() + 18, {uint8_t(3 + rng() % 4), 0, 0, 0, 1, 1, 0, 0});
                mutate(f);
                WmfRecordsFit(f.data(), f.size());
                break;
            }
        }
        if (HasFatalFailure()) break;
    }
}
