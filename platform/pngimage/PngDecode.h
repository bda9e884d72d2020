// PNG reading and writing over libpng. Windows-free, so the sanitizer build tests it with
// hostile input too. libpng reports errors by a long jump: the functions that call it hold
// plain data only, and the results are turned into status values here and into exceptions
// by TPNGObject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pixtone {

// Largest picture accepted (width x height, computed in 64 bits), and the largest side.
constexpr int64_t PngMaxPixels = int64_t(64) << 20;
constexpr uint32_t PngMaxSide = 1u << 20;

// PNG colour types as stored in the header.
namespace PngColorType {
constexpr uint8_t Grayscale = 0;
constexpr uint8_t RGB = 2;
constexpr uint8_t Palette = 3;
constexpr uint8_t GrayscaleAlpha = 4;
constexpr uint8_t RGBAlpha = 6;
}  // namespace PngColorType

struct TPngHeader {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint8_t BitDepth = 0;   // as stored: 1, 2, 4, 8 or 16
    uint8_t ColorType = 0;  // as stored, see PngColorType
    uint8_t Interlace = 0;
};

// A decoded picture: 8 bits per channel whatever the file held.
struct TPngPixels {
    TPngHeader Header;
    // Height rows of Width x 3 bytes, top row first, each pixel blue, green, red.
    std::vector<uint8_t> Pixels;
    // Height rows of Width bytes when the file has an alpha channel or a transparency chunk.
    std::vector<uint8_t> Alpha;

    bool HasAlpha() const { return !Alpha.empty(); }
    const uint8_t* Row(uint32_t Y) const { return Pixels.data() + size_t(Y) * Header.Width * 3; }
    const uint8_t* AlphaRow(uint32_t Y) const { return HasAlpha() ? Alpha.data() + size_t(Y) * Header.Width : nullptr; }
};

enum class TPngStatus {
    Ok,
    Invalid,      // not a PNG, corrupt or truncated
    TooLarge,     // over PngMaxPixels or PngMaxSide
    OutOfMemory,
    WriteFailed,  // the sink refused bytes
};

struct TPngResult {
    TPngStatus Status = TPngStatus::Ok;
    std::string Message;  // libpng's own text where it gave one
    explicit operator bool() const { return Status == TPngStatus::Ok; }
};

// Where the decoder reads from. Read never throws; a short count ends decoding with Invalid.
class TPngSource {
public:
    virtual ~TPngSource() = default;
    virtual size_t Read(void* Buffer, size_t Count) noexcept = 0;
};

class TPngMemorySource final : public TPngSource {
public:
    TPngMemorySource(const void* Data, size_t Size) : FData(static_cast<const uint8_t*>(Data)), FSize(Size) {}
    size_t Read(void* Buffer, size_t Count) noexcept override;
    size_t Position() const { return FPos; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// Where the encoder writes to. Write never throws; false ends encoding with WriteFailed.
class TPngSink {
public:
    virtual ~TPngSink() = default;
    virtual bool Write(const void* Buffer, size_t Count) noexcept = 0;
};

class TPngVectorSink final : public TPngSink {
public:
    bool Write(const void* Buffer, size_t Count) noexcept override;
    std::vector<uint8_t> Bytes;
};

// Where a decode puts its rows, so that a caller can have them decoded straight into the
// memory that keeps them. No call may throw.
class TPngTarget {
public:
    // The header, once read and within the bounds, and whether alpha rows follow; false when
    // no memory can be had for the picture.
    virtual bool Start(const TPngHeader& Header, bool Alpha) noexcept = 0;
    // Row Y from the top: Width x 3 bytes, blue, green, red; and its Width bytes of alpha.
    virtual uint8_t* Row(uint32_t Y) noexcept = 0;
    virtual uint8_t* AlphaRow(uint32_t Y) noexcept = 0;

protected:
    ~TPngTarget() = default;
};

// Reads one PNG datastream from Source (exactly up to its end chunk). Out changes only on success.
TPngResult DecodePng(TPngSource& Source, TPngPixels& Out, int64_t MaxPixels = PngMaxPixels);
// The same into Target; on failure its rows hold whatever was decoded so far. Rows arrive one
// at a time; an interlaced picture's passes each read back and add to the rows they hold, so
// the target's rows must keep what they were given.
TPngResult DecodePng(TPngSource& Source, TPngTarget& Target, int64_t MaxPixels = PngMaxPixels);

// Writes In as an 8-bit truecolour PNG, with an alpha channel when In has one. The header's
// width and height say the size; bit depth and colour type are not looked at.
TPngResult EncodePng(const TPngPixels& In, TPngSink& Sink);

const char* PngStatusText(TPngStatus Status);

}  // namespace pixtone
