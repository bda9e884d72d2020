/*
 * Scales 24-bit pictures with bilinear weights in integer arithmetic. Both ResizeBilinear
 * overloads wrap their source in a row-fetching lambda for the Resize template, which walks the
 * target top down and mixes four source pixels per channel. A source one column wide branches off
 * to a nearest-row copy. No state is kept between calls.
 */
#include "platform/fastdib/FastSize.h"

namespace pixtone {

namespace {

constexpr int kFracBits = 15;
constexpr uint32_t kOne = 1u << kFracBits;
constexpr uint32_t kFracMask = kOne - 1;

bool IsEmpty(int Width, int Height, const void* Bits) { return Width < 1 || Height < 1 || Bits == nullptr; }

// One pixel wide: every target pixel copies the source row nearest to its grid position.
template <class RowAt>
void ResizeNearestColumn(int SourceHeight, RowAt Row, const TRows24& Target, int64_t StepY) {
    for (int y = 0; y < Target.Height; ++y) {
        // Adding half a unit before the shift rounds to the nearest row: from 4 rows to 8 the step
        // is 12288, so y = 2 gives (24576 + 16384) >> 15 = 1.
        int64_t sy = (int64_t(y) * StepY + (kOne >> 1)) >> kFracBits;
        if (sy > SourceHeight - 1) sy = SourceHeight - 1;
        const uint8_t* src = Row(sy);
        uint8_t* dst = Target.Bits + int64_t(y) * Target.Stride;
        for (int x = 0; x < Target.Width; ++x, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
}

// Source rows come from Row(Y): the upper neighbour's row first, then the lower one's.
template <class RowAt>
void Resize(int SourceWidth, int SourceHeight, RowAt Row, const TRows24& Target) {
    const int64_t stepX = BilinearStep(SourceWidth, Target.Width);
    const int64_t stepY = BilinearStep(SourceHeight, Target.Height);
    if (SourceWidth == 1) {
        ResizeNearestColumn(SourceHeight, Row, Target, stepY);
        return;
    }
    for (int y = 0; y < Target.Height; ++y) {
        const int64_t posY = int64_t(y) * stepY;
        const int64_t iy = posY >> kFracBits;
        const uint32_t fy = uint32_t(posY) & kFracMask;
        // The lower neighbour carries weight fy; when the grid sits on the last row (fy = 0) it
        // is not read beyond the picture.
        const int64_t iy1 = iy + 1 < SourceHeight ? iy + 1 : iy;
        // row0 is still read after the second call, which a TRowSource24 allows for its last two
        // rows only.
        const uint8_t* row0 = Row(iy);
        const uint8_t* row1 = Row(iy1);
        uint8_t* dst = Target.Bits + int64_t(y) * Target.Stride;
        for (int x = 0; x < Target.Width; ++x, dst += 3) {
            const int64_t posX = int64_t(x) * stepX;
            const int64_t ix = posX >> kFracBits;
            const uint32_t fx = uint32_t(posX) & kFracMask;
            const int64_t ix1 = ix + 1 < SourceWidth ? ix + 1 : ix;
            const uint8_t* p00 = row0 + ix * 3;
            const uint8_t* p01 = row0 + ix1 * 3;
            const uint8_t* p10 = row1 + ix * 3;
            const uint8_t* p11 = row1 + ix1 * 3;
            for (int c = 0; c < 3; ++c) {
                const uint64_t top = uint64_t(p00[c]) * (kOne - fx) + uint64_t(p01[c]) * fx;
                const uint64_t bottom = uint64_t(p10[c]) * (kOne - fx) + uint64_t(p11[c]) * fx;
                // The weights add up to 32768 in each direction, hence the shift by 30; 255 << 30
                // needs more than 32 bits. With fx = 0 and fy = 16384, 10 above 21 gives 15.5,
                // stored as 15.
                dst[c] = uint8_t((top * (kOne - fy) + bottom * fy) >> (2 * kFracBits));
            }
        }
    }
}

}  // namespace

int64_t BilinearStep(int Source, int Target) {
    if (Source < 1 || Target < 1) return 0;
    // Dividing by Target, not Target - 1, keeps the last position short of the last pixel when
    // Source is above 1: 4 to 8 gives 98304 / 8 = 12288, so x = 7 lands at 2.625.
    return (int64_t(Source - 1) << kFracBits) / Target;
}

void ResizeBilinear(const TConstRows24& Source, const TRows24& Target) {
    if (IsEmpty(Source.Width, Source.Height, Source.Bits) || IsEmpty(Target.Width, Target.Height, Target.Bits))
        return;
    Resize(Source.Width, Source.Height, [&](int64_t Y) { return Source.Bits + Y * Source.Stride; }, Target);
}

void ResizeBilinear(const TRowSource24& Source, const TRows24& Target) {
    // The address of Source is never null, so IsEmpty checks only the sizes here.
    if (Source.Row == nullptr || IsEmpty(Source.Width, Source.Height, &Source) || IsEmpty(Target.Width, Target.Height, Target.Bits))
        return;
    Resize(Source.Width, Source.Height, [&](int64_t Y) { return Source.Row(Source.Context, static_cast<int>(Y)); }, Target);
}

}  // namespace pixtone
