// The voice engine and the pitch conversions against known numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/plugin/EngineFixture.h"

namespace {

using namespace enginetest;

TEST(PitchSteps, BaseStepAndCentsToStepAt44100) {
    TEngine e;
    EXPECT_EQ(e.Plug.SampleRate, 44100);
    // Singles between 2^25 and 2^26 lie 4 apart, so this is the nearest value BaseStep can hold
    // rather than a step exact to one unit.
    EXPECT_EQ(e.Plug.BaseStep, 50960236.0f);
    // Compared by bits because the factor is multiplied by up to 4800 before the exponential: one
    // unit in its last place would move the +4800 step by more than 200.
    EXPECT_EQ(std::bit_cast<uint32_t>(CentsFactor), std::bit_cast<uint32_t>(static_cast<float>(std::log(2.0) / 1200)));
    const struct {
        int Cents;
        uint32_t Step;
    } cases[] = {{0, 50960236u}, {1200, 101920475u}, {-4800, 3185014u}, {4800, 815363873u}};
    for (const auto& c : cases) EXPECT_EQ(e.Plug.CentsToStep(c.Cents), c.Step) << c.Cents;
}

TEST(PitchSteps, CentsToStepKeepsTheLow32BitsAtLowSampleRates) {
    TEngine e;
    e.Plug.SetSampleRateFields(8000);  // BaseStep 2.8e8: +4800 cents is beyond 2^32
    const double exact = std::exp(4800.0 * CentsFactor) * e.Plug.BaseStep;
    EXPECT_GT(exact, 4294967296.0);
    // The product is about 4.49e9, which is 2.0e8 beyond 2^32, and that remainder is the expected
    // step. The detour through uint64_t is needed: converting a double that large straight to
    // uint32_t is undefined in C++.
    EXPECT_EQ(e.Plug.CentsToStep(4800), static_cast<uint32_t>(static_cast<uint64_t>(std::nearbyint(exact))));
}

// The fraction is dropped, not rounded: 40 x 2^32 / 44100 = 3895661.95 gives 3895661. 11025 Hz is
// a quarter of the rate and so exactly 2^30. Zero is accepted and gives a phase that stands still.
TEST(PitchSteps, HzToStep) {
    TEngine e;
    EXPECT_EQ(e.Plug.HzToStep(40), 3895661u);
    EXPECT_EQ(e.Plug.HzToStep(11025), 1073741824u);
    EXPECT_EQ(e.Plug.HzToStep(0), 0u);
}

// The length grows faster than the value: going from 2048 to 4096 multiplies it by about 6.5. It
// scales with the rate, 1279 x 48000 / 44100 giving 1392. The last two cases show the lower bound
// of 2 frames, since 64 frames at 44100 would shrink to 1.5 at 1000 Hz and to almost nothing at 1
// Hz.
TEST(ColumnLength, FromPixelDurationAndSampleRate) {
    const struct {
        int Value, Rate, Length;
    } cases[] = {{0, 44100, 64},      {1024, 44100, 422}, {2048, 44100, 1279}, {3072, 44100, 3333},
                 {4096, 44100, 8256}, {2048, 48000, 1392}, {0, 1000, 2},       {0, 1, 2}};
    for (const auto& c : cases) EXPECT_EQ(ColumnLengthFor(c.Value, c.Rate), c.Length) << c.Value << " @ " << c.Rate;
}

// Parameter 0 is held in 24..9600, and negative input to parameter 2 ends at 0. Storing parameter
// 1 must also refresh ColumnLength and its reciprocal together, because the glide increments are
// computed from the reciprocal while the column runs for the length.
TEST(Params, StoreClampsIntoRangeAndRecomputesTheColumn) {
    TEngine e;
    e.Plug.StoreParam(0, 5);
    EXPECT_EQ(e.Plug.Params[0], 24);
    e.Plug.StoreParam(0, 100000);
    EXPECT_EQ(e.Plug.Params[0], 9600);
    e.Plug.StoreParam(2, -3);
    EXPECT_EQ(e.Plug.Params[2], 0);
    e.Plug.StoreParam(1, 4096);
    EXPECT_EQ(e.Plug.ColumnLength, 8256);
    EXPECT_EQ(e.Plug.InvColumnLength, static_cast<float>(1.0 / 8256));
    e.Plug.StoreParam(7, 5);  // not a parameter: nothing stored
    // Params has an entry at index 7, so the read is valid, but StoreParam must refuse the index
    // instead of writing there.
    EXPECT_EQ(e.Plug.Params[7], 0);
}

TEST(VoiceCreation, FirstVoiceAfterLoadDrawsKnownPhases) {
    TEngine e;
    e.SetPicture(TPixels(4, 3));
    // With the generator at 0 the draws are known. Each partial takes its phase first and its
    // right offset second, so the four values below are four successive draws. A changed order or
    // an extra draw would shift them and also alter recorded renderings.
    RandSeed = 0;
    TVoiceState* wide = e.NewVoice();
    ASSERT_NE(wide, nullptr);
    const TPartial* p = wide->Partials();
    EXPECT_EQ(p[0].Phase, 0u);
    EXPECT_EQ(p[0].RightOffset, 134775808u);
    EXPECT_EQ(p[1].Phase, 3698174976u);
    EXPECT_EQ(p[1].RightOffset, 870078464u);
    // A voice that has not been rendered yet holds markers: NoPitch forces the steps to be
    // computed, and column -1 makes the first update move on to column 0. The spread starts at its
    // full width of 256.
    EXPECT_EQ(wide->Pitch, NoPitch);
    EXPECT_EQ(wide->Column, -1);
    EXPECT_EQ(p[2].Spread, 256);

    RandSeed = 0;
    e.Plug.StoreParam(6, 0);
    TVoiceState* narrow = e.NewVoice();
    EXPECT_EQ(narrow->Partials()[0].Phase, 0u);
    // With widening off no offset is drawn at all. The second partial's phase is therefore
    // 134775808, the number that became the first partial's right offset above.
    EXPECT_EQ(narrow->Partials()[1].Phase, 134775808u);
    for (int i = 0; i < narrow->Rows; ++i) EXPECT_EQ(narrow->Partials()[i].RightOffset, 0u);
    EXPECT_EQ(e.Plug.Voices.Count, 2);
    e.Plug.FreeVoice(wide);
    e.Plug.FreeVoice(narrow);
    EXPECT_EQ(e.Plug.Voices.Count, 0);
    EXPECT_EQ(e.Plug.Voices.First, nullptr);
}

// Takes out the middle, then the first, then the last remaining voice. Each removal has to repair
// the neighbours' links as well as First and Last, and the final one must leave Last null as well
// as the count at 0.
TEST(VoiceList, FreeRemovesFromAnyPosition) {
    TEngine e;
    TVoiceState* a = e.NewVoice(0, 1);
    TVoiceState* b = e.NewVoice(0, 2);
    TVoiceState* c = e.NewVoice(0, 3);
    e.Plug.FreeVoice(b);
    EXPECT_EQ(e.Plug.Voices.First, a);
    EXPECT_EQ(a->Next, c);
    EXPECT_EQ(c->Prev, a);
    e.Plug.FreeVoice(a);
    EXPECT_EQ(e.Plug.Voices.First, c);
    EXPECT_EQ(e.Plug.Voices.Last, c);
    e.Plug.FreeVoice(c);
    EXPECT_EQ(e.Plug.Voices.Count, 0);
    EXPECT_EQ(e.Plug.Voices.Last, nullptr);
}

// Steps of the 23-row default after the first render at the given pitch.
struct TStepsCase {
    TEngine E;
    TVoiceState* V = nullptr;
    TStepsCase(int Scale, int Range, float Pitch, int Rows = 23) {
        TPixels pic(2, Rows);
        // Blue 0 keeps each partial's spread at 256, so the row offsets in these tests are not
        // narrowed.
        pic.Fill(255, 255, 0);
        E.SetPicture(std::move(pic));
        E.Plug.StoreParam(2, Scale);
        E.Plug.StoreParam(0, Range);
        V = E.NewVoice(Pitch);
        std::vector<float> out;
        // One frame is enough: the first render runs the column update, which fills in the steps,
        // frequencies and targets that the tests read.
        E.Render(V, out, 1);
    }
    const TPartial& P(int Row) const { return V->Partials()[Row]; }
};

// The 7200 cents are divided evenly over 22 row intervals with the note in the middle, so row 0
// lies 3600 above it, row 11 on it and row 22 3600 below it. Top rows of the picture sound
// highest.
TEST(ComputeSteps, LogSpreadsHalfTheRangeAroundTheNote) {
    TStepsCase s(0, 7200, 0.0f);
    EXPECT_EQ(s.P(0).Step, s.E.Plug.CentsToStep(3600));
    EXPECT_EQ(s.P(11).Step, s.E.Plug.CentsToStep(0));
    EXPECT_EQ(s.P(22).Step, s.E.Plug.CentsToStep(-3600));
}

// The top row asks for 1200 + 4800 = 6000 cents and is held at 4800; the bottom row gets 1200 -
// 4800 = -3600 unclamped. With 999 rows the product 998 x 256 x 9600 = 2452684800 no longer fits a
// signed 32-bit integer, so the offset needs 64-bit arithmetic.
TEST(ComputeSteps, LogClampsToFourOctavesWithoutWrapping) {
    TStepsCase s(0, 9600, 1200.0f, 999);
    EXPECT_EQ(s.P(0).Step, s.E.Plug.CentsToStep(4800));
    EXPECT_EQ(s.P(998).Step, s.E.Plug.CentsToStep(-3600));
}

// Frequency keeps the unclamped request, even the negative 523 - 5400 = -4877 Hz, and the limits
// show up only in Step: 40 Hz below, and above the largest multiple of the note that fits into a
// quarter of the sample rate. For 523 Hz that is 21 x 523 = 10983.
TEST(ComputeSteps, LinearClampsToFortyHzAndTheLargestMultipleOfTheNote) {
    TStepsCase s(1, 7200, 0.0f);
    // F = 523, H = 10800: rows from 523 + 5400 down to 523 - 5400 Hz.
    EXPECT_EQ(s.P(0).Frequency, 5923);
    EXPECT_EQ(s.P(11).Frequency, 523);
    EXPECT_EQ(s.P(22).Frequency, 523 - 5400);
    EXPECT_EQ(s.P(0).Step, s.E.Plug.HzToStep(5923));
    EXPECT_EQ(s.P(22).Step, s.E.Plug.HzToStep(40));
    TStepsCase wide(1, 9600, 0.0f);  // H = 14400: the top row asks for 7723 Hz, still under Q
    EXPECT_EQ(wide.P(0).Step, wide.E.Plug.HzToStep(7723));

    TStepsCase high(1, 9600, 2400.0f);  // F = 2093, Q = (11025 div 2093) x 2093 = 10465
    EXPECT_EQ(high.P(0).Frequency, 2093 + 7200);
    EXPECT_EQ(high.P(0).Step, high.E.Plug.HzToStep(9293));
    TStepsCase higher(1, 9600, 3000.0f);  // F = 2960, Q = 8880: the top row (10160 Hz) is held at Q
    EXPECT_EQ(higher.P(0).Step, higher.E.Plug.HzToStep(8880));
}

// The bottom row is harmonic 1 and the top row harmonic 23. The fundamental is 523.25 / 4, rounded
// to 131 Hz before it is multiplied, so the top row plays 23 x 131 = 3013 Hz and not a multiple of
// the unrounded note.
TEST(ComputeSteps, HarmonicsPlayMultiplesOfTheNoteTwoOctavesDown) {
    TStepsCase s(2, 7200, 0.0f);
    EXPECT_EQ(s.P(22).Frequency, 131);
    EXPECT_EQ(s.P(0).Frequency, 23 * 131);
    EXPECT_EQ(s.P(22).Step, s.E.Plug.HzToStep(131));
    EXPECT_EQ(s.P(0).Step, s.E.Plug.HzToStep(3013));
}

// Both pitches bring the note to about 0.4999 Hz, which rounds to 0 and must be raised to 1. The
// linear scale divides by this number to find its upper limit, so a 0 would be a division by zero.
TEST(ComputeSteps, VeryLowPitchKeepsTheNoteAtOneHz) {
    TStepsCase lin(1, 7200, -12038.0f);
    EXPECT_EQ(lin.P(11).Frequency, 1);
    TStepsCase harm(2, 7200, -9638.0f);
    EXPECT_EQ(harm.P(22).Frequency, 1);
    EXPECT_EQ(harm.P(22).Step, harm.E.Plug.HzToStep(40));
}

TEST(ComputeSteps, BlueNarrowsTheSpreadAndRaisesHarmonics) {
    TEngine e;
    TPixels pic(1, 3);
    pic.Set(0, 0, 255, 255, 0);    // spread 256
    pic.Set(0, 1, 255, 255, 32);   // spread 224: harmonic x 2
    pic.Set(0, 2, 255, 255, 255);  // spread 1: harmonic x 9
    e.SetPicture(std::move(pic));
    // Parameter 3 turns the blue channel on; the spread then becomes 256 minus blue. It never
    // reaches 0 because the largest blue, 255, still leaves 1.
    e.Plug.StoreParam(3, 1);
    e.Plug.StoreParam(2, 2);
    TVoiceState* v = e.NewVoice(0.0f);
    std::vector<float> out;
    e.Render(v, out, 1);
    EXPECT_EQ(v->Partials()[0].Spread, 256);
    EXPECT_EQ(v->Partials()[1].Spread, 224);
    EXPECT_EQ(v->Partials()[2].Spread, 1);
    // With three rows the harmonics from the top are 3, 2 and 1, and the blue multiplier comes on
    // top: 393, 524 and 1179 Hz. A strongly blue bottom row can thus sound higher than the rows
    // above it.
    EXPECT_EQ(v->Partials()[0].Frequency, 1 * 3 * 131);
    EXPECT_EQ(v->Partials()[1].Frequency, 2 * 2 * 131);
    EXPECT_EQ(v->Partials()[2].Frequency, 9 * 1 * 131);
}

// The fade is linear and 480 Hz wide. Row 20 at 393 Hz keeps 1 - 386 / 480 = 0.196 of its level.
// Row 19 at 524 Hz is already 517 Hz above the cut-off, so it and the rows above it must be
// exactly 0, not negative.
TEST(NextColumn, HarmonicsFadeAboveTheCutOff) {
    // Range 24: cut-off Round(1102.5 x (11^(24/9600) - 1)) = 7 Hz.
    TStepsCase s(2, 24, 0.0f);
    // The product is formed in double and narrowed once, as the exact comparisons below require; a
    // single-precision product could differ in the last bit.
    const float full = static_cast<float>(255 * static_cast<double>(s.E.Plug.Gain));
    const int row393 = 20;  // (23 - 20) x 131
    ASSERT_EQ(s.P(row393).Frequency, 393);
    const float k = static_cast<float>(1.0 - (393 - 7) / 480.0);
    EXPECT_FLOAT_EQ(s.P(row393).LeftTarget, full * k);
    EXPECT_NEAR(s.P(row393).LeftTarget / full, 0.2f, 0.01f);
    for (int row = 0; row <= 19; ++row) {
        EXPECT_EQ(s.P(row).LeftTarget, 0.0f) << row;
        EXPECT_EQ(s.P(row).RightTarget, 0.0f) << row;
    }
    EXPECT_EQ(s.P(22).LeftTarget, full * static_cast<float>(1.0 - (131 - 7) / 480.0));
}

// Rows 2, 1 and 0 lie below the cut-off, within the fade and close to its end: the factors are 1,
// 1 - 207 / 480 = 0.57 and 1 - 469 / 480 = 0.02.
TEST(NextColumn, CutOffFollowsTheRange) {
    // Range 7200: cut-off 5557 Hz. With 23 rows at pitch 1200 (F = 262) row 1 plays 5764 Hz.
    TStepsCase s(2, 7200, 1200.0f);
    ASSERT_EQ(s.P(1).Frequency, 22 * 262);
    const float full = static_cast<float>(255 * static_cast<double>(s.E.Plug.Gain));
    EXPECT_EQ(s.P(1).LeftTarget, static_cast<float>(full * static_cast<double>(static_cast<float>(1.0 - (5764 - 5557) / 480.0))));
    // 6026 Hz: near the end of the fade.
    EXPECT_EQ(s.P(0).LeftTarget, static_cast<float>(full * static_cast<double>(static_cast<float>(1.0 - (6026 - 5557) / 480.0))));
    EXPECT_EQ(s.P(2).LeftTarget, full);  // 5502 Hz: below the cut-off
}

// Red drives the left channel and green the right. The amplitude starts at 0 and the delta is the
// target times the reciprocal of the column length, so the target is reached on the last frame of
// the column instead of jumping there.
TEST(NextColumn, TargetsGlideAcrossTheColumn) {
    TEngine e;
    TPixels pic(2, 3);
    pic.Fill(0, 0, 0);
    pic.Set(0, 1, 200, 100, 0);
    e.SetPicture(std::move(pic));
    TVoiceState* v = e.NewVoice();
    std::vector<float> out;
    e.Render(v, out, 1);
    const TPartial& p = v->Partials()[1];
    const float gain = e.Plug.Gain;
    EXPECT_EQ(p.LeftTarget, static_cast<float>(200 * static_cast<double>(gain)));
    EXPECT_EQ(p.RightTarget, static_cast<float>(100 * static_cast<double>(gain)));
    EXPECT_EQ(p.LeftDelta, static_cast<float>(p.LeftTarget * static_cast<double>(e.Plug.InvColumnLength)));
    EXPECT_EQ(p.Active, -1);
    EXPECT_EQ(v->Partials()[0].Active, 0);
    // At the end of the column the amplitude has arrived (within rounding); the next column glides on.
    e.Render(v, out, e.Plug.ColumnLength - 1);
    EXPECT_NEAR(p.LeftAmp, p.LeftTarget, 1e-6);
    EXPECT_EQ(v->Column, 0);
    e.Render(v, out, 1);
    EXPECT_EQ(v->Column, 1);
    EXPECT_EQ(p.LeftTarget, 0.0f);
}

// Left amplitude 2^-24 and a small negative right amplitude must both become zero when the next
// column starts. The check is on the bits because -0.0f would compare equal to 0.0f. With black
// targets the row can then be marked inactive.
TEST(NextColumn, KillsTinyAmplitudes) {
    TEngine e;
    e.SetPicture(TPixels(3, 3));
    TVoiceState* v = e.NewVoice();
    std::vector<float> out;
    e.Render(v, out, 1);
    TPartial& p = v->Partials()[2];
    p.LeftAmp = 5.9604645e-8f;
    p.RightAmp = -1e-9f;
    e.Plug.NextColumn(v);
    EXPECT_EQ(std::bit_cast<uint32_t>(p.LeftAmp), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(p.RightAmp), 0u);
    EXPECT_EQ(p.Active, 0);
}

// The grain wave runs through one period per column: 2^32 / 1279 = 3358066.7, with the fraction
// dropped. Its phase starts at 0 and has moved on by 10 steps after 10 frames.
TEST(Grain, StepIsOnePeriodPerColumn) {
    TEngine e;
    e.SetPicture(TPixels(3, 3));
    e.Plug.StoreParam(4, 1);
    ASSERT_EQ(e.Plug.ColumnLength, 1279);
    TVoiceState* v = e.NewVoice();
    std::vector<float> out;
    e.Render(v, out, 10);
    EXPECT_EQ(v->GrainStep, 3358066u);
    EXPECT_EQ(v->GrainPhase, 10u * 3358066u);
}

// The top 14 bits of the phase select the table entry, hence the shift by 18. Starting at 2^30
// with steps of 2^28, the four frames use entries 4096, 5120, 6144 and 7168. Both channels of a
// frame take the same factor, and the return value is the phase for the next block.
TEST(Grain, ModulatesTheBlockByTheWave) {
    TEngine e;
    float frames[8] = {1, 2, 3, 4, -1, -2, 0.5f, 0.25f};
    const uint32_t step = 1u << 28;
    const uint32_t end = ApplyGrain(1u << 30, step, 4, e.Wave.data(), frames);
    EXPECT_EQ(end, (1u << 30) + 4 * step);
    for (int k = 0; k < 4; ++k) {
        const float w = e.Wave[((1u << 30) + k * step) >> 18];
        const float orig[8] = {1, 2, 3, 4, -1, -2, 0.5f, 0.25f};
        EXPECT_EQ(frames[2 * k], orig[2 * k] * w);
        EXPECT_EQ(frames[2 * k + 1], orig[2 * k + 1] * w);
    }
}

// Updates fall on samples 0, len and 2 x len. The first plays the only pixel column, the second
// lies past the picture and the third ends the voice. The whole of both columns is still rendered
// with result 0, however the blocks divide it.
TEST(Render, OnePixelWideEndsAtItsThirdColumnUpdate) {
    TEngine e;
    TPixels pic(1, 3);
    pic.Fill(255, 255, 255);
    e.SetPicture(std::move(pic));
    e.Plug.StoreParam(5, 0);
    const int len = e.Plug.ColumnLength;
    TVoiceState* v = e.NewVoice();
    std::vector<float> out;
    // Frames 0 .. 2 x len - 1 in blocks that split the columns anywhere.
    int done = 0;
    const int block = 333;
    while (done + block <= 2 * len) {
        ASSERT_EQ(e.Render(v, out, block), 0) << done;
        done += block;
    }
    // This block stops just before sample 2 x len, so the update that ends the voice has not run
    // yet.
    ASSERT_EQ(e.Render(v, out, 2 * len - done), 0);
    EXPECT_EQ(v->Column, 1);
    EXPECT_EQ(e.Render(v, out, 1), 1);  // includes sample 2 x len: the third column update
    EXPECT_EQ(v->Column, 2);
    EXPECT_EQ(e.Render(v, out, 64), 1);  // and on every later render
}

// One block may contain a column boundary. Position counts all frames rendered so far, and
// NextColumnAt is an absolute frame number that advances by a column length, so the 5 extra frames
// do not shift the following boundary.
TEST(Render, ColumnsStartInsideBlocks) {
    TEngine e;
    e.SetPicture(TPixels(8, 3));
    TVoiceState* v = e.NewVoice();
    std::vector<float> out;
    const int len = e.Plug.ColumnLength;
    e.Render(v, out, len + 5);
    EXPECT_EQ(v->Column, 1);
    EXPECT_EQ(v->Position, len + 5);
    EXPECT_EQ(v->NextColumnAt, 2 * len);
    e.Render(v, out, 0);  // an empty render changes nothing
    EXPECT_EQ(v->Position, len + 5);
}

TEST(Render, BlackPictureOverwritesTheBuffer) {
    TEngine e;
    TPixels pic(4, 5);
    pic.Fill(0, 0, 0);
    e.SetPicture(std::move(pic));
    TVoiceState* v = e.NewVoice();
    // The buffer is filled with 7 and RenderVoice called directly, because the Render helper
    // clears its buffer first. Silence must be written over old samples; with no active row there
    // is no partial whose first pass would do it.
    std::vector<float> out(2 * 3000, 7.0f);
    EXPECT_EQ(e.Plug.RenderVoice(v, out.data(), 3000), 0);
    for (float s : out) ASSERT_EQ(s, 0.0f);
}

// Width 0 needs care when the column wraps. The 81920 frames cover about 64 columns, and with
// repeat on the column must return to 0 each time, without reading a pixel and without ending the
// voice.
TEST(Render, EmptyPictureWithRepeatIsSilentForever) {
    TEngine e;
    e.SetEmptyPicture();
    ASSERT_EQ(e.Plug.Params[5], 1);
    TVoiceState* v = e.NewVoice();
    ASSERT_EQ(v->Rows, 23);
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.assign(2 * 4096, 3.0f);
        ASSERT_EQ(e.Plug.RenderVoice(v, out.data(), 4096), 0);
        for (float s : out) ASSERT_EQ(s, 0.0f);
    }
    EXPECT_EQ(v->Column, 0);
    // Without repeat the empty picture ends at the second column update.
    e.Plug.StoreParam(5, 0);
    TVoiceState* w = e.NewVoice();
    // ColumnLength frames contain only the first update, at sample 0. The next frame triggers the
    // second one, which ends the voice.
    EXPECT_EQ(e.Render(w, out, e.Plug.ColumnLength), 0);
    EXPECT_EQ(e.Render(w, out, 1), 1);
}

