/*
 * Sizes a WAV file, writes its header and turns float samples into its data bytes. WavFits relies
 * on WavFileBytes answering UINT64_MAX where the size would overflow, so such a length is refused
 * and does not wrap to a small one. EncodeWavHeader needs the final data byte count, while
 * ConvertSamples can be called block after block, appending to Out and adding to the same
 * statistics.
 */
#include "host/WavFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rtl/ByteCursor.h"

namespace pixhost {

using pixtone::PutLe16;
using pixtone::PutLe32;

uint64_t WavFileBytes(const TWavFormat& Format, uint64_t Frames) {
    const uint64_t frameBytes = Format.FrameBytes();
    const uint64_t header = Format.HeaderBytes();
    // Dividing first keeps the product below from overflowing. One second of 16-bit stereo at
    // 44100 Hz gives 44 + 44100 * 4 = 176444. Channels must not be 0.
    if (Frames > (UINT64_MAX - header) / frameBytes) return UINT64_MAX;
    return header + Frames * frameBytes;
}

bool WavFits(const TWavFormat& Format, uint64_t Frames) { return WavFileBytes(Format, Frames) <= MaxWavFileBytes; }

void EncodeWavHeader(const TWavFormat& Format, uint32_t DataBytes, uint8_t (&Out)[MaxWavHeaderSize]) {
    const uint32_t rate = static_cast<uint32_t>(Format.SampleRate);
    const uint32_t header = static_cast<uint32_t>(Format.HeaderBytes());
    const uint32_t fmtBytes = Format.Float ? 18 : 16;
    uint8_t* p = Out;
    std::memcpy(p, "RIFF", 4);
    PutLe32(p + 4, DataBytes > 0xFFFFFFFFu - (header - 8) ? 0xFFFFFFFFu : header - 8 + DataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    PutLe32(p + 16, fmtBytes);
    PutLe16(p + 20, Format.Float ? 3 : 1);
    PutLe16(p + 22, static_cast<uint16_t>(Format.Channels));
    PutLe32(p + 24, rate);
    PutLe32(p + 28, rate * Format.FrameBytes());
    PutLe16(p + 32, static_cast<uint16_t>(Format.FrameBytes()));
    PutLe16(p + 34, static_cast<uint16_t>(8 * Format.SampleBytes()));
    // Now at byte 36, or 38 for float, where p - 2 is the extension size; the 12 bytes of the fact
    // chunk then put the data chunk at 50.
    p += 20 + fmtBytes;
    if (Format.Float) {
        PutLe16(p - 2, 0);  // no extension bytes
        // Frames per channel, which a reader cannot take from the data's size for a non-PCM format.
        std::memcpy(p, "fact", 4);
        PutLe32(p + 4, 4);
        PutLe32(p + 8, DataBytes / Format.FrameBytes());
        p += 12;
    }
    std::memcpy(p, "data", 4);
    PutLe32(p + 4, DataBytes);
}

void TSampleStats::Add(const TSampleStats& O) {
    Samples += O.Samples;
    Clipped += O.Clipped;
    Peak = std::max(Peak, O.Peak);
    Audible += O.Audible;
}

void ConvertSamples(const float* In, size_t Count, double Scale, const TWavFormat& Format, std::vector<uint8_t>& Out,
                    TSampleStats& Stats) {
    const size_t at = Out.size();
    Out.resize(at + Count * Format.SampleBytes());
    uint8_t* p = Out.data() + at;
    for (size_t i = 0; i < Count; ++i) {
        double v = static_cast<double>(In[i]) * Scale;
        // Peak is left alone here, since a NaN or infinity would spoil the maximum.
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
            Stats.Audible += f != 0.0f;
        } else {
            // -1.0 becomes -32767, so -32768 is not written. 0.00001 scales to 0.33, rounds to 0
            // and does not count as audible.
            const long s = std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0);
            Stats.Audible += s != 0;
            PutLe16(p + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(s)));
        }
    }
    Stats.Samples += Count;
}

}  // namespace pixhost
