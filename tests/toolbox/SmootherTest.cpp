// The value smoother and the residual-keeping rounding routine.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/cpuid/FastcodeCPUID.h"
#include "tests/toolbox/Bits.h"
#include "toolbox/Numeric.h"
#include "toolbox/Smoother.h"

namespace {

using namespace pixtone;
using toolboxtest::D;

// Checks the smoother from setup through single steps, and the routine that splits doubles into
// rounded integers and leftovers. SetupSmoother turns a mode, a time and a spread into parameters,
// ResetSmoother loads the state, and each SmoothStep call moves that state towards its input, so
// setup and reset come before stepping. The rounding tests hold the plain and SSE2 variants to the
// same results. The last test checks which variant the CPU flags put into the shared
// RoundKeepResidual pointer.
TEST(Smoother, TimeThatIsNotPositiveAndFiniteSwitchesItOff) {
    const double times[] = {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int mode : {0, 1}) {
        for (double t : times) {
            TSmootherParams p{};
            SetupSmoother(p, mode, t, 0.999);
            EXPECT_EQ(p.Mode, -1) << "mode " << mode << " time " << t;
            TSmootherState s{};
            ResetSmoother(s, 7.0);
            EXPECT_EQ(SmoothStep(p, s, 42.5), 42.5);
            EXPECT_EQ(s.y, 7.0);  // the state is not touched
        }
    }
}

TEST(Smoother, OnePoleGlideOfTheSlider) {
    TSmootherParams p{};
    SetupSmoother(p, 0, 350.0 / 24.0, 0.999);
    ASSERT_EQ(p.Mode, 0);
    // The coefficient is 0.01 to the power 1/T, so one percent of the distance is left after T
    // steps. With T = 14.583 that gives 0.7292; the first step covers 100 * (1 - 0.7292) = 27.08
    // and the second reaches 100 * (1 - 0.7292^2) = 46.82.
    EXPECT_NEAR(p.a, 0.7292176, 5e-8);
    TSmootherState s{};
    ResetSmoother(s, 0.0);
    EXPECT_NEAR(SmoothStep(p, s, 100.0), 27.08, 5e-3);
    EXPECT_NEAR(SmoothStep(p, s, 100.0), 46.82, 5e-3);
    ResetSmoother(s, 0.0);
    const int rounded[] = {27, 47, 61, 72};
    for (int r : rounded) EXPECT_EQ(RoundInt(SmoothStep(p, s, 100.0)), r);

    // A time of 0.5 is raised to 1, which makes the coefficient 0.01 itself. The spread of 0.0
    // does no harm here because mode 0 does not depend on it.
    SetupSmoother(p, 0, 0.5, 0.0);  // T is at least 1
    EXPECT_NEAR(p.a, 0.01, 1e-15);
}

TEST(Smoother, ThreePoleSCurve) {
    TSmootherParams p{};
    SetupSmoother(p, 1, 4.0, 0.999);  // T is at least 10
    ASSERT_EQ(p.Mode, 1);
    EXPECT_NEAR(p.a, 0.52, 1e-15);

    SetupSmoother(p, 1, 10.0, 0.999);
    TSmootherState s{};
    ResetSmoother(s, 0.0);
    // The first output is still the reset value: this mode answers a jump one step late and then
    // rises in an S shape.
    const double expected[] = {0.0, 0.073, 0.2246, 0.4018, 0.5655, 0.6983};
    const double tolerance[] = {5e-5, 5e-4, 5e-5, 5e-5, 5e-5, 5e-5};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(SmoothStep(p, s, 1.0), expected[i], tolerance[i]) << "step " << i;
    double y = 0;
    for (int i = 0; i < 500; ++i) y = SmoothStep(p, s, 1.0);
    // With this spread the curve settles slightly short of its target, so the expected value after
    // 506 steps is not 1.
    EXPECT_NEAR(y, 0.99926, 5e-6);
    EXPECT_EQ(s.y, 0.0);  // the base value stays the reset value
}

TEST(Smoother, ThreePoleWithoutAValidSpreadFallsBackToOnePole) {
    TSmootherParams onePole{};
    SetupSmoother(onePole, 0, 20.0, 0.0);
    // Only a spread strictly between 0 and 1 keeps mode 1. Both ends, values outside and NaN give
    // mode 0 with the one-pole coefficient for the same time.
    for (double r : {0.0, 1.0, 1.5, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
        TSmootherParams p{};
        SetupSmoother(p, 1, 20.0, r);
        EXPECT_EQ(p.Mode, 0) << r;
        EXPECT_EQ(p.a, onePole.a) << r;
        TSmootherState s{};
        ResetSmoother(s, 0.0);
        EXPECT_TRUE(std::isfinite(SmoothStep(p, s, 1.0))) << r;
    }
}

TEST(Smoother, SettledValueStaysAndUnknownModesPassThrough) {
    for (int mode : {0, 1}) {
        TSmootherParams p{};
        SetupSmoother(p, mode, 12.0, 0.999);
        TSmootherState s{};
        ResetSmoother(s, 5.0);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(SmoothStep(p, s, 5.0), 5.0) << "mode " << mode;
    }
    TSmootherParams p{};
    // Setup keeps a mode it does not know, and SmoothStep then returns its input: 3.0 comes back
    // at once although the state was reset to 1.0.
    SetupSmoother(p, 2, 12.0, 0.999);
    EXPECT_EQ(p.Mode, 2);
    TSmootherState s{};
    ResetSmoother(s, 1.0);
    EXPECT_EQ(SmoothStep(p, s, 3.0), 3.0);
}

struct TRoundVariant {
    const char* Name;
    TRoundKeepResidualProc Proc;
};
// A variant added here is covered by the tie and residual test, but the comparison across rounding
// modes names its two routines directly.
const TRoundVariant kVariants[] = {{"plain", RoundKeepResidualPlain}, {"sse2", RoundKeepResidualSSE2}};

TEST(RoundKeepResidual, EachVariantRoundsTiesToEvenAndKeepsTheResidual) {
    for (const TRoundVariant& v : kVariants) {
        alignas(16) double values[3] = {2.5, -1.25, 3.75};
        int32_t ints[3] = {};
        // Each value is replaced by itself minus its rounded integer: 2.5 becomes 2 and leaves
        // 0.5, while 3.75 becomes 4 and leaves -0.25.
        v.Proc(values, ints, 3);
        EXPECT_EQ(ints[0], 2) << v.Name;
        EXPECT_EQ(ints[1], -1) << v.Name;
        EXPECT_EQ(ints[2], 4) << v.Name;
        EXPECT_EQ(values[0], 0.5) << v.Name;
        EXPECT_EQ(values[1], -0.25) << v.Name;
        EXPECT_EQ(values[2], -0.25) << v.Name;
    }
}

TEST(RoundKeepResidual, VariantsAgreeInEveryRoundingModeAndAtTheEdges) {
    // Ties, the largest double below one half, saturation and NaN, in pairs and an odd last one.
    const uint64_t patterns[] = {
        0x3FE0000000000000, 0xBFE0000000000000, 0x3FF8000000000000, 0xBFF8000000000000, 0xC004000000000000,
        0x3FDFFFFFFFFFFFFF, 0x41DFFFFFFFA00000, 0x41E0000000000000, 0x7FF8000000000000, 0x4059100000000000,
        0xC1DFFFFFFFE00000, 0x0000000000000001, 0x40091EB851EB851F,
    };
    // Thirteen values make six pairs and one left over, so a packed loop has to handle its tail
    // too.
    constexpr int n = sizeof patterns / sizeof patterns[0];
    toolboxtest::TMXCSRGuard guard;
    for (unsigned mode : {toolboxtest::kRoundNearest, toolboxtest::kRoundDown, toolboxtest::kRoundUp,
                          toolboxtest::kRoundTowardZero}) {
        _mm_setcsr((_mm_getcsr() & ~0x6000u) | mode);
        alignas(16) double plain[n], packed[n];
        int32_t plainInts[n], packedInts[n];
        for (int i = 0; i < n; ++i) plain[i] = packed[i] = D(patterns[i]);
        RoundKeepResidualPlain(plain, plainInts, n);
        RoundKeepResidualSSE2(packed, packedInts, n);
        for (int i = 0; i < n; ++i) {
            // The volatile read keeps the compiler from working out the rounding in advance, which
            // would ignore the mode set at run time.
            volatile double x = D(patterns[i]);
            EXPECT_EQ(plainInts[i], RoundInt(x)) << i << " mode " << mode;
            EXPECT_EQ(packedInts[i], plainInts[i]) << i << " mode " << mode;
            // Bits are compared because NaN never equals itself and because 0.0 == -0.0 would hide
            // a difference in sign.
            EXPECT_EQ(std::bit_cast<uint64_t>(packed[i]), std::bit_cast<uint64_t>(plain[i])) << i << " mode " << mode;
        }
    }
}

TEST(RoundKeepResidual, ChosenBySSE2AtLoad) {
    TCPUInfo cpu{};
    SelectSmootherRoutines(cpu);
    EXPECT_EQ(RoundKeepResidual, &RoundKeepResidualPlain);
    cpu.Instructions = isFlag::isSSE | isFlag::isSSE2;
    SelectSmootherRoutines(cpu);
    EXPECT_EQ(RoundKeepResidual, &RoundKeepResidualSSE2);
    // SSE alone is not enough, and selecting again must replace the SSE2 choice made just before.
    cpu.Instructions = isFlag::isSSE;
    SelectSmootherRoutines(cpu);
    EXPECT_EQ(RoundKeepResidual, &RoundKeepResidualPlain);
}

}  // namespace
