// Linear, six-point Hermite and windowed-sinc resamplers: one templated body per family,
// instantiated for the frame layouts that the slot table serves.
#include "toolbox/Resample.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "toolbox/Numeric.h"

namespace pixtone {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFracUnit = 1.0 / 4294967296.0;  // 2^-32
constexpr double kOutScale = 1.0 / 32768.0;

}  // namespace

// Constant-initialised to the load-time selection (mode 2, and the sinc of mode 4 ready), so a
// routine called before the load step already finds consistent values.
int InterpolationMode = 2;
TResampleRoutines ResampleRoutines = {ResampleHermiteStereo16, ResampleHermiteMono16,
                                      ResampleHermiteStereoFloat, ResampleHermiteMonoFloat};
int SincTaps = 32;
double SincWindowStep = 0.049087385212340517;  // pi / 64
float SincWindowCos2 = 1.99759091f;            // 2 cos(pi / 64)

void AdvancePosition(TResampleState& State) {
    const uint64_t frac = uint64_t(State.PosFrac) + State.StepFrac;
    State.PosFrac = uint32_t(frac);
    State.Pos = int32_t(uint32_t(State.Pos) + uint32_t(State.Step) + uint32_t(frac >> 32));
}

namespace {

int32_t SaturateInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The loop fields as the routines use them. The owner's values are brought inside frames
// 0..LastFrame first, so that inconsistent fields or a loop shorter than a kernel never make a
// read leave the sound; for a loop that lies inside the sound nothing changes.
struct TLoop {
    int64_t Last;    // LastFrame, >= 0
    int64_t Length;  // 0 without a loop, else 1..Last + 1
    int64_t Start;   // 0..Last
    int64_t Span;    // LoopEnd - LoopStart + 1, 1..Last + 1 - Start

    explicit TLoop(const TResampleState& s) : Last(s.LastFrame) {
        Length = s.LoopLength > 0 ? (int64_t(s.LoopLength) < Last + 1 ? s.LoopLength : Last + 1) : 0;
        Start = s.LoopStart < 0 ? 0 : (s.LoopStart > Last ? Last : s.LoopStart);
        const int64_t end = s.LoopEnd < Start ? Start : (s.LoopEnd > Last ? Last : s.LoopEnd);
        Span = end - Start + 1;
    }

    bool Looped() const { return Length > 0; }

    // A frame beyond Last moved back by `by` frames until it no longer is (by >= 1).
    int64_t Back(int64_t frame, int64_t by) const {
        if (frame <= Last) return frame;
        return frame - ((frame - Last + by - 1) / by) * by;
    }

    // A frame below Start moved on by Span frames until it no longer is.
    int64_t On(int64_t frame) const {
        if (frame >= Start) return frame;
        return frame + ((Start - frame + Span - 1) / Span) * Span;
    }
};

// The position in 64 bits while a routine runs, so that neither the step nor the wrap can overflow.
struct TCursor {
    int64_t Pos;
    uint32_t Frac;
    int64_t Wraps = 0;

    explicit TCursor(const TResampleState& s) : Pos(s.Pos), Frac(s.PosFrac) {}

    void Advance(const TResampleState& s) {
        const uint64_t frac = uint64_t(Frac) + s.StepFrac;
        Frac = uint32_t(frac);
        Pos += int64_t(s.Step) + int64_t(frac >> 32);
    }

    // Wraps a position beyond the last frame back into the loop, all turns at once. False when the
    // sound has ended: past its end without a loop, or before its first frame (a negative step).
    bool Settle(const TLoop& loop, bool count) {
        if (Pos > loop.Last) {
            if (!loop.Looped()) return false;
            const int64_t turns = (Pos - loop.Last + loop.Length - 1) / loop.Length;
            Pos -= turns * loop.Length;
            if (count) Wraps += turns;
        }
        return Pos >= 0;
    }

