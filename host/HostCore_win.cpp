/*
 * Gives a synthesizer plug-in the host object it expects, loads its DLL and mixes a list of notes
 * into interleaved stereo. The plug-in calls back through the static Op functions, which find
 * their THost from the pointer they get and record what they were told. During a render the
 * calling thread pumps messages and idle calls while a second thread creates, renders and frees
 * voices and hands finished chunks to the sink. VoiceMutex keeps the two apart: the audio thread
 * holds it for a block's voice calls, and the plug-in takes it through OpLock. Voice kills reach
 * the running render through gOnKilled.
 */
#include "host/HostCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <numbers>
#include <thread>

namespace pixhost {

// Names match exactly, in lower case; for other text Shape keeps its old value.
bool ParseWaveShape(const std::string& Name, TWaveShape& Shape) {
    if (Name == "sine") Shape = TWaveShape::Sine;
    else if (Name == "saw") Shape = TWaveShape::Saw;
    else if (Name == "square") Shape = TWaveShape::Square;
    else if (Name == "triangle") Shape = TWaveShape::Triangle;
    else return false;
    return true;
}

std::vector<float> MakeWaveTable(TWaveShape Shape) {
    std::vector<float> w(WaveTableLength);
    for (int k = 0; k < WaveTableLength; ++k) {
        // k stops one short of the length, so t never reaches 1 and the table repeats without a
        // doubled sample at the seam.
        const double t = static_cast<double>(k) / WaveTableLength;  // 0..1, one period
        double v = 0;
        switch (Shape) {
            case TWaveShape::Sine: v = std::sin(2.0 * std::numbers::pi * t); break;
            case TWaveShape::Saw: v = 1.0 - 2.0 * t; break;
            case TWaveShape::Square: v = t < 0.5 ? 1.0 : -1.0; break;
            // Three straight pieces that meet: t = 0.25 gives 1, t = 0.5 gives 0, t = 0.75 gives
            // -1, and the last piece rises back towards 0.
            case TWaveShape::Triangle: v = t < 0.25 ? 4 * t : t < 0.75 ? 2 - 4 * t : 4 * t - 4; break;
        }
        w[k] = static_cast<float>(v);
    }
    return w;
}

namespace {

LRESULT CALLBACK AppWndProc(HWND W, UINT M, WPARAM WP, LPARAM LP) { return DefWindowProcA(W, M, WP, LP); }

// The window has no size and is not made visible; its handle is what counts. A failure returns
// null, which THost stores as it is.
HWND CreateAppWindow() {
    static const char* kClass = "PixtoneHostApp";
    WNDCLASSA wc{};
    wc.lpfnWndProc = AppWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);  // a second host object finds it registered
    return CreateWindowExA(0, kClass, "Pixtone host", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}

const char* const kMenuTexts[] = {"Automate", "Link to controller", "Learn (not available)"};

}  // namespace

THost::THost() {
    OpsTable.HostMessage = &OpHostMessage;
    OpsTable.OnParamChanged = &OpParamChanged;
    OpsTable.HostHint = &OpHint;
    OpsTable.OnVoiceKilled = &OpVoiceKilled;
    OpsTable.Lock = &OpLock;
    OpsTable.Unlock = &OpUnlock;
    // Of() reads Owner back from the TPlinkyHost pointer, so it must be set before the plug-in
    // calls an operation. Owner and Ops both point into this object, which therefore has to
    // outlive the plug-ins using it.
    Object.Owner = this;
    Object.Base.Ops = &OpsTable;
    AppWindow = CreateAppWindow();
    Object.Base.AppHandle = AppWindow;
    SetWave(TWaveShape::Sine);
    MenuEntries = {{kMenuTexts[0], 0}, {kMenuTexts[1], PME_Checked}, {kMenuTexts[2], PME_Disabled}};
}

THost::~THost() {
    if (AppWindow) DestroyWindow(AppWindow);
}

void THost::SetWave(TWaveShape Shape) {
    // Instances keep the table's address from their creation on: the samples change in place.
    const std::vector<float> w = MakeWaveTable(Shape);
    // The first call finds Wave empty and allocates it; later tables have the same length and take
    // the copy, so data() does not move.
    if (Wave.size() == w.size())
        std::copy(w.begin(), w.end(), Wave.begin());
    else
        Wave = w;
    Object.Base.WaveTable = Wave.data();
}

// One slot for the whole program, whichever THost is used: a second render started during the
// first would take over its kills.
static std::function<void(int32_t)> gOnKilled;  // the running render's voice table, if any

// The records below grow on every call; running out of memory loses a record, and nothing
// is thrown back into the plug-in.
intptr_t PT_STDCALL THost::OpHostMessage(TPlinkyHost* H, int32_t InstanceId, int32_t Id, int32_t Index, intptr_t Value) {
    THost* h = Of(H);
    try {
        h->Messages.push_back({InstanceId, Id, Index, Value});
    } catch (...) {
    }
    if (Id == HM_GetParamMenuEntry) {
        // The negative test comes before the cast, which would turn -1 into a huge index. With the
        // three default entries, 0 to 2 give an address and 3 gives 0.
        if (Value < 0 || static_cast<size_t>(Value) >= h->MenuEntries.size()) return 0;
        // The address points into MenuEntries itself, so it holds only until that vector is
        // changed.
        return reinterpret_cast<intptr_t>(&h->MenuEntries[static_cast<size_t>(Value)]);
    }
    return 0;
}

void PT_STDCALL THost::OpParamChanged(TPlinkyHost* H, int32_t InstanceId, int32_t Index, int32_t Value) {
    try {
        Of(H)->ParamChanges.emplace_back(InstanceId, Index, Value);
    } catch (...) {
    }
}

void PT_STDCALL THost::OpHint(TPlinkyHost* H, int32_t InstanceId, const char* Text) {
    try {
        Of(H)->Hints.emplace_back(InstanceId, Text ? Text : "");
    } catch (...) {
    }
}

void PT_STDCALL THost::OpVoiceKilled(TPlinkyHost* H, int32_t Tag, int32_t) {
    try {
        Of(H)->KilledVoices.push_back(Tag);
    } catch (...) {
    }
    // Kept outside the try, so a kill whose record was lost for want of memory still reaches the
    // render.
    if (gOnKilled) gOnKilled(Tag);
}

void PT_STDCALL THost::OpLock(TPlinkyHost* H) {
    THost* h = Of(H);
    // The mutex is not recursive: a thread that already holds it, such as the audio thread inside
    // a voice call, must not come here.
    h->VoiceMutex.lock();
    h->Locked = true;
    ++h->LockCount;
}

void PT_STDCALL THost::OpUnlock(TPlinkyHost* H) {
    THost* h = Of(H);
    ++h->UnlockCount;
    // Cleared while the mutex is still held; after the unlock another thread may already have set
    // it again.
    h->Locked = false;
    h->VoiceMutex.unlock();
}

std::string WindowsMessageText(unsigned long Code) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a new buffer's address in text, hence the cast, and
    // LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
    // arguments are passed.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   Code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string s = text ? text : "";
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "Windows error " + std::to_string(Code) : s + " (Windows error " + std::to_string(Code) + ")";
}

