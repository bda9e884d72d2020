// pixtone-host stress [--seed N] [--steps N] [--seconds S] [--instances 1..4] [--dll PATH]
//                     [--corpus DIR] [--quiet]
//
// A random sequence, reproducible from its seed, over up to four instances: instances created
// and destroyed in any order, every host message with valid and hostile arguments, parameters,
// names, idle calls, pictures from good and bad files, states valid, truncated, corrupted and
// from another instance, read through honest and awkward streams. An audio thread creates,
// renders (block lengths 0, odd and large included) and frees voices all the while, under the
// host's lock as a host takes it. Checked as it goes: every call keeps the stdcall rules and
// the floating-point control words, no exception or crash escapes, Lock and Unlock pair up,
// every sample is finite and within sqrt(rows) (each partial stays within 255 x gain), nothing
// is written outside the buffers, every parameter reads inside its range, a saved state loaded
// and saved again gives the same bytes. At the end no instance or voice is left and handles and
// memory are back near where they started. A failure prints the seed and the step.
// The audio thread keeps its own seeded sequence; where the two threads meet is up to the
// scheduler, so a failure that depends on it may take a few reruns of its seed.
// Everything, the column length's changes (sample rate, pixel duration, states) included,
// reaches the instance while voices render.
// Editors are lent to host windows and taken back, one or two at a time, and everything else
// also reaches instances whose editor is shown, destruction included; a panel taken back or
// destroyed must have left its host window.
#include <objidl.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "host/HostCore.h"
#include "host/Stress.h"
#include "host/StressStream.h"
#include "platform/rtl/ByteCursor.h"

namespace pixhost {

namespace {

constexpr int MaxInstances = MaxStressInstances;
constexpr int MaxVoices = 8;
constexpr int32_t MaxBlock = 8192;
constexpr int32_t ParamMin[7] = {24, 0, 0, 0, 0, 0, 0};
constexpr int32_t ParamMax[7] = {9600, 4096, 2, 1, 1, 1, 1};
constexpr float Sentinel = 12345.0f;  // outside every bound: a sample left unwritten shows

// --- failure reporting: the seed and the step, then out at once ---

std::atomic<uint64_t> gSeed{0};
std::atomic<int64_t> gStep{-1};
std::atomic<int64_t> gAudioStep{0};
std::atomic<const char*> gAction{"start"};
std::atomic<const char*> gAudioAction{"-"};

[[noreturn]] void StressFail(const std::string& What) {
    std::fprintf(stderr,
                 "stress: FAILED: %s\n  seed %llu, step %lld (%s); audio step %lld (%s)\n"
                 "  rerun: pixtone-host stress --seed %llu --steps %lld\n",
                 What.c_str(), static_cast<unsigned long long>(gSeed.load()), static_cast<long long>(gStep.load()),
                 gAction.load(), static_cast<long long>(gAudioStep.load()), gAudioAction.load(),
                 static_cast<unsigned long long>(gSeed.load()), static_cast<long long>(gStep.load() + 1));
    std::fflush(stderr);
    ExitProcess(1);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* E) { StressFail(CrashText(E)); }

uint32_t ControlWords() {
    uint16_t x87 = 0;
    asm volatile("fnstcw %0" : "=m"(x87));
    return (_mm_getcsr() & 0xFFC0u) << 16 | x87;  // the status flags (low six bits) may change
}

uint32_t U(const void* P) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P)); }
uint32_t U(int32_t V) { return static_cast<uint32_t>(V); }

// One call across the boundary, with the stack misaligned at random; the callee must keep the
// stdcall rules and leave this thread's control words as they were.
uint32_t Call(std::mt19937& R, const void* Fn, const char* Name, std::initializer_list<uint32_t> Args) {
    if (!Fn) StressFail(std::string(Name) + ": empty slot in the operation table");
    const uint32_t before = ControlWords();
    uint32_t result = 0;
    const uint32_t broken = InvokeStdcall(Fn, Args.begin(), static_cast<int32_t>(Args.size()), (R() & 3) * 4, result);
    if (broken) {
        char text[160];
        std::snprintf(text, sizeof text, "%s broke the stdcall rules (%s%s%s%s)", Name, broken & 1 ? "stack pointer " : "",
                      broken & 2 ? "EDI " : "", broken & 4 ? "ESI " : "", broken & 8 ? "EBX" : "");
        StressFail(text);
    }
    if (ControlWords() != before) {
        char text[160];
        std::snprintf(text, sizeof text, "%s changed the thread's control words (%08X -> %08X)", Name, before, ControlWords());
        StressFail(text);
    }
    return result;
}

template <class T>
const void* Fn(T F) {
    return reinterpret_cast<const void*>(F);
}

// --- the host ---

struct TVoiceSlot {
    bool Live = false;
    TVoiceHandle Handle = nullptr;
    TVoiceParams Params{};
    int32_t Tag = 0;
    float GlideTo = 0;
};

struct TInstanceSlot {
    TPlinkyPlug* Plug = nullptr;
    int32_t Id = 0;
    bool InTable = false;  // the audio thread may use it; changed under the lock
    bool Drain = false;    // asks the audio thread to free its voices; under the lock
    bool Drained = false;
    TVoiceSlot Voices[MaxVoices];
    int32_t Rows = 23;  // most rows its voices can have (read by the audio thread)
    HWND EditorHost = nullptr;  // the host window its editor panel is lent to
};

struct TStressRun;
TStressRun* gRun = nullptr;
void PumpAll();

struct THostObject {
    TPlinkyHost Base;
};

struct TStressRun {
    // options
    uint64_t Seed = 1;
    int64_t Steps = -1;
    double Seconds = 0;
    int Instances = MaxInstances;
    std::string Dll, CorpusDir;
    bool Quiet = false;

