// Resamplers: slot selection, fixed-point stepping, the interpolators against references computed
// over padded copies of the sound, loops, and reads that stay inside the sound whatever the state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "toolbox/Resample.h"

namespace pixtone {
namespace {

// Drives the resampling routines over small sounds built in memory and checks the samples they
// return, the state they leave and the table that SetInterpolationMode fills. CompareWithReference
// plays a random sound in short calls through one TResampleState while a TTrack follows the
// position independently. Each output frame is held against a double-precision interpolator
// reading a padded copy of the sound, in which silence and loop repeats are already laid out.
// Mode, table and sinc values are globals, so a sinc case sets its mode before calling the
// routine, and the fixture returns to mode 2 afterwards.
constexpr double kPi = 3.14159265358979323846;
constexpr double kUnit = 4294967296.0;  // 2^32

// The values the selection holds before any load step (constant-initialised, so ready before
// this file's dynamic initialisation runs).
const TResampleRoutines kSlotsAtStart = ResampleRoutines;
const int kModeAtStart = InterpolationMode;
const int kTapsAtStart = SincTaps;
const double kWindowStepAtStart = SincWindowStep;
const float kWindowCos2AtStart = SincWindowCos2;

bool SameSlots(const TResampleRoutines& a, const TResampleRoutines& b) {
    return a.ResampleStereo16 == b.ResampleStereo16 && a.ResampleMono16 == b.ResampleMono16 &&
           a.ResampleStereoFloat == b.ResampleStereoFloat && a.ResampleMonoFloat == b.ResampleMonoFloat;
}

const TResampleRoutines kLinearSlots = {ResampleLinearStereo16, ResampleLinearMono16,
                                        ResampleHermiteStereoFloat, ResampleHermiteMonoFloat};
const TResampleRoutines kHermiteSlots = {ResampleHermiteStereo16, ResampleHermiteMono16,
                                         ResampleHermiteStereoFloat, ResampleHermiteMonoFloat};
// A sinc mode changes just the 16-bit stereo slot; the other three are the same as in the Hermite
// table.
const TResampleRoutines kSincSlots = {ResampleSincStereo16, ResampleHermiteMono16,
                                      ResampleHermiteStereoFloat, ResampleHermiteMonoFloat};

// Every test leaves the load-time selection behind.
class Resample : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the test early, so a sinc mode cannot leak into the next
    // one.
    void TearDown() override { SetInterpolationMode(2); }
};

// A 32.32 step (or position) from a real number.
struct TFixed {
    int32_t Int;
    uint32_t Frac;
};
TFixed Fixed(double v) {
    // floor keeps the fraction counting upwards for negative values too: -0.5 becomes -2147483648,
    // which splits into Int -1 and Frac 0x80000000, that is -1 + 0.5.
    const int64_t fixed = int64_t(std::floor(v * kUnit));
    return {int32_t(fixed >> 32), uint32_t(uint64_t(fixed))};
}

// A stored sound in one of the four frame layouts.
struct TSound {
    bool Float = false;
    int Channels = 1;
    std::vector<int16_t> I16;
    std::vector<float> F32;
    int Frames() const { return int((Float ? F32.size() : I16.size()) / Channels); }
    // Points into the vector, so the sound must outlive a state made from it and must not grow
    // meanwhile.
    const void* Data() const { return Float ? static_cast<const void*>(F32.data()) : I16.data(); }
    double At(int64_t frame, int ch) const {
        const size_t i = size_t(frame) * Channels + ch;
        return Float ? double(F32[i]) : double(I16[i]);
    }
};

TSound RandomSound(bool isFloat, int channels, int frames, uint32_t seed) {
    std::mt19937 rng(seed);
    TSound s;
    s.Float = isFloat;
    s.Channels = channels;
    std::uniform_int_distribution<int> v16(-32768, 32767);
    for (int i = 0; i < frames * channels; ++i) {
        // Float sounds use the 16-bit scale as well, and the added 0.25 would be lost if a routine
        // converted to integers.
        if (isFloat)
            s.F32.push_back(float(v16(rng)) + 0.25f);
        else
            s.I16.push_back(int16_t(v16(rng)));
    }
    // Full scale at both extremes somewhere inside.
    if (!isFloat && frames > 4) {
        // Frames 1 and 2 of the first channel hold the lowest and the highest value side by side,
        // the largest step a 16-bit sound can contain.
        s.I16[size_t(channels)] = -32768;
        s.I16[size_t(2 * channels)] = 32767;
    }
    return s;
}

TSound ConstantSound(bool isFloat, int channels, int frames, double value) {
    TSound s;
    s.Float = isFloat;
    s.Channels = channels;
    for (int i = 0; i < frames * channels; ++i) {
        if (isFloat)
            s.F32.push_back(float(value));
        else
            s.I16.push_back(int16_t(value));
    }
    return s;
}

TResampleState StateFor(const TSound& s) {
    TResampleState st{};
    st.SampleData = s.Data();
    // LastFrame is an index, one less than the count. The remaining fields are zero: position 0,
    // step 0 and no loop.
    st.LastFrame = s.Frames() - 1;
    return st;
}

// A loop from LoopStart to the last frame, played round by its own length.
void SetLoop(TResampleState& st, int loopStart) {
    st.LoopStart = loopStart;
    st.LoopEnd = st.LastFrame;
    // LoopEnd is part of the loop, hence the + 1: with 10 frames and a start of 4 the loop is 4 to
    // 9, six frames long.
    st.LoopLength = st.LastFrame - loopStart + 1;
}

struct TLayout {
    const char* Name;
    TResampleRoutine Routine;
    bool Float;
    int Channels;
};
const TLayout kHermiteLayouts[] = {
    {"HermiteStereo16", ResampleHermiteStereo16, false, 2},
    {"HermiteMono16", ResampleHermiteMono16, false, 1},
    {"HermiteStereoFloat", ResampleHermiteStereoFloat, true, 2},
    {"HermiteMonoFloat", ResampleHermiteMonoFloat, true, 1},
};

// The sound as an interpolator must see it, as a padded copy: index j holds frame j - Pad. Before
// the first loop frames below 0 are silent; beyond the last frame a looped sound goes on with its
// loop; after the first loop the loop repeats on both sides.
struct TPadded {
    int Pad;
    std::vector<double> V;
    // No range check: with Pad 8, frame -2 is index 6 and frame -9 would be out of bounds, so the
    // padding must cover the interpolator's reach.
    double At(int64_t frame) const { return V[size_t(frame + Pad)]; }
};

TPadded PaddedCopy(const TSound& s, int ch, int pad, bool looped, int loopStart, bool afterLoop) {
    TPadded p{pad, {}};
    // Without a loop the caller passes loopStart 0, which keeps span positive and the remainder
    // below defined.
    const int last = s.Frames() - 1, span = last - loopStart + 1;
    for (int64_t frame = -pad; frame <= last + pad; ++frame) {
        // The remainder of a negative number is zero or negative in C++, so span is added and the
        // remainder taken again. For a loop of 4 to 9, frame 3 gives -1 + 6 = 5 and thus frame 9;
        // frame 10 gives frame 4.
        const auto inLoop = [&](int64_t f) {
            return s.At(loopStart + (((f - loopStart) % span) + span) % span, ch);
        };
        // afterLoop makes frames before the loop's start come from its end, because that is what
        // was heard before the wrap. In a loop of 4 to 9, frame 3 is the sound's own frame 3 on
        // the first pass and frame 9 later.
        double v;
        if (frame < 0 || (afterLoop && frame < loopStart))
            v = afterLoop ? inLoop(frame) : 0.0;
        else if (frame > last)
            v = looped ? inLoop(frame) : 0.0;
        else
            v = s.At(frame, ch);
        p.V.push_back(v);
    }
    return p;
}

// The position as the test follows it: 32.32, wrapped by the loop's length past the last frame.
struct TTrack {
    int64_t Pos;
    uint32_t Frac;
    // More than zero means the track has wrapped, which switches the comparison to the copy with
    // the loop on both sides.
    int64_t Loops = 0;
    void Advance(TFixed step, int last, int loopLength) {
        // Summed in 64 bits so the carry survives: 0xC0000000 + 0x80000000 leaves 0x40000000 and
        // adds 1 to Pos.
        const uint64_t f = uint64_t(Frac) + step.Frac;
        Frac = uint32_t(f);
        Pos += step.Int + int64_t(f >> 32);
        // Wraps at the upper end only; a step back past the loop's start is not folded, and a
        // loopLength of 0 turns wrapping off.
        while (loopLength > 0 && Pos > last) {
            Pos -= loopLength;
            ++Loops;
        }
    }
};

double HermiteReference(const TPadded& p, int64_t pos, uint32_t frac) {
    // Measured from the midpoint between y0 and y1, z runs from -0.5 to just under 0.5, which lets
    // the even coefficients use sums of opposite points and the odd ones differences.
    const double z = frac / kUnit - 0.5;
    const double ym2 = p.At(pos - 2), ym1 = p.At(pos - 1), y0 = p.At(pos), y1 = p.At(pos + 1),
                 y2 = p.At(pos + 2), y3 = p.At(pos + 3);
    const double e1 = y3 + ym2, o1 = ym2 - y3, e2 = y2 + ym1, o2 = ym1 - y2, e3 = y1 + y0, o3 = y0 - y1;
    const double c5 = -1 / 24.0 * o1 + 5 / 24.0 * o2 - 5 / 12.0 * o3;
    const double c4 = 1 / 48.0 * e1 - 1 / 16.0 * e2 + 1 / 24.0 * e3;
    const double c3 = 5 / 48.0 * o1 - 11 / 16.0 * o2 + 37 / 24.0 * o3;
    const double c2 = -5 / 96.0 * e1 + 13 / 32.0 * e2 - 17 / 48.0 * e3;
    const double c1 = -3 / 128.0 * o1 + 61 / 384.0 * o2 - 87 / 64.0 * o3;
    // For a constant sound of value v the sums are each 2v: c0 is 2v x (3 - 25 + 150) / 256 = v,
    // and the other coefficients cancel to zero.
    const double c0 = 3 / 256.0 * e1 - 25 / 256.0 * e2 + 75 / 128.0 * e3;
    return (((((c5 * z + c4) * z + c3) * z + c2) * z + c1) * z + c0) / 32768.0;
}

// The windowed sinc evaluated directly: Hann window reaching 0 at N taps, sinc cut off at wc.
double SincReference(const TPadded& p, int64_t pos, uint32_t frac, int taps, double wc) {
    // A fraction of 0 would make the first distance 0 and the weight 0 / 0, so the smallest
    // fraction, 2^-32, stands in for it.
    const double f = frac != 0 ? frac / kUnit : 1.0 / kUnit;
    const auto weight = [&](double d) {
        // The squared cosine falls from 1 at distance 0 to 0 at distance taps, where the angle
        // reaches pi / 2.
        const double w = std::cos(kPi * d / (2.0 * taps));
        return w * w * std::sin(wc * d) / (kPi * d);
    };
    double sum = 0;
    // Each pass takes one frame on either side of the position. With f = 0.25 the first pair lies
    // at distances 0.25 and 0.75; 32 taps read 64 frames in total.
    for (int k = 0; k < taps; ++k) {
        sum += p.At(pos - k) * weight(k + f);
        sum += p.At(pos + 1 + k) * weight(k + 1 - f);
    }
    return sum / 32768.0;
}

// ---------------------------------------------------------------------------------------------
// Selection

TEST_F(Resample, SelectionIsConstantInitialisedToTheLoadTimeMode) {
    EXPECT_EQ(kModeAtStart, 2);
    EXPECT_TRUE(SameSlots(kSlotsAtStart, kHermiteSlots));
    // The sinc's values are those of mode 4 before any sinc mode is chosen.
    SetInterpolationMode(4);
    EXPECT_EQ(kTapsAtStart, SincTaps);
    EXPECT_DOUBLE_EQ(kWindowStepAtStart, SincWindowStep);
    EXPECT_EQ(kWindowCos2AtStart, SincWindowCos2);
}

TEST_F(Resample, SetInterpolationModeClampsAndFillsTheSlots) {
    // Modes below 1 act as 1 and modes above 7 as 7; from 4 to 7, each mode doubles the taps of
    // the one before. Mode 3 has its own test because its slots depend on the mode set earlier.
    struct {
        int Mode, Stored;
        const TResampleRoutines* Slots;
        int Taps;  // 0: not a sinc mode
    } const cases[] = {
        {-5, 1, &kLinearSlots, 0}, {0, 1, &kLinearSlots, 0},   {1, 1, &kLinearSlots, 0},
        {2, 2, &kHermiteSlots, 0}, {4, 4, &kSincSlots, 32},    {5, 5, &kSincSlots, 64},
        {6, 6, &kSincSlots, 128},  {7, 7, &kSincSlots, 256},   {9, 7, &kSincSlots, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.Mode));
        SetInterpolationMode(c.Mode);
        EXPECT_EQ(InterpolationMode, c.Stored);
        EXPECT_TRUE(SameSlots(ResampleRoutines, *c.Slots));
        if (c.Taps != 0) {
            EXPECT_EQ(SincTaps, c.Taps);
            EXPECT_DOUBLE_EQ(SincWindowStep, kPi / (2.0 * c.Taps));
            // Twice the cosine of the step a is the factor in cos((n + 1)a) = 2 cos(a) cos(na) -
            // cos((n - 1)a), which yields the next cosine from the last two.
            EXPECT_EQ(SincWindowCos2, float(2.0 * std::cos(kPi / (2.0 * c.Taps))));
        }
    }
}

