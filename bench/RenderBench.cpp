// bench/render: partial-frames per second of RenderVoice, with the vectorised inner loops and
// with the plain scalar reference of the same loops, for several picture heights, voice counts
// and both modes. Prints a table and the ratio. Not a test: no target is asserted.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/rtl/Random.h"
#include "plugin/TestPlug.h"
#include "toolbox/Numeric.h"

using namespace pixtone;

namespace {

struct TSetup {
    std::vector<float> Wave;
    std::vector<uint8_t> Pixels;
    TPlinkyHost Host{};
    std::unique_ptr<TTestPlug> Plug;

    TSetup(int Rows, bool Grainy) : Wave(WaveTableLength), Pixels(static_cast<size_t>(64) * Rows * 3) {
        for (int k = 0; k < WaveTableLength; ++k) Wave[k] = static_cast<float>(std::sin(6.283185307179586 * k / WaveTableLength));
        RandSeed = 1;
        for (uint8_t& b : Pixels) b = static_cast<uint8_t>(1 + Random(255));  // every partial plays
        Host.WaveTable = Wave.data();
        Plug = std::make_unique<TTestPlug>(1, &Host);
        for (int i = 0; i < SynthParamCount; ++i) Plug->StoreParam(i, ParamTable[i].Default);
        Plug->StoreParam(4, Grainy ? 1 : 0);
        Plug->PicturePixels = {Pixels.data(), 64, Rows, 64 * 3};
        Plug->Rows = Rows;
        Plug->Gain = static_cast<float>(1.0 / (std::sqrt(static_cast<double>(Rows)) * 255.0));
    }
};

// Partial-frames per second: the best of three runs of a quarter second each.
double MeasureOnce(int Rows, int Voices, bool Grainy, bool Plain) {
    TSetup s(Rows, Grainy);
    UsePlainPartialLoops(Plain);
    std::vector<TVoiceParams> notes(Voices);
    std::vector<TVoiceState*> v(Voices);
    for (int i = 0; i < Voices; ++i) {
        notes[i].Pitch = static_cast<float>(i * 100 - 800);
        v[i] = s.Plug->CreateVoice(&notes[i], i);
    }
    std::vector<float> buf(2 * 512);
    const double minSeconds = 0.25;
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        for (int rep = 0; rep < 8; ++rep)
            for (TVoiceState* voice : v) s.Plug->RenderVoice(voice, buf.data(), 512);
        frames += 8 * 512;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < minSeconds);
    for (TVoiceState* voice : v) s.Plug->FreeVoice(voice);
    UsePlainPartialLoops(false);
    return static_cast<double>(frames) * Voices * Rows / elapsed;
}

double Measure(int Rows, int Voices, bool Grainy, bool Plain) {
    double best = 0;
    for (int run = 0; run < 3; ++run) best = std::max(best, MeasureOnce(Rows, Voices, Grainy, Plain));
    return best;
}

}  // namespace

int main() {
    InitSoundConstants();
    InitPlugClassUnit();
    std::printf("%5s %6s %7s %16s %16s %7s\n", "rows", "voices", "mode", "vector pf/s", "scalar pf/s", "ratio");
    for (int rows : {23, 256, 999})
        for (int voices : {1, 16})
            for (bool grainy : {false, true}) {
                const double fast = Measure(rows, voices, grainy, false);
                const double plain = Measure(rows, voices, grainy, true);
                std::printf("%5d %6d %7s %16.4g %16.4g %7.2f\n", rows, voices, grainy ? "grainy" : "smooth", fast, plain,
                            fast / plain);
            }
    return 0;
}