    // the host object
    THostObject Host{};
    TPlinkyHostOps Ops{};
    std::vector<float> Wave;
    HWND AppWindow = nullptr;
    HWND EditorFrame = nullptr;           // shown; the host windows are its children
    HWND EditorHosts[MaxInstances] = {};  // one host window for each instance's editor
    TCreatePlugInstance Create = nullptr;
    std::vector<TParamMenuEntry> MenuEntries;

    // the host's lock: the audio thread holds it around voice calls, the plug-in takes it
    std::mutex Mutex;
    std::atomic<DWORD> Owner{0};
    int PluginLockDepth = 0;  // Lock calls not yet unlocked
    DWORD UiThread = 0, AudioThread = 0;

    TInstanceSlot Slots[MaxInstances];
    TInstanceSlot* Destroying = nullptr;  // its DestroyInstance is running
    int32_t CreatingId = 0;
    bool CreatingNow = false;
    int InitNotices = 0;
    int KillsDuringDestroy = 0;

    std::vector<TCorpusFile> Corpus;
    std::atomic<bool> Stop{false};
    bool AudioRunning = false;

    // figures
    int64_t EditorsShown = 0;
    int64_t InstancesMade = 0, StatesCompared = 0, HostileStates = 0, PicturesLoaded = 0, Messages = 0;
    std::atomic<int64_t> VoicesMade{0}, Renders{0}, Frames{0}, Kills{0}, Freed{0};

    void Acquire() {
        if (Owner.load() == GetCurrentThreadId()) StressFail("the host's lock taken twice on one thread");
        Mutex.lock();
        Owner = GetCurrentThreadId();
    }
    void Release() {
        if (Owner.load() != GetCurrentThreadId()) StressFail("the host's lock released by a thread that doesn't hold it");
        Owner = 0;
        Mutex.unlock();
    }
    bool HeldHere() const { return Owner.load() == GetCurrentThreadId(); }

    bool KnownInstance(int32_t Id) const {
        if (CreatingNow && Id == CreatingId) return true;
        for (const TInstanceSlot& s : Slots)
            if (s.Plug && s.Id == Id) return true;
        return false;
    }

    // --- host operations, as the plug-in calls them ---
    static intptr_t PT_STDCALL OpHostMessage(TPlinkyHost*, int32_t InstanceId, int32_t Id, int32_t Index, intptr_t Value) {
        TStressRun& r = *gRun;
        if (!r.KnownInstance(InstanceId)) StressFail("host message " + std::to_string(Id) + " from unknown instance " + std::to_string(InstanceId));
        if (Id == HM_InitNotice) {
            if (Value != InitNoticeValue) StressFail("init notice with value " + std::to_string(Value));
            if (!r.CreatingNow) StressFail("init notice outside instance creation");
            ++r.InitNotices;
        }
        if (Id == HM_GetParamMenuEntry) {
            if (Index < 0 || Index >= 7) StressFail("menu entry asked for parameter " + std::to_string(Index));
            if (Value < 0 || static_cast<size_t>(Value) >= r.MenuEntries.size()) return 0;
            return reinterpret_cast<intptr_t>(&r.MenuEntries[static_cast<size_t>(Value)]);
        }
        return 0;
    }
    static void PT_STDCALL OpParamChanged(TPlinkyHost*, int32_t InstanceId, int32_t Index, int32_t Value) {
        if (!gRun->KnownInstance(InstanceId)) StressFail("parameter change from unknown instance");
        if (Index < 0 || Index >= 7 || Value < ParamMin[Index] || Value > ParamMax[Index])
            StressFail("parameter change out of range: " + std::to_string(Index) + " = " + std::to_string(Value));
    }
    static void PT_STDCALL OpHint(TPlinkyHost*, int32_t InstanceId, const char* Text) {
        if (!gRun->KnownInstance(InstanceId)) StressFail("hint from unknown instance");
        if (Text && strnlen(Text, 1 << 16) == 1 << 16) StressFail("hint text without an end");
    }
    static void PT_STDCALL OpVoiceKilled(TPlinkyHost*, int32_t Tag, int32_t Zero) {
        TStressRun& r = *gRun;
        if (Zero != 0) StressFail("voice-killed with a second argument of " + std::to_string(Zero));
        for (TInstanceSlot& s : r.Slots)
            for (TVoiceSlot& v : s.Voices) {
                if (!v.Live || v.Tag != Tag) continue;
                if (!r.HeldHere() && r.Destroying != &s)
                    StressFail("voice " + std::to_string(Tag) + " ended outside the host's lock");
                v.Live = false;
                ++r.Kills;
                if (r.Destroying == &s) ++r.KillsDuringDestroy;
                return;
            }
        StressFail("voice-killed names voice " + std::to_string(Tag) + ", which the host doesn't have");
    }
    static void PT_STDCALL OpLock(TPlinkyHost*) {
        TStressRun& r = *gRun;
        if (GetCurrentThreadId() != r.UiThread) StressFail("Lock called on a thread other than the user-interface thread");
        r.Acquire();
        ++r.PluginLockDepth;
    }
    static void PT_STDCALL OpUnlock(TPlinkyHost*) {
        TStressRun& r = *gRun;
        if (r.PluginLockDepth <= 0) StressFail("Unlock without Lock");
        --r.PluginLockDepth;
        r.Release();
    }

    void MakeHost() {
        Ops.HostMessage = &OpHostMessage;
        Ops.OnParamChanged = &OpParamChanged;
        Ops.HostHint = &OpHint;
        Ops.OnVoiceKilled = &OpVoiceKilled;
        Ops.Lock = &OpLock;
        Ops.Unlock = &OpUnlock;
        Host.Base.Ops = &Ops;
        Wave = MakeWaveTable(TWaveShape::Sine);
        Host.Base.WaveTable = Wave.data();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PixtoneStressHost";
        RegisterClassA(&wc);
        AppWindow = CreateWindowExA(0, wc.lpszClassName, "Pixtone stress", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                    wc.hInstance, nullptr);
        Host.Base.AppHandle = AppWindow;
        MenuEntries = {{"Automate", 0}, {"Link to controller", PME_Checked}, {"Learn", PME_Disabled}};
    }