    // Whether the position has wrapped at least once (LoopCount > 0).
    bool AfterFirstLoop(const TResampleState& s) const { return int64_t(s.LoopCount) + Wraps > 0; }

    void Store(TResampleState& s, const TLoop& loop) {
        // A looped position that no longer fits is wrapped now rather than clipped: the next
        // call would wrap it anyway, and clipping would move it.
        if (Pos > std::numeric_limits<int32_t>::max() && loop.Looped()) Settle(loop, false);
        s.Pos = SaturateInt32(Pos);
        s.PosFrac = Frac;
        s.LoopCount = SaturateInt32(int64_t(s.LoopCount) + Wraps);
    }
};

bool Playable(const TResampleState& s, int count) {
    return count > 0 && s.SampleData != nullptr && s.LastFrame >= 0;
}

template <typename TSample, int Channels>
double Sample(const TSample* data, int64_t frame, int channel) {
    return double(data[frame * Channels + channel]);
}

// Linear: integer interpolation on the top 16 bits of the fraction; no loop counting.
template <int Channels>
int ResampleLinear(TResampleState& s, float* dest, int count) {
    if (!Playable(s, count)) return 0;
    const TLoop loop(s);
    const auto* y = static_cast<const int16_t*>(s.SampleData);
    TCursor at(s);
    int n = 0;
    for (; n < count; ++n) {
        if (!at.Settle(loop, false)) break;
        int64_t next = at.Pos + 1;
        if (next > loop.Last) next = loop.Looped() ? loop.Back(next, loop.Length) : at.Pos;
        const uint32_t f = at.Frac >> 16;
        for (int ch = 0; ch < Channels; ++ch) {
            const int32_t a = y[at.Pos * Channels + ch];
            const int32_t b = y[next * Channels + ch];
            // a * 65536 + (b - a) * f always fits in 32 bits; the product alone may wrap.
            const uint32_t v = uint32_t(a) * 65536u + uint32_t(b - a) * f;
            dest[n * Channels + ch] = float(double(int32_t(v)) * 0x1p-31);
        }
        at.Advance(s);
    }
    at.Store(s, loop);
    return n;
}

// The coefficients of the six-point, fifth-order Hermite interpolator (z-form), as singles.
constexpr float kC5[3] = {float(-1.0 / 24), float(5.0 / 24), float(-5.0 / 12)};
constexpr float kC4[3] = {float(1.0 / 48), float(-1.0 / 16), float(1.0 / 24)};
constexpr float kC3[3] = {float(5.0 / 48), float(-11.0 / 16), float(37.0 / 24)};
constexpr float kC2[3] = {float(-5.0 / 96), float(13.0 / 32), float(-17.0 / 48)};
constexpr float kC1[3] = {float(-3.0 / 128), float(61.0 / 384), float(-87.0 / 64)};
constexpr float kC0[3] = {float(3.0 / 256), float(-25.0 / 256), float(75.0 / 128)};

double Dot(const float (&c)[3], double a, double b, double d) {
    return double(c[0]) * a + double(c[1]) * b + double(c[2]) * d;
}

template <typename TSample, int Channels>
int ResampleHermite(TResampleState& s, float* dest, int count) {
    if (!Playable(s, count)) return 0;
    const TLoop loop(s);
    const auto* y = static_cast<const TSample*>(s.SampleData);
    TCursor at(s);
    if (!at.Settle(loop, true)) {
        at.Store(s, loop);
        return 0;
    }
    int n = 0;
    while (n < count) {
        const double z = float(double(at.Frac) * kFracUnit - 0.5);
        const bool afterLoop = at.AfterFirstLoop(s);
        const bool inside = at.Pos > (afterLoop ? loop.Start + 1 : 1) && at.Pos < loop.Last - 2;
        // Frames Pos - 2 .. Pos + 3; -1 marks a point that reads as 0.
        int64_t frame[6];
        for (int j = 0; j < 6; ++j) {
            int64_t i = at.Pos + j - 2;
            if (!inside) {
                if (j < 2) {
                    if (!afterLoop) {
                        if (i < 0) i = -1;
                    } else {
                        i = loop.On(i);
                    }
                } else if (j > 2 && i > loop.Last) {
                    i = loop.Looped() ? loop.Back(i, loop.Span) : -1;
                }
            }
            frame[j] = i;
        }
        for (int ch = 0; ch < Channels; ++ch) {
            double p[6];
            for (int j = 0; j < 6; ++j)
                p[j] = frame[j] < 0 ? 0.0 : Sample<TSample, Channels>(y, frame[j], ch);
            // p[0..5] = y(-2) .. y(3)
            const double even1 = float(p[5] + p[0]), odd1 = float(p[0] - p[5]);
            const double even2 = float(p[4] + p[1]), odd2 = float(p[1] - p[4]);
            const double even3 = float(p[3] + p[2]), odd3 = float(p[2] - p[3]);
            const double c5 = Dot(kC5, odd1, odd2, odd3);
            const double c4 = Dot(kC4, even1, even2, even3);
            const double c3 = Dot(kC3, odd1, odd2, odd3);
            const double c2 = Dot(kC2, even1, even2, even3);
            const double c1 = Dot(kC1, odd1, odd2, odd3);
            const double c0 = Dot(kC0, even1, even2, even3);
            const double v = ((((c5 * z + c4) * z + c3) * z + c2) * z + c1) * z + c0;
            dest[n * Channels + ch] = float(v * kOutScale);
        }
        ++n;
        at.Advance(s);
        if (!at.Settle(loop, true)) break;
    }
    at.Store(s, loop);
    return n;
}

// One side of the sinc kernel: the window cosine and the sine as two successive values each,
// stepped by the Chebyshev recurrence v(n+1) = 2 cos(step) v(n) - v(n-1), and the denominator
// pi * d stepped by pi. Held as singles.
struct TSincSide {
    float W0, W1;  // cos(SincWindowStep * d), at d and d + 1
    float S0, S1;  // sin(wc * d), at d and d + 1
    float Den;     // pi * d
    bool Open = true;

