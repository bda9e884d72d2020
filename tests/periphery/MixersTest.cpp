// Block mixers: the choice of variants by processor, each variant's results on small fixtures,
// the SSE and 3DNow! variants against the plain ones, and the FPU state after 3DNow! code.
// The 3DNow! variants run only where the processor reports 3DNow! (here: the native build under
// qemu-x86_64 with a 3DNow! processor model); elsewhere those tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/cpuid/FastcodeCPUID.h"
#include "toolbox/Mixers.h"

namespace pixtone {
namespace {

// Runs the block mixers through tables of function pointers, so that one set of checks serves
// plain, SSE and 3DNow! code alike. The selection test feeds invented processor flags and compares
// pointers without mixing anything. The fixture tests walk the tables this processor can execute
// and compare with hand-worked values. The variant tests drive the calls listed in kSlotRuns over
// random buffers with guard values, taking the plain table's output as the reference. The global
// MixRoutines is shared state: the test that replaces it puts it back.
const TCPUInfo& LiveCPU() {
    static const TCPUInfo cpu = ReadCPUInfo();
    return cpu;
}

// The SSE variants replace two slots of the plain table.
TMixRoutines WithSSE(TMixRoutines r) {
    r.AddScaled = AddScaledSSE;
    r.ScaleBlock = ScaleBlockSSE;
    return r;
}

struct TVariant {
    std::string Name;
    TMixRoutines Routines;
};

// The variants this processor can run, the plain one first.
std::vector<TVariant> RunnableVariants() {
    // The plain table must stay at index 0: the comparison test starts at index 1 and takes the
    // rest as candidates.
    std::vector<TVariant> v = {{"plain", PlainMixRoutines}};
    if (LiveCPU().Has(isFlag::isSSE)) v.push_back({"SSE", WithSSE(PlainMixRoutines)});
    // The 3DNow! table goes in without the SSE replacements, so its own AddScaled and ScaleBlock
    // are exercised even where both instruction sets exist.
    if (LiveCPU().Has(isFlag::is3DNow)) v.push_back({"3DNow!", Mix3DNowRoutines});
    return v;
}

// Float equality takes -0 and +0 as equal and a NaN as unequal to itself; comparing raw bits tells
// the signs of zero and the NaN payloads apart.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// ---------------------------------------------------------------------------------------------
// Selection

enum TPick { kPlain, k3DNow, kSSE };

TEST(MixerSelection, MadeUpProcessorsGetTheirVariants) {
    using namespace isFlag;
    // In the last row both flags are set: the eight slots under Most come from the 3DNow! table,
    // while AddScaled and ScaleBlock go to SSE, which wins over 3DNow! for these two.
    struct {
        const char* Name;
        uint32_t Flags;
        TPick Most, Blocks;  // the eight other slots; AddScaled and ScaleBlock
    } const cases[] = {
        {"nothing", 0, kPlain, kPlain},
        {"MMX only", isMMX, kPlain, kPlain},
        {"SSE", isMMX | isSSE, kPlain, kSSE},
        {"SSE and SSE2", isMMX | isSSE | isSSE2 | isFXSR, kPlain, kSSE},
        {"SSE2 without SSE", isSSE2, kPlain, kPlain},
        {"3DNow!", isMMX | is3DNow, k3DNow, k3DNow},
        {"3DNow! and SSE", isMMX | is3DNow | isSSE, k3DNow, kSSE},
    };
    // Flattens the ten slots into one vector so that a single comparison covers the table. A slot
    // added to TMixRoutines goes unchecked until it is listed here too.
    const auto slots = [](const TMixRoutines& r) {
        return std::vector<const void*>{
            reinterpret_cast<const void*>(r.MixStereo),       reinterpret_cast<const void*>(r.MixStereoRamp),
            reinterpret_cast<const void*>(r.MixMonoToStereo), reinterpret_cast<const void*>(r.MixMonoToStereoRamp),
            reinterpret_cast<const void*>(r.AddScaled),       reinterpret_cast<const void*>(r.ScaleBlock),
            reinterpret_cast<const void*>(r.PeakStereo),      reinterpret_cast<const void*>(r.MatrixStereo),
            reinterpret_cast<const void*>(r.MatrixStereoAdd), reinterpret_cast<const void*>(r.ClipStereo)};
    };
    // InitMixRoutines overwrites the global table. The checks in the loop are EXPECTs, which do
    // not return early, so the restore at the end is reached.
    const TMixRoutines saved = MixRoutines;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TCPUInfo cpu{};
        cpu.Instructions = c.Flags;
        const TMixRoutines& most = c.Most == k3DNow ? Mix3DNowRoutines : PlainMixRoutines;
        TMixRoutines want = most;
        if (c.Blocks == kSSE) want = WithSSE(most);
        EXPECT_EQ(slots(SelectMixRoutines(cpu)), slots(want));
        InitMixRoutines(cpu);
        EXPECT_EQ(slots(MixRoutines), slots(want));
    }
    MixRoutines = saved;
}

TEST(MixerSelection, ThreeDNowRunsWhereItIsRequired) {
    // The qemu run sets this, so a processor model without 3DNow! cannot pass by skipping.
    const char* required = std::getenv("PIXTONE_REQUIRE_3DNOW");
    // Looks at the first character alone: unset, empty, "0" and "01" skip, while "1" or "yes" make
    // a missing 3DNow! a failure.
    if (required == nullptr || *required == '\0' || *required == '0') GTEST_SKIP() << "not required here";
    EXPECT_TRUE(LiveCPU().Has(isFlag::is3DNow));
}

// ---------------------------------------------------------------------------------------------
// Fixtures, for every variant that runs here

class EveryVariant : public ::testing::Test {
protected:
    const std::vector<TVariant> Variants = RunnableVariants();
};

// Gains and samples are exact binary fractions, so single and double precision code must give
// identical sums and EXPECT_EQ can stand in for a tolerance.
TEST_F(EveryVariant, MixersAddWithFixedAndRampedGains) {
    for (const auto& v : Variants) {
        SCOPED_TRACE(v.Name);
        const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        float dst[8] = {};
        // With an input of ones and a cleared destination, each output is the gain itself. The
        // start gains 0 and 0 apply to frame 0 and the steps are added afterwards, so frame 3 gets
        // 3 x 0.25 = 0.75 and 3 x 0.5 = 1.5.
        v.Routines.MixStereoRamp(ones, dst, 4, 0, 0, 0.25f, 0.5f);
        const float ramp[8] = {0, 0, 0.25f, 0.5f, 0.5f, 1, 0.75f, 1.5f};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[i], ramp[i]) << i;

        float mono[8] = {};
        v.Routines.MixMonoToStereoRamp(ones, mono, 4, 0, 0, 0.25f, 0.5f);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(mono[i], ramp[i]) << i;

        const float src[4] = {3, 4, -2, 8};
        float st[4] = {1, 2, 1, 2};
        v.Routines.MixStereo(src, st, 2, 0.5f, -1);
        const float wantStereo[4] = {2.5f, -2, 0, -6};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(st[i], wantStereo[i]) << i;

        float mt[4] = {1, 2, 1, 2};
        v.Routines.MixMonoToStereo(src, mt, 2, 0.5f, -1);
        // One source value feeds both channels: the second frame takes 4, giving 1 + 4 x 0.5 = 3
        // and 2 + 4 x -1 = -2.
        const float wantMono[4] = {2.5f, -1, 3, -2};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(mt[i], wantMono[i]) << i;
    }
}