    // After every call from the user-interface thread: the plug-in holds no lock.
    void AfterCall(const char* Name) {
        if (PluginLockDepth != 0) StressFail(std::string(Name) + " returned holding the host's lock");
    }

    // --- instances ---
    int32_t RandomInstanceId(std::mt19937& R) {
        switch (R() % 10) {
            case 0: return 0;
            case 1: return -1;
            case 2: return INT32_MAX;
            case 3: return INT32_MIN;
            default: return static_cast<int32_t>(1 + R() % 8);
        }
    }

    void CreateInstance(std::mt19937& R, TInstanceSlot& S) {
        const int32_t id = RandomInstanceId(R);
        CreatingId = id;
        CreatingNow = true;
        InitNotices = 0;
        auto* p = reinterpret_cast<TPlinkyPlug*>(Call(R, Fn(Create), "CreatePlugInstance", {U(&Host.Base), U(id)}));
        CreatingNow = false;
        AfterCall("CreatePlugInstance");
        if (!p) StressFail("CreatePlugInstance gave no instance");
        if (InitNotices != 1) StressFail("init notice sent " + std::to_string(InitNotices) + " times");
        if (!p->Ops || p->InstanceId != id || !p->InfoRecord || p->InfoRecord->ParamCount != 7)
            StressFail("a new instance's fields are wrong");
        ++InstancesMade;
        S = TInstanceSlot{};
        S.Plug = p;
        S.Id = id;
        S.Rows = 999;
        Settle(R, S);
        Acquire();
        S.InTable = true;
        Release();
    }

    void DestroyInstance(std::mt19937& R, TInstanceSlot& S) {
        if (AudioRunning && (R() & 1)) {
            // The audio thread frees the instance's voices first, as a host that stops its notes.
            Acquire();
            S.Drain = true;
            S.Drained = false;
            Release();
            for (;;) {
                Acquire();
                const bool done = S.Drained;
                if (done) S.InTable = false;
                Release();
                if (done) break;
                Sleep(0);
            }
            for (const TVoiceSlot& v : S.Voices)
                if (v.Live) StressFail("the audio thread left a voice of a drained instance");
        } else {
            // Voices still live: the plug-in ends each and reports it.
            Acquire();
            S.InTable = false;
            Release();
        }
        int live = 0;
        for (const TVoiceSlot& v : S.Voices) live += v.Live;
        const HWND editorHost = S.EditorHost;
        Destroying = &S;
        KillsDuringDestroy = 0;
        Call(R, Fn(S.Plug->Ops->DestroyInstance), "DestroyInstance", {U(S.Plug)});
        Destroying = nullptr;
        AfterCall("DestroyInstance");
        if (KillsDuringDestroy != live)
            StressFail("DestroyInstance reported " + std::to_string(KillsDuringDestroy) + " of " + std::to_string(live) + " live voices");
        if (editorHost) CheckEditorGone(editorHost, "an instance destroyed while its editor was shown");
        S = TInstanceSlot{};
    }