    TSincSide(double d, double windowStep, float wc)
        : W0(float(std::cos(windowStep * d))), W1(float(std::cos(windowStep * (d + 1)))),
          S0(float(std::sin(double(wc) * d))), S1(float(std::sin(double(wc) * (d + 1)))),
          Den(float(kPi * d)) {}

    double Weight() const { return double(W0) * W0 * S0 / Den; }

    void Next(float windowCos2, float sineCos2) {
        const float w = float(double(windowCos2) * W1 - W0);
        W0 = W1;
        W1 = w;
        const float sn = float(double(sineCos2) * S1 - S0);
        S0 = S1;
        S1 = sn;
        Den = float(double(Den) + float(kPi));
    }
};

template <typename TSample, int Channels>
int ResampleSinc(TResampleState& s, float* dest, int count) {
    if (!Playable(s, count)) return 0;
    const TLoop loop(s);
    const auto* y = static_cast<const TSample*>(s.SampleData);
    const int taps = SincTaps;
    const double windowStep = SincWindowStep;
    const float windowCos2 = SincWindowCos2;
    // Played faster than its own rate, the cut-off falls below the input's Nyquist frequency;
    // the magnitude counts, so a sound played backwards is filtered alike.
    const double speed = std::fabs(double(s.Step) + double(s.StepFrac) * kFracUnit);
    const double ratio = speed > 1.0 ? 1.0 / speed : 1.0;
    const float wc = float(kPi * ratio);
    const float sineCos2 = float(2.0 * std::cos(double(wc)));
    TCursor at(s);
    if (!at.Settle(loop, true)) {
        at.Store(s, loop);
        return 0;
    }
    int n = 0;
    while (n < count) {
        // The fraction stays in double: as a single a fraction near 1 would round to 1 and put
        // the first tap ahead at distance 0.
        const double f = at.Frac != 0 ? double(at.Frac) * kFracUnit : kFracUnit;
        const bool afterLoop = at.AfterFirstLoop(s);
        TSincSide behind(f, windowStep, wc);      // d = k + f
        TSincSide ahead(1.0 - f, windowStep, wc);  // d = k + 1 - f
        float sum[Channels] = {};
        for (int k = 0; k < taps && (behind.Open || ahead.Open); ++k) {
            if (behind.Open) {
                int64_t i = at.Pos - k;
                if (!afterLoop) {
                    if (i < 0) behind.Open = false;
                } else {
                    i = loop.On(i);
                }
                if (behind.Open) {
                    const double w = behind.Weight();
                    for (int ch = 0; ch < Channels; ++ch)
                        sum[ch] = float(sum[ch] + Sample<TSample, Channels>(y, i, ch) * w);
                    behind.Next(windowCos2, sineCos2);
                }
            }
            if (ahead.Open) {
                int64_t i = at.Pos + 1 + k;
                if (i > loop.Last) {
                    if (loop.Looped())
                        i = loop.Back(i, loop.Length);
                    else
                        ahead.Open = false;
                }
                if (ahead.Open) {
                    const double w = ahead.Weight();
                    for (int ch = 0; ch < Channels; ++ch)
                        sum[ch] = float(sum[ch] + Sample<TSample, Channels>(y, i, ch) * w);
                    ahead.Next(windowCos2, sineCos2);
                }
            }
        }
        for (int ch = 0; ch < Channels; ++ch) dest[n * Channels + ch] = float(sum[ch] * kOutScale);
        ++n;
        at.Advance(s);
        if (!at.Settle(loop, true)) break;
    }
    at.Store(s, loop);
    return n;
}

}  // namespace

