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
        const double t = static_cast<double>(k) / WaveTableLength;  // 0..1, one period
        double v = 0;
        switch (Shape) {
            case TWaveShape::Sine: v = std::sin(2.0 * std::numbers::pi * t); break;
            case TWaveShape::Saw: v = 1.0 - 2.0 * t; break;
            case TWaveShape::Square: v = t < 0.5 ? 1.0 : -1.0; break;
            case TWaveShape::Triangle: v = t < 0.25 ? 4 * t : t < 0.75 ? 2 - 4 * t : 4 * t - 4; break;
        }
        w[k] = static_cast<float>(v);
    }
    return w;
}

namespace {

LRESULT CALLBACK AppWndProc(HWND W, UINT M, WPARAM WP, LPARAM LP) { return DefWindowProcA(W, M, WP, LP); }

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
    if (Wave.size() == w.size())
        std::copy(w.begin(), w.end(), Wave.begin());
    else
        Wave = w;
    Object.Base.WaveTable = Wave.data();
}

static std::function<void(int32_t)> gOnKilled;  // the running render's voice table, if any

intptr_t PT_STDCALL THost::OpHostMessage(TPlinkyHost* H, int32_t InstanceId, int32_t Id, int32_t Index, intptr_t Value) {
    THost* h = Of(H);
    h->Messages.push_back({InstanceId, Id, Index, Value});
    if (Id == HM_GetParamMenuEntry) {
        if (Value < 0 || static_cast<size_t>(Value) >= h->MenuEntries.size()) return 0;
        return reinterpret_cast<intptr_t>(&h->MenuEntries[static_cast<size_t>(Value)]);
    }
    return 0;
}

void PT_STDCALL THost::OpParamChanged(TPlinkyHost* H, int32_t InstanceId, int32_t Index, int32_t Value) {
    Of(H)->ParamChanges.emplace_back(InstanceId, Index, Value);
}

void PT_STDCALL THost::OpHint(TPlinkyHost* H, int32_t InstanceId, const char* Text) {
    Of(H)->Hints.emplace_back(InstanceId, Text ? Text : "");
}

void PT_STDCALL THost::OpVoiceKilled(TPlinkyHost* H, int32_t Tag, int32_t) {
    Of(H)->KilledVoices.push_back(Tag);
    if (gOnKilled) gOnKilled(Tag);
}

void PT_STDCALL THost::OpLock(TPlinkyHost* H) {
    THost* h = Of(H);
    h->VoiceMutex.lock();
    h->Locked = true;
    ++h->LockCount;
}

void PT_STDCALL THost::OpUnlock(TPlinkyHost* H) {
    THost* h = Of(H);
    ++h->UnlockCount;
    h->Locked = false;
    h->VoiceMutex.unlock();
}

