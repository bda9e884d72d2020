// A synthesizer instance without the class library: a stub host with a deterministic wave
// table and pictures given as plain pixel blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rtl/Random.h"
#include "plugin/KN_PlugClass.h"
#include "plugin/TestPlug.h"
#include "toolbox/Numeric.h"

namespace enginetest {

using namespace pixtone;

// One period built from exact arithmetic only (no libm), so every platform gets the same table.
inline std::vector<float> ParabolicWave() {
    std::vector<float> w(WaveTableLength);
    for (int k = 0; k < WaveTableLength; ++k) {
        const int half = WaveTableLength / 2;
        const double t = static_cast<double>(k % half) / half;
        const double v = 4.0 * t * (1.0 - t);
        w[k] = static_cast<float>(k < half ? v : -v);
    }
    return w;
}

// Top row first; each pixel blue, green, red.
struct TPixels {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Bytes;
    TPixels() = default;
    TPixels(int W, int H) : Width(W), Height(H), Bytes(static_cast<size_t>(W) * H * 3) {}
    void Set(int X, int Y, uint8_t R, uint8_t G, uint8_t B) {
        uint8_t* p = &Bytes[(static_cast<size_t>(Y) * Width + X) * 3];
        p[0] = B;
        p[1] = G;
        p[2] = R;
    }
    void Fill(uint8_t R, uint8_t G, uint8_t B) {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) Set(x, y, R, G, B);
    }
};

struct TEngine {
    std::vector<float> Wave = ParabolicWave();
    TPlinkyHost Host{};
    TPixels Pic;
    TTestPlug Plug{7, &Host};
    TVoiceParams Note{};

    TEngine() {
        InitPlugClassUnit();
        InitSoundConstants();
        Host.WaveTable = Wave.data();
        Plug.WaveTable = Wave.data();
        for (int i = 0; i < SynthParamCount; ++i) Plug.StoreParam(i, ParamTable[i].Default);
    }
    TEngine(const TEngine&) = delete;

    // What the picture swap does to the fields the voices read.
    void SetPicture(TPixels P) {
        Pic = std::move(P);
        Plug.PicturePixels = {Pic.Bytes.data(), Pic.Width, Pic.Height, static_cast<std::ptrdiff_t>(Pic.Width) * 3};
        if (Pic.Height >= MinPictureRows) {
            Plug.Rows = Pic.Height;
            Plug.Gain = static_cast<float>(1.0 / (std::sqrt(static_cast<double>(Pic.Height)) * 255.0));
        }
    }
    void SetEmptyPicture() {
        Pic = TPixels();
        Plug.PicturePixels = {};
        Plug.Rows = DefaultMaxHeight;
        Plug.Gain = 1.0f;
    }

    TVoiceState* NewVoice(float Pitch = 0.0f, int Tag = 1) {
        Note.Pitch = Pitch;
        return Plug.CreateVoice(&Note, Tag);
    }
    int Render(TVoiceState* V, std::vector<float>& Out, int Frames) {
        Out.assign(static_cast<size_t>(Frames) * 2, 0.0f);
        return Plug.RenderVoice(V, Out.data(), Frames);
    }
};

}  // namespace enginetest