    // --- the editor, lent to a host window and taken back ---
    void MakeEditorHosts() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = "PixtoneStressEditorHost";
        RegisterClassA(&wc);
        // Shown, so that the panels paint; side by side, so that two shown at once both do. One
        // top-level window holds them: taking a shown one off the screen costs seconds here.
        EditorFrame = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, wc.lpszClassName, "Pixtone stress editors",
                                      WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 700, nullptr, nullptr, wc.hInstance, nullptr);
        for (int i = 0; i < MaxInstances; ++i)
            EditorHosts[i] = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 500 * (i % 2),
                                             350 * (i / 2), 500, 350, EditorFrame, nullptr, wc.hInstance, nullptr);
    }
    void DestroyEditorHosts() {
        if (EditorFrame) DestroyWindow(EditorFrame);
        EditorFrame = nullptr;
    }
    static void CheckEditorGone(HWND Host, const char* After) {
        if (GetWindow(Host, GW_CHILD) != nullptr) StressFail(std::string("the editor's panel is still in the host window after ") + After);
    }
    void ShowEditor(std::mt19937& R, TInstanceSlot& S) {
        const HWND host = EditorHosts[&S - Slots];
        Call(R, Fn(S.Plug->Ops->HandleMessage), "HandleMessage (PM_ShowEditor)", {U(S.Plug), U(PM_ShowEditor), 0, U(host)});
        AfterCall("PM_ShowEditor");
        S.EditorHost = host;
        const HWND panel = static_cast<HWND>(S.Plug->EditorWindow);
        if (!panel || !IsWindow(panel) || GetParent(panel) != host) StressFail("the editor's panel is not in the host window it was lent to");
        ++EditorsShown;
    }
    void HideEditor(std::mt19937& R, TInstanceSlot& S) {
        Call(R, Fn(S.Plug->Ops->HandleMessage), "HandleMessage (PM_ShowEditor)", {U(S.Plug), U(PM_ShowEditor), 0, 0});
        AfterCall("PM_ShowEditor");
        CheckEditorGone(S.EditorHost, "it was taken back");
        S.EditorHost = nullptr;
    }
    // One editor shown or taken back, or two shown at once, or every one taken back; whatever
    // the other steps do (pictures, states, parameters, destruction) also reaches shown editors.
    void EditorStep(std::mt19937& R, TInstanceSlot* const* Live, int NLive) {
        TInstanceSlot& s = *Live[R() % NLive];
        switch (R() % 4) {
            case 0:
            case 1:
                if (s.EditorHost) HideEditor(R, s);
                else ShowEditor(R, s);
                break;
            case 2: {
                int shown = 0;
                for (int i = 0; i < NLive; ++i) {
                    if (!Live[i]->EditorHost && shown < 2) ShowEditor(R, *Live[i]);
                    shown += Live[i]->EditorHost != nullptr;
                }
                break;
            }
            default:
                for (int i = 0; i < NLive; ++i)
                    if (Live[i]->EditorHost) HideEditor(R, *Live[i]);
                break;
        }
        PumpAll();  // the shown panels paint and their timers run
    }

    // --- checks on one instance ---
    int32_t Param(std::mt19937& R, TPlinkyPlug* P, int32_t Index, int32_t Value, int32_t Flags) {
        const int32_t v = static_cast<int32_t>(
            Call(R, Fn(P->Ops->ProcessParameter), "ProcessParameter", {U(P), U(Index), U(Value), U(Flags)}));
        AfterCall("ProcessParameter");
        return v;
    }

    void CheckParams(std::mt19937& R, TPlinkyPlug* P) {
        for (int32_t i = 0; i < 7; ++i) {
            const int32_t v = Param(R, P, i, 0, PP_Read);
            if (v < ParamMin[i] || v > ParamMax[i])
                StressFail("parameter " + std::to_string(i) + " reads " + std::to_string(v) + ", outside its range");
        }
    }

    std::vector<uint8_t> SaveState(std::mt19937& R, TPlinkyPlug* P) {
        TStressStream s({}, TStreamMode::Honest, 0);
        Call(R, Fn(P->Ops->SaveLoadState), "SaveLoadState (save)", {U(P), U(static_cast<IStream*>(&s)), 1});
        AfterCall("SaveLoadState");
        if (s.Refs != 1) StressFail("saving a state left the stream's reference count at " + std::to_string(s.Refs));
        const std::vector<uint8_t>& b = s.Data;
        if (b.size() < 68) StressFail("a saved state of " + std::to_string(b.size()) + " bytes");
        const uint32_t n = pixtone::Le32(b.data() + 64);
        if (b[0] || b[1] || b[2] || b[3] || n != b.size() - 68) StressFail("a saved state's head is wrong");
        return b;
    }

    void LoadState(std::mt19937& R, TInstanceSlot& S, std::vector<uint8_t> Bytes, TStreamMode Mode, uint32_t Limit) {
        RaiseRows(S, PictureRowsOf(Bytes.size() > 68 ? Bytes.data() + 68 : nullptr, Bytes.size() > 68 ? Bytes.size() - 68 : 0, true));
        TStressStream s(std::move(Bytes), Mode, Limit);
        Call(R, Fn(S.Plug->Ops->SaveLoadState), "SaveLoadState (load)", {U(S.Plug), U(static_cast<IStream*>(&s)), 0});
        AfterCall("SaveLoadState");
        if (s.Refs != 1) StressFail("loading a state left the stream's reference count at " + std::to_string(s.Refs));
        Settle(R, S);
    }

    // save -> load -> save gives the same bytes; and the same state loaded elsewhere saves the same.
    void RoundTrip(std::mt19937& R, TPlinkyPlug* From, TInstanceSlot& To) {
        const std::vector<uint8_t> a = SaveState(R, From);
        LoadState(R, To, a, TStreamMode::Honest, 0);
        const std::vector<uint8_t> b = SaveState(R, To.Plug);
        ++StatesCompared;
        if (a == b) return;
        // A height limit lowered after the picture was set takes effect when the state is read:
        // the picture comes back scaled once, and from then on the state stays the same.
        const int32_t rows = PictureRowsOf(a.data() + 68, a.size() - 68, true);
        const int32_t maxHeight = std::clamp<int32_t>(int32_t(pixtone::Le32(a.data() + 60)), 3, 999);
        if (rows <= maxHeight)
            StressFail("state saved, loaded and saved again differs (" + std::to_string(a.size()) + " / " + std::to_string(b.size()) + " bytes)");
        LoadState(R, To, b, TStreamMode::Honest, 0);
        if (SaveState(R, To.Plug) != b) StressFail("a state read once with its height limit doesn't stay the same");
    }

    // Rows a picture file can give (its header's height, at most 999); 999 when it can't be told.
    static int32_t PictureRowsOf(const uint8_t* B, size_t N, bool BmpOnly) {
        if (!B || N == 0) return 0;
        int64_t rows = BmpOnly ? 0 : 999;
        if (N >= 26 && B[0] == 'B' && B[1] == 'M') {
            if (pixtone::Le32(B + 14) == 12)
                rows = pixtone::Le16(B + 20);  // a core header: 16-bit width and height
            else
                rows = int32_t(pixtone::Le32(B + 22));
            rows = rows < 0 ? -rows : rows;
        } else if (!BmpOnly && N >= 24 && B[0] == 0x89 && B[1] == 'P') {
            rows = int64_t((uint32_t(B[20]) << 24) | (uint32_t(B[21]) << 16) | (uint32_t(B[22]) << 8) | B[23]);
        }
        return int32_t(std::min<int64_t>(rows, 999));
    }
    // The bound of an instance's voices: raised before anything that may change its picture to
    // what the new one could have, then set to what the picture has. Every voice made before a
    // picture change is ended by it, so afterwards all of them have the picture's rows.
    static void RaiseRows(TInstanceSlot& S, int32_t Rows) {
        std::atomic_ref<int32_t> r(S.Rows);
        if (Rows > r.load()) r.store(Rows);
    }
    void Settle(std::mt19937& R, TInstanceSlot& S) {
        const std::vector<uint8_t> b = SaveState(R, S.Plug);
        const int32_t rows = PictureRowsOf(b.data() + 68, b.size() - 68, true);
        std::atomic_ref<int32_t>(S.Rows).store(std::max(rows, 3));  // an empty picture: silent voices
    }
    static float SampleBound(const TInstanceSlot& S) {
        const int32_t rows = std::atomic_ref<int32_t>(const_cast<int32_t&>(S.Rows)).load();
        return static_cast<float>(std::sqrt(static_cast<double>(rows)) * 1.0005 + 1e-4);
    }

    void RunUiStep(std::mt19937& R);
    void AudioLoop();
    void RenderOne(std::mt19937& R, TInstanceSlot& S, TVoiceSlot& V, std::vector<float>& Buffer);
};

