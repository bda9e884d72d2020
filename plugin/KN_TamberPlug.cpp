// The Windows-free part of the base class: fields, rates and the pitch-to-step conversions.
#include "plugin/KN_TamberPlug.h"

#include <cmath>

#include "plugin/Relaxed.h"

namespace pixtone {

// Turns cents and Hz into 32-bit phase steps, where 2^32 stands for one full period, and passes
// notices to the host through its operation table. SetSampleRateFields stores the rate and the
// base step derived from it; HzToStep reads the first and CentsToStep the second. Host calls
// dereference Host, so the constructor must get a live one.
std::string PluginPath;
TProgressEvent ProgressHook;
std::string ProgressCaption;

const char* const UnitOctave = " octave";
const char* const UnitSemitone = " semitone";
const char* const UnitCent = " cent";
const char* const UnitHz = " Hz";

namespace {

constexpr double ReferenceHz = 523.251130601197;
constexpr double TwoTo32 = 4294967296.0;

}  // namespace

// The low 32 bits of X rounded to the nearest 64-bit integer, ties to even. Steps can exceed
// 2^31 at low sample rates, so the 32-bit RoundInt does not reach; |X| < 2^63 here.
uint32_t RoundLow32(double X) {
    // NaN and values near the int64 limits give 0, since casting them would be undefined; an
    // infinite step ends here too.
    if (!(X == X) || X >= 9.2e18 || X <= -9.2e18) return 0;
    int64_t i = static_cast<int64_t>(X);
    const double frac = X - static_cast<double>(i);
    // The cast truncated toward zero, so frac has the sign of X: 2.5 stays 2, 3.5 becomes 4.
    if (frac > 0.5 || (frac == 0.5 && (i & 1) != 0))
        ++i;
    else if (frac < -0.5 || (frac == -0.5 && (i & 1) != 0))
        --i;
    return static_cast<uint32_t>(static_cast<uint64_t>(i));
}

// At 44100 Hz this is about 50.96 million per sample.
float BaseStepFor(int32_t SampleRate) { return static_cast<float>(TwoTo32 * ReferenceHz / SampleRate); }

TTamberPlinkyPlug::TTamberPlinkyPlug(int32_t AInstanceId, TPlinkyHost* AHost) : TPlinkyPlug{} {
    InstanceId = AInstanceId;
    Host = AHost;
    // Ops and InfoRecord are still null here; both must be set before ProcessAllParams runs.
    SetSampleRateFields(44100);
}

void TTamberPlinkyPlug::SetSampleRateFields(int32_t Rate) {
    StoreRelaxed(SampleRate, Rate);
    StoreRelaxed(BaseStep, BaseStepFor(Rate));
}

uint32_t StepForCents(int32_t Cents, float BaseStep) {
    // While CentsFactor is 0, before InitPlugClassUnit, the ratio is 1 for every pitch; afterwards
    // 1200 cents give about 2.
    const double ratio = std::exp(static_cast<double>(Cents) * static_cast<double>(LoadRelaxed(CentsFactor)));
    return RoundLow32(ratio * static_cast<double>(BaseStep));
}

uint32_t StepForHz(int32_t Hz, int32_t Rate) {
    if (Rate <= 0 || Hz < 0) return 0;
    // Hz is below 2^31, so the shift fits in 64 bits. The quotient is truncated: 440 Hz at 44100
    // gives 42852281.
    return static_cast<uint32_t>((static_cast<uint64_t>(Hz) << 32) / static_cast<uint64_t>(Rate));
}

uint32_t TTamberPlinkyPlug::CentsToStep(int32_t Cents) const { return StepForCents(Cents, LoadRelaxed(BaseStep)); }

uint32_t TTamberPlinkyPlug::HzToStep(int32_t Hz) const { return StepForHz(Hz, LoadRelaxed(SampleRate)); }

}  // namespace pixtone

namespace pixtone {

intptr_t TTamberPlinkyPlug::HostMessage(int32_t Id, int32_t Index, intptr_t Value) const {
    return Host->Ops->HostMessage(Host, InstanceId, Id, Index, Value);
}

void TTamberPlinkyPlug::HostParamChanged(int32_t Index, int32_t Value) const {
    Host->Ops->OnParamChanged(Host, InstanceId, Index, Value);
}

void TTamberPlinkyPlug::HostHint(const char* Text) const { Host->Ops->HostHint(Host, InstanceId, Text); }

void TTamberPlinkyPlug::HostVoiceKilled(int32_t HostVoiceTag) const {
    Host->Ops->OnVoiceKilled(Host, HostVoiceTag, 0);
}

void TTamberPlinkyPlug::HostLock() const { Host->Ops->Lock(Host); }
void TTamberPlinkyPlug::HostUnlock() const { Host->Ops->Unlock(Host); }

void TTamberPlinkyPlug::ProcessAllParams() {
    // Through the object's own slot 6, so the derived class's handling and side effects run.
    for (int32_t i = 0; i < InfoRecord->ParamCount; ++i) {
        // Storing back the value just read keeps the setting while its side effects and control
        // update run.
        const int32_t v = Ops->ProcessParameter(this, i, 0, PP_Read);
        Ops->ProcessParameter(this, i, v, PP_Store | PP_UpdateControl);
    }
}

void TTamberPlinkyPlug::SendHintText(const char* Text) { HostMessage(HM_HintText, 0, reinterpret_cast<intptr_t>(Text)); }

void TTamberPlinkyPlug::ShowProgress(void*, int32_t Pos, int32_t Max) {
    if (Max > 0) {
        std::string text = "^.";
        // Progress becomes a letter from 'a' to 'u': 50 of 100 gives 10, so 'k'. MinInt stops Pos
        // from passing 'u'.
        text += static_cast<char>('a' + MulDivTrunc(MinInt(Pos, Max), 20, Max));
        text += ProgressCaption;
        SendHintText(text.c_str());
    } else {
        SendHintText(ProgressCaption.c_str());
    }
}

int32_t TTamberPlinkyPlug::HandleEvent(int32_t Code, int32_t Value, int32_t) {
    if (Code == 1) EventOneValue = Value;
    return 0;
}

}  // namespace pixtone
