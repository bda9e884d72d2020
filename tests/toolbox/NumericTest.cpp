// Integer and floating-point helpers, the rounding helper and the sound constants.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "tests/toolbox/Bits.h"
#include "toolbox/Numeric.h"

namespace {

using namespace pixtone;
using toolboxtest::B;
using toolboxtest::D;
using toolboxtest::F;

// Pins the integer, rounding and curve helpers to exact results, mostly through tables of inputs
// and expected values. Doubles and singles are stored as bit patterns and rebuilt with D and F, so
// neither decimal parsing nor a changed SSE control word can alter an input. The rounding test
// walks its table once per rounding mode and restores the control word at the end. The sound tests
// call InitSoundConstants first, because the constants and the curve gain are globals that this
// step fills.
struct TRoundCase {
    uint64_t X;  // bit pattern of the double
    int Expected;
};

// Ties to even, saturation, NaN, and the classic floor(x + 0.5) traps.
const TRoundCase kRoundCases[] = {
    {0x3FE0000000000000, 0},           // 0.5
    {0x3FF8000000000000, 2},           // 1.5
    {0x4004000000000000, 2},           // 2.5
    {0x400C000000000000, 4},           // 3.5
    {0xBFE0000000000000, 0},           // -0.5
    {0xBFF8000000000000, -2},          // -1.5
    {0xC004000000000000, -2},          // -2.5
    {0x3FDFFFFFFFFFFFFF, 0},           // 0.49999999999999994
    {0xBFDFFFFFFFFFFFFF, 0},           // -0.49999999999999994
    {0x3FE0000000000001, 1},           // just above 0.5
    {0x4330000000000001, INT_MAX},     // 2^52 + 1
    {0x4059000000000000, 100},         // 100
    {0x41DFFFFFFF800000, 2147483646},  // 2147483646.0
    {0x41DFFFFFFFA00000, 2147483646},  // 2147483646.5 -> even
    {0x41DFFFFFFFE00000, INT_MAX},     // 2147483647.5 saturates
    {0x4202A05F20000000, INT_MAX},     // 1e10
    {0xC1E0000000000000, INT_MIN},     // -2147483648.0
    {0xC1DFFFFFFFE00000, INT_MIN},     // -2147483647.5 -> even (-2^31)
    {0xC1E0000000100000, INT_MIN},     // -2147483648.5 saturates
    {0xC202A05F20000000, INT_MIN},     // -1e10
    {0x7FF0000000000000, INT_MAX},     // +inf
    {0xFFF0000000000000, INT_MIN},     // -inf
    {0x7FF8000000000000, INT_MIN},     // NaN
    {0xFFF8000000000001, INT_MIN},     // negative NaN
    {0x0000000000000001, 0},           // smallest denormal
    {0x8000000000000000, 0},           // -0.0
};

// RoundInt must give the same answer whatever rounding mode the thread is in, so the whole table
// runs under all four. Out-of-range values saturate by sign, and NaN of either sign gives INT_MIN.
TEST(RoundInt, NearestTiesToEvenSaturatingInEveryRoundingMode) {
    // Without the guard the last mode, toward zero, would stay on this thread and leak into the
    // tests that run after this one.
    toolboxtest::TMXCSRGuard guard;
    for (unsigned mode : {toolboxtest::kRoundNearest, toolboxtest::kRoundDown, toolboxtest::kRoundUp,
                          toolboxtest::kRoundTowardZero}) {
        // The field is cleared before the new mode is merged in: merging kRoundUp (0x4000) into a
        // leftover kRoundDown (0x2000) would give 0x6000, which is toward zero. The other control
        // bits are kept.
        _mm_setcsr((_mm_getcsr() & ~0x6000u) | mode);
        for (const TRoundCase& c : kRoundCases) {
            volatile double x = D(c.X);  // evaluated at run time, under this mode
            EXPECT_EQ(RoundInt(x), c.Expected)
                << std::hex << "x bits " << c.X << " mode " << mode;
        }
    }
}

// IntClamp takes the value, then the lower and upper bound. IntInRange needs its bounds in order,
// so 4 is not within (5, 3), while InRangeUnordered accepts them either way round.
TEST(IntegerRoutines, MinMaxClampAndRanges) {
    EXPECT_EQ(IntMin(3, -2), -2);
    EXPECT_EQ(IntMax(3, -2), 3);
    EXPECT_EQ(IntMin(INT_MIN, INT_MAX), INT_MIN);
    EXPECT_EQ(IntMax(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(IntClamp(5, 10, 3), 3);  // Lo > Hi: the upper bound wins
    EXPECT_EQ(IntClamp(2, 3, 10), 3);
    EXPECT_EQ(IntClamp(12, 3, 10), 10);
    EXPECT_EQ(IntClamp(7, 3, 10), 7);
    EXPECT_FALSE(IntInRange(4, 5, 3));
    EXPECT_TRUE(InRangeUnordered(4, 5, 3));
    // Both ends belong to the range, for either order of the bounds.
    for (int bound : {3, 5}) {
        EXPECT_TRUE(IntInRange(bound, 3, 5));
        EXPECT_TRUE(InRangeUnordered(bound, 5, 3));
        EXPECT_TRUE(InRangeUnordered(bound, 3, 5));
    }
    EXPECT_FALSE(IntInRange(6, 3, 5));
    EXPECT_FALSE(InRangeUnordered(2, 5, 3));
    int a = 1, b = -9;
    SwapInts(a, b);
    EXPECT_EQ(a, -9);
    EXPECT_EQ(b, 1);
}

// The product needs 64 bits: 100000 * 100000 is 10^10, yet dividing by 100000 gives a result that
// fits. 16711680 * 100 / 2^24 is 99.6 and truncates to 99. A zero divisor saturates by the sign of
// the product, and a zero product gives 0. INT_MIN / -1 is 2^31, one more than an int holds, so it
// becomes INT_MAX.
TEST(IntegerRoutines, MulDiv64KeepsTheProductTruncatesAndSaturates) {
    struct {
        int A, B, C, Expected;
    } const cases[] = {
        {100000, 100000, 100000, 100000},
        {-7, 3, 2, -10},  // toward zero, not -11
        {7, -3, 2, -10},
        {-7, -3, -2, -10},
        {2147483647, 2, 2, 2147483647},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {16711680, 100, 1 << 24, 99},
        // Outside the domain: saturate instead of trapping.
        {INT_MAX, INT_MAX, 1, INT_MAX},
        {INT_MIN, INT_MAX, 1, INT_MIN},
        {INT_MIN, 1, -1, INT_MAX},
        {INT_MIN, -1, 1, INT_MAX},
        {5, 3, 0, INT_MAX},
        {-5, 3, 0, INT_MIN},
        {0, 3, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv64(c.A, c.B, c.C), c.Expected) << c.A << " * " << c.B << " / " << c.C;
}

// This is a 16.16 fixed-point multiply. The shift rounds down, so -1 * 1 gives -1 rather than 0,
// and -65537 gives -2. Unlike MulDiv64 it wraps instead of saturating: (2^31 - 1)^2 >> 16 is 2^46
// - 65536, whose low 32 bits read as -65536.
TEST(IntegerRoutines, FixMul16TakesBits16To47RoundingDown) {
    struct {
        int A, B, Expected;
    } const cases[] = {
        {-1, 1, -1},
        {3, 65536, 3},
        {65536, -5, -5},
        {65536, INT_MAX, INT_MAX},
        {65536, INT_MIN, INT_MIN},
        {-65537, 1, -2},
        {0x18000, 0x18000, 0x24000},               // 1.5 * 1.5 = 2.25
        {INT_MAX, INT_MAX, -65536},                // (2^31-1)^2 >> 16, low 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(FixMul16(c.A, c.B), c.Expected) << c.A << " * " << c.B;
}

// A C++ shift by 32 or more, or by a negative count, is undefined, so the masked count is part of
// the contract: 33 acts as 1 and 32 as 0. The sign bit is copied in, which is why -8 shifted by 31
// ends at -1.
TEST(IntegerRoutines, SarIntUsesTheLowFiveBitsOfTheCount) {
    EXPECT_EQ(SarInt(-8, 33), -4);
    EXPECT_EQ(SarInt(-8, 32), -8);
    EXPECT_EQ(SarInt(-8, 31), -1);
    EXPECT_EQ(SarInt(8, -1), 0);  // -1 and 31 = 31
    EXPECT_EQ(SarInt(INT_MIN, 4), INT_MIN / 16);
}

// The result is 2^32 / x rounded down: 2^32 / 3 gives 1431655765, and divisors above 2^31 give 1.
// For 1 the quotient 2^32 does not fit in 32 bits, so it saturates, and 0 gets the same value.
TEST(IntegerRoutines, Recip32FloorsAndSaturatesBelowTwo) {
    EXPECT_EQ(Recip32(2), 0x80000000u);
    EXPECT_EQ(Recip32(3), 1431655765u);
    EXPECT_EQ(Recip32(64), 0x04000000u);
    EXPECT_EQ(Recip32(0x80000001u), 1u);
    EXPECT_EQ(Recip32(0xFFFFFFFFu), 1u);
    EXPECT_EQ(Recip32(1), 0xFFFFFFFFu);
    EXPECT_EQ(Recip32(0), 0xFFFFFFFFu);
}

// The sign is ignored when comparing with 2^-24, and a flushed value becomes +0.0 whatever its
// sign was. Infinities and NaNs have larger patterns than the limit and pass through with their
// bits unchanged.
TEST(KillDenormal, FlushesUpTo2PowMinus24OnTheBitPattern) {
    struct {
        uint32_t In, Out;
    } const cases[] = {
        {0x33800000, 0x00000000},  // 2^-24: flushed
        {0xB3800000, 0x00000000},  // -2^-24
        {0x33800001, 0x33800001},  // the next larger single stays
        {0xB3800001, 0xB3800001},
        {0xB089705F, 0x00000000},  // -1e-9
        {0x33D6BF95, 0x33D6BF95},  // 1e-7
        {0x80000000, 0x00000000},  // -0.0 becomes +0.0
        {0x00000001, 0x00000000},  // smallest denormal
        {0x807FFFFF, 0x00000000},  // largest negative denormal
        {0x3F800000, 0x3F800000},  // 1.0
        {0x7F800000, 0x7F800000},  // +inf
        {0xFF800000, 0xFF800000},  // -inf
        {0x7FC00000, 0x7FC00000},  // NaN
        {0xFFC00001, 0xFFC00001},  // negative NaN
    };
    for (const auto& c : cases) {
        float x = F(c.In);
        // The value is changed in place, so the check below reads the same variable.
        KillDenormal(x);
        EXPECT_EQ(B(x), c.Out) << std::hex << c.In;
    }
}

// The curve is (1 + a)^x - 1: it starts at 0, reaches exactly a at x = 1, and at x = 0.5 gives the
// square root of 1 + a, less 1.
TEST(ExpCurve, WorkedExamples) {
    struct {
        uint32_t X, A, Expected;
    } const cases[] = {
        {0x00000000, 0x41200000, 0x00000000},  // ExpCurve(0, 10) = 0
        {0x00000000, 0x42000000, 0x00000000},  // ExpCurve(0, 32) = 0
        {0x3F800000, 0x41200000, 0x41200000},  // ExpCurve(1, 10) = 10
        {0x3F800000, 0x42000000, 0x42000000},  // ExpCurve(1, 32) = 32
        {0x3F000000, 0x42000000, 0x4097D375},  // ExpCurve(0.5, 32) = sqrt(33) - 1 = 4.7445626
    };
    for (const auto& c : cases) EXPECT_EQ(B(ExpCurve(F(c.X), F(c.A))), c.Expected) << std::hex << c.X << " " << c.A;
}

// The expected bits for LnCent and Ln11 are ln 2 / 1200 and ln 11 as singles. 0.5510106 is
// (11^0.78125 - 1) / 10, where 0.78125 is 10000 / 12800. The gain is the reciprocal of that, times
// sqrt 2 in mode 0.
TEST(SoundConstants, ValuesAfterTheirLoadStep) {
    InitSoundConstants();
    EXPECT_EQ(B(LnCent), 0x3A176B9Au);
    EXPECT_EQ(B(Ln11), 0x4019771Eu);
    EXPECT_EQ(CurveGainMode, 0);
    EXPECT_EQ(B(CurveGain), 0x402442DEu);  // 2.5665812: sqrt 2 / 0.5510106
    EXPECT_EQ(B(NormExpCurve12800(F(0x461C4000))), 0x3F0D0F08u);  // NormExpCurve12800(10000) = 0.5510106
    EXPECT_EQ(B(NormExpCurve(F(0x3F800000))), 0x3F800000u);  // exactly 1, where the formula gives 1 + 1 ulp
    EXPECT_EQ(B(NormExpCurve(0.0f)), 0u);

    SetCurveGainMode(1);
    EXPECT_EQ(CurveGainMode, 1);
    EXPECT_EQ(B(CurveGain), 0x3FE84CE9u);  // 1.8148471 = 1 / 0.5510106
    // The mode and the gain are shared globals, so mode 0 is put back for whatever runs next, and
    // the gain must return to the same bits.
    SetCurveGainMode(0);
    EXPECT_EQ(B(CurveGain), 0x402442DEu);
}

// The quotient has to be rounded a single time. Multiplying by a rounded 1 / 12800 would round
// twice and could land on a neighbouring single, which the bit comparison with NormExpCurve is
// there to notice.
TEST(SoundConstants, NormExpCurve12800TakesVOver12800AsItsArgument) {
    InitSoundConstants();
    struct {
        uint32_t V, Arg;  // Arg: V / 12800 rounded once to single
    } const cases[] = {
        {0x40A00000, 0x39CCCCCD},  // 5
        {0x41200000, 0x3A4CCCCD},  // 10
        {0x42200000, 0x3B4CCCCD},  // 40
        {0x44A00000, 0x3DCCCCCD},  // 1280: 0.1
        {0x45C80000, 0x3F000000},  // 6400: 0.5
        {0x461C4000, 0x3F480000},  // 10000: 0.78125
    };
    for (const auto& c : cases)
        EXPECT_EQ(B(NormExpCurve12800(F(c.V))), B(NormExpCurve(F(c.Arg)))) << std::hex << c.V;
}

}  // namespace
