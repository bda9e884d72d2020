/*
 * Starts one plug-in instance, changes it through its state stream and its messages, and finds out
 * after each change whether it was taken. Start sets up Host, Plug and Params, and the methods
 * that talk to the instance need it to have succeeded. Acceptance is judged from the outside: a
 * freshly saved state shows the parameters and height now held, and a change in the host's lock
 * count shows a picture swap. ApplyState does this for whole states and also serves SetMaxRows,
 * while LoadPicture and SetParam address the instance directly.
 */
#include "host/HostSession.h"

#include <objidl.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/HostFiles.h"
#include "host/PictureProbe.h"
#include "platform/pngimage/PngDecode.h"
#include "platform/rtl/ByteCursor.h"
#include "platform/vcl/JpegDecode.h"

namespace pixhost {

namespace {

// The head is 32-bit little-endian fields: zero at offset 0, 14 parameters from 4, the height at
// 60 (4 + 14 x 4) and the picture's byte count at 64. The picture itself follows at 68.
constexpr size_t StateHeadBytes = 68;

using pixtone::Le32;
using pixtone::PutLe32;

// Changes only A to Z, whatever the locale, so other bytes of a name stay as they are.
std::string Lower(std::string S) {
    for (char& c : S) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return S;
}

// "^b^aFreq range" -> "Freq range": the host's markup is two characters, "^" and a letter.
std::string WithoutMarkup(const std::string& Name) {
    std::string s;
    for (size_t i = 0; i < Name.size(); ++i) {
        // A "^" at the very end has no letter to drop and is kept.
        if (Name[i] == '^' && i + 1 < Name.size()) {
            ++i;
            continue;
        }
        s += Name[i];
    }
    return s;
}

std::string FolderOf(const std::string& Path) {
    const size_t slash = Path.find_last_of("\\/");
    // The slash stays on the folder, so a file name can be appended directly. A bare name gives
    // "", and the result is then a relative path.
    return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string ProgramFolder() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return FolderOf(Narrow(path));
}

// The state head with other values than Target in every field, so that applying Target is
// visible afterwards.
std::vector<uint8_t> ContrastingHead(const TStateFacts& Target, const std::vector<TPlugParam>& Params) {
    std::vector<uint8_t> b(StateHeadBytes, 0);
    for (int i = 0; i < 14; ++i) {
        int32_t v = Target.Params[i] ^ 1;
        // Takes an end of the range that is not the target: in a range of 0 to 100, target 0
        // becomes 100 and any other target becomes 0. Slots without a known parameter get their
        // lowest bit flipped, so 6 becomes 7.
        if (i < static_cast<int>(Params.size())) {
            const TPlugParam& p = Params[static_cast<size_t>(i)];
            v = Target.Params[i] == p.Min ? p.Max : p.Min;
        }
        PutLe32(b.data() + 4 + 4 * i, static_cast<uint32_t>(v));
    }
    // The picture's byte count at offset 64 stays 0 from the initial fill, so this state carries
    // no picture.
    PutLe32(b.data() + 60, static_cast<uint32_t>(Target.MaxHeight == MinRows ? MinRows + 1 : MinRows));
    return b;
}

}  // namespace

bool ReadStateFacts(const std::vector<uint8_t>& Bytes, TStateFacts& Facts) {
    // On false Facts is left untouched, which lets a caller keep its own defaults.
    if (Bytes.size() < StateHeadBytes) return false;
    Facts = {};
    for (int i = 0; i < 14; ++i) Facts.Params[i] = static_cast<int32_t>(Le32(Bytes.data() + 4 + 4 * i));
    Facts.MaxHeight = static_cast<int32_t>(Le32(Bytes.data() + 60));
    Facts.PictureBytes = Le32(Bytes.data() + 64);
    // The size check above keeps the subtraction from wrapping. A picture part that is cut short
    // still gives true, with Width and Height 0.
    if (Facts.PictureBytes > 0 && Bytes.size() - StateHeadBytes >= Facts.PictureBytes) {
        const uint8_t* bmp = Bytes.data() + StateHeadBytes;
        const TPictureFacts f = ProbePicture("state.bmp", bmp, Facts.PictureBytes, Facts.PictureBytes);
        if (f.SizeKnown) {
            Facts.Width = f.Width;
            Facts.Height = f.Height;
        }
    }
    return true;
}

// The texts lack a subject, as do those of ApplyState, so that the caller can put a name in front.
std::string StateFramingProblem(const std::vector<uint8_t>& Bytes) {
    if (Bytes.empty()) return "is empty";
    // Comes before the length and zero checks, which would also reject most bitmaps but with a
    // less helpful message.
    if (Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M')
        return "is a BMP picture, not a saved state (play it with --picture)";
    if (Bytes.size() < StateHeadBytes)
        return "is too short to be a saved state (" + std::to_string(Bytes.size()) + " bytes; a state has at least " +
               std::to_string(StateHeadBytes) + ")";
    if (Le32(Bytes.data()) != 0) return "is not a saved state (a state starts with four zero bytes)";
    const uint64_t n = Le32(Bytes.data() + 64), left = Bytes.size() - StateHeadBytes;
    // Bytes beyond the picture part are accepted. With 100 bytes in all, 32 follow the head: a
    // count of 40 is cut short, a count of 20 is sound.
    if (n > left)
        return "is cut short: its picture part should have " + std::to_string(n) + " bytes, but " +
               std::to_string(left) + " follow";
    return "";
}

int32_t ColumnSamples(int32_t PixelDuration, int32_t SampleRate) {
    // Round(ExpCurve(value / 4096, 32) x 256) + 64 samples at 44100 Hz, scaled to the rate.
    const float x = static_cast<float>(PixelDuration / 4096.0);
    // The curve runs from 0 at value 0 to 32 at 4096. Narrowing to float here and above is part of
    // the result: keeping doubles could move a value near a half to the next sample count.
    const float curve = static_cast<float>(std::exp(std::log(33.0) * static_cast<double>(x)) - 1.0);
    const int64_t at44k = static_cast<int64_t>(std::nearbyint(static_cast<double>(curve) * 256.0)) + 64;
    // At 44100 Hz value 0 gives 64 samples and 4096 gives 8192 + 64 = 8256; at 22050 Hz the latter
    // is 4128. The product is 64-bit because 8256 x 384000 would overflow 32 bits. Division drops
    // the fraction, and very low rates are held at 2.
    return static_cast<int32_t>(std::max<int64_t>(2, at44k * SampleRate / 44100));
}

// The body runs before the members are destroyed, so the instance goes while both its host and the
// library's code are still there.
TSession::~TSession() {
    if (Plug) Plug->Ops->DestroyInstance(Plug);
    Plug = nullptr;
}

bool TSession::Start(const TArgs& Args, std::string& Error) {
    DllPath = Args.Dll.empty() ? ProgramFolder() + "Pixtone.dll" : Args.Dll;
    // A full name, so the library is the file named and not one on the search path.
    std::wstring full(32768, L'\0');
    const DWORD n = GetFullPathNameW(Widen(DllPath).c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n > 0 && n < full.size()) {
        full.resize(n);
        DllPath = Narrow(full);
    }
    std::string ansi;
    if (!ToAnsiExactly(DllPath, ansi)) {
        Error = "cannot load " + DllPath + ": its name has characters outside the ANSI code page";
        return false;
    }
    if (!Lib.Load(ansi, Error)) return false;
    Host = std::make_unique<THost>();
    if (!Host->HasWindow()) {
        Error = "cannot open a window: pixtone-host needs a display (set DISPLAY, or run it under xvfb-run -a)";
        return false;
    }
    TWaveShape shape = TWaveShape::Sine;
    ParseWaveShape(Args.Wave, shape);
    Host->SetWave(shape);
    // The host has to exist first, as the instance is given its interface here.
    Plug = Lib.Create(Host->Plinky(), 1);
    if (!Plug || !Plug->InfoRecord) {
        Plug = nullptr;
        Error = "the plug-in could not start an instance (CreatePlugInstance gave none)";
        return false;
    }
    // Ranges from the plug-in itself: fraction 0 maps to the minimum, 65535 to the maximum.
    const int count = std::clamp(Plug->InfoRecord->ParamCount, 0, 14);
    for (int i = 0; i < count; ++i) {
        TPlugParam p;
        char name[256] = {};
        Plug->Ops->QueryName(Plug, 0, i, 0, name);
        // Ends the text even if the plug-in filled the whole buffer.
        name[sizeof name - 1] = 0;
        p.Name = WithoutMarkup(name);
        p.Plain = Lower(p.Name);
        p.Min = Param(Plug, i, 0, PP_FromFraction);
        p.Max = Param(Plug, i, 65535, PP_FromFraction);
        // Read before any value is stored by this class, so it is what the new instance started
        // with.
        p.Default = Param(Plug, i, 0, PP_Read);
        Params.push_back(p);
    }
    Rate = Args.Rate;
    Plug->Ops->HandleMessage(Plug, PM_SetSampleRate, 0, Rate);
    return true;
}

std::vector<uint8_t> TSession::SaveState() {
    std::vector<uint8_t> bytes;
    IStream* s = nullptr;
    // TRUE ties the memory block to the stream: Release frees it, so the bytes are copied out
    // first and the block is not freed separately. Failure gives an empty vector, which
    // ReadStateFacts then rejects.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return bytes;
    Plug->Ops->SaveLoadState(Plug, s, 1);
    STATSTG st{};
    HGLOBAL mem = nullptr;
    if (SUCCEEDED(s->Stat(&st, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromStream(s, &mem))) {
        if (const void* data = GlobalLock(mem)) {
            const auto* p = static_cast<const uint8_t*>(data);
            // The length comes from the stream, since the memory block behind it can be larger
            // than what was written.
            bytes.assign(p, p + static_cast<size_t>(st.cbSize.QuadPart));
            GlobalUnlock(mem);
        }
    }
    s->Release();
    return bytes;
}

namespace {

// True means only that the bytes were handed over, not that the plug-in accepted them.
bool LoadStateBytes(TPlinkyPlug* Plug, const std::vector<uint8_t>& Bytes) {
    IStream* s = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) return false;
    ULONG wrote = 0;
    const bool ok = SUCCEEDED(s->Write(Bytes.data(), static_cast<ULONG>(Bytes.size()), &wrote)) && wrote == Bytes.size();
    LARGE_INTEGER zero{};
    // Writing leaves the position at the end, where the plug-in would find nothing to read.
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (ok) Plug->Ops->SaveLoadState(Plug, s, 0);
    s->Release();
    return ok;
}

// Leaves the picture fields out, so a state counts as applied by its parameters and height alone.
bool SameHead(const TStateFacts& A, const TStateFacts& B) {
    return std::equal(std::begin(A.Params), std::end(A.Params), std::begin(B.Params)) && A.MaxHeight == B.MaxHeight;
}

}  // namespace

bool TSession::ApplyState(const std::vector<uint8_t>& Bytes, bool& PictureTaken, std::string& Error) {
    PictureTaken = false;
    TStateFacts wanted;
    if (!ReadStateFacts(Bytes, wanted)) {
        Error = "is too short to be a saved state";
        return false;
    }
    // What the plug-in keeps of it: parameters and height clamped into their ranges.
    for (size_t i = 0; i < Params.size(); ++i)
        wanted.Params[i] = std::clamp(wanted.Params[i], Params[i].Min, Params[i].Max);
    wanted.MaxHeight = std::clamp(wanted.MaxHeight, MinRows, MaxRows);

    // The plug-in says nothing about a state it rejects, so the instance is first set to values
    // that differ from the state's in every field; afterwards its fields show which one won.
    if (!LoadStateBytes(Plug, ContrastingHead(wanted, Params))) {
        Error = "cannot pass the state to the plug-in (out of memory)";
        return false;
    }
    TStateFacts now;
    // If the instance already shows the wanted values here, the contrasting state had no effect,
    // and a match after the real one would prove nothing.
    if (!ReadStateFacts(SaveState(), now) || SameHead(now, wanted)) {
        Error = "cannot tell whether the plug-in takes saved states (it did not apply a plain one)";
        return false;
    }
    // Counted after the contrasting state, so only a swap made by the real one shows.
    const int locks = Host->LockCount;
    if (!LoadStateBytes(Plug, Bytes)) {
        Error = "cannot pass the state to the plug-in (out of memory)";
        return false;
    }
    if (!ReadStateFacts(SaveState(), now) || !SameHead(now, wanted)) {
        Error = "was refused by the plug-in: its picture part is not a bitmap the plug-in can decode";
        return false;
    }
    // A picture swap always runs inside the host's lock.
    PictureTaken = Host->LockCount != locks;
    return true;
}

bool TSession::SetMaxRows(int32_t Rows, std::string& Error) {
    // Only a saved state carries the height: this instance's own head with the new height and
    // no picture part, which keeps the picture.
    std::vector<uint8_t> state = SaveState();
    if (state.size() < StateHeadBytes) {
        Error = "cannot set --rows: the plug-in saved no state";
        return false;
    }
    // Cutting the picture off and zeroing its count belong together; a count left standing would
    // promise bytes that do not follow.
    state.resize(StateHeadBytes);
    PutLe32(state.data() + 60, static_cast<uint32_t>(Rows));
    PutLe32(state.data() + 64, 0);
    bool picture = false;
    // ApplyState clamps the height to MinRows and MaxRows before comparing, so a value outside
    // them is brought into range, not reported.
    if (!ApplyState(state, picture, Error)) {
        Error = "cannot set --rows: the plug-in's state " + Error;
        return false;
    }
    return true;
}

// Start turns DllPath into a full name where it can, so this is the picture beside the library,
// whatever the current folder.
std::string TSession::DefaultPicturePath() const { return FolderOf(DllPath) + "Images\\Default.bmp"; }

namespace {

// What libpng or libjpeg itself says of a file the plug-in refused, or "" when it decodes
// (or is neither format).
std::string DecoderReason(const std::string& Path, const TFileFacts& File) {
    const std::string ext = Extension(Path);
    const bool png = ext == "png", jpeg = ext == "jpg" || ext == "jpeg";
    constexpr uint64_t kMostRead = 256ull << 20;  // no picture the plug-in takes is larger
    // Other formats and files over 256 MiB give no reason, and the caller's message then rests on
    // the picture probe alone.
    if (!(png || jpeg) || File.Size > kMostRead) return "";
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFileHead(Path, kMostRead, bytes, why)) return "";
    std::string message;
    // Decodes the whole file just for the message; the pixels are thrown away. It runs only after
    // a refusal, so pictures that load do not pay for it.
    if (png) {
        pixtone::TPngMemorySource source(bytes.data(), bytes.size());
        pixtone::TPngPixels pixels;
        const pixtone::TPngResult r = pixtone::DecodePng(source, pixels);
        if (!r) message = r.Message;
    } else {
        pixtone::TJpegPixels pixels;
        const pixtone::TJpegResult r = pixtone::DecodeJpeg(bytes.data(), bytes.size(), pixels);
        if (!r) message = r.Message;
    }
    return message.empty() ? "" : std::string(png ? "the PNG" : "the JPEG") + " decoder refused it: " + message;
}

}  // namespace

bool TSession::LoadPicture(const std::string& Path, std::string& Error) {
    const std::string what = "cannot play " + Path + ": ";
    const TFileFacts file = FileFacts(Path);
    if (!file.Exists) {
        Error = what + "file not found";
        return false;
    }
    // A device also has Exists set, so it passes the check above and is caught here, before
    // anything is read from it.
    if (file.Device) {
        Error = what + "it is a device, not a picture file";
        return false;
    }
    if (file.Folder) {
        Error = what + "it is a folder, not a picture";
        return false;
    }
    std::vector<uint8_t> head;
    std::string why;
    // Serves two ends: an unreadable file is reported with the system's reason before the plug-in
    // sees it, and the first 64 KiB are kept to explain a refusal.
    if (!ReadFileHead(Path, 64 * 1024, head, why)) {
        Error = what + "cannot read it (" + why + ")";
        return false;
    }
    std::string ansi;
    if (!ToAnsiExactly(Path, ansi)) {
        Error = what + "its name has characters outside the ANSI code page, and the plug-in takes only ANSI "
                       "names (rename or copy the file)";
        return false;
    }
    const int locks = Host->LockCount;
    Plug->Ops->HandleMessage(Plug, PM_LoadPicture, 0, reinterpret_cast<intptr_t>(ansi.c_str()));
    // The plug-in swaps a picture only inside the host's lock and says nothing when it keeps
    // the old one: no lock, no new picture.
    if (Host->LockCount != locks) return true;
    Error = what + RefusalReason(ProbePicture(Path, head.data(), head.size(), file.Size), DecoderReason(Path, file));
    return false;
}

bool TSession::SetParam(const std::string& Key, const std::string& Value, std::string& Error) {
    const std::string key = Lower(Key), value = Lower(Value);
    int index = -1;
    int64_t n = 0;
    std::string why;
    // A number is tried as an index first, from 0 to one less than the parameter count. Only if
    // that fails is the key compared with names and aliases, ignoring case, and the first match
    // wins.
    if (ParseWhole(Key, 0, static_cast<int64_t>(Params.size()) - 1, n, why)) index = static_cast<int>(n);
    for (size_t i = 0; i < Params.size() && index < 0; ++i)
        if (key == Params[i].Plain || (i < std::size(ParamDocs) && key == ParamDocs[i].Alias)) index = static_cast<int>(i);
    if (index < 0) {
        Error = "--param: unknown parameter '" + Key + "' (see --help for the names)";
        return false;
    }
    const TPlugParam& p = Params[static_cast<size_t>(index)];
    int32_t v = 0;
    // Words work only where they have a meaning: three for index 2, and on or off for a parameter
    // with the range 0 to 1. So "2=Harmonics" stores 2, and everything else has to be a whole
    // number in range.
    if (index == 2 && (value == "log" || value == "linear" || value == "harmonics")) {
        v = value == "log" ? 0 : value == "linear" ? 1 : 2;
    } else if (p.Min == 0 && p.Max == 1 && (value == "on" || value == "off")) {
        v = value == "on" ? 1 : 0;
    } else if (ParseWhole(Value, p.Min, p.Max, n, why)) {
        v = static_cast<int32_t>(n);
    } else {
        Error = "--param " + Key + "=" + Value + ": " + why;
        return false;
    }
    Param(Plug, index, v, PP_Store | PP_UpdateControl);
    // Reading back shows whether the plug-in kept the value or changed it; the message then names
    // what it holds.
    if (ParamValue(index) != v) {
        Error = "--param " + Key + "=" + Value + ": the plug-in kept " + std::to_string(ParamValue(index));
        return false;
    }
    return true;
}

int32_t TSession::ParamValue(int Index) { return Param(Plug, Index, 0, PP_Read); }

TStateFacts TSession::Facts() {
    TStateFacts f;
    // If no state could be saved, f keeps its zeros, so a caller sees all-zero facts and no error.
    ReadStateFacts(SaveState(), f);
    return f;
}

}  // namespace pixhost