TEST_F(EveryVariant, PlainBlocksAddAndScaleEveryValueOfAnyCount) {
    for (const auto& v : Variants) {
        SCOPED_TRACE(v.Name);
        for (int count : {1, 2, 3, 4, 5, 7, 8, 9}) {
            // The largest count is 9, so at least one value past the end has to stay at 100 and
            // would show an overrun.
            float src[10], dst[10];
            for (int i = 0; i < 10; ++i) {
                src[i] = float(i + 1);
                dst[i] = 100;
            }
            v.Routines.AddScaled(src, dst, count, 0.5f);
            for (int i = 0; i < 10; ++i) EXPECT_EQ(dst[i], i < count ? 100 + 0.5f * (i + 1) : 100) << count << " " << i;
            v.Routines.ScaleBlock(dst, dst, count, 2);  // in place
            // Doubling 100 + 0.5 x (i + 1) gives 200 + (i + 1): index 2 goes from 101.5 to 203.
            for (int i = 0; i < 10; ++i) EXPECT_EQ(dst[i], i < count ? 200 + float(i + 1) : 100) << count << " " << i;
        }
    }
}

TEST_F(EveryVariant, PeakLooksAtEverySecondFrame) {
    const float frames[12] = {0.1f, -0.9f, 0.5f, 0.2f, -0.3f, 0.4f, 0.0f, 0.0f, 7.0f, -7.0f, 0.0f, 0.0f};
    // Count is in frames. Half of it, rounded down but at least one, is examined, at frames 0, 2,
    // 4 and so on: count 6 reads three frames and meets the 7 and -7 of frame 4.
    struct {
        int Count;
        float L, R;
    } const cases[] = {
        {4, 0.3f, 0.9f},  // frame 1 is not examined
        {1, 0.1f, 0.9f},  // at least frame 0
        {3, 0.1f, 0.9f},  // Count div 2 frames: frame 0 only
        {5, 0.3f, 0.9f},  // frames 0 and 2: not frame 4
        {6, 7.0f, 7.0f},
    };
    for (const auto& v : Variants) {
        for (const auto& c : cases) {
            SCOPED_TRACE(v.Name + " count " + std::to_string(c.Count));
            float l = -1, r = -1;
            v.Routines.PeakStereo(frames, c.Count, l, r);
            EXPECT_EQ(l, c.L);
            EXPECT_EQ(r, c.R);
        }
        // Count 2 examines frame 0 alone, whose values are both -0; taking the magnitude has to
        // clear the sign bit.
        const float zeros[4] = {-0.0f, -0.0f, 0.0f, 0.0f};
        float l = -1, r = -1;
        v.Routines.PeakStereo(zeros, 2, l, r);
        EXPECT_EQ(Bits(l), 0u);  // +0, never -0
        EXPECT_EQ(Bits(r), 0u);
    }
}

