// The synthesizer: its parameters, picture, voices and the voice engine. The header, the voice
// engine and the saved-state framing are Windows-free (built natively under the sanitizers too);
// the class-library side lives in TestPlug_win.cpp.
#pragma once

#include <cstdint>

#include "platform/fastdib/FastSize.h"
#include "plugin/KN_TamberPlug.h"

class TBitmap;
class TCanvas;
class TFastBmp;
class TSynthEditorForm;

namespace pixtone {

constexpr int32_t NoPitch = 2147483647;  // a voice's Pitch before any, and after a range change
constexpr int32_t SynthParamCount = 7;
constexpr int32_t StoredParamCount = 14;  // 7..13 only travel with the saved state
constexpr int32_t MinPictureRows = 3;
constexpr int32_t MaxPictureRows = 999;
constexpr int32_t DefaultMaxHeight = 23;

struct TParamInfo {
    const char* Name;  // as the host receives it, markup included
    int32_t Min;
    int32_t Max;
    int32_t Default;
};
extern const TParamInfo ParamTable[SynthParamCount];

// One partial per picture row (the first for the top row).
struct TPartial {
    uint32_t Phase;
    uint32_t RightOffset;
    uint32_t Step;
    int32_t Frequency;  // Hz before clamping (Linear and Harmonics)
    float LeftAmp, RightAmp;
    float LeftDelta, RightDelta;
    float LeftTarget, RightTarget;
    int32_t Spread;  // 256, or 256 minus the blue byte
    int32_t Active;  // -1 when any amplitude or target is non-zero, else 0
};

// The voice record: one block, its address is the handle the host holds.
struct TVoiceState {
    int32_t Tag;                     // HostVoiceTag
    const TVoiceParams* VoiceParams; // the host's record; its pitch is read at every render
    int32_t Pitch;                   // last rounded pitch the steps were computed for
    int32_t Column;                  // -1 before the first
    int64_t Position;                // samples rendered (64-bit: no overflow after 13.5 hours)
    int64_t NextColumnAt;
    uint32_t GrainPhase;
    uint32_t GrainStep;
    uint32_t StepsEpoch;             // the instance's range epoch the steps belong to
    int32_t Rows;                    // number of partials that follow
    TVoiceState* Prev;               // the instance's voice list, in creation order
    TVoiceState* Next;

    TPartial* Partials() { return reinterpret_cast<TPartial*>(this + 1); }
    const TPartial* Partials() const { return reinterpret_cast<const TPartial*>(this + 1); }
};
static_assert(sizeof(TVoiceState) % alignof(TPartial) == 0);

// The inner loops (Count >= 1 frames of interleaved left and right singles). Each returns the
// partial's new phase and stores the running amplitudes back. The *Scalar versions are the
// plain reference that every faster loop must match bit for bit. The block loops over all
// partials of a voice, and their choice, are in TestPlugVoicesLoops.h.
uint32_t RenderPartialSet(TPartial* Partial, const float* Wave, int32_t Count, float* Dest);
uint32_t RenderPartialAdd(TPartial* Partial, const float* Wave, int32_t Count, float* Dest);
uint32_t RenderPartialSetScalar(TPartial* Partial, const float* Wave, int32_t Count, float* Dest);
uint32_t RenderPartialAddScalar(TPartial* Partial, const float* Wave, int32_t Count, float* Dest);
using TPartialLoop = uint32_t (*)(TPartial* Partial, const float* Wave, int32_t Count, float* Dest);

// Multiplies every frame by the waveform at the grain phase; returns the new grain phase.
uint32_t ApplyGrain(uint32_t Phase, uint32_t Step, int32_t Count, const float* Wave, float* Dest);

// Samples per picture column for a pixel-duration value: MulDiv64(Round(ExpCurve(value / 4096, 32)
// x 256) + 64, SampleRate, 44100), at least 2.
int32_t ColumnLengthFor(int32_t PixelDuration, int32_t SampleRate);

// The live voices, in creation order; linked through the records, so adding and removing one
// on the audio thread allocates nothing.
struct TVoiceList {
    TVoiceState* First = nullptr;
    TVoiceState* Last = nullptr;
    int32_t Count = 0;

    void Append(TVoiceState* V);
    void Remove(TVoiceState* V);
};

// The instance's shared words that one column update or step computation works from. The
// user-interface thread stores them one after another while voices render, so each is read
// once, up front: a store landing halfway through must not pair a long column with a short
// column's slope.
struct TColumnInputs {
    int32_t ColumnLength;
    int32_t Range;       // Params[0]
    int32_t Scale;       // Params[2]
    int32_t Blue;        // Params[3]
    int32_t Repeat;      // Params[5]
    int32_t SampleRate;
    float BaseStep;
};

class TTestPlug : public TTamberPlinkyPlug {
public:
    int32_t Params[StoredParamCount] = {};
    int32_t MaxHeight = DefaultMaxHeight;
    float Gain = 1.0f;
    TFastBmp* Picture = nullptr;  // owned; null while the picture is empty
    TVoiceList Voices;
    int32_t Rows = DefaultMaxHeight;
    int32_t ColumnLength = 0;
    float InvColumnLength = 0.0f;
    const float* WaveTable = nullptr;