TEST_F(Resample, ModeThreeKeepsEverySlot) {
    SetInterpolationMode(1);
    SetInterpolationMode(3);
    EXPECT_EQ(InterpolationMode, 3);
    EXPECT_TRUE(SameSlots(ResampleRoutines, kLinearSlots));
    SetInterpolationMode(6);
    SetInterpolationMode(3);
    EXPECT_TRUE(SameSlots(ResampleRoutines, kSincSlots));
    EXPECT_EQ(SincTaps, 128);
}

TEST(ResamplePosition, AdvancePositionIsA32Dot32Addition) {
    // First row: 5.75 + 1.5 = 7.25, the two fractions overflowing into the integer part. A
    // negative step keeps a positive fraction, so -0.5 is written as -1 and 0x80000000.
    struct {
        int32_t Pos;
        uint32_t Frac;
        int32_t Step;
        uint32_t StepFrac;
        int32_t WantPos;
        uint32_t WantFrac;
    } const cases[] = {
        {5, 0xC0000000u, 1, 0x80000000u, 7, 0x40000000u},       // carry into the integer part
        {5, 0x00000000u, -1, 0x80000000u, 4, 0x80000000u},      // a step of -0.5
        {0, 0xFFFFFFFFu, 0, 0x00000001u, 1, 0x00000000u},
        {2147483647, 0, 1, 0, std::numeric_limits<int32_t>::min(), 0},  // wraps, no overflow trap
    };
    for (const auto& c : cases) {
        TResampleState st{};
        st.Pos = c.Pos;
        st.PosFrac = c.Frac;
        st.Step = c.Step;
        st.StepFrac = c.StepFrac;
        AdvancePosition(st);
        EXPECT_EQ(st.Pos, c.WantPos);
        EXPECT_EQ(st.PosFrac, c.WantFrac);
    }
}