namespace {

std::string LoadErrorText(DWORD Code) {
    switch (Code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "file not found";
        case ERROR_MOD_NOT_FOUND: return "file not found, or a library it needs is missing";
        case ERROR_ACCESS_DENIED: return "access denied";
        case ERROR_BAD_EXE_FORMAT: return "not a 32-bit Windows DLL";
        case ERROR_DLL_INIT_FAILED: return "the library failed to initialise";
        case ERROR_NOACCESS: return "the library crashed while loading";
        default: break;
    }
    return WindowsMessageText(Code);
}

}  // namespace

bool TPlugLibrary::Load(const std::string& Path, std::string& Error) {
    // Checked first so that a missing file or a folder gets plain words. A bare name that exists
    // only along the DLL search path is refused here too.
    const DWORD attributes = GetFileAttributesA(Path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        Error = "cannot load " + Path + ": file not found";
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        Error = "cannot load " + Path + ": it is a folder, not a DLL";
        return false;
    }
    // A failing DLL must not pop up a dialog and wait for a click.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    Module = LoadLibraryA(Path.c_str());
    // Read at once, because the SetErrorMode call below could replace the thread's last error.
    const DWORD code = GetLastError();
    SetErrorMode(oldMode);
    if (!Module) {
        Error = "cannot load " + Path + ": " + LoadErrorText(code);
        return false;
    }
    Create = reinterpret_cast<TCreatePlugInstance>(GetProcAddress(Module, "CreatePlugInstance"));
    // On this failure Module stays set, and the destructor unloads it.
    if (!Create) {
        Error = Path + " is not a Pixtone plug-in (it has no CreatePlugInstance)";
        return false;
    }
    return true;
}

TPlugLibrary::~TPlugLibrary() {
    if (Module) FreeLibrary(Module);
}

