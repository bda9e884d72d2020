// The plain and SSE2 block loops. Every loop here gives the plain loop's bits: the same
// operations in the same order for each value, only interleaved differently.
#include "plugin/TestPlugVoicesLoops.h"

#include <emmintrin.h>

#include "plugin/Relaxed.h"

namespace pixtone {

namespace {

// --- the plain reference: one partial after the other, one channel after the other ---

template <bool Add>
uint32_t RenderPartialPlain(TPartial* Partial, const float* Wave, int32_t Count, float* Dest) {
    uint32_t phase = Partial->Phase;
    const uint32_t offset = Partial->RightOffset;
    const uint32_t step = Partial->Step;
    double left = Partial->LeftAmp;
    double right = Partial->RightAmp;
    const double leftDelta = Partial->LeftDelta;
    const double rightDelta = Partial->RightDelta;
    for (int32_t k = 0; k < Count; ++k) {
        const double l = static_cast<double>(Wave[phase >> 18]) * left;
        const double r = static_cast<double>(Wave[(phase + offset) >> 18]) * right;
        if constexpr (Add) {
            Dest[0] = static_cast<float>(Dest[0] + l);
            Dest[1] = static_cast<float>(Dest[1] + r);
        } else {
            Dest[0] = static_cast<float>(l);
            Dest[1] = static_cast<float>(r);
        }
        right += rightDelta;
        left += leftDelta;
        phase += step;
        Dest += 2;
    }
    Partial->LeftAmp = static_cast<float>(left);
    Partial->RightAmp = static_cast<float>(right);
    return phase;
}

// --- SSE2: lane 0 left, lane 1 right ---

// Two adjacent singles (left, right) as doubles.
inline __m128d LoadPair(const float* P) { return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(P)))); }
inline void StorePair(float* P, __m128d V) { _mm_storel_epi64(reinterpret_cast<__m128i*>(P), _mm_castps_si128(_mm_cvtpd_ps(V))); }
// The frame's value rounded to single and back, as the reference's stored frame is read again.
inline __m128d AsStored(__m128d V) { return _mm_cvtps_pd(_mm_cvtpd_ps(V)); }

inline __m128d WavePair(const float* Wave, uint32_t Phase, uint32_t Offset) {
    const __m128 l = _mm_load_ss(Wave + (Phase >> 18));
    const __m128 r = _mm_load_ss(Wave + ((Phase + Offset) >> 18));
    return _mm_cvtps_pd(_mm_unpacklo_ps(l, r));
}

template <bool Add>
uint32_t RenderPartialSse2(TPartial* Partial, const float* Wave, int32_t Count, float* Dest) {
    uint32_t phase = Partial->Phase;
    const uint32_t offset = Partial->RightOffset;
    const uint32_t step = Partial->Step;
    __m128d amp = LoadPair(&Partial->LeftAmp);
    const __m128d delta = LoadPair(&Partial->LeftDelta);
    for (int32_t k = 0; k < Count; ++k) {
        __m128d s = _mm_mul_pd(WavePair(Wave, phase, offset), amp);
        if constexpr (Add) s = _mm_add_pd(LoadPair(Dest), s);
        StorePair(Dest, s);
        amp = _mm_add_pd(amp, delta);
        phase += step;
        Dest += 2;
    }
    StorePair(&Partial->LeftAmp, amp);
    return phase;
}

// Two partials per pass over the block: A's sample is added (or stored, for the first partial)
// and rounded to single before B's is added, exactly as two passes would.
template <bool FirstSets>
void RenderPairSse2(TPartial* A, TPartial* B, const float* Wave, int32_t Count, float* Dest) {
    uint32_t pa = A->Phase, pb = B->Phase;
    const uint32_t oa = A->RightOffset, ob = B->RightOffset;
    const uint32_t sa = A->Step, sb = B->Step;
    __m128d ampA = LoadPair(&A->LeftAmp), ampB = LoadPair(&B->LeftAmp);
    const __m128d deltaA = LoadPair(&A->LeftDelta), deltaB = LoadPair(&B->LeftDelta);
    for (int32_t k = 0; k < Count; ++k) {
        const __m128d sA = _mm_mul_pd(WavePair(Wave, pa, oa), ampA);
        const __m128d sB = _mm_mul_pd(WavePair(Wave, pb, ob), ampB);
        const __m128d d = FirstSets ? sA : _mm_add_pd(LoadPair(Dest), sA);
        StorePair(Dest, _mm_add_pd(AsStored(d), sB));
        ampA = _mm_add_pd(ampA, deltaA);
        ampB = _mm_add_pd(ampB, deltaB);
        pa += sa;
        pb += sb;
        Dest += 2;
    }
    StorePair(&A->LeftAmp, ampA);
    StorePair(&B->LeftAmp, ampB);
    A->Phase = pa;
    B->Phase = pb;
}

