// Saved states on the host's COM stream: round trip, byte layout, rejected states, streams
// that can't tell their length or give a little at a time, and what a load holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "editor/SynthForm.h"
#include "host/StressStream.h"
#include "platform/vcl/Pictures.h"
#include "tests/plugin/PlugTestSupport.h"

namespace {

using namespace plugtest;
using pixhost::THost;

uint32_t Stripes(int X, int Y) { return static_cast<uint32_t>((X * 40503u) ^ (Y * 2654435761u)) & 0xFFFFFF; }
uint32_t Plain(int, int) { return 0x336699; }

void GivePicture(TInstance& I, int W, int H, uint32_t (*Pixel)(int, int)) {
    TBitmap* b = MakeBitmap(W, H, Pixel);
    I.Plug().SetBitmap(b);
    FreeObject(b);
}

void ExpectPicture(const TTestPlug& P, int W, int H, uint32_t (*Pixel)(int, int), const char* Why) {
    ASSERT_EQ(P.PicturePixels.Width, W) << Why;
    ASSERT_EQ(P.PicturePixels.Height, H) << Why;
    EXPECT_EQ(P.Rows, H) << Why;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(PicturePixel(P, x, y), Pixel(x, y)) << Why << " at " << x << "," << y;
}

TEST(SavedState, RoundTripKeepsParamsHeightAndPixels) {
    THost host;
    TInstance a(host, 1);
    GivePicture(a, 40, 7, Stripes);
    const int32_t values[] = {3000, 512, 1, 1, 1, 0, 0};
    for (int i = 0; i < 7; ++i) a.Param(i, values[i], PP_Store);
    a.Plug().MaxHeight = 17;
    const std::vector<uint8_t> state = SaveState(a.P);

    TInstance b(host, 2);
    LoadState(b.P, state);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(b.Param(i, 0, PP_Read), values[i]) << i;
    for (int i = 7; i < 14; ++i) EXPECT_EQ(b.Plug().Params[i], 0) << i;
    EXPECT_EQ(b.Plug().MaxHeight, 17);
    EXPECT_EQ(b.Plug().Editor()->HeightSelect->Value(), 17);
    EXPECT_EQ(b.Plug().Editor()->ParamControls[0]->Value(), 3000);
    EXPECT_EQ(b.Plug().ColumnLength, ColumnLengthFor(512, 44100));
    ExpectPicture(b.Plug(), 40, 7, Stripes, "loaded");
    EXPECT_TRUE(host.ParamChanges.empty());  // the host is not told
}

TEST(SavedState, LayoutIsByteExact) {
    THost host;
    TInstance a(host, 1);
    GivePicture(a, 5, 3, Plain);
    a.Plug().Params[9] = -77;  // kept only to travel with the state
    a.Plug().MaxHeight = 999;
    const std::vector<uint8_t> s = SaveState(a.P);
    ASSERT_GT(s.size(), 68u + 54u);
    auto le32 = [&](size_t o) { return static_cast<int32_t>(s[o] | s[o + 1] << 8 | s[o + 2] << 16 | s[o + 3] << 24); };
    EXPECT_EQ(le32(0), 0);
    const int32_t params[] = {7200, 2048, 0, 0, 0, 1, 1, 0, 0, -77, 0, 0, 0, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(le32(4 + 4 * i), params[i]) << i;
    EXPECT_EQ(le32(60), 999);
    EXPECT_EQ(static_cast<uint32_t>(le32(64)), s.size() - 68);
    EXPECT_EQ(s[68], 'B');
    EXPECT_EQ(s[69], 'M');
    EXPECT_EQ(static_cast<uint32_t>(le32(70)), s.size() - 68);  // the BMP's own file size

    // The params travel raw beyond 6 and come back.
    TInstance b(host, 2);
    LoadState(b.P, s);
    EXPECT_EQ(b.Plug().Params[9], -77);
}

TEST(SavedState, HeightIsClampedAndTakesEffectForThePicture) {
    THost host;
    TInstance a(host, 1);
    GivePicture(a, 6, 10, Plain);
    std::vector<uint8_t> s = SaveState(a.P);
    s[60] = 1;  // MaxHeight 1
    s[61] = s[62] = s[63] = 0;
    TInstance b(host, 2);
    LoadState(b.P, s);
    EXPECT_EQ(b.Plug().MaxHeight, 3);
    EXPECT_EQ(b.Plug().Rows, 3);  // the 10-row picture was scaled to the state's height
    EXPECT_EQ(b.Plug().PicturePixels.Width, 6);
}

TEST(SavedState, EmptyPictureStateAppliesItsParams) {
    THost host;
    TInstance a(host, 1);  // no default picture beside the test program
    ASSERT_EQ(a.Plug().Picture, nullptr);
    a.Param(0, 1234, PP_Store);
    const std::vector<uint8_t> s = SaveState(a.P);
    ASSERT_EQ(s.size(), 68u);
    TInstance b(host, 2);
    GivePicture(b, 8, 4, Stripes);
    LoadState(b.P, s);
    EXPECT_EQ(b.Param(0, 0, PP_Read), 1234);
    ExpectPicture(b.Plug(), 8, 4, Stripes, "kept");
}

// The host's stream of a state, awkward in one way or honest; it counts the largest read it
// was asked for, the largest block of the state held at once.
class TCountingStream final : public pixhost::TStressStream {
public:
    using TStressStream::TStressStream;
    ULONG LargestRead = 0;
    HRESULT STDMETHODCALLTYPE Read(void* Buffer, ULONG Count, ULONG* Got) override {
        LargestRead = std::max(LargestRead, Count);
        return TStressStream::Read(Buffer, Count, Got);
    }
};

void LoadStateFrom(TPlinkyPlug* P, TCountingStream& S) { P->Ops->SaveLoadState(P, static_cast<IStream*>(&S), 0); }

constexpr pixhost::TStreamMode StreamModes[] = {pixhost::TStreamMode::Honest, pixhost::TStreamMode::NoStat,
                                                 pixhost::TStreamMode::Trickle};
const char* ModeName(pixhost::TStreamMode M) {
    return M == pixhost::TStreamMode::Honest ? "honest" : M == pixhost::TStreamMode::NoStat ? "no length" : "trickle";
}

// The state of an instance holding a W x H picture, its parameter 0 at 555.
std::vector<uint8_t> SampleState(THost& Host, int W, int H, uint32_t (*Pixel)(int, int)) {
    TInstance src(Host, 1);
    GivePicture(src, W, H, Pixel);
    src.Param(0, 555, PP_Store);
    return SaveState(src.P);
}

TEST(SavedState, BrokenStatesChangeNothing) {
    THost host;
    const std::vector<uint8_t> good = SampleState(host, 12, 5, Plain);
    const size_t n = good.size() - 68;
    auto cut = [&](size_t len) { return std::vector<uint8_t>(good.begin(), good.begin() + len); };
    auto withLength = [&](uint32_t len) {
        std::vector<uint8_t> s = good;
        std::memcpy(&s[64], &len, 4);
        return s;
    };
    // A part declared longer than its BMP, cut after the BMP: a stream without a length only
    // shows it once the BMP is read.
    std::vector<uint8_t> padded = withLength(static_cast<uint32_t>(n + 10));
    padded.insert(padded.end(), 7, 0xAB);
    auto corrupt = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> s = good;
        s[at] = v;
        return s;
    };
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"empty stream", {}},
        {"inside the unused word", cut(2)},
        {"inside the parameters", cut(30)},
        {"inside the length", cut(66)},
        {"length but no picture", cut(68)},
        {"half the picture", cut(68 + n / 2)},
        {"one byte short", cut(good.size() - 1)},
        {"length 4 GiB - 1", withLength(0xFFFFFFFFu)},
        {"length past the end", withLength(static_cast<uint32_t>(n + 1))},
        {"not a BMP", corrupt(68, 'X')},
        {"bad bit count", corrupt(68 + 14 + 14, 13)},
        {"bad header size", corrupt(68 + 14, 7)},
        {"picture too short for its length", withLength(20)},
        {"cut after the BMP, inside its part", padded},
    };
    for (const auto& c : cases) {
        // The host's memory stream, then ours in each of its ways.
        for (int way = -1; way < int(std::size(StreamModes)); ++way) {
            const std::string why = std::string(c.Name) + ", " + (way < 0 ? "memory stream" : ModeName(StreamModes[way]));
            TInstance b(host, 2);
            GivePicture(b, 9, 4, Stripes);
            b.Param(0, 4321, PP_Store);
            b.Plug().MaxHeight = 44;
            if (way < 0) {
                LoadState(b.P, c.Bytes);
            } else {
                TCountingStream stream(c.Bytes, StreamModes[way], 3);
                LoadStateFrom(b.P, stream);
            }
            ExpectPicture(b.Plug(), 9, 4, Stripes, why.c_str());
            EXPECT_EQ(b.Param(0, 0, PP_Read), 4321) << why;
            EXPECT_EQ(b.Plug().MaxHeight, 44) << why;
        }
    }
}

