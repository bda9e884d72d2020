// Small builders of DIB streams, BMP and TGA files for the bitmap tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pixtone::test {

using Bytes = std::vector<uint8_t>;

// Low byte first: 0x1234 is appended as 34, 12. Bits above the sixteenth are dropped.
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void Append(Bytes& b, std::initializer_list<uint8_t> more) { b.insert(b.end(), more); }
// Reads low byte first without a bounds check, so b must hold at least at + 4 bytes.
inline uint32_t Get32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// A 40-byte header.
struct InfoHeader {
    int32_t Width = 1;
    int32_t Height = 1;
    uint16_t Planes = 1;
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    uint32_t ImageSize = 0;
    uint32_t ClrUsed = 0;

    // Fields without a member are written as zero, and nothing is checked, so a test can describe
    // pictures that the bytes behind the header do not hold.
    Bytes Build() const {
        Bytes b;
        Put32(b, 40);
        Put32(b, uint32_t(Width));
        Put32(b, uint32_t(Height));
        Put16(b, Planes);
        Put16(b, BitCount);
        Put32(b, Compression);
        Put32(b, ImageSize);
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, ClrUsed);
        Put32(b, 0);
        return b;
    }
};

// Header + (masks) + colour table + pixels.
inline Bytes Stream(const InfoHeader& h, const Bytes& tail) {
    Bytes b = h.Build();
    Append(b, tail);
    return b;
}

inline Bytes Grey(int n) {  // n RGBQUAD entries i, i, i, 0
    Bytes b;
    for (int i = 0; i < n; ++i) Append(b, {uint8_t(i), uint8_t(i), uint8_t(i), 0});
    return b;
}

// An 18-byte header, then the id block, the colour map and the pixels. The two blocks have fillers
// of their own, 0xEE and 0xDD, so a loader that fails to skip them shows those bytes as pixels.
inline Bytes TGA(int type, int w, int h, int depth, int descriptor, const Bytes& pixels, int idLength = 0,
                 int mapType = 0, int mapLength = 0, int mapBits = 0) {
    Bytes b = {uint8_t(idLength), uint8_t(mapType), uint8_t(type), 0, 0};
    Put16(b, uint32_t(mapLength));
    b.push_back(uint8_t(mapBits));
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, uint32_t(w));
    Put16(b, uint32_t(h));
    b.push_back(uint8_t(depth));
    b.push_back(uint8_t(descriptor));
    b.insert(b.end(), size_t(idLength), 0xEE);
    // Map bytes are added only for mapType 1: 2 entries of 24 bits give 2 * ((24 + 7) / 8) = 6
    // bytes.
    b.insert(b.end(), size_t(mapType == 1 ? mapLength * ((mapBits + 7) / 8) : 0), 0xDD);
    Append(b, pixels);
    return b;
}

}  // namespace pixtone::test