// StoreParam only stores; the voice notices the new range at its next render. That is 10 frames
// into a column of 1279, so the steps change without waiting for the next column. Row 0 moves from
// 7200 / 2 to 2400 / 2 cents above the note.
TEST(Render, RangeChangeRecomputesStepsAtTheNextRender) {
    TEngine e;
    e.SetPicture(TPixels(100, 3));
    TVoiceState* v = e.NewVoice(0.0f);
    std::vector<float> out;
    e.Render(v, out, 10);
    const uint32_t before = v->Partials()[0].Step;
    EXPECT_EQ(before, e.Plug.CentsToStep(3600));
    e.Plug.StoreParam(0, 2400);
    EXPECT_EQ(v->Partials()[0].Step, before);  // nothing touches the voice from this thread
    e.Render(v, out, 10);
    EXPECT_EQ(v->Partials()[0].Step, e.Plug.CentsToStep(1200));
    EXPECT_EQ(v->Pitch, 0);
}

TEST(Render, PitchGlideRecomputesAtOnce) {
    TEngine e;
    e.SetPicture(TPixels(100, 3));
    TVoiceState* v = e.NewVoice(0.0f);
    std::vector<float> out;
    e.Render(v, out, 10);
    e.Note.Pitch = 100.4f;  // rounds to 100
    e.Render(v, out, 10);
    EXPECT_EQ(v->Pitch, 100);
    EXPECT_EQ(v->Partials()[1].Step, e.Plug.CentsToStep(100));
    e.Note.Pitch = 100.5f;  // ties to even: still 100
    e.Render(v, out, 10);
    EXPECT_EQ(v->Pitch, 100);
}