int ResampleLinearStereo16(TResampleState& State, float* Dest, int Count) {
    return ResampleLinear<2>(State, Dest, Count);
}
int ResampleLinearMono16(TResampleState& State, float* Dest, int Count) {
    return ResampleLinear<1>(State, Dest, Count);
}
int ResampleHermiteStereo16(TResampleState& State, float* Dest, int Count) {
    return ResampleHermite<int16_t, 2>(State, Dest, Count);
}
int ResampleHermiteMono16(TResampleState& State, float* Dest, int Count) {
    return ResampleHermite<int16_t, 1>(State, Dest, Count);
}
int ResampleHermiteStereoFloat(TResampleState& State, float* Dest, int Count) {
    return ResampleHermite<float, 2>(State, Dest, Count);
}
int ResampleHermiteMonoFloat(TResampleState& State, float* Dest, int Count) {
    return ResampleHermite<float, 1>(State, Dest, Count);
}
int ResampleSincStereo16(TResampleState& State, float* Dest, int Count) {
    return ResampleSinc<int16_t, 2>(State, Dest, Count);
}

void SetInterpolationMode(int Mode) {
    InterpolationMode = IntClamp(Mode, 1, 7);
    switch (InterpolationMode) {
        case 1:
            ResampleRoutines = {ResampleLinearStereo16, ResampleLinearMono16,
                                ResampleHermiteStereoFloat, ResampleHermiteMonoFloat};
            break;
        case 2:
            ResampleRoutines = {ResampleHermiteStereo16, ResampleHermiteMono16,
                                ResampleHermiteStereoFloat, ResampleHermiteMonoFloat};
            break;
        case 3:
            break;
        default:
            ResampleRoutines = {ResampleSincStereo16, ResampleHermiteMono16,
                                ResampleHermiteStereoFloat, ResampleHermiteMonoFloat};
            SincTaps = SincTapTable[InterpolationMode - 4];
            SincWindowStep = kPi / (2.0 * SincTaps);
            SincWindowCos2 = float(2.0 * std::cos(SincWindowStep));
            break;
    }
}

}  // namespace pixtone
