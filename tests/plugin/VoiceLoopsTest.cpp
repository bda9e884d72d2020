// Every block loop against the plain one, bit for bit: samples, phases and amplitudes, over a
// table of block shapes, and whole voices rendered in host blocks that split columns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/TestPlugVoicesLoops.h"
#include "tests/plugin/EngineFixture.h"

namespace {

using namespace enginetest;

std::vector<TVoiceLoopKind> FasterLoops() {
    std::vector<TVoiceLoopKind> kinds;
    for (int32_t k = 1; k < VoiceLoopKindCount; ++k) kinds.push_back(static_cast<TVoiceLoopKind>(k));
    return kinds;
}

// Singles with varied exponents and both signs, so every rounding step matters.
float RandomSingle(float Scale) {
    const float mantissa = (static_cast<float>(Random(1u << 24)) + 1.0f) / 16777216.0f;
    const float sign = Random(2) ? -1.0f : 1.0f;
    const int shift = static_cast<int>(Random(12));
    return sign * mantissa * Scale / static_cast<float>(1 << shift);
}

std::vector<float> RandomWave() {
    std::vector<float> w(WaveTableLength);
    for (float& s : w) s = RandomSingle(1.0f);
    return w;
}

enum TActivity { AllActive, TopInactive, Alternating, OddActive, NoneActive, OnlyTop };

bool IsActive(TActivity A, int Row, int Rows) {
    switch (A) {
        case AllActive: return true;
        case TopInactive: return Row != 0;
        case Alternating: return Row % 2 == 1;
        case OddActive: return Row % 3 != 2 && Row != Rows - 1;  // leaves an odd count for 10 rows
        case NoneActive: return false;
        case OnlyTop: return Row == 0;
    }
    return true;
}

std::vector<TPartial> RandomPartials(int Rows, TActivity A) {
    std::vector<TPartial> p(Rows);
    for (int i = 0; i < Rows; ++i) {
        TPartial& q = p[i];
        q.Phase = Random(0xFFFFFFFFu);
        q.RightOffset = Random(0xFFFFFFFFu);
        q.Step = Random(1u << 30);
        q.Spread = 256;
        if (IsActive(A, i, Rows)) {
            q.Active = -1;
            q.LeftAmp = RandomSingle(0.6f);
            q.RightAmp = RandomSingle(0.6f);
            // Deltas far below the amplitude's last bit as well, so that the running sums round.
            q.LeftDelta = RandomSingle(1e-4f) / static_cast<float>(1u << Random(31));
            q.RightDelta = RandomSingle(1e-4f) / static_cast<float>(1u << Random(31));
        }
    }
    return p;
}

void ExpectSameBits(const std::vector<float>& A, const std::vector<float>& B, const std::string& What) {
    ASSERT_EQ(A.size(), B.size());
    for (size_t i = 0; i < A.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(A[i]), std::bit_cast<uint32_t>(B[i])) << What << ", value " << i;
}

void ExpectSamePartials(const std::vector<TPartial>& A, const std::vector<TPartial>& B, const std::string& What) {
    for (size_t i = 0; i < A.size(); ++i)
        ASSERT_EQ(0, std::memcmp(&A[i], &B[i], sizeof(TPartial))) << What << ", partial " << i;
}

// Runs Kind and the plain loop on copies of the same partials and buffer.
void CompareBlock(TVoiceLoopKind Kind, const std::vector<TPartial>& Partials, const std::vector<float>& Wave, int Count,
                  const std::string& What) {
    std::vector<float> base(2 * static_cast<size_t>(Count));
    for (float& s : base) s = RandomSingle(2.0f);
    std::vector<TPartial> pp = Partials, pk = Partials;
    std::vector<float> dp = base, dk = base;
    VoiceLoop(TVoiceLoopKind::vlPlain)(pp.data(), static_cast<int32_t>(pp.size()), Wave.data(), Count, dp.data());
    VoiceLoop(Kind)(pk.data(), static_cast<int32_t>(pk.size()), Wave.data(), Count, dk.data());
    const std::string what = std::string(VoiceLoopName(Kind)) + ", " + What;
    ExpectSameBits(dk, dp, what);
    ExpectSamePartials(pk, pp, what);
    // The reference itself: every phase moved by Count steps, active or not.
    for (size_t i = 0; i < pp.size(); ++i)
        ASSERT_EQ(pp[i].Phase, Partials[i].Phase + static_cast<uint32_t>(Count) * Partials[i].Step) << what;
}

TEST(VoiceLoops, BlocksMatchThePlainLoopBitForBit) {
    const struct {
        const char* Name;
        int Rows;
        TActivity Activity;
    } shapes[] = {
        {"23 rows all active", 23, AllActive},   {"top partial inactive", 23, TopInactive},
        {"alternating", 24, Alternating},        {"odd number active", 10, OddActive},
        {"3 rows", 3, AllActive},                {"3 rows top inactive", 3, TopInactive},
        {"999 rows", 999, AllActive},            {"none active", 5, NoneActive},
        {"only the top", 6, OnlyTop},
    };
    const int counts[] = {1, 2, 3, 5, 512};
    RandSeed = 2024;
    const std::vector<float> wave = RandomWave();
    for (TVoiceLoopKind kind : FasterLoops())
        for (const auto& s : shapes)
            for (int count : counts) {
                const std::vector<TPartial> partials = RandomPartials(s.Rows, s.Activity);
                CompareBlock(kind, partials, wave, count, std::string(s.Name) + ", " + std::to_string(count) + " frames");
            }
}

TEST(VoiceLoops, OppositeAmplitudesLeaveOnlyTheRoundingResidue) {
    // Two partials on the same phase, offset and step with negated amplitudes and deltas: the
    // second cancels the first except for the rounding of the first's stored sample. A loop that
    // fuses the multiply with the add, or keeps the sum in double between partials, changes it.
    const struct {
        const char* Name;
        int First, Second;
    } placements[] = {{"rows 0 and 1", 0, 1}, {"rows 3 and 4", 3, 4}, {"rows 2 and 7", 2, 7}};
    RandSeed = 77;
    const std::vector<float> wave = RandomWave();
    for (const auto& where : placements) {
        std::vector<TPartial> p(9);
        for (TPartial& q : p) {
            q.Step = Random(1u << 28);
            q.Spread = 256;
        }
        TPartial& a = p[where.First];
        a.Active = -1;
        a.Phase = Random(0xFFFFFFFFu);
        a.RightOffset = Random(0xFFFFFFFFu);
        a.Step = Random(1u << 28);
        a.LeftAmp = 0.3f;
        a.RightAmp = -0.45f;
        a.LeftDelta = 1.0e-4f;
        a.RightDelta = 3.3e-5f;
        TPartial& b = p[where.Second];
        b = a;
        b.LeftAmp = -a.LeftAmp;
        b.RightAmp = -a.RightAmp;
        b.LeftDelta = -a.LeftDelta;
        b.RightDelta = -a.RightDelta;

        std::vector<TPartial> pp = p;
        std::vector<float> plain(2 * 700);
        VoiceLoop(TVoiceLoopKind::vlPlain)(pp.data(), 9, wave.data(), 700, plain.data());
        int residues = 0;
        for (float s : plain) residues += s != 0.0f;
        ASSERT_GT(residues, 100) << where.Name;  // the canary sings
        // ... and it tells a fused multiply-add apart: the same walk with each add fused.
        std::vector<TPartial> pf = p;
        std::vector<float> fused(2 * 700);
        int differ = 0;
        for (int i = 0; i < 9; ++i) {
            const TPartial& q = pf[i];
            if (i != 0 && q.Active == 0) continue;
            double amp[2] = {q.LeftAmp, q.RightAmp};
            for (int k = 0; k < 700; ++k) {
                const uint32_t phase = q.Phase + static_cast<uint32_t>(k) * q.Step;
                const float w[2] = {wave[phase >> 18], wave[(phase + q.RightOffset) >> 18]};
                for (int c = 0; c < 2; ++c) {
                    const double product = static_cast<double>(w[c]) * amp[c];
                    fused[2 * k + c] = i == 0 ? static_cast<float>(product)
                                              : static_cast<float>(std::fma(static_cast<double>(w[c]), amp[c], fused[2 * k + c]));
                }
                amp[0] += q.LeftDelta;
                amp[1] += q.RightDelta;
            }
        }
        for (size_t k = 0; k < fused.size(); ++k) differ += std::bit_cast<uint32_t>(fused[k]) != std::bit_cast<uint32_t>(plain[k]);
        ASSERT_GT(differ, 20) << where.Name;
        for (TVoiceLoopKind kind : FasterLoops()) {
            std::vector<TPartial> pk = p;
            std::vector<float> out(2 * 700, 1.0f);
            VoiceLoop(kind)(pk.data(), 9, wave.data(), 700, out.data());
            ExpectSameBits(out, plain, std::string(VoiceLoopName(kind)) + ", " + where.Name);
            ExpectSamePartials(pk, pp, std::string(VoiceLoopName(kind)) + ", " + where.Name);
        }
    }
}

// Whole voices: the engine with each loop against the engine with the plain one, in host
// blocks of every awkward length, across column starts, with the wave table changed between
// blocks.
TEST(VoiceLoops, VoicesMatchThePlainLoopAcrossColumnsAndHostBlocks) {
    const struct {
        const char* Name;
        int Rows;
        bool Grainy;
    } pictures[] = {{"3 rows", 3, false}, {"23 rows, grainy", 23, true}, {"999 rows", 999, false}};
    // With 64-sample columns: blocks that end exactly on a column start (after 53, 512, 63 and
    // 64), and blocks that cross one or several.
    const int blocks[] = {0, 1, 2, 3, 5, 53, 512, 1, 63, 64, 2, 130, 7, 333};
    const TVoiceLoopKind before = CurrentVoiceLoop();
    for (TVoiceLoopKind kind : FasterLoops()) {
        for (const auto& pic : pictures) {
            TEngine plain, fast;
            for (TEngine* e : {&plain, &fast}) {
                TPixels px(5, pic.Rows);
                RandSeed = 5;
                for (int y = 0; y < pic.Rows; ++y)
                    for (int x = 0; x < 5; ++x) {
                        const bool dark = (x + y) % 3 == 0 || (x == 1 && y == 0);  // the top row dark in column 1
                        px.Set(x, y, dark ? 0 : static_cast<uint8_t>(Random(256)), dark ? 0 : static_cast<uint8_t>(Random(256)),
                               static_cast<uint8_t>(Random(256)));
                    }
                e->SetPicture(std::move(px));
                e->Plug.StoreParam(1, 0);  // 64-sample columns: the blocks split them anywhere
                e->Plug.StoreParam(4, pic.Grainy ? 1 : 0);
            }
            RandSeed = 31;
            TVoiceState* vp = plain.NewVoice(-500.0f);
            RandSeed = 31;
            TVoiceState* vf = fast.NewVoice(-500.0f);
            const std::string what = std::string(VoiceLoopName(kind)) + ", " + pic.Name;
            int block = 0;
            for (int round = 0; round < 3; ++round) {
                for (int n : blocks) {
                    std::vector<float> op(2 * static_cast<size_t>(n) + 2, 9.0f), of = op;
                    UseVoiceLoop(TVoiceLoopKind::vlPlain);
                    const int rp = plain.Plug.RenderVoice(vp, op.data(), n);
                    UseVoiceLoop(kind);
                    const int rf = fast.Plug.RenderVoice(vf, of.data(), n);
                    ASSERT_EQ(rp, rf) << what;
                    ExpectSameBits(of, op, what + ", block " + std::to_string(block));
                    ++block;
                }
                // The host changes its wave table between blocks.
                for (TEngine* e : {&plain, &fast})
                    for (int k = round; k < WaveTableLength; k += 7) e->Wave[k] = -e->Wave[k] * 0.75f;
            }
            EXPECT_EQ(vp->Position, vf->Position);
            EXPECT_EQ(0, std::memcmp(vp->Partials(), vf->Partials(), sizeof(TPartial) * static_cast<size_t>(pic.Rows))) << what;
        }
    }
    UseVoiceLoop(before);
}

TEST(VoiceLoops, RenderVoiceUsesThePairs) { EXPECT_EQ(CurrentVoiceLoop(), TVoiceLoopKind::vlSse2Pairs); }

}  // namespace
