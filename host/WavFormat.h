// The WAV files pixtone-host writes: a header whose sizes are fixed once the data is
// complete (44 bytes for 16-bit; float data, not being PCM, adds the format's extension size
// and a "fact" chunk: 58 bytes), and the conversion of blocks of float samples with peak and
// clip counts. Windows-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixhost {

constexpr size_t MaxWavHeaderSize = 58;
// The RIFF size field (file size - 8) is 32 bits.
constexpr uint64_t MaxWavFileBytes = 0xFFFFFFFFull + 8;

struct TWavFormat {
    int32_t SampleRate = 44100;
    bool Float = false;  // 32-bit float, else 16-bit integer
    int32_t Channels = 2;
    uint32_t SampleBytes() const { return Float ? 4 : 2; }
    uint32_t FrameBytes() const { return SampleBytes() * static_cast<uint32_t>(Channels); }
    size_t HeaderBytes() const { return Float ? MaxWavHeaderSize : 44; }
};

// File size of Frames frames, and whether a WAV file can hold them.
uint64_t WavFileBytes(const TWavFormat& Format, uint64_t Frames);
bool WavFits(const TWavFormat& Format, uint64_t Frames);

// Writes Format.HeaderBytes() bytes.
void EncodeWavHeader(const TWavFormat& Format, uint32_t DataBytes, uint8_t (&Out)[MaxWavHeaderSize]);

struct TSampleStats {
    uint64_t Samples = 0;
    uint64_t Clipped = 0;  // beyond full scale (cut off in 16-bit output)
    double Peak = 0;       // largest magnitude before any cut
    uint64_t Audible = 0;  // not 0 as written (a tiny gain writes zeros)
    void Add(const TSampleStats& O);
};

// Converts Count samples, each multiplied by Scale, into the file's sample format (appended
// to Out) and counts them. Non-finite samples are written as 0 and counted as clipped.
void ConvertSamples(const float* In, size_t Count, double Scale, const TWavFormat& Format,
                    std::vector<uint8_t>& Out, TSampleStats& Stats);

}  // namespace pixhost