// ---------------------------------------------------------------------------------------------
// Constant input

struct TRoutineCase {
    const char* Name;
    TResampleRoutine Routine;
    bool Float;
    int Channels;
    int Mode;  // the sinc's taps come from the mode
};
// The order matters: LoopsAreCountedPerWrap picks entries 2 to 6 by index.
const TRoutineCase kEveryRoutine[] = {
    {"LinearStereo16", ResampleLinearStereo16, false, 2, 2},
    {"LinearMono16", ResampleLinearMono16, false, 1, 2},
    {"HermiteStereo16", ResampleHermiteStereo16, false, 2, 2},
    {"HermiteMono16", ResampleHermiteMono16, false, 1, 2},
    {"HermiteStereoFloat", ResampleHermiteStereoFloat, true, 2, 2},
    {"HermiteMonoFloat", ResampleHermiteMonoFloat, true, 1, 2},
    {"Sinc32", ResampleSincStereo16, false, 2, 4},
    {"Sinc64", ResampleSincStereo16, false, 2, 5},
    {"Sinc128", ResampleSincStereo16, false, 2, 6},
    {"Sinc256", ResampleSincStereo16, false, 2, 7},
};

// The sinc's Hann window and single-precision recurrences leave a small gain error (a few 1e-5).
constexpr double kSincConstantTolerance = 1e-4;