int32_t Param(TPlinkyPlug* P, int32_t Index, int32_t Value, int32_t Flags) {
    return P->Ops->ProcessParameter(P, Index, Value, Flags);
}

std::string ParamName(TPlinkyPlug* P, int32_t Index) {
    // Zeroed, so a plug-in that writes nothing yields an empty name.
    char buf[256] = {};
    P->Ops->QueryName(P, 0, Index, 0, buf);
    buf[sizeof buf - 1] = 0;
    return buf;
}

void PumpMessages(TPlinkyPlug* Plug) {
    MSG m;
    // A null window means the messages of the calling thread's windows, so this has to run on the
    // thread that created them.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (Plug) Plug->Ops->OnIdle(Plug);
}

namespace {

// Start, End and ReleaseEnd are frames counted from the start of the render; the fade covers End
// up to, but not including, ReleaseEnd.
struct TActiveVoice {
    TVoiceHandle Handle = nullptr;
    TVoiceParams Params{};
    int32_t Tag = 0;
    int64_t Start = 0, End = 0, ReleaseEnd = 0;
    float Pitch0 = 0, Pitch1 = 0;
    bool Gone = false;  // ended by the plug-in (OnVoiceKilled)
};

}  // namespace

int64_t RenderLength(const std::vector<TNote>& Notes, const TRenderOptions& Options) {
    const double rate = Options.SampleRate;
    const int64_t release = std::llround(Options.Release * rate);
    int64_t total = 0;
    for (const TNote& n : Notes) {
        const int64_t s = std::max<int64_t>(0, std::llround(n.Start * rate));
        // A note lasts at least one frame. At 44100 Hz, Start 0.5 and Length 1 give s = 22050 and
        // e = 66150; a 0.01 s release adds 441, so total is 66591.
        const int64_t e = s + std::max<int64_t>(1, std::llround(n.Length * rate));
        total = std::max(total, e + release);
    }
    return total;
}

