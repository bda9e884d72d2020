// JPEG decoding over libjpeg. Windows-free, so the sanitizer build tests it with hostile
// input too. libjpeg reports errors by a long jump: the function that calls it holds plain
// data only; results come back as status values and become exceptions in TJPEGImage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pixtone {

// Largest picture accepted (width x height, computed in 64 bits).
constexpr int64_t JpegMaxPixels = int64_t(64) << 20;

enum class TJpegStatus {
    Ok,
    Invalid,      // not a JPEG, corrupt or truncated
    TooLarge,     // over the pixel bound
    Unsupported,  // a colour space that has no conversion to blue, green, red
    OutOfMemory,
};

struct TJpegResult {
    TJpegStatus Status = TJpegStatus::Ok;
    std::string Message;  // libjpeg's own text where it gave one
    explicit operator bool() const { return Status == TJpegStatus::Ok; }
};

struct TJpegPixels {
    uint32_t Width = 0;
    uint32_t Height = 0;
    bool Grayscale = false;  // the file holds one channel
    // Height rows of Width x 3 bytes, top row first, each pixel blue, green, red.
    std::vector<uint8_t> Pixels;

    const uint8_t* Row(uint32_t Y) const { return Pixels.data() + size_t(Y) * Width * 3; }
};

// Reads the header only: the size of the picture, without decoding it.
TJpegResult ReadJpegSize(const void* Data, size_t Size, uint32_t& Width, uint32_t& Height);

// Decodes a complete JPEG file held in memory. A file that ends before its last scan is
// refused rather than padded. Out changes only on success.
TJpegResult DecodeJpeg(const void* Data, size_t Size, TJpegPixels& Out, int64_t MaxPixels = JpegMaxPixels);

const char* JpegStatusText(TJpegStatus Status);

}  // namespace pixtone
