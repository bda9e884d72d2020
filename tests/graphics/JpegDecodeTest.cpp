// The libjpeg reader behind TJPEGImage: sizes, near colours, grey and CMYK files, and
// truncated or hostile files refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/vcl/JpegDecode.h"
#include "tests/graphics/CodecFixtures.h"

using namespace pixtone;
using codecfix::TJpegKind;

namespace {

// 16 x 8: the left half red, the right half blue (RGB samples).
std::vector<uint8_t> RedBlue() {
    std::vector<uint8_t> s;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            s.push_back(x < 8 ? 220 : 20);
            s.push_back(30);
            s.push_back(x < 8 ? 20 : 200);
        }
    return s;
}

void ExpectNear(const uint8_t* Bgr, int B, int G, int R) {
    EXPECT_NEAR(Bgr[0], B, 12);
    EXPECT_NEAR(Bgr[1], G, 12);
    EXPECT_NEAR(Bgr[2], R, 12);
}

}  // namespace

TEST(JpegCodec, DecodesToTheSizeAndNearColours) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const std::vector<uint8_t> f = codecfix::WriteJpeg(16, 8, TJpegKind::Rgb, RedBlue(), 95, progressive);
        ASSERT_FALSE(f.empty());
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(ReadJpegSize(f.data(), f.size(), w, h));
        EXPECT_EQ(w, 16u);
        EXPECT_EQ(h, 8u);
        TJpegPixels p;
        ASSERT_TRUE(DecodeJpeg(f.data(), f.size(), p));
        ASSERT_EQ(p.Width, 16u);
        ASSERT_EQ(p.Height, 8u);
        ASSERT_EQ(p.Pixels.size(), 16u * 8 * 3);
        EXPECT_FALSE(p.Grayscale);
        ExpectNear(p.Row(0) + 2 * 3, 20, 30, 220);   // blue, green, red of a red pixel
        ExpectNear(p.Row(7) + 13 * 3, 200, 30, 20);  // bottom right: blue
    }
}

TEST(JpegCodec, GreyAndCmykFilesBecomeBlueGreenRed) {
    const std::vector<uint8_t> grey(8 * 8, 90);
    TJpegPixels p;
    const std::vector<uint8_t> g = codecfix::WriteJpeg(8, 8, TJpegKind::Gray, grey);
    ASSERT_TRUE(DecodeJpeg(g.data(), g.size(), p));
    EXPECT_TRUE(p.Grayscale);
    ExpectNear(p.Row(3) + 9, 90, 90, 90);
    // Red as Adobe stores it: cyan ink 0 (stored 255), magenta and yellow full (stored 0), no black (255).
    std::vector<uint8_t> cmyk;
    for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
    const std::vector<uint8_t> c = codecfix::WriteJpeg(8, 8, TJpegKind::Cmyk, cmyk);
    ASSERT_TRUE(DecodeJpeg(c.data(), c.size(), p));
    ExpectNear(p.Row(4) + 12, 0, 0, 255);
}

TEST(JpegCodec, TruncatedAndHostileFilesAreRefused) {
    const std::vector<uint8_t> good = codecfix::WriteJpeg(16, 8, TJpegKind::Rgb, RedBlue());
    const size_t sof = codecfix::JpegSizeFieldOffset(good);
    ASSERT_GT(sof, 0u);
    auto withSize = [&](int W, int H) {
        std::vector<uint8_t> f = good;
        f[sof] = uint8_t(H >> 8), f[sof + 1] = uint8_t(H), f[sof + 2] = uint8_t(W >> 8), f[sof + 3] = uint8_t(W);
        return f;
    };
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37);

    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TJpegStatus Status;
    } cases[] = {
        {"empty", {}, TJpegStatus::Invalid},
        {"garbage", garbage, TJpegStatus::Invalid},
        {"start marker only", {0xFF, 0xD8}, TJpegStatus::Invalid},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + sof), TJpegStatus::Invalid},
        {"cut in the scan", std::vector<uint8_t>(good.begin(), good.begin() + good.size() - 40), TJpegStatus::Invalid},
        {"65000 x 65000", withSize(65000, 65000), TJpegStatus::TooLarge},
        {"64 megapixels plus one row", withSize(8192, 8193), TJpegStatus::TooLarge},
        {"zero height", withSize(16, 0), TJpegStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TJpegPixels p;
        p.Width = 1;
        const TJpegResult r = DecodeJpeg(c.Bytes.data(), c.Bytes.size(), p);
        EXPECT_EQ(r.Status, c.Status) << r.Message;
        EXPECT_FALSE(r.Message.empty());
        EXPECT_EQ(p.Width, 1u);
        EXPECT_TRUE(p.Pixels.empty());
    }
}