// These pitches have no int value: 3.0e9 is beyond 2147483647, and converting it, NaN or an
// infinity straight to int is undefined in C++. They must be bounded before the conversion in each
// scale. 2000 frames also take the voice across a column boundary.
TEST(Render, NonFinitePitchesStayDefined) {
    const float pitches[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 3.0e9f, -3.0e9f};
    for (int scale = 0; scale <= 2; ++scale) {
        for (float pitch : pitches) {
            TEngine e;
            TPixels pic(3, 4);
            pic.Fill(255, 128, 7);
            e.SetPicture(std::move(pic));
            e.Plug.StoreParam(2, scale);
            TVoiceState* v = e.NewVoice(pitch);
            std::vector<float> out;
            e.Render(v, out, 2000);
            for (float s : out) ASSERT_TRUE(std::isfinite(s)) << scale << " " << pitch;
        }
    }
}

// Counts from 1 to 700 include lengths that are no multiple of a vector width, so the remainder
// handling is covered too. The random amplitudes are mostly inexact in binary, which makes a
// different order of additions visible in the last bit.
TEST(InnerLoops, VectorAndScalarAgreeBitForBit) {
    TEngine e;
    RandSeed = 12345;
    for (int trial = 0; trial < 50; ++trial) {
        TPartial p{};
        p.Phase = Random(0xFFFFFFFFu);
        p.RightOffset = Random(0xFFFFFFFFu);
        p.Step = Random(1u << 30);
        p.LeftAmp = Random(1000) / 997.0f;
        p.RightAmp = Random(1000) / 991.0f;
        p.LeftDelta = (static_cast<float>(Random(2000)) - 1000.0f) * 1e-6f;
        p.RightDelta = (static_cast<float>(Random(2000)) - 1000.0f) * 3e-7f;
        const int count = 1 + static_cast<int>(Random(700));
        std::vector<float> base(2 * count);
        for (float& s : base) s = (static_cast<float>(Random(2000)) - 1000.0f) / 777.0f;
        for (int add = 0; add < 2; ++add) {
            // Each loop gets its own copy, since it advances the amplitudes in place.
            TPartial a = p, b = p;
            std::vector<float> da = base, db = base;
            const uint32_t pa = add ? RenderPartialAdd(&a, e.Wave.data(), count, da.data())
                                    : RenderPartialSet(&a, e.Wave.data(), count, da.data());
            const uint32_t pb = add ? RenderPartialAddScalar(&b, e.Wave.data(), count, db.data())
                                    : RenderPartialSetScalar(&b, e.Wave.data(), count, db.data());
            ASSERT_EQ(pa, pb);
            // The returned phase wraps modulo 2^32 by unsigned arithmetic, which is exactly one
            // trip round the wave table.
            ASSERT_EQ(pa, p.Phase + static_cast<uint32_t>(count) * p.Step);
            ASSERT_EQ(std::bit_cast<uint32_t>(a.LeftAmp), std::bit_cast<uint32_t>(b.LeftAmp));
            ASSERT_EQ(std::bit_cast<uint32_t>(a.RightAmp), std::bit_cast<uint32_t>(b.RightAmp));
            ASSERT_EQ(0, std::memcmp(da.data(), db.data(), da.size() * sizeof(float))) << trial << " add " << add;
        }
    }
}

