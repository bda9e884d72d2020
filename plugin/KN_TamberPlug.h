// The plug-in base class: host bookkeeping, hint routing, parameter synchronisation,
// pitch-to-step conversion and the host's entries in a parameter's pop-up menu.
// The header and the conversions are Windows-free; the class-library parts live in
// KN_TamberPlug_win.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Classes.h"
#include "plugin/KN_PlugClass.h"

class TForm;
class TMenuItem;

namespace pixtone {

// The library's own folder with a trailing separator; set at load by InitPluginPath.
extern std::string PluginPath;
void InitPluginPath();
// The folder of a loaded module (an HMODULE) with a trailing separator, whatever its length;
// empty when the system can't say.
std::string ModuleFolder(void* Module);

// The four unit words; nothing reads them.
extern const char* const UnitOctave;
extern const char* const UnitSemitone;
extern const char* const UnitCent;
extern const char* const UnitHz;

// Phase step per sample of 523.251130601197 Hz at SampleRate, computed in double, stored as a single.
// The low 32 bits of X rounded to the nearest 64-bit integer, ties to even; 0 for NaN and
// magnitudes past 2^63.
uint32_t RoundLow32(double X);
// The phase step of a pitch in cents at a base step, and of a frequency at a rate (0 for a rate
// <= 0 or a negative frequency): the conversions behind CentsToStep and HzToStep, for callers
// that read the rate once.
uint32_t StepForCents(int32_t Cents, float BaseStep);
uint32_t StepForHz(int32_t Hz, int32_t Rate);
float BaseStepFor(int32_t SampleRate);

class TTamberPlinkyPlug : public TPlinkyPlug {
public:
    TPlinkyHost* Host = nullptr;
    TForm* EditorForm = nullptr;   // made by the derived class, freed here
    int32_t SampleRate = 0;        // Hz; 44100 until the host sets another
    int32_t EventOneValue = 0;
    float BaseStep = 0.0f;
    TNotifyEvent SavedOnHint;      // the first instance: the application's hint handler before it

    // First phase: fields only (InstanceId, Host, sample rate and its BaseStep).
    TTamberPlinkyPlug(int32_t AInstanceId, TPlinkyHost* AHost);
    TTamberPlinkyPlug(const TTamberPlinkyPlug&) = delete;
    TTamberPlinkyPlug& operator=(const TTamberPlinkyPlug&) = delete;
    ~TTamberPlinkyPlug() = default;

    // Second phase: the class-library side of construction (application window, hint routing,
    // idle hint flag, progress hook). Runs before the derived class's own steps.
    void Create();
    // Undoes this class's set-up: leaves the hint routing, frees EditorForm. The most derived
    // class releases the object's memory.
    void DestroyInstance();

    void OnIdle();
    int32_t HandleEvent(int32_t Code, int32_t Value, int32_t Flags);

    // Every parameter read then stored and shown, through the object's own slot 6.
    void ProcessAllParams();

    // Round(Exp(Cents x CentsFactor) x BaseStep), the low 32 bits of the 64-bit result.
    uint32_t CentsToStep(int32_t Cents) const;
    // Hz x 2^32 div SampleRate (unsigned 64-bit); defined for 0 <= Hz < SampleRate.
    uint32_t HzToStep(int32_t Hz) const;

    // Keeps the first KeepCount entries of Item and appends the host's current entries.
    void FillParamMenu(TMenuItem* Item, int32_t ParamIndex, int32_t KeepCount, TNotifyEvent OnClick);
    void AppHintHandler(TObject* Sender);
    void ShowProgress(void* Unused, int32_t Pos, int32_t Max);
    void SendHintText(const char* Text);

    // Host operations, with this instance's InstanceId where the host expects it.
    intptr_t HostMessage(int32_t Id, int32_t Index, intptr_t Value) const;
    void HostParamChanged(int32_t Index, int32_t Value) const;
    void HostHint(const char* Text) const;
    void HostVoiceKilled(int32_t HostVoiceTag) const;
    void HostLock() const;
    void HostUnlock() const;

    // SampleRate and BaseStep together (no lock: single aligned words).
    void SetSampleRateFields(int32_t Rate);

    // The operation thunks: cast the object back, catch every exception.
    static void PT_STDCALL OpDestroyInstance(TPlinkyPlug* Self);
    static void PT_STDCALL OpOnIdle(TPlinkyPlug* Self);
    static int32_t PT_STDCALL OpHandleEvent(TPlinkyPlug* Self, int32_t Code, int32_t Value, int32_t Flags);

    // This class replaces slots 0, 2 and 5; the others stay as the interface leaves them.
    static constexpr TPlinkyPlugOps MakeOps() {
        TPlinkyPlugOps t{};
        t.DestroyInstance = &OpDestroyInstance;
        t.OnIdle = &OpOnIdle;
        t.HandleEvent = &OpHandleEvent;
        return t;
    }
};

// The toolbox-side progress hook that the constructor fills and nothing calls, and its caption.
using TProgressEvent = TMethod<void(void* Unused, int32_t Pos, int32_t Max)>;
extern TProgressEvent ProgressHook;
extern std::string ProgressCaption;

// Load-time settings of the two units and the unload of KN_TamberPlug (LoadSteps.cpp).
void InitTamberPlugUnit();
void DoneTamberPlugUnit();

}  // namespace pixtone
