#include "host/WavFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pixhost {

namespace {

void Put16(uint8_t* P, uint16_t V) {
    P[0] = static_cast<uint8_t>(V);
    P[1] = static_cast<uint8_t>(V >> 8);
}

void Put32(uint8_t* P, uint32_t V) {
    for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}

}  // namespace

uint64_t WavFileBytes(const TWavFormat& Format, uint64_t Frames) {
    const uint64_t frameBytes = Format.FrameBytes();
    if (Frames > (UINT64_MAX - WavHeaderSize) / frameBytes) return UINT64_MAX;
    return WavHeaderSize + Frames * frameBytes;
}

bool WavFits(const TWavFormat& Format, uint64_t Frames) { return WavFileBytes(Format, Frames) <= MaxWavFileBytes; }

void EncodeWavHeader(const TWavFormat& Format, uint32_t DataBytes, uint8_t (&Out)[WavHeaderSize]) {
    const uint32_t rate = static_cast<uint32_t>(Format.SampleRate);
    std::memcpy(Out, "RIFF", 4);
    Put32(Out + 4, DataBytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu : 36 + DataBytes);
    std::memcpy(Out + 8, "WAVEfmt ", 8);
    Put32(Out + 16, 16);
    Put16(Out + 20, Format.Float ? 3 : 1);
    Put16(Out + 22, static_cast<uint16_t>(Format.Channels));
    Put32(Out + 24, rate);
    Put32(Out + 28, rate * Format.FrameBytes());
    Put16(Out + 32, static_cast<uint16_t>(Format.FrameBytes()));
    Put16(Out + 34, static_cast<uint16_t>(8 * Format.SampleBytes()));
    std::memcpy(Out + 36, "data", 4);
    Put32(Out + 40, DataBytes);
}

void TSampleStats::Add(const TSampleStats& O) {
    Samples += O.Samples;
    Clipped += O.Clipped;
    Peak = std::max(Peak, O.Peak);
}

void ConvertSamples(const float* In, size_t Count, double Scale, const TWavFormat& Format, std::vector<uint8_t>& Out,
                    TSampleStats& Stats) {
    const size_t at = Out.size();
    Out.resize(at + Count * Format.SampleBytes());
    uint8_t* p = Out.data() + at;
    for (size_t i = 0; i < Count; ++i) {
        double v = static_cast<double>(In[i]) * Scale;
        if (!std::isfinite(v)) {
            v = 0;
            ++Stats.Clipped;
        } else {
            const double a = std::fabs(v);
            Stats.Peak = std::max(Stats.Peak, a);
            if (a > 1.0) ++Stats.Clipped;
        }
        if (Format.Float) {
            const float f = static_cast<float>(v);
            std::memcpy(p + 4 * i, &f, 4);
        } else {
            const long s = std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0);
            Put16(p + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(s)));
        }
    }
    Stats.Samples += Count;
}

}  // namespace pixhost
