/*
 * Converts file names between UTF-8, wide and ANSI, tells what a path leads to, and reads and
 * writes files, WAV output and a temporary sample store. New content for a path is written under a
 * second name beside it and moved over it as the last step, so a failure before that leaves the
 * old file alone. A WAV goes through Open, Write for each block, then Finish; the sample store
 * goes through Open, Append, Rewind, then Read. Both depend on the position kept in their open
 * handle, so the order of calls matters.
 */
#include "host/HostFiles.h"

#include <windows.h>

#include "host/HostCore.h"

namespace pixhost {

std::wstring Widen(const std::string& Utf8) {
    if (Utf8.empty()) return {};
    // The first call only measures and the second fills. The length is passed explicitly, so n
    // counts no terminator; with -1 the string would end in a stray zero character.
    const int n = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
    if (n <= 0) {
        // Not UTF-8 after all: take it as ANSI.
        const int m = MultiByteToWideChar(CP_ACP, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
        std::wstring w(static_cast<size_t>(m > 0 ? m : 0), L'\0');
        if (m > 0) MultiByteToWideChar(CP_ACP, 0, Utf8.data(), static_cast<int>(Utf8.size()), w.data(), m);
        return w;
    }
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), w.data(), n);
    return w;
}

std::string Narrow(const std::wstring& Wide) {
    if (Wide.empty()) return {};
    // For CP_UTF8 the last two arguments have to be null, or the call fails. A failed conversion
    // gives an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Ansi is meaningful only when this returns true: the early false leaves its old content, the last
// one leaves a name that did not survive the way back.
bool ToAnsiExactly(const std::string& Utf8, std::string& Ansi) {
    const std::wstring w = Widen(Utf8);
    if (w.empty()) {
        Ansi.clear();
        return true;
    }
    BOOL lossy = FALSE;
    // Without WC_NO_BEST_FIT_CHARS Windows may swap a letter for a similar one, such as a plain A
    // for an accented one, and not report it in lossy.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    Ansi.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), Ansi.data(), n, nullptr,
                        &lossy);
    // Converting back must give the same name, or the plug-in would open another file.
    const int m = MultiByteToWideChar(CP_ACP, 0, Ansi.data(), n, nullptr, 0);
    std::wstring back(static_cast<size_t>(m > 0 ? m : 0), L'\0');
    if (m > 0) MultiByteToWideChar(CP_ACP, 0, Ansi.data(), n, back.data(), m);
    return !lossy && back == w;
}

// The texts have no capital or full stop because callers put them after a colon, as in "cannot
// create x.wav: access denied".
std::string SystemErrorText(unsigned long Code) {
    switch (Code) {
        case ERROR_FILE_NOT_FOUND: return "file not found";
        case ERROR_PATH_NOT_FOUND: return "folder not found";
        case ERROR_ACCESS_DENIED: return "access denied";
        case ERROR_SHARING_VIOLATION: return "the file is in use";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "the disk is full";
        case ERROR_INVALID_NAME: return "not a valid file name";
        case ERROR_WRITE_PROTECT: return "the disk is write-protected";
        default: break;
    }
    return WindowsMessageText(Code);
}

