// The voice engine through its public interface, with hostile host values: sample rates,
// parameters, pitches (NaN and infinities included), block lengths (0, negative, odd, long),
// pictures of any small size, and waveform tables that are well-behaved or not. Voices are
// created, rendered and freed in any order. With a waveform inside [-1, 1] every sample is
// finite and within sqrt(rows), and nothing is written outside the block.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "plugin/TestPlug.h"
#include "toolbox/Numeric.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace pixtone;

namespace {

constexpr int MaxVoices = 4;
constexpr int32_t MaxBlock = 9000;
constexpr float Sentinel = 12345.0f;

struct TSetup {
    TSetup() {
        InitPlugClassUnit();
        InitSoundConstants();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TSetup setup;
    FuzzedDataProvider in(Data, Size);

    std::vector<float> wave(WaveTableLength);
    const bool tame = in.ConsumeBool();
    for (int k = 0; k < WaveTableLength; ++k) wave[k] = std::sin(6.283185307179586 * k / WaveTableLength);
    if (!tame)
        for (int i = 0, n = in.ConsumeIntegralInRange(0, 64); i < n; ++i)
            wave[in.ConsumeIntegralInRange(0, WaveTableLength - 1)] = in.ConsumeFloatingPoint<float>();

    TPlinkyHost host{};
    host.WaveTable = wave.data();
    TTestPlug plug(1, &host);
    plug.WaveTable = wave.data();
    for (int i = 0; i < SynthParamCount; ++i) plug.StoreParam(i, ParamTable[i].Default);

    std::vector<uint8_t> pixels;
    auto setPicture = [&](int W, int H) {
        // What the picture swap does to the fields the voices read (its voices are gone by then).
        pixels.assign(size_t(W) * size_t(H) * 3, 0);
        for (auto& p : pixels) p = in.ConsumeIntegral<uint8_t>();
        if (H >= MinPictureRows && W >= 1) {
            plug.PicturePixels = {pixels.data(), W, H, std::ptrdiff_t(W) * 3};
            plug.Rows = H;
            plug.Gain = static_cast<float>(1.0 / (std::sqrt(double(H)) * 255.0));
        } else {
            plug.PicturePixels = {};
            plug.Rows = DefaultMaxHeight;
            plug.Gain = 1.0f;
        }
    };
    setPicture(in.ConsumeIntegralInRange(0, 40), in.ConsumeIntegralInRange(0, 40));

    TVoiceParams params[MaxVoices]{};
    TVoiceState* voices[MaxVoices]{};
    std::vector<float> buffer(2 * size_t(MaxBlock) + 16);
    for (int op = 0; op < 200 && in.remaining_bytes() > 0; ++op) {
        const int k = in.ConsumeIntegralInRange(0, MaxVoices - 1);
        switch (in.ConsumeIntegralInRange(0, 7)) {
            case 0:
                plug.StoreParam(in.ConsumeIntegralInRange(-1, SynthParamCount), in.ConsumeIntegral<int32_t>());
                break;
            case 1: {  // PM_SetSampleRate: a rate of 0 or less is ignored
                const int32_t rate = in.ConsumeIntegral<int32_t>();
                if (rate > 0) {
                    plug.SetSampleRateFields(rate);
                    plug.UpdateColumnLength();
                }
                break;
            }
            case 2:
                if (!voices[k]) {
                    params[k].Pitch = in.ConsumeFloatingPoint<float>();
                    voices[k] = plug.CreateVoice(&params[k], k + 1);
                    FUZZ_CHECK(voices[k] != nullptr);
                }
                break;
            case 3:
                params[k].Pitch = in.ConsumeBool() ? in.ConsumeFloatingPoint<float>()
                                                   : float(in.ConsumeIntegralInRange(-9600, 9600));
                break;
            case 4:
                if (voices[k]) {
                    plug.FreeVoice(voices[k]);
                    voices[k] = nullptr;
                }
                break;
            case 5: {  // a new picture ends every voice first
                for (auto& v : voices)
                    if (v) plug.FreeVoice(v), v = nullptr;
                setPicture(in.ConsumeIntegralInRange(0, 40), in.ConsumeIntegralInRange(0, 40));
                break;
            }
            default: {
                if (!voices[k]) break;
                int32_t len = in.ConsumeIntegralInRange(-3, MaxBlock);
                if (in.ConsumeBool()) len = in.ConsumeIntegralInRange(0, 3);
                const int32_t frames = len > 0 ? len : 0;
                std::fill(buffer.begin(), buffer.end(), Sentinel);
                const int32_t done = plug.RenderVoice(voices[k], buffer.data(), len);
                FUZZ_CHECK(done == 0 || done == 1);
                for (size_t i = 2 * size_t(frames); i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == Sentinel);
                if (tame) {
                    const float bound = float(std::sqrt(double(voices[k]->Rows)) * 1.0005 + 1e-4);
                    for (int32_t i = 0; i < 2 * frames; ++i) FUZZ_CHECK(std::isfinite(buffer[i]) && std::fabs(buffer[i]) <= bound);
                }
                break;
            }
        }
    }
    for (auto& v : voices)
        if (v) plug.FreeVoice(v);
    FUZZ_CHECK(plug.Voices.Count == 0);
    return 0;
}