// --- the user-interface thread's steps ---

void TStressRun::RunUiStep(std::mt19937& R) {
    TInstanceSlot* live[MaxInstances];
    int nLive = 0;
    TInstanceSlot* spare = nullptr;
    for (int i = 0; i < Instances; ++i) {
        if (Slots[i].Plug)
            live[nLive++] = &Slots[i];
        else if (!spare)
            spare = &Slots[i];
    }
    if (nLive > 0 && R() % 100 < 8) {
        gAction = "editor";
        EditorStep(R, live, nLive);
        return;
    }
    const uint32_t pick = R() % 100;
    if (nLive == 0 || (spare && pick < 4)) {
        gAction = "create instance";
        CreateInstance(R, *spare);
        return;
    }
    if (pick < 7) {
        gAction = "destroy instance";
        DestroyInstance(R, *live[R() % nLive]);
        return;
    }
    TInstanceSlot& s = *live[R() % nLive];
    TPlinkyPlug* p = s.Plug;
    if (pick < 17) {
        gAction = "PM_SetSampleRate";
        const int32_t rates[] = {44100, 48000, 22050, 96000, 8000, 192000, 11025, 0, -1, 1, 2, 3, INT32_MAX, INT32_MIN, 7};
        const int32_t rate = R() % 4 == 0 ? static_cast<int32_t>(R()) : rates[R() % 15];
        Call(R, Fn(p->Ops->HandleMessage), "HandleMessage", {U(p), U(PM_SetSampleRate), U(static_cast<int32_t>(R())), U(rate)});
        ++Messages;
    } else if (pick < 27) {
        gAction = "PM_LoadPicture";
        std::string name;
        const TCorpusFile& f = Corpus[R() % Corpus.size()];
        const uint32_t kind = R() % 20;
        if (kind == 0) {
            Call(R, Fn(p->Ops->HandleMessage), "HandleMessage", {U(p), U(PM_LoadPicture), 0, 0});
        } else {
            if (kind == 1)
                name = std::string(40000, 'a');  // longer than any file name
            else if (kind == 2)
                name = "";
            else
                name = f.Path;
            RaiseRows(s, f.Rows < 0 ? 999 : f.Rows);
            Call(R, Fn(p->Ops->HandleMessage), "HandleMessage", {U(p), U(PM_LoadPicture), 0, U(name.c_str())});
            Settle(R, s);
            ++PicturesLoaded;
        }
        ++Messages;
    } else if (pick < 32) {
        gAction = "HandleMessage (other)";
        const int32_t ids[] = {PM_SetAnimationInterval, PM_SetAnimationInterval, 1, 2, 3, 5, 17, 19, 20, 22, -1, 1000};
        const int32_t values[] = {0, 1, 24, -1, INT32_MAX, INT32_MIN, 1000000};
        Call(R, Fn(p->Ops->HandleMessage), "HandleMessage",
             {U(p), U(ids[R() % 12]), U(static_cast<int32_t>(R())), U(values[R() % 7])});
        ++Messages;
    } else if (pick < 52) {
        gAction = "ProcessParameter";
        const int32_t index = R() % 8 == 0 ? static_cast<int32_t>(R() % 40) - 10 : static_cast<int32_t>(R() % 7);
        const int32_t values[] = {0, 1, -1, 2, 24, 9600, 9601, 4096, 65535, 65536, INT32_MAX, INT32_MIN};
        const int32_t value = R() % 3 == 0 ? static_cast<int32_t>(R()) : values[R() % 12];
        const int32_t flagSets[] = {PP_Store, PP_Read, PP_Store | PP_UpdateControl, PP_FromFraction | PP_Store,
                                    PP_FromFraction | PP_Store | PP_UpdateControl, PP_FromEditor | PP_Store, 0,
                                    static_cast<int32_t>(R())};
        const int32_t flags = flagSets[R() % 8];
        const int32_t back = Param(R, p, index, value, flags);
        if (index >= 0 && index < 7 && (flags & (PP_Store | PP_Read)) && (back < ParamMin[index] || back > ParamMax[index]))
            StressFail("ProcessParameter gave " + std::to_string(back) + " for parameter " + std::to_string(index));
    } else if (pick < 57) {
        gAction = "QueryName";
        char buf[256];
        std::memset(buf, 0xCC, sizeof buf);
        const int32_t section = R() % 4 == 0 ? static_cast<int32_t>(R() % 5) - 1 : 0;
        const int32_t index = static_cast<int32_t>(R() % 12) - 2;
        const bool null = R() % 16 == 0;
        Call(R, Fn(p->Ops->QueryName), "QueryName", {U(p), U(section), U(index), U(static_cast<int32_t>(R())), null ? 0 : U(buf)});
        const void* end = std::memchr(buf, 0, sizeof buf);
        const size_t from = end ? static_cast<const char*>(end) - buf + 1 : 0;
        if (!end && static_cast<uint8_t>(buf[0]) != 0xCC) StressFail("QueryName wrote a name without an end");
        for (size_t i = from; i < sizeof buf; ++i)
            if (static_cast<uint8_t>(buf[i]) != 0xCC) StressFail("QueryName wrote past the name's end");
        if (section == 0 && index >= 0 && index < 7 && !null && (!end || from < 2))
            StressFail("QueryName gave no name for parameter " + std::to_string(index));
    } else if (pick < 63) {
        gAction = "OnIdle";
        Call(R, Fn(p->Ops->OnIdle), "OnIdle", {U(p)});
    } else if (pick < 67) {
        gAction = "events";
        const int32_t a = static_cast<int32_t>(R()), b = static_cast<int32_t>(R()), c = static_cast<int32_t>(R() % 8);
        switch (R() % 3) {
            case 0: Call(R, Fn(p->Ops->HandleEvent), "HandleEvent", {U(p), U(c), U(a), U(b)}); break;
            case 1: Call(R, Fn(p->Ops->SignalVoice), "SignalVoice", {U(p), U(a)}); break;
            default: Call(R, Fn(p->Ops->HandleVoiceEvent), "HandleVoiceEvent", {U(p), U(a), U(b), U(c), U(a ^ b)}); break;
        }
    } else if (pick < 76) {
        gAction = "state round trip";
        RoundTrip(R, p, s);
    } else if (pick < 81) {
        gAction = "state from another instance";
        RoundTrip(R, live[R() % nLive]->Plug, s);
    } else if (pick < 93) {
        gAction = "hostile state";
        std::vector<uint8_t> bad = Corrupt(SaveState(R, live[R() % nLive]->Plug), R);
        const auto mode = static_cast<TStreamMode>(R() % static_cast<uint32_t>(TStreamMode::Count));
        LoadState(R, s, std::move(bad), mode, R() % 2000);
        ++HostileStates;
        CheckParams(R, p);
        RoundTrip(R, p, s);  // whatever it did, the instance is whole
    } else if (pick < 96) {
        gAction = "hostile save";
        TStressStream st({}, TStreamMode::FailWrite, 0);
        Call(R, Fn(p->Ops->SaveLoadState), "SaveLoadState (save)", {U(p), U(static_cast<IStream*>(&st)), 1});
        Call(R, Fn(p->Ops->SaveLoadState), "SaveLoadState (null stream)", {U(p), 0, U(static_cast<int32_t>(R() % 3))});
        if (st.Refs != 1) StressFail("a failing save changed the stream's reference count");
    } else {
        gAction = "glide from the user-interface thread";
        // The host may change a playing voice's pitch from another thread.
        TVoiceSlot& v = s.Voices[R() % MaxVoices];
        const float pitches[] = {0.0f, -2400.0f, 2400.0f, NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 2147483648.0f};
        std::atomic_ref<float>(v.Params.Pitch).store(pitches[R() % 9], std::memory_order_relaxed);
    }
    AfterCall(gAction.load());
}