// Phase, offset and step are whole table entries: left reads 5, 6, 7 and right 105, 106, 107. The
// amplitude is used before it is advanced, so the first sample takes 0.5 and the third 0.75. After
// three samples left has reached 0.5 + 3 x 0.125 = 0.875.
TEST(InnerLoops, SamplesFollowTheRunningAmplitudeAndOffsetPhase) {
    TEngine e;
    TPartial p{};
    p.Phase = 5u << 18;
    p.RightOffset = 100u << 18;
    p.Step = 1u << 18;
    p.LeftAmp = 0.5f;
    p.RightAmp = 0.25f;
    p.LeftDelta = 0.125f;
    p.RightDelta = -0.0625f;
    float out[6] = {1, 1, 1, 1, 1, 1};
    RenderPartialAdd(&p, e.Wave.data(), 3, out);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out[2 * k], static_cast<float>(1.0 + e.Wave[5 + k] * (0.5 + 0.125 * k)));
        EXPECT_EQ(out[2 * k + 1], static_cast<float>(1.0 + e.Wave[105 + k] * (0.25 - 0.0625 * k)));
    }
    EXPECT_EQ(p.LeftAmp, 0.875f);
    EXPECT_EQ(p.RightAmp, 0.0625f);
}

}  // namespace

namespace {

void ExpectSameVoice(const TVoiceState* A, const TVoiceState* B, const char* What) {
    // Fatal, because the row count is the length of the comparison at the end; with unequal counts
    // that would run past the shorter voice.
    ASSERT_EQ(A->Rows, B->Rows) << What;
    EXPECT_EQ(A->Pitch, B->Pitch) << What;
    EXPECT_EQ(A->Column, B->Column) << What;
    EXPECT_EQ(A->Position, B->Position) << What;
    EXPECT_EQ(A->NextColumnAt, B->NextColumnAt) << What;
    EXPECT_EQ(A->GrainPhase, B->GrainPhase) << What;
    EXPECT_EQ(A->GrainStep, B->GrainStep) << What;
    // Compares raw bytes, so phases, steps, amplitudes and deltas must agree to the last bit.
    EXPECT_EQ(0, std::memcmp(A->Partials(), B->Partials(), sizeof(TPartial) * static_cast<size_t>(A->Rows))) << What;
}

// A store that the user-interface thread makes while a voice is inside its column update.
struct TSeamCase {
    const char* Name;
    int PixelDuration, Scale, Range;
    void (*Store)(TTestPlug& Plug);
};

struct TOneShotSeam {
    TTestPlug* Plug;
    void (*Store)(TTestPlug& Plug);
    // The seam is called on later column updates as well; the flag limits the store to the first.
    bool Fired = false;
    // Static so that it fits a plain function pointer; the object travels through the untyped
    // context.
    static void Fire(void* Context) {
        auto* s = static_cast<TOneShotSeam*>(Context);
        if (s->Fired) return;
        s->Fired = true;
        s->Store(*s->Plug);
    }
};

TEST(ColumnUpdate, StoreBetweenTheReadsWaitsForTheNextColumn) {
    const TSeamCase cases[] = {
        {"long column to short", 4096, 0, 7200, [](TTestPlug& p) { p.StoreParam(1, 0); }},
        {"short column to long", 0, 0, 7200, [](TTestPlug& p) { p.StoreParam(1, 4096); }},
        {"Log to Harmonics", 1024, 0, 24, [](TTestPlug& p) { p.StoreParam(2, 2); }},
        {"Log range", 1024, 0, 7200, [](TTestPlug& p) { p.StoreParam(0, 2400); }},
        {"Linear sample rate", 1024, 1, 7200,
         [](TTestPlug& p) {
             // SetSampleRateFields alone leaves the column length as it was, so UpdateColumnLength
             // has to follow it.
             p.SetSampleRateFields(8000);
             p.UpdateColumnLength();
         }},
        {"Log sample rate", 1024, 0, 7200,
         [](TTestPlug& p) {
             p.SetSampleRateFields(96000);
             p.UpdateColumnLength();
         }},
    };
    for (const TSeamCase& c : cases) {
        // Each case on its own: a failed assertion ends only that case.
        [&] {
            // The same voice twice: one whose first column update is interrupted by the store, and
            // one that sees the store only after its first column.
            TEngine torn, clean;
            for (TEngine* e : {&torn, &clean}) {
                TPixels pic(4, 5);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 4; ++x) pic.Set(x, y, static_cast<uint8_t>(255 - 40 * y), static_cast<uint8_t>(60 + 30 * x), 0);
                e->SetPicture(std::move(pic));
                e->Plug.StoreParam(1, c.PixelDuration);
                e->Plug.StoreParam(2, c.Scale);
                e->Plug.StoreParam(0, c.Range);
            }
            TOneShotSeam seam{&torn.Plug, c.Store};
            torn.Plug.ColumnSeam = &TOneShotSeam::Fire;
            torn.Plug.ColumnSeamContext = &seam;
            // Taken before any store, since most of the stores below change ColumnLength while the
            // first column must keep the old one.
            const int length = clean.Plug.ColumnLength;
            // Both voices draw their start phases from the same seed; otherwise no sample could be
            // compared.
            RandSeed = 99;
            TVoiceState* a = torn.NewVoice(300.0f);
            RandSeed = 99;
            TVoiceState* b = clean.NewVoice(300.0f);

            // The first column: every amplitude glides from silence towards its target and no
            // further. The clean voice gets the store right after the block that started the column.
            std::vector<float> outA, outB;
            for (int done = 0; done < length;) {
                const int n = std::min(97, length - done);
                torn.Render(a, outA, n);
                clean.Render(b, outB, n);
                // The interrupted voice got its store during this first block, the other one gets
                // it right after. Equal output for the block shows that the interrupted update
                // worked with the values it had read before the store.
                if (done == 0) c.Store(clean.Plug);
                ASSERT_TRUE(seam.Fired) << c.Name;
                for (int i = 0; i < a->Rows; ++i) {
                    const TPartial& p = a->Partials()[i];
                    ASSERT_GE(p.LeftAmp, 0.0f) << c.Name;
                    // Catches an increment and a length taken from different settings. An
                    // increment made for 64 frames but applied over 8256 would end at 129 times
                    // the target. The factor leaves room for the rounding of repeated additions.
                    ASSERT_LE(p.LeftAmp, p.LeftTarget * 1.000001f) << c.Name << " row " << i << " at " << done;
                    ASSERT_LE(p.RightAmp, p.RightTarget * 1.000001f) << c.Name << " row " << i << " at " << done;
                }
                ASSERT_EQ(0, std::memcmp(outA.data(), outB.data(), outA.size() * sizeof(float))) << c.Name << " at " << done;
                done += n;
            }
            ExpectSameVoice(a, b, c.Name);
            // The opposite mix, an increment for 8256 frames applied over 64, would stop below 1 %
            // of the target; the bound above would let that pass, this one does not.
            for (int i = 0; i < a->Rows; ++i) EXPECT_NEAR(a->Partials()[i].LeftAmp, a->Partials()[i].LeftTarget, 1e-6) << c.Name;

            // From the next column on, both play the stored value.
            torn.Render(a, outA, 1);
            clean.Render(b, outB, 1);
            ExpectSameVoice(a, b, c.Name);
            // The second update started at the old length and has added the new one.
            EXPECT_EQ(a->NextColumnAt, length + torn.Plug.ColumnLength) << c.Name;
        }();
    }
}

}  // namespace

