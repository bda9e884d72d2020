// Builds BMP files byte by byte, so tests can make both good and hostile headers.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace bmpfix {

inline void Put16(std::vector<uint8_t>& V, uint16_t X) {
    V.push_back(uint8_t(X));
    V.push_back(uint8_t(X >> 8));
}
inline void Put32(std::vector<uint8_t>& V, uint32_t X) {
    for (int i = 0; i < 4; ++i) V.push_back(uint8_t(X >> (8 * i)));
}
inline void Set32(std::vector<uint8_t>& V, size_t At, uint32_t X) {
    for (int i = 0; i < 4; ++i) V[At + i] = uint8_t(X >> (8 * i));
}

struct TBmpBuilder {
    uint32_t InfoSize = 40;
    int32_t Width = 2;
    int32_t Height = 2;
    uint16_t Planes = 1;
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    uint32_t SizeImage = 0;
    uint32_t ClrUsed = 0;
    std::vector<uint32_t> Masks;   // inside a 52+ header, or after a 40-byte one
    std::vector<uint8_t> Colors;   // raw colour-table bytes
    std::vector<uint8_t> Pixels;   // raw pixel bytes
    int64_t OffBitsDelta = 0;      // added to the true pixel offset
    uint16_t Signature = 0x4D42;

    // Pixels of Height rows of the stored row length, filled with a pattern.
    TBmpBuilder& PatternPixels() {
        const int64_t h = Height < 0 ? -int64_t(Height) : Height;
        const size_t row = size_t(((int64_t(Width) * BitCount + 31) / 32) * 4);
        Pixels.resize(row * size_t(h));
        for (size_t i = 0; i < Pixels.size(); ++i) Pixels[i] = uint8_t(i * 7 + 3);
        return *this;
    }

    std::vector<uint8_t> Info() const {
        std::vector<uint8_t> v;
        Put32(v, InfoSize);
        if (InfoSize == 12) {
            Put16(v, uint16_t(Width));
            Put16(v, uint16_t(Height));
            Put16(v, Planes);
            Put16(v, BitCount);
            return v;
        }
        Put32(v, uint32_t(Width));
        Put32(v, uint32_t(Height));
        Put16(v, Planes);
        Put16(v, BitCount);
        Put32(v, Compression);
        Put32(v, SizeImage);
        Put32(v, 0);
        Put32(v, 0);
        Put32(v, ClrUsed);
        Put32(v, 0);
        // A size no variant has still gets only the bytes of the largest header.
        const size_t size = InfoSize < 124 ? InfoSize : 124;
        while (v.size() < size) {
            const size_t maskIndex = (v.size() - 40) / 4;
            Put32(v, maskIndex < Masks.size() && v.size() < 56 ? Masks[maskIndex] : 0);
        }
        v.resize(size);
        if (InfoSize == 40)
            for (uint32_t m : Masks) Put32(v, m);
        return v;
    }

    std::vector<uint8_t> PackedDib() const {
        std::vector<uint8_t> v = Info();
        v.insert(v.end(), Colors.begin(), Colors.end());
        v.insert(v.end(), Pixels.begin(), Pixels.end());
        return v;
    }

    std::vector<uint8_t> File() const {
        const std::vector<uint8_t> info = Info();
        const uint32_t off = uint32_t(14 + info.size() + Colors.size() + OffBitsDelta);
        std::vector<uint8_t> v;
        Put16(v, Signature);
        Put32(v, uint32_t(14 + info.size() + Colors.size() + Pixels.size()));
        Put32(v, 0);
        Put32(v, off);
        v.insert(v.end(), info.begin(), info.end());
        v.insert(v.end(), Colors.begin(), Colors.end());
        for (int64_t i = 0; i < OffBitsDelta; ++i) v.push_back(0);
        v.insert(v.end(), Pixels.begin(), Pixels.end());
        return v;
    }
};

}  // namespace bmpfix