// --- the audio thread ---

void TStressRun::RenderOne(std::mt19937& R, TInstanceSlot& S, TVoiceSlot& V, std::vector<float>& Buffer) {
    TPlinkyPlug* p = S.Plug;
    int32_t len;
    switch (R() % 10) {
        case 0: len = 0; break;
        case 1: len = 1; break;
        case 2: len = 1 + 2 * static_cast<int32_t>(R() % 64); break;  // odd
        case 3: len = static_cast<int32_t>(R() % (MaxBlock + 1)); break;
        case 4: len = R() % 2 ? -1 : INT32_MIN; break;  // hostile: nothing may be written
        default: len = static_cast<int32_t>(32 + R() % 512); break;
    }
    const int32_t frames = len > 0 ? len : 0;
    std::fill(Buffer.begin(), Buffer.begin() + 2 * frames + 64, Sentinel);
    int32_t asked = len;
    const int32_t finished = static_cast<int32_t>(
        Call(R, Fn(p->Ops->RenderVoice), "RenderVoice", {U(p), U(V.Handle), U(Buffer.data()), U(&asked)}));
    if (asked != len) StressFail("RenderVoice changed the host's length");
    const float bound = SampleBound(S);
    for (int32_t k = 0; k < 2 * frames; ++k) {
        const float x = Buffer[size_t(k)];
        if (!std::isfinite(x) || std::fabs(x) > bound) {
            char text[200];
            std::snprintf(text, sizeof text, "sample %d of a %d-frame block is %g (bound %g, pitch %g)", k, len, x, bound,
                          static_cast<double>(V.Params.Pitch));
            StressFail(text);
        }
    }
    for (int32_t k = 2 * frames; k < 2 * frames + 64; ++k)
        if (Buffer[size_t(k)] != Sentinel) StressFail("RenderVoice wrote past the block of " + std::to_string(len));
    ++Renders;
    Frames += frames;
    if (finished != 0 && finished != 1) StressFail("RenderVoice returned " + std::to_string(finished));
    if (finished && R() % 4 != 0) {
        Call(R, Fn(p->Ops->FreeVoice), "FreeVoice", {U(p), U(V.Handle)});
        V.Live = false;
        ++Freed;
    }
}

