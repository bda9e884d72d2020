// Value smoother and the residual-keeping rounding routine.
#include "toolbox/Smoother.h"

#include <emmintrin.h>

#include <cmath>

#include "platform/cpuid/FastcodeCPUID.h"
#include "toolbox/Numeric.h"

namespace pixtone {

void SetupSmoother(TSmootherParams& P, int Mode, double Time, double R) {
    // The negated comparison also catches NaN. Mode -1 makes SmoothStep return its input
    // unchanged, and the coefficients keep their former values.
    if (!(Time > 0.0) || !std::isfinite(Time)) {
        P.Mode = -1;
        return;
    }
    // The three-pole weights need 0 < R < 1 (distinct, negative logarithms of the poles).
    if (Mode == 1 && !(R > 0.0 && R < 1.0)) Mode = 0;
    P.Mode = Mode;
    if (Mode == 0) {
        double t = AsSingle(Time);
        if (t < 1.0) t = 1.0;
        // For t = 2 this gives a = 0.1: a jump from 0 to 1 yields 0.9, then 0.99.
        P.a = std::exp(std::log(0.01) / t);  // after t steps 1 % of a jump remains
    } else if (Mode == 1) {
        double t = AsSingle(Time);
        // The floor of 10 keeps a at 0.52 or more; at t <= 4.8 it would not be positive and its
        // logarithm would be unusable.
        if (t < 10.0) t = 10.0;
        const double a = 1.0 - 4.8 / t;
        P.a = a;
        P.b = a * R;
        P.c = a * R * R;
        const double l0 = std::log(a), l1 = std::log(a * R), l2 = std::log(a * R * R);
        // The logarithms are evenly spaced by log(R), so apart from rounding w2 equals w0 and w1
        // equals -2 * w0. The weights therefore sum to zero, and the first step after a reset
        // still returns the old value instead of jumping.
        P.w0 = 1.0 / (2.0 / l1 - 1.0 / l2 - 1.0 / l0);
        P.w1 = P.w0 * (l2 * (l0 - l1) / (l1 * (l2 - l1)) - l0 / l1);
        P.w2 = P.w0 * (l1 - l0) / (l2 - l1);
    }
}

void ResetSmoother(TSmootherState& S, double Value) {
    S.y = Value;
    S.s0 = S.s1 = S.s2 = 0.0;
}

double SmoothStep(const TSmootherParams& P, TSmootherState& S, double X) {
    switch (P.Mode) {
        case 0:
            S.y = (S.y - X) * P.a + X;
            return S.y;
        case 1: {
            // S.y stays the base set by ResetSmoother; only the three decaying sums of the offset
            // from it move.
            const double d = X - S.y;
            S.s0 = P.a * S.s0 + d;
            S.s1 = P.b * S.s1 + d;
            S.s2 = P.c * S.s2 + d;
            return P.w0 * S.s0 + S.y + P.w1 * S.s1 + P.w2 * S.s2;
        }
        default:
            return X;
    }
}

// 2.5 gives 2 and leaves 0.5; 3.5 gives 4 and leaves -0.5. A saturated value leaves its whole
// excess behind, and NaN stays NaN.
void RoundKeepResidualPlain(double* Values, int32_t* Ints, int Count) {
    for (int i = 0; i < Count; ++i) {
        Ints[i] = RoundInt(Values[i]);
        Values[i] -= Ints[i];
    }
}

void RoundKeepResidualSSE2(double* Values, int32_t* Ints, int Count) {
    const __m128d one = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
    const __m128d hi = _mm_set1_pd(2147483647.0), lo = _mm_set1_pd(-2147483648.0);
    int i = 0;
    for (; i + 1 < Count; i += 2) {
        const __m128d v = _mm_loadu_pd(Values + i);
        // Pairs with a lane that saturates (or is NaN) take the plain path.
        if (_mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(v, hi), _mm_cmpgt_pd(v, lo))) != 3) {
            RoundKeepResidualPlain(Values + i, Ints + i, 2);
            continue;
        }
        // Truncate (independent of the rounding mode), then step away from zero past one half
        // and on a tie toward the even neighbour.
        const __m128i t = _mm_cvttpd_epi32(v);
        const __m128d td = _mm_cvtepi32_pd(t);
        const __m128d frac = _mm_sub_pd(v, td);
        // The low bit marks odd numbers for negatives too, in two's complement.
        const __m128d odd = _mm_cmpeq_pd(_mm_cvtepi32_pd(_mm_and_si128(t, _mm_set1_epi32(1))), one);
        const __m128d up = _mm_or_pd(_mm_cmpgt_pd(frac, half), _mm_and_pd(_mm_cmpeq_pd(frac, half), odd));
        const __m128d down =
            _mm_or_pd(_mm_cmplt_pd(frac, minusHalf), _mm_and_pd(_mm_cmpeq_pd(frac, minusHalf), odd));
        // The masks select 1.0 or 0.0 per lane: -3.5 truncates to -3, which is odd, so it steps
        // down to -4 and leaves 0.5.
        const __m128d rounded = _mm_add_pd(td, _mm_sub_pd(_mm_and_pd(up, one), _mm_and_pd(down, one)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Ints + i), _mm_cvttpd_epi32(rounded));
        _mm_storeu_pd(Values + i, _mm_sub_pd(v, rounded));
    }
    if (i < Count) RoundKeepResidualPlain(Values + i, Ints + i, 1);
}

// Starting on the plain routine keeps the pointer callable before SelectSmootherRoutines has run.
TRoundKeepResidualProc RoundKeepResidual = RoundKeepResidualPlain;

void SelectSmootherRoutines(const TCPUInfo& Cpu) {
    RoundKeepResidual = Cpu.Has(isFlag::isSSE2) ? RoundKeepResidualSSE2 : RoundKeepResidualPlain;
}

}  // namespace pixtone
