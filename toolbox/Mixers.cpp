// Plain and SSE block mixers, and the choice of variants by processor.
#include "toolbox/Mixers.h"

#include <xmmintrin.h>

#include <bit>
#include <cstdint>

#include "platform/cpuid/FastcodeCPUID.h"
#include "toolbox/MixerMatrix.h"

namespace pixtone {

namespace {

using mixer_detail::TMatrixLoop;

// Plain variants: products and ramped gains in double, results stored as singles.

void MixStereoPlain(const float* Src, float* Dst, int Count, float GainL, float GainR) {
    for (int i = 0; i < Count; ++i, Src += 2, Dst += 2) {
        // The product of two singles is exact in double, so rounding happens only in the addition
        // and the store.
        Dst[0] = float(Dst[0] + double(Src[0]) * GainL);
        Dst[1] = float(Dst[1] + double(Src[1]) * GainR);
    }
}

void MixStereoRampPlain(const float* Src, float* Dst, int Count, float GainL, float GainR,
                        float StepL, float StepR) {
    // The running gains are local doubles, so the caller must work out the next block's start
    // itself. From 0 with step 0.25, four frames use 0, 0.25, 0.5 and 0.75; 1.0 is reached but not
    // applied.
    double gl = GainL, gr = GainR;
    for (int i = 0; i < Count; ++i, Src += 2, Dst += 2) {
        Dst[0] = float(Dst[0] + Src[0] * gl);
        Dst[1] = float(Dst[1] + Src[1] * gr);
        gl += StepL;
        gr += StepR;
    }
}

void MixMonoToStereoPlain(const float* Src, float* Dst, int Count, float GainL, float GainR) {
    for (int i = 0; i < Count; ++i, ++Src, Dst += 2) {
        const double s = *Src;
        Dst[0] = float(Dst[0] + s * GainL);
        Dst[1] = float(Dst[1] + s * GainR);
    }
}

void MixMonoToStereoRampPlain(const float* Src, float* Dst, int Count, float GainL, float GainR,
                              float StepL, float StepR) {
    double gl = GainL, gr = GainR;
    for (int i = 0; i < Count; ++i, ++Src, Dst += 2) {
        const double s = *Src;
        Dst[0] = float(Dst[0] + s * gl);
        Dst[1] = float(Dst[1] + s * gr);
        gl += StepL;
        gr += StepR;
    }
}

void AddScaledPlain(const float* Src, float* Dst, int Count, float Gain) {
    for (int i = 0; i < Count; ++i) Dst[i] = float(Dst[i] + double(Src[i]) * Gain);
}

void ScaleBlockPlain(const float* Src, float* Dst, int Count, float Gain) {
    // Each value is read before the same index is written, which is what lets Src equal Dst.
    for (int i = 0; i < Count; ++i) Dst[i] = float(double(Src[i]) * Gain);
}

constexpr uint32_t kMagnitude = 0x7FFFFFFFu;

uint32_t MagnitudeBits(float v) { return std::bit_cast<uint32_t>(v) & kMagnitude; }

// Compares magnitudes as integers: the bit patterns of non-negative singles order like their values.
void PeakStereoPlain(const float* Buf, int Count, float& PeakL, float& PeakR) {
    uint32_t l = 0, r = 0;
    if (Count > 0) {
        // Buf moves two frames per pass. Count 7 reads frames 0, 2 and 4; Count 1 still reads
        // frame 0, where plain halving would read nothing.
        const int frames = Count / 2 > 0 ? Count / 2 : 1;
        for (int i = 0; i < frames; ++i, Buf += 4) {
            const uint32_t ml = MagnitudeBits(Buf[0]), mr = MagnitudeBits(Buf[1]);
            // NaN patterns order above infinity here, so a NaN sample ends up as the peak instead
            // of being skipped.
            if (ml > l) l = ml;
            if (mr > r) r = mr;
        }
    }
    PeakL = std::bit_cast<float>(l);
    PeakR = std::bit_cast<float>(r);
}

template <bool Add>
bool MatrixPlain(const float* Src, float* Dst, int Count, const TStereoMatrix& M) {
    const TMatrixLoop loop = mixer_detail::ClassifyMatrix(M);
    const bool ramp = loop == TMatrixLoop::Ramp;
    // The result depends on the matrix alone: an empty block with ramping gains still reports
    // true.
    if (Count <= 0) return ramp;
    // The straight loop leaves the other channel out altogether. Multiplying it by a zero cross
    // gain would not be the same: an infinite or NaN sample would turn both outputs into NaN.
    if (loop == TMatrixLoop::Straight) {
        // Only the replacing form may skip the work; with Add, unit gains in place still have to
        // double the block.
        if (!Add && mixer_detail::MatrixIsIdentityInPlace(Src, Dst, M)) return false;
        const double ll = M.LeftToLeft, rr = M.RightToRight;
        for (int i = 0; i < Count; ++i, Src += 2, Dst += 2) {
            const double l = Src[0] * ll, r = Src[1] * rr;
            Dst[0] = float(Add ? Dst[0] + l : l);
            Dst[1] = float(Add ? Dst[1] + r : r);
        }
        return false;
    }
    // M is const and may be used again by the caller, so the ramp advances these copies.
    double ll = M.LeftToLeft, rr = M.RightToRight, rl = M.RightToLeft, lr = M.LeftToRight;
    for (int i = 0; i < Count; ++i, Src += 2, Dst += 2) {
        // Both inputs are read before either output is written: Src may be Dst.
        const double inL = Src[0], inR = Src[1];
        const double l = inL * ll + inR * rl, r = inL * lr + inR * rr;
        Dst[0] = float(Add ? Dst[0] + l : l);
        Dst[1] = float(Add ? Dst[1] + r : r);
        // Stepping after the store gives the first frame the gains exactly as M holds them.
        if (ramp) {
            ll += M.LeftToLeftStep;
            rr += M.RightToRightStep;
            rl += M.RightToLeftStep;
            lr += M.LeftToRightStep;
        }
    }
    return ramp;
}

void ClipStereoPlain(float* Buf, int Count, float Limit) {
    // Taking the magnitude drops the sign of Limit, so the comparison below is between
    // non-negative patterns.
    const uint32_t limit = MagnitudeBits(Limit);
    for (int i = 0; i < Count; ++i, Buf += 2) {
        for (int c = 0; c < 2; ++c) {
            const uint32_t bits = std::bit_cast<uint32_t>(Buf[c]);
            // The value's own sign bit is joined to the limit's magnitude: -2.0 with Limit 1.0
            // becomes 0xBF800000, which is -1.0. A value equal to the limit stays as it is, and a
            // NaN, whose pattern exceeds that of any finite limit, is replaced too.
            if ((bits & kMagnitude) > limit) Buf[c] = std::bit_cast<float>((bits & ~kMagnitude) | limit);
        }
    }
}

}  // namespace

// SSE: groups of four with unaligned loads and stores, then up to three single values.

void AddScaledSSE(const float* Src, float* Dst, int Count, float Gain) {
    if (Count <= 0) return;
    const __m128 g = _mm_set1_ps(Gain);
    const int groups = Count / 4;
    for (int i = 0; i < groups; ++i, Src += 4, Dst += 4)
        _mm_storeu_ps(Dst, _mm_add_ps(_mm_loadu_ps(Dst), _mm_mul_ps(_mm_loadu_ps(Src), g)));
    // The pointers already stand behind the last full group, so the index restarts at 0: Count 11
    // takes two groups, then three single values.
    for (int i = 0; i < Count % 4; ++i) Dst[i] += Src[i] * Gain;
}

void ScaleBlockSSE(const float* Src, float* Dst, int Count, float Gain) {
    if (Count <= 0) return;
    const __m128 g = _mm_set1_ps(Gain);
    const int groups = Count / 4;
    // Dst is written without being read, so its former contents do not matter.
    for (int i = 0; i < groups; ++i, Src += 4, Dst += 4)
        _mm_storeu_ps(Dst, _mm_mul_ps(_mm_loadu_ps(Src), g));
    for (int i = 0; i < Count % 4; ++i) Dst[i] = Src[i] * Gain;
}

// constexpr, so that MixRoutines below is constant-initialised too.
constexpr TMixRoutines PlainMixRoutines = {
    MixStereoPlain,   MixStereoRampPlain, MixMonoToStereoPlain, MixMonoToStereoRampPlain,
    AddScaledPlain,   ScaleBlockPlain,    PeakStereoPlain,      MatrixPlain<false>,
    MatrixPlain<true>, ClipStereoPlain,
};

// Holds callable routines even before InitMixRoutines has run, so an early call gets the plain
// variants rather than null pointers.
TMixRoutines MixRoutines = PlainMixRoutines;

TMixRoutines SelectMixRoutines(const TCPUInfo& Cpu) {
    TMixRoutines r = PlainMixRoutines;
    // Replaces the whole table, so it must come before the SSE step; the other way round it would
    // overwrite the two SSE entries. Copying the pointers executes no 3DNow! instruction.
    if (Cpu.Has(isFlag::is3DNow)) r = Mix3DNowRoutines;
    if (Cpu.Has(isFlag::isSSE)) {
        r.AddScaled = AddScaledSSE;
        r.ScaleBlock = ScaleBlockSSE;
    }
    return r;
}

// An ordinary assignment of the whole table without locking, so it has to finish before another
// thread mixes through MixRoutines.
void InitMixRoutines(const TCPUInfo& Cpu) { MixRoutines = SelectMixRoutines(Cpu); }

}  // namespace pixtone
