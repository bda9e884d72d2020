// Bounded fuzz loop over the stream, RLE and TGA readers: random bytes and mutations of
// valid files. Runs in the sanitizer build, where any read or write outside a buffer stops
// the test. Deterministic seed; a few seconds at most.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "bitmap/DIBFormat.h"
#include "tests/bitmap/DIBBytes.h"

namespace pixtone {
namespace {

using test::Bytes;

constexpr int64_t DecodeCap = 1 << 20;  // probe first, decode only pictures up to this size

// A valid stream of random geometry and format.
Bytes ValidStream(std::mt19937& rng) {
    const int bits[] = {1, 4, 8, 16, 24, 32};
    test::InfoHeader h;
    h.BitCount = uint16_t(bits[rng() % 6]);
    h.Width = int32_t(1 + rng() % 40);
    h.Height = int32_t(1 + rng() % 20) * ((rng() & 1) ? -1 : 1);
    Bytes tail;
    if ((h.BitCount == 16 || h.BitCount == 32) && (rng() & 1)) {
        h.Compression = 3;
        const uint32_t m16[] = {0xF800, 0x07E0, 0x001F}, m32[] = {0xFF, 0xFF00, 0xFF0000};
        for (int i = 0; i < 3; ++i) test::Put32(tail, h.BitCount == 16 ? m16[i] : m32[i]);
    }
    if (h.BitCount <= 8) test::Append(tail, test::Grey(1 << h.BitCount));
    if ((h.BitCount == 8 || h.BitCount == 4) && (rng() % 3 == 0)) {
        h.Compression = h.BitCount == 8 ? 1 : 2;
        h.Height = std::abs(h.Height);
        Bytes rle;
        for (int i = 0, n = int(rng() % 40); i < n; ++i) rle.push_back(uint8_t(rng() % 8 == 0 ? 0 : rng()));
        test::Append(rle, {0, 1});
        h.ImageSize = uint32_t(rle.size());
        test::Append(tail, rle);
    } else {
        const int64_t size = DIBRowBytes(h.Width, h.BitCount) * std::abs(h.Height);
        for (int64_t i = 0; i < size; ++i) tail.push_back(uint8_t(rng()));
    }
    return test::Stream(h, tail);
}

void Mutate(Bytes& b, std::mt19937& rng) {
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits && !b.empty(); ++e) {
        switch (rng() % 5) {
            case 0: b[rng() % b.size()] = uint8_t(rng()); break;
            case 1: b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8)); break;
            case 2: b.resize(rng() % b.size()); break;
            case 3: {  // header fields are where the danger is: hit them more often
                const size_t at = rng() % std::min<size_t>(b.size(), 56);
                b[at] = uint8_t((rng() & 1) ? 0xFF : rng() % 4);
                break;
            }
            default: b.insert(b.begin() + long(rng() % b.size()), uint8_t(rng())); break;
        }
    }
}

void ParseStream(const Bytes& data) {
    TMemorySource s(data.data(), data.size());
    TDIBHeader h;
    if (ReadDIBHeader(s, h) != TDIBError::None) return;
    ASSERT_GE(h.Width, 1);
    ASSERT_GE(h.Height, 1);
    ASSERT_EQ(int64_t(h.Size), DIBRowBytes(h.Width, h.BitCount) * h.Height);
    ASSERT_LE(h.Size, MaxDIBImageBytes);
    if (h.Size > DecodeCap) return;
    std::vector<uint8_t> pixels(size_t(h.Size), 0);  // exact size: the sanitizer sees any overrun
    ReadDIBPixels(s, h, pixels.data());
}

void ParseTGA(const Bytes& data) {
    TMemorySource s(data.data(), data.size());
    TTGAHeader h;
    if (ReadTGAHeader(s, h) != TDIBError::None || h.ImageType != 2) return;
    const int64_t rb = DIBRowBytes(h.Width, h.PixelDepth);
    if (rb * h.Height > DecodeCap) return;
    std::vector<uint8_t> pixels(size_t(rb * h.Height));
    ReadTGAPixels(s, h, pixels.data(), int(rb));
}

TEST(Fuzz, ReadersSurviveHostileBytes) {
    std::mt19937 rng(20240607);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int rounds = 0;
    for (; rounds < 200000 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        switch (rounds % 4) {
            case 0: {  // mutated valid stream
                Bytes b = ValidStream(rng);
                Mutate(b, rng);
                ParseStream(b);
                break;
            }
            case 1: {  // random bytes behind a plausible header size
                Bytes b(rng() % 200);
                for (auto& x : b) x = uint8_t(rng());
                if (b.size() >= 4 && (rng() & 1)) b[0] = (rng() & 1) ? 40 : 12, b[1] = b[2] = b[3] = 0;
                ParseStream(b);
                break;
            }
            case 2: {  // raw RLE data into small pictures of exact size
                const int w = 1 + int(rng() % 9), h = 1 + int(rng() % 5);
                Bytes d(rng() % 64);
                for (auto& x : d) x = uint8_t(rng() % 3 == 0 ? rng() % 4 : rng());
                std::vector<uint8_t> p8(size_t(DIBRowBytes(w, 8) * h)), p4(size_t(DIBRowBytes(w, 4) * h));
                DecodeRLE8(d.data(), d.size(), p8.data(), w, h, int(DIBRowBytes(w, 8)));
                DecodeRLE4(d.data(), d.size(), p4.data(), w, h, int(DIBRowBytes(w, 4)));
                break;
            }
            default: {  // TGA, valid or mutated
                Bytes px(size_t(rng() % 300));
                for (auto& x : px) x = uint8_t(rng());
                Bytes t = test::TGA(2, 1 + int(rng() % 12), 1 + int(rng() % 12), (rng() & 1) ? 24 : 32,
                                    (rng() & 1) ? 0x20 : 0, px, int(rng() % 4), int(rng() % 2), int(rng() % 5), 24);
                if (rng() & 1) Mutate(t, rng);
                ParseTGA(t);
                break;
            }
        }
        if (HasFatalFailure()) break;
    }
    EXPECT_GT(rounds, 1000);
}

}  // namespace
}  // namespace pixtone