TEST_F(Resample, ConstantInputGivesTheConstantForEveryRoutineFractionAndStep) {
    const uint32_t fractions[] = {0u, 1u, 0x40000000u, 0x80000000u, 0xC0000000u, 0xFFFFFFFFu};
    const double steps[] = {0.0, 1.0, 2.0};  // whole steps keep the fraction
    for (const auto& r : kEveryRoutine) {
        SetInterpolationMode(r.Mode);
        // Long enough to keep the ends out of reach: from frame 300 to 330, 256 taps read frames
        // 45 to 586, so no silence enters the sum.
        const TSound s = ConstantSound(r.Float, r.Channels, 1200, 16384);
        const double tolerance = r.Mode >= 4 ? kSincConstantTolerance : 1e-6;
        for (uint32_t frac : fractions) {
            for (double step : steps) {
                SCOPED_TRACE(std::string(r.Name) + " frac " + std::to_string(frac) + " step " +
                             std::to_string(step));
                TResampleState st = StateFor(s);
                st.Pos = 300;
                st.PosFrac = frac;
                const TFixed f = Fixed(step);
                st.Step = f.Int;
                st.StepFrac = f.Frac;
                std::vector<float> out(16 * size_t(r.Channels));
                ASSERT_EQ(r.Routine(st, out.data(), 16), 16);
                for (float v : out) ASSERT_NEAR(v, 0.5, tolerance);
            }
        }
    }
}

