// The Windows-free part of the synthesizer instance: parameter table, fields, parameter storing.
#include "plugin/TestPlug.h"

#include "plugin/Relaxed.h"
#include "toolbox/Numeric.h"

namespace pixtone {

const TParamInfo ParamTable[SynthParamCount] = {
    {"^b^aFreq range", 24, 9600, 7200},
    {"^b^aPixel duration", 0, 4096, 2048},
    {"^b^aType of frequency scale", 0, 2, 0},
    {"^b^aEnable blue color", 0, 1, 0},
    {"^b^aSwitch smooth / grainy mode", 0, 1, 0},
    {"^b^aRepeat sound", 0, 1, 1},
    {"^b^aWiden (stereo)", 0, 1, 1},
};

int32_t ColumnLengthFor(int32_t PixelDuration, int32_t SampleRate) {
    const float x = AsSingle(PixelDuration / 4096.0);
    const int32_t samples = RoundInt(static_cast<double>(ExpCurve(x, 32.0f)) * 256.0) + 64;
    // Every division by the column length needs a divisor of 2 or more, at every sample rate.
    return IntMax(MulDiv64(samples, SampleRate, 44100), 2);
}

TTestPlug::TTestPlug(int32_t AInstanceId, TPlinkyHost* AHost) : TTamberPlinkyPlug(AInstanceId, AHost) {
    InfoRecord = &PlugInfo;
    WaveTable = AHost ? AHost->WaveTable : nullptr;
    UpdateColumnLength();
}

TTestPlug::~TTestPlug() {
    // DestroyInstance has ended every voice; this only catches records left by a half-made instance.
    while (Voices.First) {
        TVoiceState* v = Voices.First;
        Voices.Remove(v);
        ::operator delete(v, std::align_val_t{16});
    }
}

void TTestPlug::UpdateColumnLength() {
    const int32_t len = ColumnLengthFor(LoadRelaxed(Params[1]), LoadRelaxed(SampleRate));
    StoreRelaxed(ColumnLength, len);
    StoreRelaxed(InvColumnLength, AsSingle(1.0 / len));
}

void TTestPlug::StoreParam(int32_t Index, int32_t Value) {
    if (Index < 0 || Index >= SynthParamCount) return;
    const TParamInfo& info = ParamTable[Index];
    StoreRelaxed(Params[Index], IntClamp(Value, info.Min, info.Max));
    if (Index == 0) {
        // Every live voice recomputes its steps at its next render.
        std::atomic_ref<uint32_t>(StepsEpoch).fetch_add(1, std::memory_order_relaxed);
    } else if (Index == 1) {
        UpdateColumnLength();
    }
}

}  // namespace pixtone