TEST_F(EveryVariant, ClipKeepsTheSignAndLeavesSmallerValues) {
    for (const auto& v : Variants) {
        SCOPED_TRACE(v.Name);
        // With limit 0.5, -2 becomes -0.5 and 1e30 becomes 0.5, while -0.5 and 0.5 sit exactly on
        // the limit and stay.
        float buf[8] = {0.75f, -2.0f, 0.25f, -0.5f, -0.125f, 0.5f, 1e30f, -0.51f};
        v.Routines.ClipStereo(buf, 4, 0.5f);
        const float want[8] = {0.5f, -0.5f, 0.25f, -0.5f, -0.125f, 0.5f, 0.5f, -0.5f};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(Bits(buf[i]), Bits(want[i])) << i;
    }
}

// The arguments run diagonal first, then right-to-left before left-to-right. The steps stay zero,
// so the result describes fixed gains unless a caller sets them.
TStereoMatrix Matrix(float ll, float rr, float rl, float lr) {
    TStereoMatrix m{};
    m.LeftToLeft = ll;
    m.RightToRight = rr;
    m.RightToLeft = rl;
    m.LeftToRight = lr;
    return m;
}

TEST_F(EveryVariant, MatrixChoosesItsLoopAndReportsRamps) {
    for (const auto& v : Variants) {
        SCOPED_TRACE(v.Name);
        const TMixRoutines& r = v.Routines;
        // Unity in place: nothing is written (a signalling NaN would come back quietened).
        const float sNaN = std::bit_cast<float>(0x7F800001u);
        float same[4] = {sNaN, 2, 3, sNaN};
        EXPECT_FALSE(r.MatrixStereo(same, same, 2, Matrix(1, 1, 0, 0)));
        EXPECT_EQ(Bits(same[0]), 0x7F800001u);
        EXPECT_EQ(Bits(same[3]), 0x7F800001u);

        // Straight gains scale each channel, in place or not.
        const float src[4] = {1, 2, -3, 4};
        float dst[4] = {9, 9, 9, 9};
        EXPECT_FALSE(r.MatrixStereo(src, dst, 2, Matrix(1, 1.5f, 0, 0)));
        const float scaled[4] = {1, 3, -3, 6};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dst[i], scaled[i]) << i;
        float inPlace[4] = {1, 2, -3, 4};
        r.MatrixStereo(inPlace, inPlace, 2, Matrix(1, 1.5f, 0, 0));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(inPlace[i], scaled[i]) << i;

        // Unity added in place doubles.
        float twice[4] = {1, 2, -3, 4};
        // Unity gains cannot be skipped when adding: source and destination are one buffer, so 1 +
        // 1 = 2 has to be written.
        EXPECT_FALSE(r.MatrixStereoAdd(twice, twice, 2, Matrix(1, 1, 0, 0)));
        const float doubled[4] = {2, 4, -6, 8};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(twice[i], doubled[i]) << i;

        // The full matrix; swapping the channels in place needs both read before either is written.
        float full[4] = {9, 9, 9, 9};
        EXPECT_FALSE(r.MatrixStereo(src, full, 2, Matrix(2, 3, 0.5f, -1)));
        const float mixed[4] = {1 * 2 + 2 * 0.5f, 1 * -1 + 2 * 3, -3 * 2 + 4 * 0.5f, -3 * -1 + 4 * 3};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(full[i], mixed[i]) << i;
        float swap[4] = {1, 2, -3, 4};
        // Writing the left output before reading the left input would turn frame 0 into 2, 2
        // instead of 2, 1.
        r.MatrixStereo(swap, swap, 2, Matrix(0, 0, 1, 1));
        const float swapped[4] = {2, 1, 4, -3};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(swap[i], swapped[i]) << i;
        float added[4] = {1, 1, 1, 1};
        r.MatrixStereoAdd(src, added, 2, Matrix(2, 3, 0.5f, -1));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(added[i], mixed[i] + 1) << i;

        // Ramped: every gain moves after each frame, and the record keeps its values.
        TStereoMatrix m = Matrix(1, 0, 0, 0);
        // Both inputs are 1, so left is the sum of its two gains, 1, 1.5, 2, and right is likewise
        // 0, 0.25, 0.5.
        m.LeftToLeftStep = 0.5f;
        m.LeftToRightStep = 0.25f;
        const float ones[6] = {1, 1, 1, 1, 1, 1};
        float ramp[6] = {};
        EXPECT_TRUE(r.MatrixStereo(ones, ramp, 3, m));
        const float ramped[6] = {1, 0, 1.5f, 0.25f, 2, 0.5f};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ramp[i], ramped[i]) << i;
        // The gain had moved on during the three frames, yet the record still reads 1, so the
        // second call starts the same ramp again.
        EXPECT_EQ(m.LeftToLeft, 1.0f);
        EXPECT_TRUE(r.MatrixStereoAdd(ones, ramp, 3, m));

        // Decided on bit patterns: a step of -0.0 ramps, a cross gain of -0.0 takes the full loop.
        TStereoMatrix negZeroStep = Matrix(1, 1, 0, 0);
        // -0.0 compares equal to 0 as a float; its set sign bit is what makes this a ramp.
        negZeroStep.RightToLeftStep = -0.0f;
        float any[2] = {1, 2};
        EXPECT_TRUE(r.MatrixStereo(any, any, 1, negZeroStep));
        // (-0) x 1 + (-2) x (-0) is +0: only the full loop turns the left value's -0 into +0.
        float crossed[4] = {-0.0f, -2, 3, 4};
        EXPECT_FALSE(r.MatrixStereo(crossed, crossed, 2, Matrix(1, 1, -0.0f, 0)));
        EXPECT_EQ(Bits(crossed[0]), 0u);
        EXPECT_EQ(crossed[2], 3.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Variants against the plain ones

struct TSlotRun {
    const char* Name;
    // PeakStereo has 0 destination floats per frame: it writes two results whatever the count, and
    // TBuffers makes room for them separately.
    int SrcPerUnit, DstPerUnit;  // floats per frame or value
    bool InPlace;                // Dst is Src
    void (*Run)(const TMixRoutines& r, const float* src, float* dst, int count);
};

TStereoMatrix Ramped() {
    TStereoMatrix m = Matrix(0.9f, -0.4f, 0.3f, 1.1f);
    m.LeftToLeftStep = 0.01f;
    m.RightToRightStep = -0.02f;
    m.RightToLeftStep = 0.03f;
    m.LeftToRightStep = -0.015f;
    return m;
}

const TSlotRun kSlotRuns[] = {
    {"MixStereo", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MixStereo(s, d, n, 0.7f, -1.3f); }},
    {"MixStereoRamp", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MixStereoRamp(s, d, n, 0.7f, -1.3f, 0.05f, 0.11f); }},
    {"MixMonoToStereo", 1, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MixMonoToStereo(s, d, n, 0.7f, -1.3f); }},
    {"MixMonoToStereoRamp", 1, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MixMonoToStereoRamp(s, d, n, -0.2f, 0.6f, 0.07f, -0.03f); }},
    {"AddScaled", 1, 1, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.AddScaled(s, d, n, 1.7f); }},
    {"ScaleBlock", 1, 1, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.ScaleBlock(s, d, n, -0.35f); }},
    {"ScaleBlock in place", 1, 1, true, [](const TMixRoutines& r, const float*, float* d, int n) { r.ScaleBlock(d, d, n, -0.35f); }},
    {"PeakStereo", 2, 0, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.PeakStereo(s, n, d[0], d[1]); }},
    {"MatrixStereo ramped", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MatrixStereo(s, d, n, Ramped()); }},
    {"MatrixStereo full", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MatrixStereo(s, d, n, Matrix(0.9f, -0.4f, 0.3f, 1.1f)); }},
    {"MatrixStereo straight", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MatrixStereo(s, d, n, Matrix(0.9f, -0.4f, 0, 0)); }},
    {"MatrixStereo in place", 2, 2, true, [](const TMixRoutines& r, const float*, float* d, int n) { r.MatrixStereo(d, d, n, Ramped()); }},
    {"MatrixStereoAdd ramped", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MatrixStereoAdd(s, d, n, Ramped()); }},
    {"MatrixStereoAdd full", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MatrixStereoAdd(s, d, n, Matrix(0.9f, -0.4f, 0.3f, 1.1f)); }},
    {"MatrixStereoAdd straight", 2, 2, false, [](const TMixRoutines& r, const float* s, float* d, int n) { r.MatrixStereoAdd(s, d, n, Matrix(0.9f, -0.4f, 0, 0)); }},
    {"ClipStereo", 2, 2, true, [](const TMixRoutines& r, const float*, float* d, int n) { r.ClipStereo(d, n, 0.8f); }},
};