TEST(JpegCodec, MutatedFilesAreHandledCleanly) {
    const std::vector<uint8_t> good = codecfix::WriteJpeg(16, 8, TJpegKind::Rgb, RedBlue(), 80, true);
    std::mt19937 rng(7);
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> f = good;
        for (int e = 0; e < 1 + int(rng() % 3) && f.size() > 4; ++e) {
            const size_t at = 2 + rng() % (f.size() - 2);
            if (rng() % 6 == 0) f.resize(at);
            else f[at] = uint8_t(rng());
        }
        TJpegPixels p;
        if (DecodeJpeg(f.data(), f.size(), p)) {
            ASSERT_EQ(p.Pixels.size(), size_t(p.Width) * p.Height * 3);
        }
    }
}

namespace {

using codecfix::TJpegScan;

// DC first, then each AC coefficient alone, every one in Steps successive-approximation steps
// (the first at bit Steps - 1): a legal progression of 64 x Steps scans.
std::vector<TJpegScan> EveryCoefficientInSteps(int Steps) {
    std::vector<TJpegScan> scans;
    for (int k = 0; k < 64; ++k) {
        scans.push_back({k, k, 0, Steps - 1});
        for (int al = Steps - 2; al >= 0; --al) scans.push_back({k, k, al + 1, al});
    }
    return scans;
}

}  // namespace

// A progressive file costs a pass over every block per scan: the number of scans is bounded,
// and a scan that repeats an earlier one (how a small file asks for thousands) is refused.
TEST(JpegCodec, ScansAreBoundedInNumberAndOrder) {
    std::vector<uint8_t> grey(32 * 32);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(40 + (i % 32) * 4);
    std::vector<TJpegScan> dcInTwo = EveryCoefficientInSteps(1);
    dcInTwo[0].Al = 1;
    dcInTwo.insert(dcInTwo.begin() + 1, TJpegScan{0, 0, 1, 0});
    // A picture large enough that each extra scan would cost, in the usual six scans of a grey
    // file; its second scan (AC 1 to 5, from bit 2) repeated is out of order.
    const std::vector<uint8_t> big(2048 * 2048, 128);
    const std::vector<TJpegScan> usual = {{0, 0, 0, 1}, {1, 5, 0, 2}, {6, 63, 0, 2}, {1, 63, 2, 1}, {0, 0, 1, 0}, {1, 63, 1, 0}};
    const std::vector<uint8_t> bigFile = codecfix::WriteGreyJpegScans(2048, 2048, big, usual, true);

    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
        bool Decodes;
    } cases[] = {
        {"arithmetic, 64 scans", codecfix::WriteGreyJpegScans(32, 32, grey, EveryCoefficientInSteps(1), true), true},
        {"Huffman, 64 scans", codecfix::WriteGreyJpegScans(32, 32, grey, EveryCoefficientInSteps(1), false), true},
        {"65 scans, the DC in two steps", codecfix::WriteGreyJpegScans(32, 32, grey, dcInTwo, true), false},
        {"704 scans, every coefficient in eleven steps",
         codecfix::WriteGreyJpegScans(32, 32, grey, EveryCoefficientInSteps(11), true), false},
        {"one AC scan of 2048 x 2048 written 3000 times", codecfix::JpegRepeatingScan(bigFile, 1, 3000), false},
        {"one AC scan written twice", codecfix::JpegRepeatingScan(bigFile, 1, 2), false},
        {"the last scan, complete in itself, written 100 times",
         codecfix::JpegRepeatingScan(codecfix::WriteGreyJpegScans(32, 32, grey, EveryCoefficientInSteps(1), true), 63, 100), false},
    };
    ASSERT_EQ(dcInTwo.size(), size_t(JpegMaxScans) + 1);
    TJpegPixels p;
    ASSERT_TRUE(DecodeJpeg(bigFile.data(), bigFile.size(), p));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.File.empty());
        TJpegPixels p;
        const TJpegResult r = DecodeJpeg(c.File.data(), c.File.size(), p);
        if (c.Decodes) {
            ASSERT_TRUE(r) << r.Message;
            ASSERT_EQ(p.Width, 32u);
            ExpectNear(p.Row(9) + 20 * 3, 120, 120, 120);
        } else {
            EXPECT_EQ(r.Status, TJpegStatus::Invalid);
            EXPECT_TRUE(r.Message.find("scans") != std::string::npos || r.Message.find("progression") != std::string::npos)
                << r.Message;
            EXPECT_TRUE(p.Pixels.empty());
        }
    }
}
