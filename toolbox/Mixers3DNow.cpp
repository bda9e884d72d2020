// 3DNow! block mixers: a stereo frame, or two plain values, is one packed pair of singles.
// Every routine ends with femms, so the FPU is usable again after it; between its first MMX
// instruction and femms none touches the x87 stack.
#include <mm3dnow.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "toolbox/MixerMatrix.h"
#include "toolbox/Mixers.h"

#define PT_3DNOW __attribute__((target("3dnow")))

namespace pixtone {

namespace {

using mixer_detail::TMatrixLoop;

PT_3DNOW inline __m64 Load(const float* p) {
    __m64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

PT_3DNOW inline void Save(float* p, __m64 v) { std::memcpy(p, &v, sizeof v); }

PT_3DNOW inline __m64 Pair(float lo, float hi) {
    return _mm_set_pi32(std::bit_cast<int32_t>(hi), std::bit_cast<int32_t>(lo));
}

// (v, 0) and back: one value in the low lane.
PT_3DNOW inline __m64 LoadOne(const float* p) { return _mm_cvtsi32_si64(std::bit_cast<int32_t>(*p)); }
PT_3DNOW inline void SaveOne(float* p, __m64 v) { *p = std::bit_cast<float>(_mm_cvtsi64_si32(v)); }

// The packed arithmetic in explicit instructions on MMX registers: left to the intrinsics, the
// 64-bit compiler would carry it out with SSE instead.
PT_3DNOW inline __m64 PfAdd(__m64 a, __m64 b) {
    __asm__("pfadd %1, %0" : "+y"(a) : "y"(b));
    return a;
}
PT_3DNOW inline __m64 PfMul(__m64 a, __m64 b) {
    __asm__("pfmul %1, %0" : "+y"(a) : "y"(b));
    return a;
}
PT_3DNOW inline __m64 PfMax(__m64 a, __m64 b) {
    __asm__("pfmax %1, %0" : "+y"(a) : "y"(b));
    return a;
}
PT_3DNOW inline __m64 PfMin(__m64 a, __m64 b) {
    __asm__("pfmin %1, %0" : "+y"(a) : "y"(b));
    return a;
}

// (lo, hi) -> (hi, lo); plain 3DNow! has no pswapd.
PT_3DNOW inline __m64 Swap(__m64 v) { return _mm_unpacklo_pi32(_mm_unpackhi_pi32(v, v), v); }

PT_3DNOW void MixStereo3DNow(const float* Src, float* Dst, int Count, float GainL, float GainR) {
    if (Count <= 0) return;
    const __m64 g = Pair(GainL, GainR);
    for (int i = 0; i < Count; ++i, Src += 2, Dst += 2)
        Save(Dst, PfAdd(Load(Dst), PfMul(Load(Src), g)));
    _m_femms();
}

PT_3DNOW void MixStereoRamp3DNow(const float* Src, float* Dst, int Count, float GainL, float GainR,
                                 float StepL, float StepR) {
    if (Count <= 0) return;
    __m64 g = Pair(GainL, GainR);
    const __m64 step = Pair(StepL, StepR);
    for (int i = 0; i < Count; ++i, Src += 2, Dst += 2) {
        Save(Dst, PfAdd(Load(Dst), PfMul(Load(Src), g)));
        g = PfAdd(g, step);
    }
    _m_femms();
}

PT_3DNOW void MixMonoToStereo3DNow(const float* Src, float* Dst, int Count, float GainL, float GainR) {
    if (Count <= 0) return;
    const __m64 g = Pair(GainL, GainR);
    for (int i = 0; i < Count; ++i, ++Src, Dst += 2) {
        const __m64 s = LoadOne(Src);
        Save(Dst, PfAdd(Load(Dst), PfMul(_mm_unpacklo_pi32(s, s), g)));
    }
    _m_femms();
}

PT_3DNOW void MixMonoToStereoRamp3DNow(const float* Src, float* Dst, int Count, float GainL,
                                       float GainR, float StepL, float StepR) {
    if (Count <= 0) return;
    __m64 g = Pair(GainL, GainR);
    const __m64 step = Pair(StepL, StepR);
    for (int i = 0; i < Count; ++i, ++Src, Dst += 2) {
        const __m64 s = LoadOne(Src);
        Save(Dst, PfAdd(Load(Dst), PfMul(_mm_unpacklo_pi32(s, s), g)));
        g = PfAdd(g, step);
    }
    _m_femms();
}

// Pairs, then a single last value.
PT_3DNOW void AddScaled3DNow(const float* Src, float* Dst, int Count, float Gain) {
    if (Count <= 0) return;
    const __m64 g = Pair(Gain, Gain);
    for (int i = 0; i < Count / 2; ++i, Src += 2, Dst += 2)
        Save(Dst, PfAdd(Load(Dst), PfMul(Load(Src), g)));
    if (Count % 2 != 0) SaveOne(Dst, PfAdd(LoadOne(Dst), PfMul(LoadOne(Src), g)));
    _m_femms();
}

PT_3DNOW void ScaleBlock3DNow(const float* Src, float* Dst, int Count, float Gain) {
    if (Count <= 0) return;
    const __m64 g = Pair(Gain, Gain);
    for (int i = 0; i < Count / 2; ++i, Src += 2, Dst += 2) Save(Dst, PfMul(Load(Src), g));
    if (Count % 2 != 0) SaveOne(Dst, PfMul(LoadOne(Src), g));
    _m_femms();
}

PT_3DNOW void PeakStereo3DNow(const float* Buf, int Count, float& PeakL, float& PeakR) {
    if (Count <= 0) {
        PeakL = PeakR = 0.0f;
        return;
    }
    const __m64 magnitude = _mm_set1_pi32(0x7FFFFFFF);
    __m64 peak = _mm_setzero_si64();
    const int frames = Count / 2 > 0 ? Count / 2 : 1;
    for (int i = 0; i < frames; ++i, Buf += 4) peak = PfMax(peak, _mm_and_si64(Load(Buf), magnitude));
    float out[2];
    Save(out, peak);
    _m_femms();
    PeakL = out[0];
    PeakR = out[1];
}

// Frame (L, R) times straight gains (LeftToLeft, RightToRight) plus the swapped frame (R, L)
// times cross gains (RightToLeft, LeftToRight); the frame is loaded whole before Dst is written.
template <bool Add>
PT_3DNOW bool Matrix3DNow(const float* Src, float* Dst, int Count, const TStereoMatrix& M) {
    const TMatrixLoop loop = mixer_detail::ClassifyMatrix(M);
    const bool ramp = loop == TMatrixLoop::Ramp;
    if (Count <= 0) return ramp;
    if (loop == TMatrixLoop::Straight && !Add && mixer_detail::MatrixIsIdentityInPlace(Src, Dst, M))
        return false;
    __m64 straight = Pair(M.LeftToLeft, M.RightToRight);
    __m64 cross = Pair(M.RightToLeft, M.LeftToRight);
    const __m64 straightStep = Pair(M.LeftToLeftStep, M.RightToRightStep);
    const __m64 crossStep = Pair(M.RightToLeftStep, M.LeftToRightStep);
    for (int i = 0; i < Count; ++i, Src += 2, Dst += 2) {
        const __m64 x = Load(Src);
        __m64 y = PfMul(x, straight);
        if (loop != TMatrixLoop::Straight) y = PfAdd(y, PfMul(Swap(x), cross));
        if (Add) y = PfAdd(y, Load(Dst));
        Save(Dst, y);
        if (ramp) {
            straight = PfAdd(straight, straightStep);
            cross = PfAdd(cross, crossStep);
        }
    }
    _m_femms();
    return ramp;
}

// A maximum against -Limit, then a minimum against Limit.
PT_3DNOW void ClipStereo3DNow(float* Buf, int Count, float Limit) {
    if (Count <= 0) return;
    const __m64 hi = Pair(Limit, Limit), lo = Pair(-Limit, -Limit);
    for (int i = 0; i < Count; ++i, Buf += 2) Save(Buf, PfMin(PfMax(Load(Buf), lo), hi));
    _m_femms();
}

}  // namespace

constexpr TMixRoutines Mix3DNowRoutines = {
    MixStereo3DNow,   MixStereoRamp3DNow, MixMonoToStereo3DNow, MixMonoToStereoRamp3DNow,
    AddScaled3DNow,   ScaleBlock3DNow,    PeakStereo3DNow,      Matrix3DNow<false>,
    Matrix3DNow<true>, ClipStereo3DNow,
};

}  // namespace pixtone
