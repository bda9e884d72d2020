// What a listener hears: a picture with one lit row plays one tone at the expected frequency,
// at more than one sample rate, and red and green reach only their own channel. The golden
// rendering only notices change; these say whether the change is right.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/plugin/EngineFixture.h"

namespace {

using namespace enginetest;

struct TChannels {
    std::vector<float> Left, Right;
};

// One second of a voice over a 3 x 3 picture whose row Row alone is lit, after the first two
// columns (the glide up from silence) have passed.
TChannels PlayOneRow(TEngine& E, int Row, uint8_t Red, uint8_t Green, float Pitch) {
    TPixels pic(3, 3);
    pic.Fill(0, 0, 0);
    for (int x = 0; x < 3; ++x) pic.Set(x, Row, Red, Green, 0);
    E.SetPicture(std::move(pic));
    TVoiceState* v = E.NewVoice(Pitch);
    const int skip = 2 * E.Plug.ColumnLength;
    const int frames = E.Plug.SampleRate;
    std::vector<float> out;
    E.Render(v, out, skip);
    E.Render(v, out, frames);
    TChannels c;
    for (int k = 0; k < frames; ++k) {
        c.Left.push_back(out[2 * k]);
        c.Right.push_back(out[2 * k + 1]);
    }
    E.Plug.FreeVoice(v);
    return c;
}

// Frequency from the rising zero crossings (linearly interpolated), first to last.
double ZeroCrossingHz(const std::vector<float>& X, int Rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t k = 1; k < X.size(); ++k) {
        if (X[k - 1] < 0.0f && X[k] >= 0.0f) {
            const double t = static_cast<double>(k - 1) + X[k - 1] / (static_cast<double>(X[k - 1]) - X[k]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) / (last - first) * Rate;
}

double Rms(const std::vector<float>& X) {
    double sum = 0;
    for (float s : X) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(X.size()));
}

double CentsBetween(double Hz, double Expected) { return 1200.0 * std::log2(Hz / Expected); }

TEST(Sound, OneLitRowPlaysItsFrequencyAtEitherRate) {
    const double note = 523.251130601197;
    const struct {
        const char* Name;
        int Scale, Row;
        float Pitch;
        double Hz;
    } cases[] = {
        {"Log, middle row at the note", 0, 1, 0.0f, note},
        {"Log, a fifth up", 0, 1, 700.0f, note * std::pow(2.0, 700.0 / 1200.0)},
        {"Log, top row half the range up", 0, 0, -1200.0f, note * std::pow(2.0, (3600.0 - 1200.0) / 1200.0)},
        {"Linear, the note in whole Hz", 1, 1, 0.0f, 523.0},
        {"Harmonics, bottom row two octaves down", 2, 2, 0.0f, 131.0},
    };
    for (int rate : {44100, 48000}) {
        for (const auto& c : cases) {
            TEngine e;
            e.Plug.SetSampleRateFields(rate);
            e.Plug.UpdateColumnLength();
            e.Plug.StoreParam(2, c.Scale);
            const TChannels s = PlayOneRow(e, c.Row, 255, 255, c.Pitch);
            for (const std::vector<float>* ch : {&s.Left, &s.Right}) {
                const double hz = ZeroCrossingHz(*ch, rate);
                EXPECT_NEAR(CentsBetween(hz, c.Hz), 0.0, 1.0) << c.Name << " @ " << rate << ": " << hz << " Hz";
            }
        }
    }
}

TEST(Sound, RedAndGreenReachOnlyTheirOwnChannel) {
    // A full byte on one of 3 rows: amplitude 255 x Gain = 1 / Sqrt(3); the parabolic wave's RMS
    // is Sqrt(8 / 15).
    const double expectedRms = std::sqrt(8.0 / 15.0) / std::sqrt(3.0);
    const struct {
        const char* Name;
        uint8_t Red, Green;
    } cases[] = {{"red only", 255, 0}, {"green only", 0, 255}};
    for (const auto& c : cases) {
        TEngine e;
        ASSERT_EQ(e.Plug.Params[6], 1);  // widen: each channel has its own phase
        const TChannels s = PlayOneRow(e, 1, c.Red, c.Green, 0.0f);
        const std::vector<float>& lit = c.Red ? s.Left : s.Right;
        const std::vector<float>& dark = c.Red ? s.Right : s.Left;
        for (float x : dark) ASSERT_EQ(x, 0.0f) << c.Name;
        EXPECT_NEAR(Rms(lit), expectedRms, expectedRms * 0.01) << c.Name;
        EXPECT_NEAR(CentsBetween(ZeroCrossingHz(lit, 44100), 523.251130601197), 0.0, 1.0) << c.Name;
    }
}

}  // namespace