constexpr float kGuard = 1234.5f;

// Source and destination with a guard after the values the call may touch.
struct TBuffers {
    std::vector<float> Src, Dst;
    TBuffers(const TSlotRun& run, int count, uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> value(-1.5f, 1.5f);
        Src.resize(size_t(count) * run.SrcPerUnit + 4, kGuard);
        // Five stereo frames give 5 x 2 + 4 = 14 floats; PeakStereo gets 0 + 2 + 4 = 6 for its two
        // results and the guards.
        Dst.resize(size_t(count) * run.DstPerUnit + (run.DstPerUnit == 0 ? 2 : 0) + 4, kGuard);
        for (size_t i = 0; i + 4 < Src.size(); ++i) Src[i] = value(rng);
        for (size_t i = 0; i + 4 < Dst.size(); ++i) Dst[i] = value(rng);
    }
};

TEST(MixerVariants, MatchThePlainVariantsOnOddAndEvenCounts) {
    const std::vector<TVariant> variants = RunnableVariants();
    if (variants.size() < 2) GTEST_SKIP() << "only the plain variants run here";
    for (size_t vi = 1; vi < variants.size(); ++vi) {
        for (const auto& run : kSlotRuns) {
            for (int count : {1, 2, 3, 5, 7, 13}) {
                SCOPED_TRACE(variants[vi].Name + " " + run.Name + " count " + std::to_string(count));
                TBuffers plain(run, count, uint32_t(count * 31 + 7)), other = plain;
                run.Run(PlainMixRoutines, plain.Src.data(), plain.Dst.data(), count);
                run.Run(variants[vi].Routines, other.Src.data(), other.Dst.data(), count);
                ASSERT_EQ(plain.Dst.size(), other.Dst.size());
                // The tolerance is 1e-5 up to magnitude 1 and grows with the value above it. This
                // loop includes the guards, where it is about 0.012, hence the exact check on the
                // last four.
                for (size_t i = 0; i < plain.Dst.size(); ++i) {
                    // Single against double precision: the last bits may differ.
                    EXPECT_NEAR(other.Dst[i], plain.Dst[i], 1e-5f * std::max(1.0f, std::fabs(plain.Dst[i]))) << i;
                }
                for (size_t i = plain.Dst.size() - 4; i < plain.Dst.size(); ++i) EXPECT_EQ(other.Dst[i], kGuard);
                EXPECT_EQ(other.Src, plain.Src);
            }
        }
    }
}

