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

#include "platform/rtl/ByteCursor.h"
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

// Reads the head; N is checked against what the stream holds (when it can tell). The picture
// part follows in the stream, to be read through a TStatePictureSource. Never throws.
TStateError ReadSavedStateHead(TStateReader& Reader, TSavedStateHead& Head);

// The picture part as a bounded cursor over the stream: its N bytes as they are asked for, so
// that a reader can decode it without a copy of the whole. A stream that ends inside the part
// reads short from there on.
class TStatePictureSource final : public TByteSource {
public:
    TStatePictureSource(TStateReader& Reader, uint32_t Size) : Reader_(Reader), Left_(Size) {}
    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Remaining() override { return Left_; }
    // Reads past what the decoder left of the part, so the stream ends where the state does:
    // None, or TruncatedPicture when the stream ended inside the part.
    TStateError Finish();

private:
    TStateReader& Reader_;
    int64_t Left_;
    bool Short_ = false;
};

// Reads the head and the N picture bytes into Picture. When the stream cannot tell its length,
// the buffer grows only with bytes that actually arrived. Never throws.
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