TEST(SavedState, StreamsWithoutALengthOrInDribsLoadWhole) {
    THost host;
    const std::vector<uint8_t> good = SampleState(host, 30, 6, Stripes);
    const uint32_t n = static_cast<uint32_t>(good.size() - 68);
    // The part declared longer than its BMP: the rest of it is read past, the BMP kept.
    std::vector<uint8_t> padded = good;
    padded.insert(padded.end(), 10, 0xAB);
    const uint32_t longer = n + 10;
    std::memcpy(&padded[64], &longer, 4);
    // Bytes after the state are the host's: not read.
    std::vector<uint8_t> followed = padded;
    followed.insert(followed.end(), 7, 0xCD);
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        size_t Ends;  // where the state ends in the stream
    } cases[] = {
        {"whole", good, 68 + n},
        {"part longer than its BMP", padded, 68 + longer},
        {"followed by the host's bytes", followed, 68 + longer},
    };
    for (const auto& c : cases) {
        for (const pixhost::TStreamMode mode : StreamModes) {
            const std::string why = std::string(c.Name) + ", " + ModeName(mode);
            TInstance b(host, 2);
            GivePicture(b, 9, 4, Plain);
            TCountingStream stream(c.Bytes, mode, 3);
            LoadStateFrom(b.P, stream);
            ExpectPicture(b.Plug(), 30, 6, Stripes, why.c_str());
            EXPECT_EQ(b.Param(0, 0, PP_Read), 555) << why;
            EXPECT_EQ(stream.Pos, c.Ends) << why;
        }
    }
}

TEST(SavedState, PictureIsDecodedFromTheStreamAsItIsRead) {
    THost host;
    TInstance a(host, 1);
    a.Plug().MaxHeight = 300;
    GivePicture(a, 1000, 300, Stripes);
    const std::vector<uint8_t> state = SaveState(a.P);
    const size_t pictureBytes = state.size() - 68;
    ASSERT_GT(pictureBytes, 900000u);

    for (const pixhost::TStreamMode mode : StreamModes) {
        TInstance b(host, 2);
        TCountingStream stream(state, mode, 1000);
        LoadStateFrom(b.P, stream);
        ExpectPicture(b.Plug(), 1000, 300, Stripes, ModeName(mode));
        // A row at a time (the state keeps the screen's 32 bits): the pixels go from the
        // stream into the bitmap.
        EXPECT_LE(stream.LargestRead, 1000u * 4) << ModeName(mode);
    }
}

}  // namespace