TEST_F(Resample, ConstantLoopedInputStaysConstantAcrossTheLoop) {
    for (const auto& r : kEveryRoutine) {
        SCOPED_TRACE(r.Name);
        SetInterpolationMode(r.Mode);
        const int frames = 700;
        const TSound s = ConstantSound(r.Float, r.Channels, frames, -16384);
        TResampleState st = StateFor(s);
        // The loop spans frames 400 to 699, 300 long. Starting at 650, 600 steps of 1.37 cover
        // about 822 frames, which makes three wraps.
        SetLoop(st, 400);
        st.Pos = 650;
        const TFixed step = Fixed(1.37);
        st.Step = step.Int;
        st.StepFrac = step.Frac;
        std::vector<float> out(600 * size_t(r.Channels));
        ASSERT_EQ(r.Routine(st, out.data(), 600), 600);
        const double tolerance = r.Mode >= 4 ? kSincConstantTolerance : 1e-6;
        for (float v : out) ASSERT_NEAR(v, -0.5, tolerance);
        EXPECT_GE(st.Pos, 400);
        EXPECT_LE(st.Pos, frames - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Interpolators against references over padded copies

struct TPlay {
    const char* Name;
    int Frames;
    int LoopStart;  // -1: no loop
    double Start;
    double Step;
    // Frames asked for; a sound without a loop may end sooner. 24 frames at step 0.61 give 40 of
    // the 60.
    int Count;
};

// Runs the routine in short calls (the state carries over) and compares every frame written with
// the reference at the position the test follows itself.
template <typename TReference>
void CompareWithReference(const TLayout& layout, const TPlay& play, int pad, double tolerance,
                          TReference reference) {
    SCOPED_TRACE(std::string(layout.Name) + " " + play.Name);
    const TSound s = RandomSound(layout.Float, layout.Channels, play.Frames, uint32_t(play.Frames * 7 + 1));
    const bool looped = play.LoopStart >= 0;
    const int loopStart = looped ? play.LoopStart : 0;
    std::vector<TPadded> before, after;
    for (int ch = 0; ch < layout.Channels; ++ch) {
        before.push_back(PaddedCopy(s, ch, pad, looped, loopStart, false));
        after.push_back(PaddedCopy(s, ch, pad, looped, loopStart, true));
    }
    TResampleState st = StateFor(s);
    if (looped) SetLoop(st, play.LoopStart);
    const TFixed start = Fixed(play.Start), step = Fixed(play.Step);
    st.Pos = start.Int;
    st.PosFrac = start.Frac;
    st.Step = step.Int;
    st.StepFrac = step.Frac;
    TTrack track{start.Int, start.Frac};
    const int last = play.Frames - 1;
    int written = 0;
    bool ended = false;
    while (written < play.Count && !ended) {
        // Pieces of up to 7 frames make the routine stop and resume in the middle of the sound and
        // the loop, so a position or fraction not stored in the state would show.
        const int chunk = std::min(7, play.Count - written);
        std::vector<float> out(size_t(chunk) * layout.Channels);
        const int n = layout.Routine(st, out.data(), chunk);
        ASSERT_LE(n, chunk);
        for (int i = 0; i < n; ++i) {
            // Chosen anew for each frame, because a wrap can fall inside a chunk.
            const auto& copy = track.Loops > 0 ? after : before;
            for (int ch = 0; ch < layout.Channels; ++ch)
                ASSERT_NEAR(out[size_t(i) * layout.Channels + ch],
                            reference(copy[size_t(ch)], track.Pos, track.Frac), tolerance)
                    << "frame " << written + i << " at " << track.Pos << "+" << track.Frac;
            track.Advance(step, last, looped ? st.LoopLength : 0);
        }
        written += n;
        // A short return signals the end, accepted just for a sound without a loop whose next
        // position lies outside it.
        if (n < chunk) {
            ended = true;
            EXPECT_FALSE(looped);
            EXPECT_TRUE(track.Pos > last || track.Pos < 0) << track.Pos;
        }
    }
    if (looped) {
        EXPECT_EQ(written, play.Count);
    }
    EXPECT_EQ(st.LoopCount, track.Loops);
}

// Once the loop has turned, the six points alternate between frames 10 and 11 in the loop of two
// frames, and in the loop of one they all read frame 11.
const TPlay kHermitePlays[] = {
    // Both ends of a sound without a loop, slower and faster than its rate.
    {"no loop, slow", 24, -1, 0.0, 0.61, 60},
    {"no loop, fast", 24, -1, 0.3, 1.93, 20},
    {"no loop, from the very end", 24, -1, 21.999, 0.25, 20},
    // Across the loop's edges, several turns.
    {"loop", 30, 11, 0.0, 0.77, 120},
    {"loop from frame 0", 20, 0, 0.5, 1.31, 80},
    // A loop shorter than the six points.
    {"loop of two frames", 12, 10, 7.2, 0.4, 50},
    {"loop of one frame", 12, 11, 8.0, 0.3, 30},
};

TEST_F(Resample, HermiteMatchesTheReferenceNearBothEndsAndAcrossLoops) {
    for (const auto& layout : kHermiteLayouts)
        for (const auto& play : kHermitePlays)
            CompareWithReference(layout, play, 8, 5e-7, HermiteReference);
}

TEST_F(Resample, HermitePassesThroughTheSamplesAndReproducesARamp) {
    for (const auto& layout : kHermiteLayouts) {
        SCOPED_TRACE(layout.Name);
        // A ramp across the middle: any fraction lands on the line.
        TSound s;
        s.Float = layout.Float;
        s.Channels = layout.Channels;
        for (int i = 0; i < 20 * layout.Channels; ++i) {
            const int v = (i / layout.Channels) * 1000 - 9000;
            if (layout.Float)
                s.F32.push_back(float(v));
            else
                s.I16.push_back(int16_t(v));
        }
        TResampleState st = StateFor(s);
        st.Pos = 6;
        st.PosFrac = 0;
        st.StepFrac = 0x28F5C28Fu;  // 0.16
        std::vector<float> out(40 * size_t(layout.Channels));
        ASSERT_EQ(layout.Routine(st, out.data(), 40), 40);
        for (int i = 0; i < 40; ++i) {
            // Uses the stored fraction rather than 0.16, which has no exact 32-bit form. The last
            // position is about 12.24, so the six points stay within frames 4 to 15 of 20.
            const double pos = 6 + i * (0x28F5C28Fu / kUnit);
            EXPECT_NEAR(out[size_t(i) * layout.Channels], (pos * 1000 - 9000) / 32768.0, 1e-6);
        }
        // At fraction 0 the value is the sample itself.
        const TSound r = RandomSound(layout.Float, layout.Channels, 20, 11);
        st = StateFor(r);
        st.Pos = 3;
        st.Step = 1;
        ASSERT_EQ(layout.Routine(st, out.data(), 12), 12);
        for (int i = 0; i < 12; ++i)
            for (int ch = 0; ch < layout.Channels; ++ch)
                EXPECT_NEAR(out[size_t(i) * layout.Channels + ch], r.At(3 + i, ch) / 32768.0, 1e-6);
    }
}

const TPlay kSincPlays[] = {
    {"no loop, at its own rate", 100, -1, 0.0, 1.0, 120},
    {"no loop, slow", 100, -1, 0.2, 0.5, 240},        // cut-off stays pi
    {"no loop, twice as fast", 100, -1, 0.7, 2.0, 60},  // cut-off pi / 2
    {"no loop, odd speed", 100, -1, 95.5, 0.37, 30},
    {"loop", 90, 30, 0.0, 1.13, 300},
    {"loop shorter than the kernel", 60, 55, 40.25, 0.9, 150},
};

TEST_F(Resample, SincMatchesTheReferenceNearBothEndsAndAcrossLoops) {
    const TLayout layout = {"SincStereo16", ResampleSincStereo16, false, 2};
    for (int mode : {4, 5, 7}) {
        SetInterpolationMode(mode);
        const int taps = SincTaps;
        for (const auto& play : kSincPlays) {
            // Playing faster than the original rate lowers the cut-off to pi / Step, so
            // frequencies the output cannot hold are filtered out; slower playing leaves it at pi.
            const double wc = kPi * (play.Step > 1 ? 1 / play.Step : 1.0);
            // The kernel reads from pos - (taps - 1) to pos + taps, so taps + 4 frames of padding
            // cover it at both ends.
            CompareWithReference(layout, play, taps + 4, 1e-5,
                                 [&](const TPadded& p, int64_t pos, uint32_t frac) {
                                     return SincReference(p, pos, frac, taps, wc);
                                 });
        }
    }
}

TEST_F(Resample, SincPlaysBackwardsWithTheCutOffOfItsSpeed) {
    SetInterpolationMode(4);
    const TLayout layout = {"SincStereo16", ResampleSincStereo16, false, 2};
    // Positions run 90.5, 88.5 and so on down to 0.5, 46 frames, and the next one, -1.5, ends the
    // play before the 60 asked for.
    const TPlay play = {"backwards, twice as fast", 100, -1, 90.5, -2.0, 60};
    CompareWithReference(layout, play, 40, 1e-5, [](const TPadded& p, int64_t pos, uint32_t frac) {
        return SincReference(p, pos, frac, 32, kPi / 2);
    });
}

TEST_F(Resample, SincFractionNextToOneGivesNoNaN) {
    SetInterpolationMode(4);
    const TSound s = RandomSound(false, 2, 80, 5);
    TResampleState st = StateFor(s);
    st.Pos = 40;
    // Rounded to single precision this fraction becomes 1, which would put the next frame at
    // distance 0 and divide zero by zero.
    st.PosFrac = 0xFFFFFFFFu;
    float out[2];
    ASSERT_EQ(ResampleSincStereo16(st, out, 1), 1);
    // A hair before frame 41, so practically its value.
    EXPECT_NEAR(out[0], s.At(41, 0) / 32768.0, 1e-3);
    EXPECT_NEAR(out[1], s.At(41, 1) / 32768.0, 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Linear

TEST_F(Resample, LinearHoldsTheLastFrameAndStopsAfterIt) {
    const TSound s = [] {
        TSound t;
        t.Channels = 2;
        t.I16 = {100, -100, 200, -300, -32768, 32767};
        return t;
    }();
    TResampleState st = StateFor(s);
    st.PosFrac = 0x80000000u;
    st.Step = 1;
    float out[10] = {};
    ASSERT_EQ(ResampleLinearStereo16(st, out, 5), 3);
    // The first frame is (100 + 200) / 2 = 150. The third position, 2.5, has no following frame,
    // so the last one is held instead of fading towards silence.
    const float want[6] = {150 / 32768.0f, -200 / 32768.0f, -16284 / 32768.0f, 16233.5f / 32768.0f,
                           -1.0f, 32767 / 32768.0f};  // the last frame against itself
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
    EXPECT_EQ(out[6], 0.0f);
    EXPECT_EQ(st.Pos, 3);
    EXPECT_EQ(st.PosFrac, 0x80000000u);
    // Past the end: nothing more.
    EXPECT_EQ(ResampleLinearStereo16(st, out, 5), 0);
    EXPECT_EQ(st.Pos, 3);
}

TEST_F(Resample, LinearInterpolatesFullScaleWithoutOverflow) {
    TSound s;
    // The two outputs interpolate the full range upwards and downwards: the difference is 65535,
    // and 65535 x 65535 exceeds the largest signed 32-bit value.
    s.I16 = {-32768, 32767, 32767, -32768};
    TResampleState st = StateFor(s);
    st.PosFrac = 0xFFFF0000u;  // f = 65535: the product wraps 32 bits, the sum does not
    st.Step = 2;
    float out[2];
    ASSERT_EQ(ResampleLinearMono16(st, out, 2), 2);
    EXPECT_EQ(out[0], float((-32768.0 + 65535.0 * 65535.0 / 65536.0) / 32768.0));
    EXPECT_EQ(out[1], float((32767.0 - 65535.0 * 65535.0 / 65536.0) / 32768.0));
}

TEST_F(Resample, LinearLoopsWithoutCounting) {
    TSound s;
    for (int i = 0; i < 8; ++i) s.I16.push_back(int16_t(i * 1000));
    TResampleState st = StateFor(s);
    SetLoop(st, 4);
    st.Pos = 6;
    st.PosFrac = 0x80000000u;
    st.Step = 1;
    float out[4];
    ASSERT_EQ(ResampleLinearMono16(st, out, 4), 4);
    // Position 7.5 lies between the last frame and the loop's start: (7000 + 4000) / 2 = 5500.
    // Then 8.5 - 4 = 4.5 gives 4500.
    const float want[4] = {6500 / 32768.0f, 5500 / 32768.0f, 4500 / 32768.0f, 5500 / 32768.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
    // The linear routine wraps the position but leaves LoopCount alone, which is why it is absent
    // from the counting test.
    EXPECT_EQ(st.LoopCount, 0);
    EXPECT_EQ(st.Pos, 6);  // wrapped before the third frame
}

// ---------------------------------------------------------------------------------------------
// Loops, ends and states the owner got wrong

TEST_F(Resample, LoopsAreCountedPerWrap) {
    SetInterpolationMode(4);
    const TRoutineCase* counting[] = {&kEveryRoutine[2], &kEveryRoutine[3], &kEveryRoutine[4],
                                      &kEveryRoutine[5], &kEveryRoutine[6]};
    for (const TRoutineCase* r : counting) {
        SCOPED_TRACE(r->Name);
        const TSound s = RandomSound(r->Float, r->Channels, 10, 3);
        TResampleState st = StateFor(s);
        SetLoop(st, 4);
        st.Step = 1;
        std::vector<float> out(20 * size_t(r->Channels));
        // Frames 0..9, 4..9, 4..7: two wraps, and the position already moved on to 8.
        ASSERT_EQ(r->Routine(st, out.data(), 20), 20);
        EXPECT_EQ(st.LoopCount, 2);
        EXPECT_EQ(st.Pos, 8);
        // A step far longer than the loop wraps many times at once, without a loop per turn.
        st.Step = 1000;
        st.Pos = 4;
        st.LoopCount = 0;
        ASSERT_EQ(r->Routine(st, out.data(), 3), 3);
        // Three steps of 1000 from frame 4 in a loop of 6: 3000 is divisible by 6, so the position
        // returns to 4 after 500 wraps.
        EXPECT_EQ(st.Pos, 4 + 3000 % 6);
        EXPECT_EQ(st.LoopCount, 3000 / 6);
    }
}

TEST_F(Resample, EverySoundWithoutALoopEndsAtItsLastFrame) {
    SetInterpolationMode(4);
    for (const auto& r : kEveryRoutine) {
        if (r.Mode > 4) continue;
        SCOPED_TRACE(r.Name);
        const TSound s = RandomSound(r.Float, r.Channels, 10, 9);
        TResampleState st = StateFor(s);
        st.Pos = 7;
        st.Step = 1;
        std::vector<float> out(8 * size_t(r.Channels));
        EXPECT_EQ(r.Routine(st, out.data(), 8), 3);   // frames 7, 8 and 9
        EXPECT_EQ(r.Routine(st, out.data(), 8), 0);   // and nothing once past them
        EXPECT_EQ(r.Routine(st, out.data(), 0), 0);
        EXPECT_EQ(r.Routine(st, out.data(), -3), 0);
    }
}

TEST_F(Resample, BackwardsPlayEndsBeforeFrameZero) {
    SetInterpolationMode(4);
    for (const auto& r : kEveryRoutine) {
        if (r.Mode > 4) continue;
        SCOPED_TRACE(r.Name);
        const TSound s = RandomSound(r.Float, r.Channels, 10, 4);
        TResampleState st = StateFor(s);
        // The loop, frames 5 to 9, lies above the start; moving down from frame 3 must not be
        // wrapped into it.
        SetLoop(st, 5);
        st.Pos = 3;
        st.Step = -1;
        std::vector<float> out(10 * size_t(r.Channels));
        EXPECT_EQ(r.Routine(st, out.data(), 10), 4);  // frames 3, 2, 1, 0
    }
}

// Random states, including loop fields that contradict each other or the sound, negative and huge
// steps and positions outside the sound: the routines return in bounded time, write no more than
// they report and read nothing outside the sound (the sanitizer build checks every read).
TEST_F(Resample, ArbitraryStatesStayInsideTheSound) {
    std::mt19937 rng(20240601);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t extremes[] = {std::numeric_limits<int32_t>::min(), -1000000, -1, 0, 1, 1000000,
                                std::numeric_limits<int32_t>::max()};
    const auto field = [&](int lo, int hi) {
        // About one field in six takes a value from extremes, such as the smallest int, where
        // additions and negations overflow most easily.
        return pick(0, 5) == 0 ? extremes[pick(0, 6)] : pick(lo, hi);
    };
    for (int mode : {2, 4, 7}) {
        SetInterpolationMode(mode);
        for (const auto& r : kEveryRoutine) {
            // The sinc cases run under their own mode, because the taps are global; the others run
            // under each of the three modes.
            if (r.Mode >= 4 && r.Mode != mode) continue;
            SCOPED_TRACE(r.Name);
            for (int iter = 0; iter < 400; ++iter) {
                const int frames = pick(1, 24);
                const TSound s = RandomSound(r.Float, r.Channels, frames, uint32_t(iter));
                TResampleState st = StateFor(s);
                st.LoopStart = field(-30, 40);
                st.LoopEnd = field(-30, 40);
                st.LoopLength = field(-5, 40);
                st.LoopCount = field(-3, 3);
                st.Pos = field(-5, 30);
                st.PosFrac = uint32_t(rng());
                st.Step = field(-40, 40);
                st.StepFrac = uint32_t(rng());
                const int count = pick(0, 40);
                const float guard = 12345.0f;
                // Four extra frames of guard: what lies beyond the reported count must still hold
                // it, even where that is inside the requested count.
                std::vector<float> out(size_t(count + 4) * r.Channels, guard);
                const int n = r.Routine(st, out.data(), count);
                ASSERT_GE(n, 0);
                ASSERT_LE(n, count);
                for (size_t i = 0; i < out.size(); ++i) {
                    if (i < size_t(n) * r.Channels)
                        ASSERT_TRUE(std::isfinite(out[i])) << i;
                    else
                        ASSERT_EQ(out[i], guard) << i;
                }
            }
        }
    }
}

TEST_F(Resample, NoSoundGivesNoFrames) {
    TResampleState st{};
    st.LastFrame = -1;
    float out[4] = {};
    // SampleData is null here, so each routine has to return before it reads a sample.
    for (const auto& r : kEveryRoutine) EXPECT_EQ(r.Routine(st, out, 2), 0) << r.Name;
}

}  // namespace
}  // namespace pixtone
