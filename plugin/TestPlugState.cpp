/*
 * Turns the synthesizer's saved state into bytes and back: a fixed little-endian head, then the
 * picture's bytes. Loading decodes the head first, because its PictureSize limits what
 * TStatePictureSource may hand out from the same reader. Saving goes the other way, through a
 * TStateWriter. Stream and memory failures while loading come back as TStateError values.
 */
#include "plugin/TestPlugState.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace pixtone {

namespace {

void PutLE32(uint8_t* P, uint32_t V) {
    P[0] = static_cast<uint8_t>(V);
    P[1] = static_cast<uint8_t>(V >> 8);
    P[2] = static_cast<uint8_t>(V >> 16);
    P[3] = static_cast<uint8_t>(V >> 24);
}

uint32_t GetLE32(const uint8_t* P) {
    // Each byte is widened before its shift; as a plain int, a byte of 0x80 or more shifted by 24
    // would reach the sign bit.
    return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16 |
           static_cast<uint32_t>(P[3]) << 24;
}

// Reading step when the stream cannot tell its length: memory grows only with data that arrived.
constexpr uint32_t UnknownLengthChunk = 64 * 1024;

}  // namespace

const char* StateErrorText(TStateError Error) {
    switch (Error) {
        case TStateError::None: return "no error";
        case TStateError::TruncatedHead: return "state ends inside its head";
        case TStateError::PictureTooLong: return "picture length exceeds the stream";
        case TStateError::TruncatedPicture: return "state ends inside its picture";
        case TStateError::OutOfMemory: return "out of memory";
    }
    return "unknown error";
}

void EncodeStateHead(const TSavedStateHead& Head, uint8_t (&Out)[SavedStateHeadSize]) {
    // The first word is written as zero and skipped by DecodeStateHead, so its value never affects
    // a load.
    PutLE32(Out, 0);
    // Parameter i sits at 4 + 4 * i: the 14 of them fill bytes 4 to 59, which puts MaxHeight at 60
    // and the picture size at 64.
    for (int i = 0; i < StoredParamCount; ++i) PutLE32(Out + 4 + 4 * i, static_cast<uint32_t>(Head.Params[i]));
    PutLE32(Out + 60, static_cast<uint32_t>(Head.MaxHeight));
    PutLE32(Out + 64, Head.PictureSize);
}

void DecodeStateHead(const uint8_t (&In)[SavedStateHeadSize], TSavedStateHead& Head) {
    for (int i = 0; i < StoredParamCount; ++i) Head.Params[i] = static_cast<int32_t>(GetLE32(In + 4 + 4 * i));
    Head.MaxHeight = static_cast<int32_t>(GetLE32(In + 60));
    Head.PictureSize = GetLE32(In + 64);
}

TStateError ReadSavedStateHead(TStateReader& Reader, TSavedStateHead& Head) {
    uint8_t head[SavedStateHeadSize];
    if (!Reader.ReadExact(head, sizeof head)) return TStateError::TruncatedHead;
    DecodeStateHead(head, Head);
    const int64_t remaining = Reader.Remaining();
    // A negative remainder means an unknown length and skips this check. Otherwise a size of 5000
    // with 3000 bytes left is refused before memory is reserved for it.
    if (remaining >= 0 && static_cast<int64_t>(Head.PictureSize) > remaining) return TStateError::PictureTooLong;
    return TStateError::None;
}

int64_t TStatePictureSource::Read(void* Buffer, int64_t Count) {
    // The state reader only reads whole requests: a short stream fails the request, and every
    // one after it, as a cursor past its end would.
    const int64_t n = Count < Left_ ? Count : Left_;
    if (n <= 0 || Short_) return 0;
    if (!Reader_.ReadExact(Buffer, static_cast<uint32_t>(n))) {
        Short_ = true;
        return 0;
    }
    Left_ -= n;
    return n;
}

TStateError TStatePictureSource::Finish() { return Skip(Left_) && !Short_ ? TStateError::None : TStateError::TruncatedPicture; }

// After any returned error Picture is empty, but Head may already hold the decoded values.
TStateError ReadSavedState(TStateReader& Reader, TSavedStateHead& Head, std::vector<uint8_t>& Picture) {
    try {
        Picture.clear();
        const TStateError e = ReadSavedStateHead(Reader, Head);
        if (e != TStateError::None) return e;
        const uint32_t n = Head.PictureSize;
        TStatePictureSource source(Reader, n);
        // A stream that can tell its length holds the part: it is read in one go.
        const uint32_t step = Reader.Remaining() >= 0 ? n : UnknownLengthChunk;
        uint32_t got = 0;
        while (got < n) {
            // With an unknown length, 150000 bytes arrive as 65536, 65536 and 18928. Comparing the
            // rest, not got + step, can't wrap near 4 GiB.
            const uint32_t chunk = n - got < step ? n - got : step;
            Picture.resize(static_cast<size_t>(got) + chunk);
            if (!source.ReadExact(Picture.data() + got, chunk)) {
                Picture.clear();
                return TStateError::TruncatedPicture;
            }
            got += chunk;
        }
        return TStateError::None;
    } catch (const std::exception&) {
        // bad_alloc, or length_error for a length beyond what a vector can hold (a stream
        // that reports more than 2 GiB in a 32-bit process).
        Picture.clear();
        return TStateError::OutOfMemory;
    }
}

void WriteSavedState(TStateWriter& Writer, TSavedStateHead Head, const uint8_t* Picture, uint32_t Size) {
    // Head is a copy, so the size written always matches Size and the caller's record stays as it
    // was.
    Head.PictureSize = Size;
    uint8_t head[SavedStateHeadSize];
    EncodeStateHead(Head, head);
    Writer.Write(head, 4);
    Writer.Write(head + 4, 60);
    Writer.Write(head + 64, 4);
    if (Size > 0) Writer.Write(Picture, Size);
}

bool TMemoryStateReader::ReadExact(void* Buffer, uint32_t Count) {
    // Subtracting keeps the test free of overflow. A request for 4 bytes with 2 left copies
    // nothing and moves to the end, so later non-empty requests fail too.
    if (Count > Size_ - Pos_) {
        Pos_ = Size_;
        return false;
    }
    if (Count) std::memcpy(Buffer, Data_ + Pos_, Count);
    Pos_ += Count;
    return true;
}

void TMemoryStateWriter::Write(const void* Buffer, uint32_t Count) {
    const auto* p = static_cast<const uint8_t*>(Buffer);
    Bytes.insert(Bytes.end(), p, p + Count);
}

}  // namespace pixtone