// The partials after the first, in row order: the next active one, moving the phase of each
// inactive one passed on the way.
struct TActiveWalk {
    TPartial* Partials;
    int32_t Rows;
    uint32_t Frames;
    int32_t Next = 1;
    TPartial* NextActive() {
        while (Next < Rows) {
            TPartial* p = &Partials[Next++];
            if (p->Active != 0) return p;
            p->Phase += p->Step * Frames;
        }
        return nullptr;
    }
};

// The walk over the partials: the first stores, the active ones add in row order, two at a
// time, the inactive ones only move their phase; a leftover single takes the one-partial loop.
void RenderBlockSse2Pairs(TPartial* Partials, int32_t Rows, const float* Wave, int32_t Count, float* Dest) {
    TActiveWalk walk{Partials, Rows, static_cast<uint32_t>(Count)};
    if (TPartial* b = walk.NextActive())
        RenderPairSse2<true>(&Partials[0], b, Wave, Count, Dest);
    else
        Partials[0].Phase = RenderPartialSse2<false>(&Partials[0], Wave, Count, Dest);
    while (TPartial* a = walk.NextActive()) {
        TPartial* b = walk.NextActive();
        if (!b) {
            a->Phase = RenderPartialSse2<true>(a, Wave, Count, Dest);
            break;
        }
        RenderPairSse2<false>(a, b, Wave, Count, Dest);
    }
}

template <TPartialLoop Set, TPartialLoop Add>
void RenderBlockSingles(TPartial* Partials, int32_t Rows, const float* Wave, int32_t Count, float* Dest) {
    TActiveWalk walk{Partials, Rows, static_cast<uint32_t>(Count)};
    Partials[0].Phase = Set(&Partials[0], Wave, Count, Dest);
    while (TPartial* p = walk.NextActive()) p->Phase = Add(p, Wave, Count, Dest);
}

}  // namespace

uint32_t RenderPartialSet(TPartial* Partial, const float* Wave, int32_t Count, float* Dest) {
    return RenderPartialSse2<false>(Partial, Wave, Count, Dest);
}
uint32_t RenderPartialAdd(TPartial* Partial, const float* Wave, int32_t Count, float* Dest) {
    return RenderPartialSse2<true>(Partial, Wave, Count, Dest);
}
uint32_t RenderPartialSetScalar(TPartial* Partial, const float* Wave, int32_t Count, float* Dest) {
    return RenderPartialPlain<false>(Partial, Wave, Count, Dest);
}
uint32_t RenderPartialAddScalar(TPartial* Partial, const float* Wave, int32_t Count, float* Dest) {
    return RenderPartialPlain<true>(Partial, Wave, Count, Dest);
}

const char* VoiceLoopName(TVoiceLoopKind Kind) {
    switch (Kind) {
        case TVoiceLoopKind::vlPlain: return "plain";
        case TVoiceLoopKind::vlSse2: return "sse2";
        case TVoiceLoopKind::vlSse2Pairs: return "sse2 pairs";
    }
    return "?";
}

TBlockLoop VoiceLoop(TVoiceLoopKind Kind) {
    switch (Kind) {
        case TVoiceLoopKind::vlPlain: return &RenderBlockSingles<&RenderPartialSetScalar, &RenderPartialAddScalar>;
        case TVoiceLoopKind::vlSse2: return &RenderBlockSingles<&RenderPartialSet, &RenderPartialAdd>;
        case TVoiceLoopKind::vlSse2Pairs: return &RenderBlockSse2Pairs;
    }
    return nullptr;
}

TBlockLoop ActiveVoiceLoop = &RenderBlockSse2Pairs;

void UseVoiceLoop(TVoiceLoopKind Kind) {
    if (const TBlockLoop loop = VoiceLoop(Kind)) StoreRelaxed(ActiveVoiceLoop, loop);
}

TVoiceLoopKind CurrentVoiceLoop() {
    for (int32_t k = 0; k < VoiceLoopKindCount; ++k) {
        const auto kind = static_cast<TVoiceLoopKind>(k);
        if (VoiceLoop(kind) == LoadRelaxed(ActiveVoiceLoop)) return kind;
    }
    return TVoiceLoopKind::vlSse2Pairs;
}

}  // namespace pixtone
