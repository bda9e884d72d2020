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

// Most scans a file may have: each scan is a pass over every block of the picture, so their
// number, not the file's size, sets the time a decode takes. Ordinary progressive files have
// fewer than 15.
constexpr int JpegMaxScans = 64;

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

// Where a decode puts its rows, so that a caller can have them decoded straight into the
// memory that keeps them. Neither call may throw.
class TJpegTarget {
public:
    // The size, once the header is read and the picture is within the bounds; false when no
    // memory can be had for it.
    virtual bool Start(uint32_t Width, uint32_t Height, bool Grayscale) noexcept = 0;
    // Row Y from the top: Width x 3 bytes, blue, green, red.
    virtual uint8_t* Row(uint32_t Y) noexcept = 0;

protected:
    ~TJpegTarget() = default;
};

// Reads the header only: the size of the picture, without decoding it.
TJpegResult ReadJpegSize(const void* Data, size_t Size, uint32_t& Width, uint32_t& Height);

// Decodes a complete JPEG file held in memory. A file that ends before its last scan, has
// scans out of order or more than JpegMaxScans of them is refused. Out changes only on success.
TJpegResult DecodeJpeg(const void* Data, size_t Size, TJpegPixels& Out, int64_t MaxPixels = JpegMaxPixels);
// The same into Target; on failure its rows hold whatever was decoded so far.
TJpegResult DecodeJpeg(const void* Data, size_t Size, TJpegTarget& Target, int64_t MaxPixels = JpegMaxPixels);

const char* JpegStatusText(TJpegStatus Status);

}  // namespace pixtone