bool RenderNotesTo(THost& Host, TPlinkyPlug* Plug, const std::vector<TNote>& Notes, const TRenderOptions& Options,
                   const TBlockSink& Sink, const TRenderProgress& Progress) {
    const double rate = Options.SampleRate;
    const int64_t release = std::llround(Options.Release * rate);
    struct TEvent {
        int64_t Start, End;
        float P0, P1;
    };
    std::vector<TEvent> events;
    for (const TNote& n : Notes) {
        // The rounding must match RenderLength, or the last fade would be cut short or followed by
        // silence.
        const int64_t s = std::max<int64_t>(0, std::llround(n.Start * rate));
        const int64_t e = s + std::max<int64_t>(1, std::llround(n.Length * rate));
        events.push_back({s, e, n.Pitch, n.EndPitch});
    }
    const int64_t total = RenderLength(Notes, Options);
    std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.Start < b.Start; });
    // The mix is handed on a chunk at a time, so memory stays the same for any length.
    const int64_t chunkFrames = std::max<int64_t>(16384, Options.Block);
    std::vector<float> chunk(static_cast<size_t>(chunkFrames) * 2, 0.0f);

    // A list, because the plug-in is given the address of a voice's Params and elements must not
    // move when others come or go.
    std::list<TActiveVoice> active;
    // Only marks the voice: the kill may arrive from inside RenderVoice, while the mixing loop
    // stands on that very element.
    gOnKilled = [&active](int32_t Tag) {
        for (TActiveVoice& v : active)
            if (v.Tag == Tag) v.Gone = true;
    };
    std::atomic<bool> done{false}, stopped{false};
    std::atomic<int64_t> progress{0};
    auto body = [&] {
        std::vector<float> tmp(static_cast<size_t>(Options.Block) * 2);
        size_t next = 0;
        int32_t nextTag = 1;
        int64_t pos = 0, chunkStart = 0;
        while (pos < total) {
            // Also cut at the chunk's end, so that pos lands on it exactly and the equality test
            // after the block cannot miss it.
            int64_t n = std::min<int64_t>({Options.Block, total - pos, chunkStart + chunkFrames - pos});
            {
                // Held for one block and released before the sink runs, so a slow sink does not
                // keep the plug-in waiting for its lock.
                std::lock_guard<std::mutex> lock(Host.VoiceMutex);
                // The plug-in has already ended these voices, so they are dropped without
                // FreeVoice.
                active.remove_if([](const TActiveVoice& v) { return v.Gone; });
                while (next < events.size() && events[next].Start <= pos) {
                    const TEvent& e = events[next++];
                    active.emplace_back();
                    TActiveVoice& v = active.back();
                    // The tag is set before CreateVoice, so a kill reported during that call
                    // already finds its voice.
                    v.Tag = nextTag++;
                    v.Start = e.Start;
                    v.End = e.End;
                    v.ReleaseEnd = e.End + release;
                    v.Pitch0 = e.P0;
                    v.Pitch1 = e.P1;
                    v.Params.Pitch = e.P0;
                    v.Handle = Plug->Ops->CreateVoice(Plug, &v.Params, v.Tag);
                    if (!v.Handle) active.pop_back();
                }
                // Cut only after the voices due here exist: the next note then starts on its own frame.
                if (next < events.size()) n = std::min(n, events[next].Start - pos);
                float* mix = chunk.data() + 2 * (pos - chunkStart);
                for (auto it = active.begin(); it != active.end();) {
                    TActiveVoice& v = *it;
                    const double t = v.End > v.Start ? static_cast<double>(pos - v.Start) / (v.End - v.Start) : 1.0;
                    // The glide moves once per block: from 0 to 1200 cents, a block starting
                    // halfway through the note gets 600. The clamp holds the end pitch during the
                    // fade.
                    v.Params.Pitch = static_cast<float>(v.Pitch0 + (v.Pitch1 - v.Pitch0) * std::clamp(t, 0.0, 1.0));
                    int32_t len = static_cast<int32_t>(n);
                    const int32_t finished = Plug->Ops->RenderVoice(Plug, v.Handle, tmp.data(), &len);
                    for (int64_t k = 0; k < n; ++k) {
                        const int64_t f = pos + k;
                        double g = Options.Gain;
                        // With release = 441 the gain factor is 1 at End, about 0.5 after 220
                        // frames and 1/441 on the last one. The zero case avoids a division by
                        // zero.
                        if (f >= v.End) g *= release > 0 ? std::max(0.0, 1.0 - static_cast<double>(f - v.End) / release) : 0.0;
                        mix[2 * k] += static_cast<float>(tmp[2 * k] * g);
                        mix[2 * k + 1] += static_cast<float>(tmp[2 * k + 1] * g);
                    }
                    if (finished != 0 || pos + n >= v.ReleaseEnd) {
                        Plug->Ops->FreeVoice(Plug, v.Handle);
                        it = active.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            pos += n;
            if (pos == chunkStart + chunkFrames || pos == total) {
                // The sink must use or copy the frames before it returns, as the same buffer is
                // cleared and refilled.
                if (!Sink(chunk.data(), pos - chunkStart)) {
                    stopped = true;
                    return;
                }
                std::fill(chunk.begin(), chunk.end(), 0.0f);
                chunkStart = pos;
                progress.store(pos, std::memory_order_relaxed);
            }
        }
    };
    std::thread audio([&] {
        try {
            body();
        } catch (...) {
            // Nothing leaves the audio thread; the render counts as stopped.
            stopped = true;
        }
        // Voices are left here when the sink stopped the render or something threw; they are freed
        // under the lock before done ends the caller's loop.
        std::lock_guard<std::mutex> lock(Host.VoiceMutex);
        for (TActiveVoice& v : active)
            if (!v.Gone) Plug->Ops->FreeVoice(Plug, v.Handle);
        active.clear();
        done = true;
    });
    DWORD lastReport = GetTickCount();
    while (!done) {
        PumpMessages(Plug);
        Sleep(2);
        // The unsigned difference stays right when the tick counter wraps round.
        if (Progress && GetTickCount() - lastReport >= 100) {
            lastReport = GetTickCount();
            Progress(progress.load(std::memory_order_relaxed), total);
        }
    }
    audio.join();
    // The function refers to the local list active, so it must go before this call returns, and
    // only after the audio thread has ended.
    gOnKilled = nullptr;
    // A render too short for a timed report still gets this one; a stopped render does not.
    if (Progress && !stopped) Progress(total, total);
    return !stopped;
}

std::vector<float> RenderNotes(THost& Host, TPlinkyPlug* Plug, const std::vector<TNote>& Notes,
                               const TRenderOptions& Options) {
    std::vector<float> mix;
    mix.reserve(static_cast<size_t>(RenderLength(Notes, Options)) * 2);
    RenderNotesTo(Host, Plug, Notes, Options, [&mix](const float* Frames, int64_t Count) {
        mix.insert(mix.end(), Frames, Frames + 2 * Count);
        return true;
    });
    return mix;
}

}  // namespace pixhost
