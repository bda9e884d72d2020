// pixtone-host's side of the plug-in interface: the host object (TPlinkyHost) with its wave
// table, lock, hints and parameter-menu entries, the loaded library, and offline rendering of a
// note list on an audio thread. Shared by the host program and the plug-in tests.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "plugin/KN_PlugClass.h"

namespace pixhost {

using namespace pixtone;

// The system's own text for a Windows error code, with the code; "Windows error N" when it has none.
std::string WindowsMessageText(unsigned long Code);

enum class TWaveShape { Sine, Saw, Square, Triangle };
bool ParseWaveShape(const std::string& Name, TWaveShape& Shape);
std::vector<float> MakeWaveTable(TWaveShape Shape);

// The host object; Plinky() is the TPlinkyHost the plug-in sees.
class THost {
public:
    THost();
    ~THost();
    THost(const THost&) = delete;
    THost& operator=(const THost&) = delete;

    TPlinkyHost* Plinky() { return &Object.Base; }
    // False when the application window could not be made (no display under Wine).
    bool HasWindow() const { return AppWindow != nullptr; }
    // Another waveform in the same table (its address stays; call it while no voice renders).
    void SetWave(TWaveShape Shape);

    // What the plug-in told the host (read on the user-interface thread).
    struct TMessageRecord {
        int32_t InstanceId, Id, Index;
        intptr_t Value;
    };
    std::vector<TMessageRecord> Messages;
    std::vector<std::pair<int32_t, std::string>> Hints;            // instance, text
    std::vector<std::tuple<int32_t, int32_t, int32_t>> ParamChanges;  // instance, index, value
    std::vector<int32_t> KilledVoices;                              // host voice tags
    int LockCount = 0;    // Lock calls
    int UnlockCount = 0;  // Unlock calls
    bool Locked = false;

    // The entries answered for HM_GetParamMenuEntry (the same for every parameter).
    std::vector<TParamMenuEntry> MenuEntries;

    // Excludes the audio thread's voice calls while the plug-in holds the lock.
    std::mutex VoiceMutex;

private:
    static intptr_t PT_STDCALL OpHostMessage(TPlinkyHost* H, int32_t InstanceId, int32_t Id, int32_t Index, intptr_t Value);
    static void PT_STDCALL OpParamChanged(TPlinkyHost* H, int32_t InstanceId, int32_t Index, int32_t Value);
    static void PT_STDCALL OpHint(TPlinkyHost* H, int32_t InstanceId, const char* Text);
    static void PT_STDCALL OpVoiceKilled(TPlinkyHost* H, int32_t Tag, int32_t Zero);
    static void PT_STDCALL OpLock(TPlinkyHost* H);
    static void PT_STDCALL OpUnlock(TPlinkyHost* H);
    // What the plug-in holds: the TPlinkyHost words first, then the way back to this object.
    struct TObjectWords {
        TPlinkyHost Base;
        THost* Owner;
    };
    static_assert(std::is_standard_layout_v<TObjectWords>);
    static THost* Of(TPlinkyHost* H) { return reinterpret_cast<TObjectWords*>(H)->Owner; }

    TObjectWords Object{};
    TPlinkyHostOps OpsTable{};
    std::vector<float> Wave;
    HWND AppWindow = nullptr;
};

using TCreatePlugInstance = TPlinkyPlug*(PT_STDCALL*)(TPlinkyHost* Host, int32_t InstanceId);

// Pixtone.dll loaded by its export.
class TPlugLibrary {
public:
    // Error explains a failure in words ("not a 32-bit Windows DLL", "file not found").
    bool Load(const std::string& Path, std::string& Error);
    ~TPlugLibrary();
    TCreatePlugInstance Create = nullptr;
    HMODULE Module = nullptr;
};

// Convenience calls through the operation table.
int32_t Param(TPlinkyPlug* P, int32_t Index, int32_t Value, int32_t Flags);
std::string ParamName(TPlinkyPlug* P, int32_t Index);

struct TNote {
    double Start = 0;    // seconds
    double Length = 0;   // seconds
    float Pitch = 0;     // cents from 523.251130601197 Hz
    float EndPitch = 0;  // glide target (= Pitch without a glide)
};

struct TRenderOptions {
    int32_t SampleRate = 44100;
    int32_t Block = 256;
    double Release = 0.01;  // seconds of host-side fade after a note's end
    double Gain = 1.0;
};

// Frames a render of these notes produces (the last note's end plus its fade).
int64_t RenderLength(const std::vector<TNote>& Notes, const TRenderOptions& Options);

// Receives the mix in order, a block of interleaved stereo frames at a time, on the audio
// thread; returning false stops the render.
using TBlockSink = std::function<bool(const float* Frames, int64_t Count)>;
// Called on the calling thread about ten times a second with the frames done so far.
using TRenderProgress = std::function<void(int64_t Done, int64_t Total)>;

// Renders the notes on an audio thread while the calling (user-interface) thread keeps
// handling messages and idle calls. Memory does not grow with the length. False when the
// sink stopped it.
bool RenderNotesTo(THost& Host, TPlinkyPlug* Plug, const std::vector<TNote>& Notes, const TRenderOptions& Options,
                   const TBlockSink& Sink, const TRenderProgress& Progress = {});

// The whole render in memory (tests and short phrases).
std::vector<float> RenderNotes(THost& Host, TPlinkyPlug* Plug, const std::vector<TNote>& Notes,
                               const TRenderOptions& Options);

// Handles the user-interface thread's waiting messages and gives the plug-in its idle call.
void PumpMessages(TPlinkyPlug* Plug);

}  // namespace pixhost