TEST(MixerVariants, ACountOfZeroOrLessDoesNothing) {
    for (const auto& v : RunnableVariants()) {
        for (const auto& run : kSlotRuns) {
            // The smallest int shows up arithmetic done ahead of the check: doubled in 32 bits it
            // wraps to 0, and negated it wraps to itself.
            for (int count : {0, -1, std::numeric_limits<int>::min()}) {
                SCOPED_TRACE(v.Name + " " + run.Name + " count " + std::to_string(count));
                TBuffers b(run, 4, 3);
                const TBuffers before = b;
                run.Run(v.Routines, b.Src.data(), b.Dst.data(), count);
                if (run.DstPerUnit == 0) {
                    // The peak meter reports silence rather than leaving its outputs unset.
                    EXPECT_EQ(Bits(b.Dst[0]), 0u);
                    EXPECT_EQ(Bits(b.Dst[1]), 0u);
                    // Puts the two peak outputs back, so the comparison of whole vectors below
                    // still covers the guards.
                    b.Dst[0] = before.Dst[0];
                    b.Dst[1] = before.Dst[1];
                }
                EXPECT_EQ(b.Dst, before.Dst);
                EXPECT_EQ(b.Src, before.Src);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// FPU state after 3DNow! code

#if defined(__i386__) || defined(__x86_64__)
// The x87 tag word: 0xFFFF when every register is empty, as femms leaves it.
unsigned X87TagWord() {
    // 28 bytes, the size of the x87 environment in its 32-bit layout; the tag word sits at byte 8,
    // which is env[4].
    uint16_t env[14];
    // fnstenv also masks the floating-point exceptions after storing, so fldenv loads the saved
    // environment back and the probe changes nothing.
    __asm__ volatile("fnstenv %0\n\tfldenv %0" : "=m"(env));
    return env[4];
}

TEST(MixerVariants, ThreeDNowLeavesTheFPUUsable) {
    if (!LiveCPU().Has(isFlag::is3DNow)) GTEST_SKIP() << "this processor has no 3DNow!";
    ASSERT_EQ(X87TagWord(), 0xFFFFu);
    for (const auto& run : kSlotRuns) {
        SCOPED_TRACE(run.Name);
        TBuffers b(run, 5, 11);
        // 3DNow! registers share storage with the x87 registers and mark them in use. Without
        // femms or emms at the end of a routine, later x87 loads would overflow the register stack
        // and yield NaN.
        run.Run(Mix3DNowRoutines, b.Src.data(), b.Dst.data(), 5);
        EXPECT_EQ(X87TagWord(), 0xFFFFu);
        // And extended arithmetic, which runs on the x87 stack, gives its plain result.
        volatile long double a = 1.5L, c = 2.0L;
        EXPECT_EQ(double(a * c + a), 4.5);
    }
}
#endif

}  // namespace
}  // namespace pixtone
