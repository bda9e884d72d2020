// Reading outside data: little-endian words, the DIB row length and one bounded cursor,
// shared by every parser of picture files. Windows-free and header-only, so each parser
// (and the sanitizer build) takes it without a link dependency.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pixtone {

inline uint16_t Le16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }
inline uint32_t Le32(const uint8_t* P) {
    return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}
inline void PutLe16(uint8_t* P, uint32_t V) {
    P[0] = uint8_t(V);
    P[1] = uint8_t(V >> 8);
}
inline void PutLe32(uint8_t* P, uint32_t V) {
    for (int i = 0; i < 4; ++i) P[i] = uint8_t(V >> (8 * i));
}

// Row length in bytes, padded to 4: ((Width x BitCount + 31) div 32) x 4, in 64 bits.
constexpr int64_t DIBRowBytes(int64_t Width, int BitCount) { return ((Width * BitCount + 31) / 32) * 4; }

// A bounded cursor over outside data: a read past the end returns fewer bytes, never memory
// outside the data.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Copies up to Count bytes; returns how many were copied.
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    // Bytes left from the current position, or -1 when the source can't tell.
    virtual int64_t Remaining() = 0;

    // All Count bytes or failure; a partial read counts as failure.
    bool ReadExact(void* Buffer, int64_t Count) { return Count <= 0 || Read(Buffer, Count) == Count; }
    // False only when the source knows it holds fewer than Count bytes.
    bool MayHold(int64_t Count) {
        const int64_t left = Remaining();
        return left < 0 || Count <= left;
    }
    bool Skip(int64_t Count) {
        if (Count <= 0) return true;
        if (!MayHold(Count)) return false;
        uint8_t buf[4096];
        while (Count > 0) {
            const int64_t n = std::min<int64_t>(Count, int64_t(sizeof buf));
            if (Read(buf, n) != n) return false;
            Count -= n;
        }
        return true;
    }
};

class TMemorySource final : public TByteSource {
public:
    TMemorySource(const void* Data, size_t Size) : FData(static_cast<const uint8_t*>(Data)), FSize(Size) {}
    int64_t Read(void* Buffer, int64_t Count) override {
        if (Count <= 0) return 0;
        const size_t n = size_t(std::min<uint64_t>(uint64_t(Count), FSize - FPos));
        if (n) std::memcpy(Buffer, FData + FPos, n);
        FPos += n;
        return int64_t(n);
    }
    int64_t Remaining() override { return int64_t(FSize - FPos); }
    size_t Position() const { return FPos; }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

}  // namespace pixtone
