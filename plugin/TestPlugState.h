// The saved state of an instance, as written to and read from the host's stream (little-endian):
//   0   4  zero when written, ignored when read
//   4  56  Params[0..13]
//  60   4  MaxHeight
//  64   4  N, the length of the picture that follows
//  68   N  the picture as a complete Windows BMP file
// Windows-free: the host's IStream is reached through TStateReader / TStateWriter adapters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/TestPlug.h"

namespace pixtone {

constexpr size_t SavedStateHeadSize = 68;

struct TSavedStateHead {
    int32_t Params[StoredParamCount] = {};
    int32_t MaxHeight = 0;
    uint32_t PictureSize = 0;
};

class TStateReader {
public:
    virtual ~TStateReader() = default;
    // Fills all Count bytes, or returns false (a short read counts as a failure).
    virtual bool ReadExact(void* Buffer, uint32_t Count) = 0;
    // Bytes still to be read, or -1 when the stream cannot tell.
    virtual int64_t Remaining() = 0;
};

class TStateWriter {
public:
    virtual ~TStateWriter() = default;
    virtual void Write(const void* Buffer, uint32_t Count) = 0;
};

enum class TStateError {
    None,
    TruncatedHead,     // fewer than 68 bytes
    PictureTooLong,    // N is more than the stream still holds
    TruncatedPicture,  // the stream ended inside the picture
    OutOfMemory,
};
const char* StateErrorText(TStateError Error);

void EncodeStateHead(const TSavedStateHead& Head, uint8_t (&Out)[SavedStateHeadSize]);
void DecodeStateHead(const uint8_t (&In)[SavedStateHeadSize], TSavedStateHead& Head);

// Reads the head and the N picture bytes. N is checked against what the stream holds before
// anything is allocated; when the stream cannot tell, the buffer grows only with bytes that
// actually arrived. Never throws.
TStateError ReadSavedState(TStateReader& Reader, TSavedStateHead& Head, std::vector<uint8_t>& Picture);

// Writes the head (its PictureSize := Size) and the picture bytes.
void WriteSavedState(TStateWriter& Writer, TSavedStateHead Head, const uint8_t* Picture, uint32_t Size);

// In-memory adapters (tests, and the host's file-backed states).
class TMemoryStateReader final : public TStateReader {
public:
    TMemoryStateReader(const uint8_t* Data, size_t Size, bool KnowsSize = true)
        : Data_(Data), Size_(Size), KnowsSize_(KnowsSize) {}
    bool ReadExact(void* Buffer, uint32_t Count) override;
    int64_t Remaining() override { return KnowsSize_ ? static_cast<int64_t>(Size_ - Pos_) : -1; }

private:
    const uint8_t* Data_;
    size_t Size_;
    size_t Pos_ = 0;
    bool KnowsSize_;
};

class TMemoryStateWriter final : public TStateWriter {
public:
    void Write(const void* Buffer, uint32_t Count) override;
    std::vector<uint8_t> Bytes;
};

}  // namespace pixtone
