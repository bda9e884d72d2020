// A short rendering of a small picture kept as a regression fixture (golden/render.f32: 4096
// frames of interleaved little-endian singles). PIXTONE_WRITE_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/common/TestPaths.h"
#include "tests/plugin/EngineFixture.h"

namespace {

using namespace enginetest;

// Interleaved stereo doubles this to 8192 singles, or 32768 bytes in the recorded file.
constexpr int Frames = 4096;

// Two voices over a 7 x 5 picture: Log with widen, then Harmonics with blue and grain.
std::vector<float> RenderGolden() {
    TEngine e;
    TPixels pic(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            pic.Set(x, y, static_cast<uint8_t>((x * 37 + y * 91) % 256), static_cast<uint8_t>((x * 53 + y * 17) % 256),
                    static_cast<uint8_t>((x * 29 + y * 71) % 256));
    e.SetPicture(std::move(pic));
    e.Plug.StoreParam(1, 700);  // short columns: every column and the loop are inside the fixture
    // Fixes the start phases of both voices: the second continues the sequence where the first
    // left it, so the order of creation is part of the recording.
    RandSeed = 0;
    std::vector<float> out(2 * Frames, 0.0f);
    TVoiceState* a = e.NewVoice(-300.0f, 1);
    for (int done = 0; done < Frames / 2;) {
        const int n = std::min(333, Frames / 2 - done);
        e.Plug.RenderVoice(a, out.data() + 2 * done, n);
        done += n;
    }
    // Changed only after the first voice has rendered its last block, since a voice picks up
    // stored parameters while it plays.
    e.Plug.StoreParam(2, 2);
    e.Plug.StoreParam(3, 1);
    e.Plug.StoreParam(4, 1);
    e.Plug.StoreParam(6, 0);
    TVoiceParams note{};
    note.Pitch = 250.0f;
    TVoiceState* b = e.Plug.CreateVoice(&note, 2);
    for (int done = Frames / 2; done < Frames;) {
        const int n = std::min(500, Frames - done);
        e.Plug.RenderVoice(b, out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

TEST(Golden, SmallPictureRendersAsRecorded) {
    const std::vector<float> got = RenderGolden();
    // Keeps a silent rendering from being recorded or from matching a silent recording.
    double energy = 0;
    for (float s : got) energy += static_cast<double>(s) * s;
    ASSERT_GT(energy, 1.0);  // not silence

    const std::string path = testpaths::SourcePath("tests/plugin/golden/render.f32");
    const char* write = std::getenv("PIXTONE_WRITE_GOLDEN");
    if (write && std::strcmp(write, "1") == 0) {
        std::ofstream out(path, std::ios::binary);
        for (float s : got) {
            // Written byte by byte from the low end, so the file does not depend on the byte order
            // of the machine.
            const uint32_t b = std::bit_cast<uint32_t>(s);
            const char le[4] = {static_cast<char>(b), static_cast<char>(b >> 8), static_cast<char>(b >> 16),
                                static_cast<char>(b >> 24)};
            out.write(le, 4);
        }
        ASSERT_TRUE(out.good()) << path;
        // Reported as skipped, so that a rewriting run does not count as a passed comparison.
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), got.size() * 4);
    int mismatches = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(&bytes[4 * i]);
        // The top byte is widened before the shift because a set high bit would not fit a signed
        // int.
        const uint32_t want = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        // Compares bits and counts each difference, but prints only the first five.
        if (want != std::bit_cast<uint32_t>(got[i]) && ++mismatches <= 5)
            ADD_FAILURE() << "sample " << i << ": got " << got[i] << ", recorded " << std::bit_cast<float>(want);
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