void TStressRun::AudioLoop() {
    std::mt19937 r(static_cast<uint32_t>(Seed * 2654435761u + 12345));
    std::vector<float> buffer(2 * size_t(MaxBlock) + 64);
    int32_t nextTag = 1;
    while (!Stop.load()) {
        Acquire();
        ++gAudioStep;
        for (TInstanceSlot& s : Slots) {
            if (!s.InTable || !s.Drain || s.Drained) continue;
            gAudioAction = "drain";
            for (TVoiceSlot& v : s.Voices)
                if (v.Live) {
                    Call(r, Fn(s.Plug->Ops->FreeVoice), "FreeVoice", {U(s.Plug), U(v.Handle)});
                    v.Live = false;
                    ++Freed;
                }
            s.Drained = true;
        }
        TInstanceSlot& s = Slots[r() % MaxInstances];
        if (s.InTable && !s.Drain) {
            TVoiceSlot& v = s.Voices[r() % MaxVoices];
            const uint32_t what = r() % 100;
            if (!v.Live && what < 50) {
                gAudioAction = "CreateVoice";
                const float pitches[] = {0.0f, -1200.0f, 1200.0f, -4800.0f, 4800.0f, NAN, INFINITY, -INFINITY, 1e30f, -3e9f};
                const float pitch = r() % 3 ? static_cast<float>(static_cast<int32_t>(r() % 9600) - 4800) : pitches[r() % 10];
                v.Params = TVoiceParams{};
                std::atomic_ref<float>(v.Params.Pitch).store(pitch, std::memory_order_relaxed);
                v.GlideTo = static_cast<float>(static_cast<int32_t>(r() % 4800) - 2400);
                v.Tag = r() % 8 == 0 ? -nextTag : nextTag;
                ++nextTag;
                v.Handle = reinterpret_cast<TVoiceHandle>(
                    Call(r, Fn(s.Plug->Ops->CreateVoice), "CreateVoice", {U(s.Plug), U(&v.Params), U(v.Tag)}));
                if (!v.Handle) StressFail("CreateVoice gave no voice");
                v.Live = true;
                ++VoicesMade;
            } else if (v.Live && what < 85) {
                gAudioAction = "RenderVoice";
                if (r() % 4 == 0) {  // a glide step
                    const float cur = std::atomic_ref<float>(v.Params.Pitch).load(std::memory_order_relaxed);
                    if (std::isfinite(cur) && std::fabs(cur) < 1e6f)
                        std::atomic_ref<float>(v.Params.Pitch).store(cur + (v.GlideTo - cur) * 0.25f, std::memory_order_relaxed);
                }
                const int blocks = 1 + int(r() % 4);
                for (int b = 0; b < blocks && v.Live; ++b) RenderOne(r, s, v, buffer);
            } else if (v.Live && what < 95) {
                gAudioAction = "FreeVoice";
                Call(r, Fn(s.Plug->Ops->FreeVoice), "FreeVoice", {U(s.Plug), U(v.Handle)});
                v.Live = false;
                ++Freed;
            } else if (what >= 95) {
                gAudioAction = "hostile voice calls";
                int32_t len = 64;
                float dummy[4];
                Call(r, Fn(s.Plug->Ops->FreeVoice), "FreeVoice", {U(s.Plug), 0});
                if (Call(r, Fn(s.Plug->Ops->CreateVoice), "CreateVoice", {U(s.Plug), 0, 7}) != 0)
                    StressFail("CreateVoice without a voice record gave a voice");
                if (v.Live) {
                    Call(r, Fn(s.Plug->Ops->RenderVoice), "RenderVoice", {U(s.Plug), U(v.Handle), 0, U(&len)});
                    Call(r, Fn(s.Plug->Ops->RenderVoice), "RenderVoice", {U(s.Plug), U(v.Handle), U(dummy), 0});
                }
                Call(r, Fn(s.Plug->Ops->RenderVoice), "RenderVoice", {U(s.Plug), 0, U(dummy), U(&len)});
            }
        }
        gAudioAction = "-";
        Release();
        if (r() % 8 == 0) Sleep(0);
    }
}

void PumpAll() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

std::string DllBesideUs() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    const size_t slash = s.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : s.substr(0, slash + 1)) + "Pixtone.dll";
}

bool TakeStressOptions(const TArgs& A, TStressRun& Run, std::string& Error) {
    Run.Seed = A.Seed;
    Run.Steps = A.Steps;
    Run.Seconds = A.Seconds;
    Run.Instances = A.Instances;
    Run.Dll = A.Dll;
    Run.CorpusDir = A.Corpus;
    Run.Quiet = A.Quiet;
    if (!Run.CorpusDir.empty()) {
        const DWORD attributes = GetFileAttributesA(Run.CorpusDir.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            Error = "--corpus " + Run.CorpusDir + ": " +
                    (attributes == INVALID_FILE_ATTRIBUTES ? "folder not found" : "not a folder");
            return false;
        }
    }
    return true;
}

// The probe must see a callee that pops the wrong number of words or loses a register.
uint32_t PT_STDCALL PopsOne(uint32_t A) { return A; }
uint32_t PT_STDCALL PopsTwo(uint32_t A, uint32_t B) { return A + B; }
void CheckProbe() {
    const uint32_t args[2] = {1, 2};
    uint32_t result = 0;
    if (InvokeStdcall(Fn(&PopsTwo), args, 2, 4, result) != 0 || result != 3) StressFail("the stdcall probe is broken");
    if ((InvokeStdcall(Fn(&PopsOne), args, 2, 8, result) & 1) == 0) StressFail("the stdcall probe misses a wrong pop");
}

double KiB(uint64_t Bytes) { return static_cast<double>(Bytes) / 1024.0; }

}  // namespace

