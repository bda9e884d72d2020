// pixtone-host: loads Pixtone.dll by its export and drives it like a music host.
//
//   pixtone-host render [options] --out FILE.wav
//   pixtone-host state save [options] --out FILE.state
//   pixtone-host state load --in FILE.state [options] [--out FILE.wav]
//   pixtone-host info [--dll PATH]
//
// Options: --dll PATH (default: Pixtone.dll beside this program), --picture FILE,
// --param NAME|INDEX=VALUE (repeatable; names as the plug-in gives them, without markup, or
// range, duration, scale, blue, grainy, repeat, widen; scale also takes log, linear, harmonics),
// --rate HZ, --note START:LENGTH:PITCH[:ENDPITCH] (seconds, seconds, cents
// from 523.25 Hz; ENDPITCH glides), --wave sine|saw|square|triangle, --gain G, --block N,
// --float (32-bit float WAV instead of 16-bit).
#include <objidl.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/HostCore.h"
#include "host/Stress.h"

using namespace pixhost;

namespace {

struct TArgs {
    std::string Command, Sub, Dll, Picture, Out, In;
    std::vector<std::pair<std::string, std::string>> Params;
    std::vector<TNote> Notes;
    TRenderOptions Render;
    TWaveShape Wave = TWaveShape::Sine;
    bool Float = false;
};

int Fail(const std::string& Text) {
    std::fprintf(stderr, "pixtone-host: %s\n", Text.c_str());
    return 2;
}

std::string Lower(std::string S) {
    for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return S;
}

// "^b^aFreq range" -> "freq range"
std::string PlainName(const std::string& Name) {
    std::string s;
    for (size_t i = 0; i < Name.size(); ++i) {
        if (Name[i] == '^' && i + 1 < Name.size()) {
            ++i;
            continue;
        }
        s += Name[i];
    }
    return Lower(s);
}

bool ParseNote(const std::string& S, TNote& N) {
    double v[4] = {0, 0, 0, 0};
    int count = 0;
    size_t pos = 0;
    while (count < 4 && pos <= S.size()) {
        const size_t colon = S.find(':', pos);
        const std::string part = S.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        char* end = nullptr;
        v[count++] = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != 0) return false;
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    if (count < 3) return false;
    N.Start = v[0];
    N.Length = v[1];
    N.Pitch = static_cast<float>(v[2]);
    N.EndPitch = static_cast<float>(count == 4 ? v[3] : v[2]);
    return N.Start >= 0 && N.Length > 0;
}

bool ParseArgs(int Argc, char** Argv, TArgs& A, std::string& Error) {
    int i = 1;
    if (i < Argc) A.Command = Argv[i++];
    if (A.Command == "state" && i < Argc) A.Sub = Argv[i++];
    for (; i < Argc; ++i) {
        const std::string a = Argv[i];
        auto value = [&](std::string& Out) {
            if (i + 1 >= Argc) {
                Error = a + " needs a value";
                return false;
            }
            Out = Argv[++i];
            return true;
        };
        std::string v;
        if (a == "--dll") {
            if (!value(A.Dll)) return false;
        } else if (a == "--picture") {
            if (!value(A.Picture)) return false;
        } else if (a == "--out") {
            if (!value(A.Out)) return false;
        } else if (a == "--in") {
            if (!value(A.In)) return false;
        } else if (a == "--param") {
            if (!value(v)) return false;
            const size_t eq = v.find('=');
            if (eq == std::string::npos) return Error = "--param takes NAME=VALUE", false;
            A.Params.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--note") {
            TNote n;
            if (!value(v) || !ParseNote(v, n)) return Error = "bad --note (START:LENGTH:PITCH[:ENDPITCH])", false;
            A.Notes.push_back(n);
        } else if (a == "--rate") {
            if (!value(v)) return false;
            A.Render.SampleRate = std::atoi(v.c_str());
            if (A.Render.SampleRate <= 0) return Error = "bad --rate", false;
        } else if (a == "--block") {
            if (!value(v)) return false;
            A.Render.Block = std::atoi(v.c_str());
            if (A.Render.Block <= 0 || A.Render.Block > 65536) return Error = "bad --block", false;
        } else if (a == "--gain") {
            if (!value(v)) return false;
            A.Render.Gain = std::atof(v.c_str());
        } else if (a == "--wave") {
            if (!value(v) || !ParseWaveShape(v, A.Wave)) return Error = "bad --wave", false;
        } else if (a == "--float") {
            A.Float = true;
        } else {
            Error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

std::string DefaultDll() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    const size_t slash = s.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : s.substr(0, slash + 1)) + "Pixtone.dll";
}

bool ResolveParam(TPlinkyPlug* P, const std::string& Key, const std::string& Text, int& Index, int& Value, std::string& Error) {
    static const char* const kAliases[] = {"range", "duration", "scale", "blue", "grainy", "repeat", "widen"};
    const int count = P->InfoRecord->ParamCount;
    Index = -1;
    char* end = nullptr;
    const long n = std::strtol(Key.c_str(), &end, 10);
    if (!Key.empty() && *end == 0) Index = static_cast<int>(n);
    for (int i = 0; i < count && Index < 0; ++i)
        if (Lower(Key) == PlainName(ParamName(P, i)) || (i < 7 && Lower(Key) == kAliases[i])) Index = i;
    if (Index < 0 || Index >= count) return Error = "unknown parameter " + Key, false;
    const std::string t = Lower(Text);
    if (Index == 2 && (t == "log" || t == "linear" || t == "harmonics")) {
        Value = t == "log" ? 0 : t == "linear" ? 1 : 2;
        return true;
    }
    if (t == "on" || t == "off") {
        Value = t == "on" ? 1 : 0;
        return true;
    }
    const long v = std::strtol(Text.c_str(), &end, 10);
    if (Text.empty() || *end != 0) return Error = "bad value " + Text + " for " + Key, false;
    Value = static_cast<int>(v);
    return true;
}

bool ReadFileBytes(const std::string& Path, std::vector<uint8_t>& Out) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) return false;
    Out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFileBytes(const std::string& Path, const void* Data, size_t Size) {
    std::ofstream out(Path, std::ios::binary);
    out.write(static_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    return static_cast<bool>(out);
}

void PrintParams(TPlinkyPlug* P) {
    for (int i = 0; i < P->InfoRecord->ParamCount; ++i)
        std::printf("  %d  %-34s %d\n", i, ParamName(P, i).c_str(), Param(P, i, 0, PP_Read));
}

int Run(TArgs& A) {
    if (A.Command != "render" && A.Command != "state" && A.Command != "info")
        return Fail("usage: pixtone-host render|state save|state load|info [options] (see the source's head)");
    if (A.Command == "state" && A.Sub != "save" && A.Sub != "load") return Fail("state takes save or load");

    std::string error;
    TPlugLibrary lib;
    if (!lib.Load(A.Dll.empty() ? DefaultDll() : A.Dll, error)) return Fail(error);
    THost host;
    host.SetWave(A.Wave);
    TPlinkyPlug* plug = lib.Create(host.Plinky(), 1);
    if (!plug) return Fail("CreatePlugInstance gave no instance");
    struct TDestroy {
        TPlinkyPlug* P;
        ~TDestroy() { P->Ops->DestroyInstance(P); }
    } destroy{plug};

    if (A.Command == "info") {
        const TPlinkyPlugInfo* info = plug->InfoRecord;
        std::printf("Version     %d\nLongName    %s\nShortName   %s\nFlags       0x%08X\nParamCount  %d\nExtraCount  %d\n",
                    info->Version, info->LongName, info->ShortName, static_cast<unsigned>(info->Flags),
                    info->ParamCount, info->ExtraCount);
        std::printf("Parameters (index, name, value):\n");
        PrintParams(plug);
        return 0;
    }

    plug->Ops->HandleMessage(plug, PM_SetSampleRate, 0, A.Render.SampleRate);
    if (A.Command == "state" && A.Sub == "load") {
        std::vector<uint8_t> bytes;
        if (A.In.empty() || !ReadFileBytes(A.In, bytes)) return Fail("state load needs a readable --in FILE");
        IStream* s = nullptr;
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return Fail("no memory stream");
        s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        LARGE_INTEGER zero{};
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
        plug->Ops->SaveLoadState(plug, s, 0);
        s->Release();
    }
    if (!A.Picture.empty()) plug->Ops->HandleMessage(plug, PM_LoadPicture, 0, reinterpret_cast<intptr_t>(A.Picture.c_str()));
    for (const auto& [key, text] : A.Params) {
        int index = 0, value = 0;
        if (!ResolveParam(plug, key, text, index, value, error)) return Fail(error);
        Param(plug, index, value, PP_Store | PP_UpdateControl);
    }

    if (A.Command == "state" && A.Sub == "save") {
        if (A.Out.empty()) return Fail("state save needs --out FILE");
        IStream* s = nullptr;
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return Fail("no memory stream");
        plug->Ops->SaveLoadState(plug, s, 1);
        HGLOBAL mem = nullptr;
        GetHGlobalFromStream(s, &mem);
        STATSTG st{};
        s->Stat(&st, STATFLAG_NONAME);
        const void* data = GlobalLock(mem);
        const bool ok = WriteFileBytes(A.Out, data, static_cast<size_t>(st.cbSize.QuadPart));
        GlobalUnlock(mem);
        s->Release();
        if (!ok) return Fail("cannot write " + A.Out);
        std::printf("wrote %s (%u bytes)\n", A.Out.c_str(), static_cast<unsigned>(st.cbSize.QuadPart));
        return 0;
    }
    if (A.Command == "state") {
        std::printf("state %s applied; parameters now:\n", A.In.c_str());
        PrintParams(plug);
        if (A.Out.empty()) return 0;
    }

    if (A.Out.empty()) return Fail("render needs --out FILE.wav");
    if (A.Notes.empty()) A.Notes.push_back({0.0, 2.0, 0.0f, 0.0f});
    const std::vector<float> frames = RenderNotes(host, plug, A.Notes, A.Render);
    if (!WriteWav(A.Out, frames, A.Render.SampleRate, A.Float, error)) return Fail(error);
    double peak = 0;
    for (float v : frames) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    std::printf("wrote %s: %zu frames at %d Hz, peak %.3f\n", A.Out.c_str(), frames.size() / 2, A.Render.SampleRate, peak);
    return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    try {
        if (Argc > 1 && std::string(Argv[1]) == "stress") return RunStressCommand(Argc - 2, Argv + 2);
        if (Argc > 1 && std::string(Argv[1]) == "cycles") return RunCyclesCommand(Argc - 2, Argv + 2);
        TArgs a;
        std::string error;
        if (!ParseArgs(Argc, Argv, a, error)) return Fail(error);
        return Run(a);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