namespace {

// The column update converts with the rate it read once; its conversions are the base class's.
TEST(ComputeSteps, EveryRowAtEveryRateMatchesTheBaseConversions) {
    // Compares 999 rows for each mix of six rates, two scales and three pitches with the
    // conversions of the plug object. If the two copies of the arithmetic drift apart, the first
    // differing row is reported.
    for (int rate : {8000, 22050, 44100, 48000, 96000, 192000}) {
        for (int scale : {0, 1}) {
            TEngine e;
            e.Plug.SetSampleRateFields(rate);
            e.Plug.UpdateColumnLength();
            TPixels pic(2, 999);
            pic.Fill(255, 255, 0);
            e.SetPicture(std::move(pic));
            e.Plug.StoreParam(2, scale);
            e.Plug.StoreParam(0, 9600);
            for (float pitch : {-3000.0f, 0.0f, 1700.0f}) {
                TVoiceState* v = e.NewVoice(pitch);
                std::vector<float> out;
                e.Render(v, out, 1);
                const int p = static_cast<int>(pitch), r1 = 998;
                for (int i = 0; i < 999; ++i) {
                    const TPartial& q = v->Partials()[i];
                    if (scale == 0) {
                        // For row 0 this is -998 x 256 x 9600 / (998 x 512) = -4800, and
                        // subtracting it raises the pitch. The 64-bit product is required, and the
                        // division truncates toward zero, which fixes the rows whose offset is not
                        // a whole number.
                        const int c = static_cast<int>(static_cast<int64_t>(2 * i - r1) * 256 * 9600 / (r1 * 512));
                        ASSERT_EQ(q.Step, e.Plug.CentsToStep(IntClamp(p - c, -4800, 4800))) << rate << " row " << i;
                    } else {
                        // The note is limited to a quarter of the rate and to at least 1, so the
                        // division below is defined and its result at least 1. At 8000 Hz and
                        // pitch 1700 the note is 1397 Hz and the limit 2000 / 1397 x 1397 = 1397.
                        const int f = IntMax(IntMin(RoundInt(std::exp(pitch * static_cast<double>(LnCent)) * 523.251130601197), rate / 4), 1);
                        const int top = rate / 4 / f * f;
                        ASSERT_EQ(q.Step, e.Plug.HzToStep(IntClamp(q.Frequency, 40, top))) << rate << " row " << i;
                    }
                }
                e.Plug.FreeVoice(v);
            }
        }
    }
}

}  // namespace