bool TPlugLibrary::Load(const std::string& Path, std::string& Error) {
    Module = LoadLibraryA(Path.c_str());
    if (!Module) {
        Error = "cannot load " + Path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    Create = reinterpret_cast<TCreatePlugInstance>(GetProcAddress(Module, "CreatePlugInstance"));
    if (!Create) {
        Error = Path + " has no CreatePlugInstance";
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
    char buf[256] = {};
    P->Ops->QueryName(P, 0, Index, 0, buf);
    buf[sizeof buf - 1] = 0;
    return buf;
}

void PumpMessages(TPlinkyPlug* Plug) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (Plug) Plug->Ops->OnIdle(Plug);
}

namespace {

struct TActiveVoice {
    TVoiceHandle Handle = nullptr;
    TVoiceParams Params{};
    int32_t Tag = 0;
    int64_t Start = 0, End = 0, ReleaseEnd = 0;
    float Pitch0 = 0, Pitch1 = 0;
    bool Gone = false;  // ended by the plug-in (OnVoiceKilled)
};

}  // namespace

std::vector<float> RenderNotes(THost& Host, TPlinkyPlug* Plug, const std::vector<TNote>& Notes,
                               const TRenderOptions& Options) {
    const double rate = Options.SampleRate;
    const int64_t release = static_cast<int64_t>(std::llround(Options.Release * rate));
    struct TEvent {
        int64_t Start, End;
        float P0, P1;
    };
    std::vector<TEvent> events;
    int64_t total = 0;
    for (const TNote& n : Notes) {
        const int64_t s = std::max<int64_t>(0, std::llround(n.Start * rate));
        const int64_t e = s + std::max<int64_t>(1, std::llround(n.Length * rate));
        events.push_back({s, e, n.Pitch, n.EndPitch});
        total = std::max(total, e + release);
    }
    std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.Start < b.Start; });
    std::vector<float> mix(static_cast<size_t>(total) * 2, 0.0f);

    std::list<TActiveVoice> active;
    gOnKilled = [&active](int32_t Tag) {
        for (TActiveVoice& v : active)
            if (v.Tag == Tag) v.Gone = true;
    };
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> tmp(static_cast<size_t>(Options.Block) * 2);
        size_t next = 0;
        int32_t nextTag = 1;
        int64_t pos = 0;
        while (pos < total) {
            int64_t n = std::min<int64_t>(Options.Block, total - pos);
            if (next < events.size() && events[next].Start > pos) n = std::min(n, events[next].Start - pos);
            {
                std::lock_guard<std::mutex> lock(Host.VoiceMutex);
                active.remove_if([](const TActiveVoice& v) { return v.Gone; });
                while (next < events.size() && events[next].Start <= pos) {
                    const TEvent& e = events[next++];
                    active.emplace_back();
                    TActiveVoice& v = active.back();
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
                for (auto it = active.begin(); it != active.end();) {
                    TActiveVoice& v = *it;
                    const double t = v.End > v.Start ? static_cast<double>(pos - v.Start) / (v.End - v.Start) : 1.0;
                    v.Params.Pitch = static_cast<float>(v.Pitch0 + (v.Pitch1 - v.Pitch0) * std::clamp(t, 0.0, 1.0));
                    int32_t len = static_cast<int32_t>(n);
                    const int32_t finished = Plug->Ops->RenderVoice(Plug, v.Handle, tmp.data(), &len);
                    for (int64_t k = 0; k < n; ++k) {
                        const int64_t f = pos + k;
                        double g = Options.Gain;
                        if (f >= v.End) g *= release > 0 ? std::max(0.0, 1.0 - static_cast<double>(f - v.End) / release) : 0.0;
                        mix[2 * f] += static_cast<float>(tmp[2 * k] * g);
                        mix[2 * f + 1] += static_cast<float>(tmp[2 * k + 1] * g);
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
        }
        std::lock_guard<std::mutex> lock(Host.VoiceMutex);
        for (TActiveVoice& v : active)
            if (!v.Gone) Plug->Ops->FreeVoice(Plug, v.Handle);
        active.clear();
        done = true;
    });
    while (!done) {
        PumpMessages(Plug);
        Sleep(2);
    }
    audio.join();
    gOnKilled = nullptr;
    return mix;
}

bool WriteWav(const std::string& Path, const std::vector<float>& Frames, int32_t SampleRate, bool Float, std::string& Error) {
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) {
        Error = "cannot create " + Path;
        return false;
    }
    const uint32_t bytesPerSample = Float ? 4 : 2;
    const uint32_t dataBytes = static_cast<uint32_t>(Frames.size()) * bytesPerSample;
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(Float ? 3 : 1);
    u16(2);
    u32(static_cast<uint32_t>(SampleRate));
    u32(static_cast<uint32_t>(SampleRate) * 2 * bytesPerSample);
    u16(static_cast<uint16_t>(2 * bytesPerSample));
    u16(static_cast<uint16_t>(8 * bytesPerSample));
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    if (Float) {
        std::fwrite(Frames.data(), 4, Frames.size(), f);
    } else {
        std::vector<int16_t> pcm(Frames.size());
        for (size_t i = 0; i < Frames.size(); ++i) {
            const float v = std::isfinite(Frames[i]) ? std::clamp(Frames[i], -1.0f, 1.0f) : 0.0f;
            pcm[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
        }
        std::fwrite(pcm.data(), 2, pcm.size(), f);
    }
    const bool ok = std::fclose(f) == 0;
    if (!ok) Error = "cannot write " + Path;
    return ok;
}

}  // namespace pixhost
