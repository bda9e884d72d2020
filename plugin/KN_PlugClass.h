// The binary contract with the host: the plug-in object and its 18-slot operation table,
// the information record, the records that cross, and the message numbers both ways.
// Windows-free: handles and streams cross as opaque addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Every operation in either direction uses the standard Windows calling convention.
#if defined(__i386__)
#define PT_STDCALL __attribute__((stdcall))
#else
#define PT_STDCALL
#endif

namespace pixtone {

struct TPlinkyPlug;
struct TPlinkyHost;

using TWindowHandle = void*;  // an HWND
using TStreamHandle = void*;  // the host's IStream
using TVoiceHandle = void*;   // the plug-in's own voice record, opaque to the host

// The note record the host owns; the plug-in reads only the pitch at byte 28.
struct TVoiceParams {
    int32_t HostFields[7];
    float Pitch;  // cents, 0 = 523.251130601197 Hz, positive upwards; may change between renders
};

// One host entry of a parameter's pop-up menu (returned by address for HM_GetParamMenuEntry).
struct TParamMenuEntry {
    const char* Text;
    int32_t Flags;  // PME_Disabled, PME_Checked
};
constexpr int32_t PME_Disabled = 1;
constexpr int32_t PME_Checked = 2;

struct TPlinkyPlugInfo {
    int32_t Version;
    const char* LongName;
    const char* ShortName;
    uint32_t Flags;
    int32_t ParamCount;
    int32_t ExtraCount;
    int32_t Reserved[32];
};

// The operation table, in slot order. Slots 7, 8 and 14 to 17 have no implementation and
// stay null: their arguments are not fixed, so no entry could pop the right stack words.
struct TPlinkyPlugOps {
    void(PT_STDCALL* DestroyInstance)(TPlinkyPlug* self);                                      // 0
    int32_t(PT_STDCALL* HandleMessage)(TPlinkyPlug* self, int32_t Id, int32_t Index, intptr_t Value);  // 1
    void(PT_STDCALL* OnIdle)(TPlinkyPlug* self);                                               // 2
    void(PT_STDCALL* SaveLoadState)(TPlinkyPlug* self, TStreamHandle Stream, int32_t Save);     // 3
    void(PT_STDCALL* QueryName)(TPlinkyPlug* self, int32_t Section, int32_t Index, int32_t Value, char* Dest);  // 4
    int32_t(PT_STDCALL* HandleEvent)(TPlinkyPlug* self, int32_t Code, int32_t Value, int32_t Flags);  // 5
    int32_t(PT_STDCALL* ProcessParameter)(TPlinkyPlug* self, int32_t Index, int32_t Value, int32_t Flags);  // 6
    void* Reserved7;                                                                          // 7
    void* Reserved8;                                                                          // 8
    TVoiceHandle(PT_STDCALL* CreateVoice)(TPlinkyPlug* self, TVoiceParams* VoiceParams, int32_t HostVoiceTag);  // 9
    int32_t(PT_STDCALL* SignalVoice)(TPlinkyPlug* self, int32_t Value);                        // 10
    void(PT_STDCALL* FreeVoice)(TPlinkyPlug* self, TVoiceHandle Voice);                        // 11
    int32_t(PT_STDCALL* HandleVoiceEvent)(TPlinkyPlug* self, int32_t A, int32_t B, int32_t C, int32_t D);  // 12
    int32_t(PT_STDCALL* RenderVoice)(TPlinkyPlug* self, TVoiceHandle Voice, float* Dest, int32_t* Length);  // 13
    void* Reserved14;                                                                         // 14
    void* Reserved15;                                                                         // 15
    void* Reserved16;                                                                         // 16
    void* Reserved17;                                                                         // 17
};

// The plug-in object as the host sees it. Derived classes add their fields after these
// 148 bytes; the host reads InfoRecord and EditorWindow directly.
struct TPlinkyPlug {
    const TPlinkyPlugOps* Ops;
    int32_t InstanceId;
    const TPlinkyPlugInfo* InfoRecord;
    TWindowHandle EditorWindow;
    uint8_t Reserved[132];
};

// The host object (the host's own; the plug-in reads two fields and calls six operations).
struct TPlinkyHostOps {
    intptr_t(PT_STDCALL* HostMessage)(TPlinkyHost* host, int32_t InstanceId, int32_t Id, int32_t Index, intptr_t Value);  // 0
    void(PT_STDCALL* OnParamChanged)(TPlinkyHost* host, int32_t InstanceId, int32_t Index, int32_t Value);  // 1
    void(PT_STDCALL* HostHint)(TPlinkyHost* host, int32_t InstanceId, const char* Text);  // 2
    void* Op3;
    void* Op4;
    void(PT_STDCALL* OnVoiceKilled)(TPlinkyHost* host, int32_t HostVoiceTag, int32_t Zero);  // 5
    void* Op6;
    void(PT_STDCALL* Lock)(TPlinkyHost* host);    // 7
    void(PT_STDCALL* Unlock)(TPlinkyHost* host);  // 8
};

struct TPlinkyHost {
    const TPlinkyHostOps* Ops;
    int32_t Word1;
    int32_t Word2;
    TWindowHandle AppHandle;
    const float* WaveTable;  // 16384 singles, one period
};
constexpr int32_t WaveTableLength = 16384;

// Messages from the host (HandleMessage Id).
constexpr int32_t PM_ShowEditor = 0;
constexpr int32_t PM_SetSampleRate = 4;
constexpr int32_t PM_LoadPicture = 18;
constexpr int32_t PM_SetAnimationInterval = 21;

// Messages to the host (TPlinkyHost.HostMessage Id).
constexpr int32_t HM_ParamMenuChosen = 0;
constexpr int32_t HM_EditorResized = 2;
constexpr int32_t HM_GetParamMenuEntry = 18;
constexpr int32_t HM_HintText = 22;
constexpr int32_t HM_InitNotice = 23;
constexpr intptr_t InitNoticeValue = 4934768;  // 0x4B4C70

// ProcessParameter flags.
constexpr int32_t PP_Store = 1;
constexpr int32_t PP_Read = 2;
constexpr int32_t PP_FromEditor = 4;
constexpr int32_t PP_UpdateControl = 16;
constexpr int32_t PP_FromFraction = 32;

// The one information record, owned by the library and never changed.
extern const TPlinkyPlugInfo PlugInfo;
extern const char PlugName[];

// Ln(2) / 1200 as a single; set when the library loads (so 1200 cents are slightly more than an octave).
extern float CentsFactor;
void InitPlugClassUnit();

// A x B with a 64-bit product, divided by C, truncated toward zero.
int32_t MulDivTrunc(int32_t A, int32_t B, int32_t C);
inline int32_t MinInt(int32_t A, int32_t B) { return A < B ? A : B; }

// --- layout ---
static_assert(std::is_standard_layout_v<TPlinkyPlug> && std::is_trivially_copyable_v<TPlinkyPlug>);
static_assert(std::is_standard_layout_v<TPlinkyPlugInfo> && std::is_standard_layout_v<TPlinkyPlugOps>);
static_assert(std::is_standard_layout_v<TPlinkyHost> && std::is_standard_layout_v<TVoiceParams>);
static_assert(offsetof(TVoiceParams, Pitch) == 28 && sizeof(float) == 4);

#if defined(__i386__)
static_assert(sizeof(TPlinkyPlug) == 148);
static_assert(offsetof(TPlinkyPlug, Ops) == 0 && offsetof(TPlinkyPlug, InstanceId) == 4);
static_assert(offsetof(TPlinkyPlug, InfoRecord) == 8 && offsetof(TPlinkyPlug, EditorWindow) == 12);
static_assert(offsetof(TPlinkyPlug, Reserved) == 16);

static_assert(sizeof(TPlinkyPlugOps) == 18 * 4);
static_assert(offsetof(TPlinkyPlugOps, DestroyInstance) == 0 * 4 && offsetof(TPlinkyPlugOps, HandleMessage) == 1 * 4);
static_assert(offsetof(TPlinkyPlugOps, OnIdle) == 2 * 4 && offsetof(TPlinkyPlugOps, SaveLoadState) == 3 * 4);
static_assert(offsetof(TPlinkyPlugOps, QueryName) == 4 * 4 && offsetof(TPlinkyPlugOps, HandleEvent) == 5 * 4);
static_assert(offsetof(TPlinkyPlugOps, ProcessParameter) == 6 * 4 && offsetof(TPlinkyPlugOps, Reserved7) == 7 * 4);
static_assert(offsetof(TPlinkyPlugOps, Reserved8) == 8 * 4 && offsetof(TPlinkyPlugOps, CreateVoice) == 9 * 4);
static_assert(offsetof(TPlinkyPlugOps, SignalVoice) == 10 * 4 && offsetof(TPlinkyPlugOps, FreeVoice) == 11 * 4);
static_assert(offsetof(TPlinkyPlugOps, HandleVoiceEvent) == 12 * 4 && offsetof(TPlinkyPlugOps, RenderVoice) == 13 * 4);
static_assert(offsetof(TPlinkyPlugOps, Reserved14) == 14 * 4 && offsetof(TPlinkyPlugOps, Reserved17) == 17 * 4);

static_assert(sizeof(TPlinkyPlugInfo) == 152);
static_assert(offsetof(TPlinkyPlugInfo, Version) == 0 && offsetof(TPlinkyPlugInfo, LongName) == 4);
static_assert(offsetof(TPlinkyPlugInfo, ShortName) == 8 && offsetof(TPlinkyPlugInfo, Flags) == 12);
static_assert(offsetof(TPlinkyPlugInfo, ParamCount) == 16 && offsetof(TPlinkyPlugInfo, ExtraCount) == 20);
static_assert(offsetof(TPlinkyPlugInfo, Reserved) == 24);

static_assert(sizeof(TParamMenuEntry) == 8 && offsetof(TParamMenuEntry, Flags) == 4);

static_assert(offsetof(TPlinkyHost, AppHandle) == 12 && offsetof(TPlinkyHost, WaveTable) == 16);
static_assert(offsetof(TPlinkyHostOps, HostMessage) == 0 && offsetof(TPlinkyHostOps, OnParamChanged) == 4);
static_assert(offsetof(TPlinkyHostOps, HostHint) == 8 && offsetof(TPlinkyHostOps, OnVoiceKilled) == 20);
static_assert(offsetof(TPlinkyHostOps, Lock) == 28 && offsetof(TPlinkyHostOps, Unlock) == 32);
#endif

}  // namespace pixtone