    // The pixels of Picture as the voice engine reads them (top row first, blue, green, red);
    // empty with Picture. Changed only together with Picture, inside the host's lock.
    TConstRows24 PicturePixels;
    // Bumped by every store of the frequency range: each voice that sees a new value takes the
    // no-pitch marker at its next render. Replaces a walk over the voice list from the
    // user-interface thread while the audio thread may add or free voices.
    uint32_t StepsEpoch = 0;
    // Tests only: called inside every column update right after its inputs are read, to land a
    // store exactly between the reads. Null otherwise.
    void (*ColumnSeam)(void* Context) = nullptr;
    void* ColumnSeamContext = nullptr;

    // First phase: fields only. Create() runs the construction steps that need the class library.
    TTestPlug(int32_t AInstanceId, TPlinkyHost* AHost);
    ~TTestPlug();
    void Create();
    void DestroyInstance();

    // --- voices (audio thread) ---
    TVoiceState* CreateVoice(const TVoiceParams* VoiceParams, int32_t HostVoiceTag);
    int32_t RenderVoice(TVoiceState* Voice, float* Dest, int32_t Length);
    void FreeVoice(TVoiceState* Voice);
    TColumnInputs ReadColumnInputs() const;
    void ComputeSteps(TVoiceState* Voice) const { ComputeSteps(Voice, ReadColumnInputs()); }
    void ComputeSteps(TVoiceState* Voice, const TColumnInputs& In) const;
    void NextColumn(TVoiceState* Voice) const { NextColumn(Voice, ReadColumnInputs()); }
    void NextColumn(TVoiceState* Voice, const TColumnInputs& In) const;

    // --- parameters ---
    // Clamps into the parameter's range and stores it with its side effects (Index 0..6).
    void StoreParam(int32_t Index, int32_t Value);
    void UpdateColumnLength();
    int32_t ProcessParameter(int32_t Index, int32_t Value, int32_t Flags);

    // --- host operations (class-library side) ---
    int32_t HandleMessage(int32_t Id, int32_t Index, intptr_t Value);
    void QueryName(int32_t Section, int32_t Index, int32_t Value, char* Dest) const;
    void SaveLoadState(TStreamHandle Stream, int32_t Save);

    // --- for the editor ---
    void LoadPictureFile(const std::string& FileName);
    void SetBitmap(TBitmap* Bitmap);
    // The two halves of SetBitmap: a new picture from Bitmap for the given height limit (null
    // for a bitmap that is empty or under 3 rows), and its swap under the host's lock.
    static TFastBmp* MakePicture(TBitmap* Bitmap, int32_t Limit);
    void AdoptPicture(TFastBmp* NewPicture);
    void CopyToBitmap(TBitmap* Bitmap) const;
    void KillAllVoices();

    TSynthEditorForm* Editor() const;
    // Draws the picture at (0, 0) of Canvas (the editor's picture display).
    void PaintPicture(TCanvas* Canvas) const;

    static void PT_STDCALL OpDestroyInstance(TPlinkyPlug* Self);
    static int32_t PT_STDCALL OpHandleMessage(TPlinkyPlug* Self, int32_t Id, int32_t Index, intptr_t Value);
    static void PT_STDCALL OpSaveLoadState(TPlinkyPlug* Self, TStreamHandle Stream, int32_t Save);
    static void PT_STDCALL OpQueryName(TPlinkyPlug* Self, int32_t Section, int32_t Index, int32_t Value, char* Dest);
    static int32_t PT_STDCALL OpHandleEvent(TPlinkyPlug* Self, int32_t Code, int32_t Value, int32_t Flags);
    static int32_t PT_STDCALL OpProcessParameter(TPlinkyPlug* Self, int32_t Index, int32_t Value, int32_t Flags);
    static TVoiceHandle PT_STDCALL OpCreateVoice(TPlinkyPlug* Self, TVoiceParams* VoiceParams, int32_t HostVoiceTag);
    static int32_t PT_STDCALL OpSignalVoice(TPlinkyPlug* Self, int32_t Value);
    static void PT_STDCALL OpFreeVoice(TPlinkyPlug* Self, TVoiceHandle Voice);
    static int32_t PT_STDCALL OpHandleVoiceEvent(TPlinkyPlug* Self, int32_t A, int32_t B, int32_t C, int32_t D);
    static int32_t PT_STDCALL OpRenderVoice(TPlinkyPlug* Self, TVoiceHandle Voice, float* Dest, int32_t* Length);

    // Replaces slots 0, 1, 3, 4, 5, 6 and 9 to 13 of the base class's table; keeps slot 2;
    // 7, 8 and 14 to 17 stay without implementation.
    static constexpr TPlinkyPlugOps MakeOps() {
        TPlinkyPlugOps t = TTamberPlinkyPlug::MakeOps();
        t.DestroyInstance = &OpDestroyInstance;
        t.HandleMessage = &OpHandleMessage;
        t.SaveLoadState = &OpSaveLoadState;
        t.QueryName = &OpQueryName;
        t.HandleEvent = &OpHandleEvent;
        t.ProcessParameter = &OpProcessParameter;
        t.CreateVoice = &OpCreateVoice;
        t.SignalVoice = &OpSignalVoice;
        t.FreeVoice = &OpFreeVoice;
        t.HandleVoiceEvent = &OpHandleVoiceEvent;
        t.RenderVoice = &OpRenderVoice;
        return t;
    }
    static const TPlinkyPlugOps OpTable;
};

// The library's one export: constructs one instance and returns the host's view of it
// (nullptr when the instance cannot be made). Never throws.
extern "C" TPlinkyPlug* PT_STDCALL CreatePlugInstance(TPlinkyHost* Host, int32_t InstanceId);

}  // namespace pixtone
