// Which loop a matrix operation runs, shared by the mixer variants.
#pragma once

#include <bit>
#include <cstdint>

#include "toolbox/Mixers.h"

namespace pixtone::mixer_detail {

enum class TMatrixLoop { Ramp, Full, Straight };

// Decided on the bit patterns, so -0.0 counts as non-zero.
inline TMatrixLoop ClassifyMatrix(const TStereoMatrix& M) {
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    if ((bits(M.LeftToLeftStep) | bits(M.RightToRightStep) | bits(M.RightToLeftStep) |
         bits(M.LeftToRightStep)) != 0)
        return TMatrixLoop::Ramp;
    if ((bits(M.RightToLeft) | bits(M.LeftToRight)) != 0) return TMatrixLoop::Full;
    return TMatrixLoop::Straight;
}

// Straight gains of exactly 1.0 with Src = Dst: the block already holds MatrixStereo's result.
inline bool MatrixIsIdentityInPlace(const float* Src, const float* Dst, const TStereoMatrix& M) {
    constexpr uint32_t kOne = 0x3F800000u;
    return Src == Dst && std::bit_cast<uint32_t>(M.LeftToLeft) == kOne &&
           std::bit_cast<uint32_t>(M.RightToRight) == kOne;
}

}  // namespace pixtone::mixer_detail