TFileFacts FileFacts(const std::string& Path) {
    TFileFacts f;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The attribute query opens nothing, so ordinary files and folders are settled here; Size is
    // filled only on this path.
    if (!GetFileAttributesExW(Widen(Path).c_str(), GetFileExInfoStandard, &data)) {
        // Devices have no attributes, but they open.
        const HANDLE h = CreateFileW(Widen(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            // A console opens as something other than a disk file, which sets both flags. When the
            // open fails too, all fields keep their defaults and the path counts as missing.
            f.Exists = f.Device = GetFileType(h) != FILE_TYPE_DISK;
            CloseHandle(h);
        }
        return f;
    }
    f.Exists = true;
    f.Folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The high half is widened before the shift, or its bits would be lost. High 1 and low 5 give
    // 4294967301.
    f.Size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return f;
}

namespace {

// Closes its handle at the end of the scope. Code that closes H earlier has to set it back to
// INVALID_HANDLE_VALUE, or it is closed twice.
struct THandle {
    HANDLE H = INVALID_HANDLE_VALUE;
    ~THandle() {
        if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
    }
};

// Works on the text of the name alone, so the file need not exist: "C:\A\..\B.wav" becomes
// "c:\b.wav". Lower case makes names that differ only in case compare equal.
std::wstring FullName(const std::string& Path) {
    const std::wstring name = Widen(Path);
    std::wstring full(32768, L'\0');
    const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A result as large as the buffer or larger is the size needed, not a length written, so the
    // name is then used as given.
    if (n == 0 || n >= full.size()) return name;
    full.resize(n);
    CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
    return full;
}

}  // namespace

bool SameFile(const std::string& A, const std::string& B) {
    if (A.empty() || B.empty()) return false;
    THandle a, b;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Access 0 asks only for information, so a file in use elsewhere can usually still be
    // identified. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened.
    a.H = CreateFileW(Widen(A).c_str(), 0, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    b.H = CreateFileW(Widen(B).c_str(), 0, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    // Volume serial and file index together name a file, so two hard links to the same data match
    // here although their full names differ.
    if (a.H != INVALID_HANDLE_VALUE && b.H != INVALID_HANDLE_VALUE && GetFileInformationByHandle(a.H, &ia) &&
        GetFileInformationByHandle(b.H, &ib))
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
    return FullName(A) == FullName(B);
}

namespace {

bool WriteAll(HANDLE H, const void* Data, size_t Size, std::string& Error) {
    const auto* p = static_cast<const uint8_t*>(Data);
    while (Size > 0) {
        // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 1 GiB: 2.5
        // GiB takes writes of 1, 1 and 0.5 GiB.
        const DWORD chunk = Size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(Size);
        DWORD wrote = 0;
        // A write that succeeds with no bytes counts as a failure; otherwise the loop would never
        // end.
        if (!WriteFile(H, p, chunk, &wrote, nullptr) || wrote == 0) {
            Error = SystemErrorText(GetLastError());
            return false;
        }
        p += wrote;
        Size -= wrote;
    }
    return true;
}

}  // namespace

bool ReadFileHead(const std::string& Path, uint64_t Limit, std::vector<uint8_t>& Out, std::string& Error) {
    Out.clear();
    THandle f;
    // Sharing only for reading makes the open fail while another handle has the file open for
    // writing.
    f.H = CreateFileW(Widen(Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    if (f.H == INVALID_HANDLE_VALUE) {
        Error = SystemErrorText(GetLastError());
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f.H, &size)) {
        Error = SystemErrorText(GetLastError());
        return false;
    }
    // The smaller of file size and Limit: a 100-byte file with a limit of 65536 gives a 100-byte
    // buffer.
    const uint64_t want = static_cast<uint64_t>(size.QuadPart) < Limit ? static_cast<uint64_t>(size.QuadPart) : Limit;
    Out.resize(static_cast<size_t>(want));
    size_t got = 0;
    while (got < Out.size()) {
        DWORD n = 0;
        const size_t left = Out.size() - got;
        if (!ReadFile(f.H, Out.data() + got, left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left), &n, nullptr)) {
            Error = SystemErrorText(GetLastError());
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    // A file that became shorter after its size was taken ends the loop early, and the buffer is
    // cut to what was really read.
    Out.resize(got);
    return true;
}

bool WriteWholeFile(const std::string& Path, const void* Data, size_t Size, std::string& Error) {
    const std::wstring name = Widen(Path), part = name + L".part";
    if (FileFacts(Path).Folder) {
        Error = "cannot write " + Path + ": it is a folder";
        return false;
    }
    {
        // This scope closes the handle before the move below. The file is opened with no sharing,
        // so it could not be renamed while still open.
        THandle f;
        f.H = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f.H == INVALID_HANDLE_VALUE) {
            Error = "cannot create " + Path + ": " + SystemErrorText(GetLastError());
            return false;
        }
        std::string why;
        if (!WriteAll(f.H, Data, Size, why)) {
            CloseHandle(f.H);
            f.H = INVALID_HANDLE_VALUE;
            DeleteFileW(part.c_str());
            Error = "cannot write " + Path + ": " + why;
            return false;
        }
    }
    if (!MoveFileExW(part.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // The error code is read before DeleteFileW, which could replace it.
        Error = "cannot write " + Path + ": " + SystemErrorText(GetLastError());
        DeleteFileW(part.c_str());
        return false;
    }
    return true;
}

TWavOutput::~TWavOutput() { Abandon(); }

// Ends the output on both failure and success: closing the handle removes the part file. With
// nothing open it does nothing, so repeated calls are fine.
void TWavOutput::Abandon() {
    if (!File) return;
    CloseHandle(static_cast<HANDLE>(File));
    File = nullptr;
    DeleteFileW(PartName.c_str());
}

bool TWavOutput::Open(const std::string& Path, const TWavFormat& AFormat, std::string& Error) {
    // An earlier output still unfinished is dropped before its names are overwritten.
    Abandon();
    Format = AFormat;
    FinalName = Widen(Path);
    PartName = FinalName + L".part";
    if (FileFacts(Path).Folder) {
        Error = "cannot write " + Path + ": it is a folder";
        return false;
    }
    // Deleted when closed, even by a killed process: only Finish keeps the data, under another
    // name. A stale part file of a killed run is replaced.
    HANDLE h = CreateFileW(PartName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        Error = "cannot create " + Path + ": " + SystemErrorText(code);
        return false;
    }
    File = h;
    // Sizes 0 until Finish: a file cut off by a crash does not pass for a whole one.
    uint8_t head[MaxWavHeaderSize];
    // Finish writes the header again over this one. The same Format gives the same length, so the
    // samples behind it stay where they are.
    EncodeWavHeader(Format, 0, head);
    std::string why;
    if (!WriteAll(h, head, Format.HeaderBytes(), why)) {
        Abandon();
        Error = "cannot write " + Path + ": " + why;
        return false;
    }
    Stats = {};
    DataBytes = 0;
    return true;
}

bool TWavOutput::Write(const float* Samples, size_t Count, double Scale, std::string& Error) {
    if (!File) {
        Error = "the output is not open";
        return false;
    }
    // clear keeps the storage for the next block.
    Buffer.clear();
    ConvertSamples(Samples, Count, Scale, Format, Buffer, Stats);
    std::string why;
    if (!WriteAll(static_cast<HANDLE>(File), Buffer.data(), Buffer.size(), why)) {
        Error = "cannot write " + Narrow(FinalName) + ": " + why;
        // A failed write ends the whole output, so later calls to Write or Finish report that it
        // is not open.
        Abandon();
        return false;
    }
    DataBytes += Buffer.size();
    return true;
}

bool TWavOutput::Finish(std::string& Error) {
    if (!File) {
        Error = "the output is not open";
        return false;
    }
    const std::string name = Narrow(FinalName);
    // Has to come before the cast to 32 bits below: 4294967396 data bytes would turn into 100 and
    // give a header that looks valid.
    if (DataBytes > MaxWavFileBytes - Format.HeaderBytes()) {
        Error = "cannot write " + name + ": more than a WAV file can hold (4 GiB)";
        Abandon();
        return false;
    }
    uint8_t head[MaxWavHeaderSize];
    EncodeWavHeader(Format, static_cast<uint32_t>(DataBytes), head);
    HANDLE h = static_cast<HANDLE>(File);
    LARGE_INTEGER zero{};
    std::string why;
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) why = SystemErrorText(GetLastError());
    if (why.empty()) WriteAll(h, head, Format.HeaderBytes(), why);
    // The finished data gets a second name before the part file goes with its handle; a copy
    // where the file system has no links.
    const std::wstring done = FinalName + L".done";
    // CreateHardLinkW does not replace an existing file, so a leftover of this name would make it
    // fail.
    DeleteFileW(done.c_str());
    // The part file is reached by name while its handle is still open, which works because Open
    // shared it for reading, writing and deleting.
    if (why.empty() && !CreateHardLinkW(done.c_str(), PartName.c_str(), nullptr) &&
        !CopyFileW(PartName.c_str(), done.c_str(), FALSE))
        why = SystemErrorText(GetLastError());
    if (!why.empty()) {
        Error = "cannot write " + name + ": " + why;
        DeleteFileW(done.c_str());
        Abandon();
        return false;
    }
    // On success too the part name goes here, but the data lives on under the ".done" name. Only
    // the move below touches the final path.
    Abandon();
    if (!MoveFileExW(done.c_str(), FinalName.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Error = "cannot write " + name + ": " + SystemErrorText(GetLastError());
        DeleteFileW(done.c_str());
        return false;
    }
    return true;
}

TSampleSpill::~TSampleSpill() {
    if (File) CloseHandle(static_cast<HANDLE>(File));
}

bool TSampleSpill::Open(const std::string& NearPath, std::string& Error) {
    // The suffix differs from the WAV's ".part", so both can be open for the same path at once.
    const std::wstring name = Widen(NearPath) + L".part.f32";
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Error = "cannot create a temporary file beside " + NearPath + ": " + SystemErrorText(GetLastError());
        return false;
    }
    File = h;
    return true;
}

// Needs a successful Open. Samples are stored as raw floats, four bytes each, with no header.
bool TSampleSpill::Append(const float* Samples, size_t Count, std::string& Error) {
    std::string why;
    if (WriteAll(static_cast<HANDLE>(File), Samples, Count * sizeof(float), why)) return true;
    Error = "cannot write the temporary file: " + why;
    return false;
}

// Writing and reading share one file position, which is at the end after the last Append; without
// this call Read would find nothing.
bool TSampleSpill::Rewind(std::string& Error) {
    LARGE_INTEGER zero{};
    if (SetFilePointerEx(static_cast<HANDLE>(File), zero, nullptr, FILE_BEGIN)) return true;
    Error = "cannot read the temporary file: " + SystemErrorText(GetLastError());
    return false;
}

size_t TSampleSpill::Read(float* Samples, size_t Max, std::string& Error) {
    DWORD got = 0;
    // The byte count is 32-bit, so Max has to stay below 2^30 samples.
    if (!ReadFile(static_cast<HANDLE>(File), Samples, static_cast<DWORD>(Max * sizeof(float)), &got, nullptr)) {
        Error = "cannot read the temporary file: " + SystemErrorText(GetLastError());
        // 0 also means the end of the data; only a failure sets Error, so callers need to look at
        // it to tell the two apart.
        return 0;
    }
    return got / sizeof(float);
}

}  // namespace pixhost
