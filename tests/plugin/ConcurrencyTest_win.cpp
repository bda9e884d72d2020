// The audio thread renders while the user-interface thread swaps pictures and stores
// parameters; the host's lock keeps the swap away from the voices.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <list>
#include <thread>

#include "platform/rtl/Random.h"
#include "platform/vcl/Pictures.h"
#include "tests/plugin/PlugTestSupport.h"

namespace {

using namespace plugtest;
using pixhost::THost;

uint32_t Dim(int, int) { return 0x102030; }
uint32_t Bright(int, int) { return 0xC86432; }

struct TAudioVoice {
    TVoiceHandle Handle;
    TVoiceParams Params{};
    int32_t Tag;
    bool Gone = false;
};

TEST(Concurrency, AudioThreadRendersWhilePicturesSwap) {
    THost host;
    TInstance inst(host, 1);
    TTestPlug& plug = inst.Plug();
    // Two uniform pictures of different heights: a torn swap shows as a voice whose rows
    // disagree with the picture, or as targets from two pictures inside one voice.
    TBitmap* pictures[2] = {MakeBitmap(50, 5, Dim), MakeBitmap(30, 9, Bright)};
    plug.SetBitmap(pictures[0]);
    inst.Param(3, 1, PP_Store);

    std::list<TAudioVoice> voices;
    std::atomic<bool> stop{false};
    std::atomic<int> renders{0}, torn{0}, created{0}, overshoots{0};
    // Voices the plug-in ends are reported (KilledVoices) inside its lock, which the audio loop takes too.

    std::thread audio([&] {
        std::vector<float> buf(2 * 512);
        int32_t tag = 1;
        while (!stop) {
            std::lock_guard<std::mutex> lock(host.VoiceMutex);
            for (auto it = voices.begin(); it != voices.end();) {
                bool gone = false;
                for (int32_t t : host.KilledVoices) gone |= t == it->Tag;
                if (gone) it = voices.erase(it);
                else ++it;
            }
            host.KilledVoices.clear();
            if (voices.size() < 6) {
                voices.push_back({});
                TAudioVoice& v = voices.back();
                v.Tag = tag++;
                v.Params.Pitch = static_cast<float>(static_cast<int>(Random(4800)) - 2400);
                v.Handle = inst.P->Ops->CreateVoice(inst.P, &v.Params, v.Tag);
                ++created;
            }
            for (TAudioVoice& v : voices) {
                int32_t len = 64 + static_cast<int32_t>(Random(448));
                inst.P->Ops->RenderVoice(inst.P, v.Handle, buf.data(), &len);
                ++renders;
                const auto* state = static_cast<const TVoiceState*>(v.Handle);
                if (state->Rows != plug.Rows || state->Rows != plug.PicturePixels.Height) ++torn;
                // With blue on every partial's spread comes from its picture: 256 - 0x30 for the
                // 5-row picture, 256 - 0x32 for the 9-row one.
                const int spread = state->Rows == 5 ? 208 : 206;
                // Amplitudes glide between silence and the picture's red (left) and green (right)
                // bytes: a column length changed halfway through a column update would drive
                // them far past that.
                const double gain = plug.Gain;
                const double maxLeft = (state->Rows == 5 ? 0x10 : 0xC8) * gain * 1.00001;
                const double maxRight = (state->Rows == 5 ? 0x20 : 0x64) * gain * 1.00001;
                const TPartial* p = state->Partials();
                for (int i = 0; i < state->Rows; ++i) {
                    if (p[i].Spread != spread) ++torn;
                    if (!(p[i].LeftAmp >= -1e-6f && p[i].LeftAmp <= maxLeft)) ++overshoots;
                    if (!(p[i].RightAmp >= -1e-6f && p[i].RightAmp <= maxRight)) ++overshoots;
                }
            }
            if (voices.size() > 3 && Random(4) == 0) {
                inst.P->Ops->FreeVoice(inst.P, voices.front().Handle);
                voices.pop_front();
            }
        }
        for (TAudioVoice& v : voices) {
            bool gone = false;
            for (int32_t t : host.KilledVoices) gone |= t == v.Tag;
            if (!gone) inst.P->Ops->FreeVoice(inst.P, v.Handle);
        }
        voices.clear();
    });

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int swaps = 0;
    while (std::chrono::steady_clock::now() < until) {
        plug.SetBitmap(pictures[swaps & 1]);
        ++swaps;
        inst.Param(0, 24 + (swaps * 37) % 9000, PP_Store | PP_UpdateControl);
        inst.Param(1, (swaps * 131) % 4097, PP_Store);
        inst.Param(2, swaps % 3, PP_Store);
        inst.Message(PM_SetSampleRate, 0, swaps % 2 ? 48000 : 44100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    audio.join();

    EXPECT_GT(swaps, 50);
    EXPECT_GT(renders.load(), 100);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(overshoots.load(), 0);
    EXPECT_EQ(host.LockCount, host.UnlockCount);
    EXPECT_EQ(host.LockCount, swaps + 1);
    EXPECT_EQ(plug.Voices.Count, 0);
    for (TBitmap* b : pictures) FreeObject(b);
}

}  // namespace