int RunStressCommand(TArgs& A) {
    static TStressRun run;  // big, and the host callbacks reach it through gRun
    std::string error;
    if (!TakeStressOptions(A, run, error)) {
        std::fprintf(stderr, "pixtone-host: %s\n", error.c_str());
        return 2;
    }
    if (run.Steps < 0 && run.Seconds <= 0) run.Steps = 2000;
    gRun = &run;
    gSeed = run.Seed;
    SetUnhandledExceptionFilter(OnCrash);
    std::set_terminate([] { StressFail("an exception escaped (terminate)"); });
    run.UiThread = GetCurrentThreadId();
    CheckProbe();
    run.MakeHost();
    run.MakeEditorHosts();

    const std::string dir = MakeTempDir("stress");
    run.Corpus = WritePictureCorpus(dir);
    if (!run.CorpusDir.empty()) AddCorpusDir(run.CorpusDir, run.Corpus);
    for (TCorpusFile& f : run.Corpus)
        if (f.Rows < 0) {
            std::vector<uint8_t> head(32);
            FILE* in = std::fopen(f.Path.c_str(), "rb");
            head.resize(in ? std::fread(head.data(), 1, head.size(), in) : 0);
            if (in) std::fclose(in);
            f.Rows = TStressRun::PictureRowsOf(head.data(), head.size(), false);
        }

    const std::string dll = run.Dll.empty() ? DllBesideUs() : run.Dll;
    const uint32_t windowsUnloaded = ReadProcessCounts().ThreadWindows;
    HMODULE module = LoadLibraryA(dll.c_str());
    if (!module) {
        std::fprintf(stderr, "pixtone-host: cannot load %s\n", dll.c_str());
        return 2;
    }
    run.Create = reinterpret_cast<TCreatePlugInstance>(GetProcAddress(module, "CreatePlugInstance"));
    if (!run.Create) StressFail("no CreatePlugInstance export");

    std::mt19937 r(static_cast<uint32_t>(run.Seed ^ (run.Seed >> 32)));
    // Warm-up: what the library makes on first use stays; the baseline is taken after it.
    gAction = "warm-up";
    run.CreateInstance(r, run.Slots[0]);
    run.ShowEditor(r, run.Slots[0]);
    PumpAll();
    run.HideEditor(r, run.Slots[0]);
    run.DestroyInstance(r, run.Slots[0]);
    PumpAll();
    const TProcessCounts before = ReadProcessCounts();

    run.AudioRunning = true;
    std::thread audio([&] {
        run.AudioThread = GetCurrentThreadId();
        run.AudioLoop();
    });
    const auto t0 = std::chrono::steady_clock::now();
    int64_t step = 0;
    for (;; ++step) {
        if (run.Steps >= 0 && step >= run.Steps) break;
        if (run.Seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() >= run.Seconds) break;
        gStep = step;
        run.RunUiStep(r);
        for (TInstanceSlot& s : run.Slots)
            if (s.Plug) run.CheckParams(r, s.Plug);
        PumpAll();
        if (!run.Quiet && step > 0 && step % 5000 == 0)
            std::printf("stress: step %lld, %lld audio steps\n", static_cast<long long>(step), static_cast<long long>(gAudioStep.load()));
    }
    gStep = step;
    gAction = "end: destroying every instance";
    for (TInstanceSlot& s : run.Slots)
        if (s.Plug) run.DestroyInstance(r, s);
    run.Stop = true;
    audio.join();
    gAction = "end: counts";
    for (const TInstanceSlot& s : run.Slots) {
        if (s.Plug) StressFail("an instance is left");
        for (const TVoiceSlot& v : s.Voices)
            if (v.Live) StressFail("a voice is left");
    }
    PumpAll();
    for (HWND h : run.EditorHosts) TStressRun::CheckEditorGone(h, "every instance was destroyed");
    const TProcessCounts after = ReadProcessCounts();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::printf("stress: seed %llu: %lld steps and %lld audio steps in %.1f s; %lld instances, %lld messages, %lld picture "
                "loads, %lld states compared, %lld hostile states, %lld editors shown; %lld voices, %lld renders, %lld "
                "frames, %lld ended by the plug-in\n",
                static_cast<unsigned long long>(run.Seed), static_cast<long long>(step),
                static_cast<long long>(gAudioStep.load()), seconds, static_cast<long long>(run.InstancesMade),
                static_cast<long long>(run.Messages), static_cast<long long>(run.PicturesLoaded),
                static_cast<long long>(run.StatesCompared), static_cast<long long>(run.HostileStates),
                static_cast<long long>(run.EditorsShown), static_cast<long long>(run.VoicesMade.load()), static_cast<long long>(run.Renders.load()),
                static_cast<long long>(run.Frames.load()), static_cast<long long>(run.Kills.load()));
    std::printf("stress: handles %u -> %u, GDI %u -> %u, USER %u -> %u, windows %u -> %u, heap in use %.1f -> %.1f KiB "
                "(%u -> %u blocks), committed %.0f -> %.0f KiB\n",
                before.Handles, after.Handles, before.GdiObjects, after.GdiObjects, before.UserObjects, after.UserObjects,
                before.ThreadWindows, after.ThreadWindows, KiB(before.HeapBusyBytes), KiB(after.HeapBusyBytes),
                before.HeapBusyBlocks, after.HeapBusyBlocks, KiB(before.CommittedBytes), KiB(after.CommittedBytes));
    // Near where they started: a few handles and windows of lazily made things may come and go;
    // the heap may keep some caches, but nothing that grows with the steps.
    if (after.Handles > before.Handles + 16) StressFail("handles grew from " + std::to_string(before.Handles) + " to " + std::to_string(after.Handles));
    if (after.GdiObjects > before.GdiObjects + 16 || after.UserObjects > before.UserObjects + 16)
        StressFail("GDI or USER objects grew");
    // The library's own hidden windows (the kit's timer window, say) are made on first use and
    // stay until it is unloaded.
    if (after.ThreadWindows > before.ThreadWindows + 2) StressFail("windows are left");
    if (after.HeapBusyBytes > before.HeapBusyBytes + (256u << 10))
        StressFail("heap in use grew by " + std::to_string((after.HeapBusyBytes - before.HeapBusyBytes) >> 10) + " KiB");

    FreeLibrary(module);
    // Nothing of the library may run after it is gone (a timer or a window procedure would crash here).
    gAction = "after unload";
    for (int i = 0; i < 10; ++i) {
        PumpAll();
        Sleep(10);
    }
    if (ReadProcessCounts().ThreadWindows != windowsUnloaded) StressFail("windows are left after unloading the library");
    run.DestroyEditorHosts();
    DestroyWindow(run.AppWindow);
    RemoveTree(dir);
    std::printf("stress: passed\n");
    return 0;
}

}  // namespace pixhost
