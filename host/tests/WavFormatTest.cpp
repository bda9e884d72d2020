// The WAV header, the 4 GiB limit and the sample conversion with its counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/WavFormat.h"

namespace {

using namespace pixhost;

uint32_t At32(const uint8_t* P) { uint32_t v; std::memcpy(&v, P, 4); return v; }
uint16_t At16(const uint8_t* P) { uint16_t v; std::memcpy(&v, P, 2); return v; }

TEST(WavFormat, HeaderFieldsForBothSampleFormats) {
    for (const bool isFloat : {false, true}) {
        SCOPED_TRACE(isFloat);
        TWavFormat f;
        f.SampleRate = 48000;
        f.Float = isFloat;
        uint8_t h[MaxWavHeaderSize];
        EncodeWavHeader(f, 4000, h);
        const uint32_t size = static_cast<uint32_t>(f.HeaderBytes());
        EXPECT_EQ(size, isFloat ? 58u : 44u);
        EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
        EXPECT_EQ(At32(h + 4), size - 8 + 4000);
        EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
        // Non-PCM data: the format chunk carries its extension size (0), and a fact chunk follows.
        EXPECT_EQ(At32(h + 16), isFloat ? 18u : 16u);
        EXPECT_EQ(At16(h + 20), isFloat ? 3 : 1);
        EXPECT_EQ(At16(h + 22), 2);
        EXPECT_EQ(At32(h + 24), 48000u);
        EXPECT_EQ(At32(h + 28), 48000u * (isFloat ? 8 : 4));
        EXPECT_EQ(At16(h + 32), isFloat ? 8 : 4);
        EXPECT_EQ(At16(h + 34), isFloat ? 32 : 16);
        if (isFloat) {
            EXPECT_EQ(At16(h + 36), 0);
            EXPECT_EQ(std::memcmp(h + 38, "fact", 4), 0);
            EXPECT_EQ(At32(h + 42), 4u);
            EXPECT_EQ(At32(h + 46), 500u);  // frames per channel
        }
        EXPECT_EQ(std::memcmp(h + size - 8, "data", 4), 0);
        EXPECT_EQ(At32(h + size - 4), 4000u);
    }
}

TEST(WavFormat, FilesOverFourGibibytesDoNotFit) {
    TWavFormat pcm, flt;
    flt.Float = true;
    // The RIFF size (file size - 8) must fit 32 bits.
    const uint64_t mostPcm = (0xFFFFFFFFull + 8 - 44) / 4, mostFloat = (0xFFFFFFFFull + 8 - 58) / 8;
    EXPECT_TRUE(WavFits(pcm, mostPcm));
    EXPECT_FALSE(WavFits(pcm, mostPcm + 1));
    EXPECT_TRUE(WavFits(flt, mostFloat));
    EXPECT_FALSE(WavFits(flt, mostFloat + 1));
    EXPECT_EQ(WavFileBytes(pcm, 10), 84u);
    EXPECT_FALSE(WavFits(pcm, UINT64_MAX));
}

TEST(WavFormat, ConversionCountsPeakAndClippedSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float in[] = {0.0f, 0.5f, -1.0f, 1.0f, 1.5f, -3.0f, nan, 0.25f};
    TWavFormat pcm;
    std::vector<uint8_t> out;
    TSampleStats st;
    ConvertSamples(in, 8, 1.0, pcm, out, st);
    ASSERT_EQ(out.size(), 16u);
    const int16_t want[] = {0, 16384, -32767, 32767, 32767, -32767, 0, 8192};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<int16_t>(At16(out.data() + 2 * i)), want[i]) << i;
    EXPECT_EQ(st.Samples, 8u);
    EXPECT_EQ(st.Clipped, 3u);  // 1.5, -3 and the NaN
    EXPECT_EQ(st.Peak, 3.0);
    EXPECT_EQ(st.Audible, 6u);  // all but the 0 and the NaN

    // Scaled, nothing passes full scale; float output keeps the values as they are.
    TWavFormat flt;
    flt.Float = true;
    out.clear();
    TSampleStats scaled;
    ConvertSamples(in, 6, 0.25, flt, out, scaled);
    EXPECT_EQ(scaled.Clipped, 0u);
    EXPECT_EQ(scaled.Peak, 0.75);
    float f;
    std::memcpy(&f, out.data() + 4 * 4, 4);
    EXPECT_EQ(f, 0.375f);
    EXPECT_EQ(scaled.Audible, 5u);
    st.Add(scaled);
    EXPECT_EQ(st.Audible, 11u);
    EXPECT_EQ(st.Samples, 14u);
    EXPECT_EQ(st.Peak, 3.0);
}

// Samples too small for the format are written as zeros, though their peak is not 0.
TEST(WavFormat, SamplesBelowTheFormatsStepCountAsSilent) {
    const float in[] = {0.25f, -0.5f};
    for (const bool isFloat : {false, true}) {
        SCOPED_TRACE(isFloat);
        TWavFormat f;
        f.Float = isFloat;
        std::vector<uint8_t> out;
        TSampleStats st;
        ConvertSamples(in, 2, 1e-300, f, out, st);
        EXPECT_GT(st.Peak, 0.0);
        EXPECT_EQ(st.Audible, 0u);
    }
}

}  // namespace
