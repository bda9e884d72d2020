#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/Stress.h"
#include "platform/rtl/ByteCursor.h"

// The stdcall probe: pushes the arguments itself so that it can see what the callee did to the
// stack pointer and to the registers a callee must keep; a compiler-made call would restore
// them from the frame and hide the fault.
extern "C" uint32_t PtInvokeStdcall(const void* Fn, const uint32_t* Args, int32_t Count, uint32_t Misalign,
                                    uint32_t* Result);
asm(R"(
    .text
    .globl _PtInvokeStdcall
    .def _PtInvokeStdcall; .scl 2; .type 32; .endef
_PtInvokeStdcall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $8, %esp
    subl 20(%ebp), %esp
    movl 16(%ebp), %ecx
    movl 12(%ebp), %esi
.Lpush:
    testl %ecx, %ecx
    jz .Lpushed
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp .Lpush
.Lpushed:
    movl %esp, %edi
    movl 16(%ebp), %ecx
    leal (%edi,%ecx,4), %ecx
    movl %ecx, -16(%ebp)
    movl %edi, -20(%ebp)
    movl $0x5EB0C0DE, %ebx
    call *8(%ebp)
    movl 24(%ebp), %ecx
    movl %eax, (%ecx)
    xorl %eax, %eax
    cmpl -16(%ebp), %esp
    je .Lesp_ok
    orl $1, %eax
.Lesp_ok:
    cmpl -20(%ebp), %edi
    je .Ledi_ok
    orl $2, %eax
.Ledi_ok:
    cmpl 12(%ebp), %esi
    je .Lesi_ok
    orl $4, %eax
.Lesi_ok:
    cmpl $0x5EB0C0DE, %ebx
    je .Lebx_ok
    orl $8, %eax
.Lebx_ok:
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace pixhost {

std::string CrashText(const EXCEPTION_POINTERS* E) {
    char text[128];
    std::snprintf(text, sizeof text, "crash: exception 0x%08lX at %p",
                  static_cast<unsigned long>(E->ExceptionRecord->ExceptionCode), E->ExceptionRecord->ExceptionAddress);
    return text;
}

uint32_t InvokeStdcall(const void* Fn, const uint32_t* Args, int32_t Count, uint32_t Misalign, uint32_t& Result) {
    return PtInvokeStdcall(Fn, Args, Count, Misalign & 12u, &Result);
}

namespace {

BOOL CALLBACK CountWindow(HWND, LPARAM Count) {
    ++*reinterpret_cast<uint32_t*>(Count);
    return TRUE;
}

uint32_t CountMessageOnlyWindows() {
    uint32_t n = 0;
    const DWORD self = GetCurrentProcessId();
    HWND w = nullptr;
    while ((w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr)) != nullptr) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == self) ++n;
    }
    return n;
}

}  // namespace

TProcessCounts ReadProcessCounts() {
    TProcessCounts c;
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles)) c.Handles = handles;
    if (c.Handles == 0) {
        // Wine answers 0: count the handle values that name something instead (they are
        // handed out lowest first, so a long run of free values ends the table).
        for (uintptr_t h = 4, misses = 0; misses < 512; h += 4) {
            DWORD flags = 0;
            if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) {
                ++c.Handles;
                misses = 0;
            } else {
                ++misses;
            }
        }
    }
    c.GdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    c.UserObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);

    MEMORY_BASIC_INFORMATION mbi;
    for (uintptr_t a = 0x10000; VirtualQuery(reinterpret_cast<void*>(a), &mbi, sizeof mbi) == sizeof mbi;) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) c.CommittedBytes += mbi.RegionSize;
        const uintptr_t next = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
        if (next <= a) break;
        a = next;
    }

    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY e{};
        while (HeapWalk(heaps[i], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                c.HeapBusyBytes += e.cbData;
                ++c.HeapBusyBlocks;
            }
        HeapUnlock(heaps[i]);
    }

    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&c.ThreadWindows));
    c.ThreadWindows += CountMessageOnlyWindows();
    return c;
}

// --- picture files ---

namespace {

// Appended through the shared little-endian writers.
void Put16(std::vector<uint8_t>& B, uint32_t V) {
    B.resize(B.size() + 2);
    pixtone::PutLe16(B.data() + B.size() - 2, V);
}
void Put32(std::vector<uint8_t>& B, uint32_t V) {
    B.resize(B.size() + 4);
    pixtone::PutLe32(B.data() + B.size() - 4, V);
}
void Put32BE(std::vector<uint8_t>& B, uint32_t V) {
    for (int s = 24; s >= 0; s -= 8) B.push_back(uint8_t(V >> s));
}

std::vector<uint8_t> MakeBmp8(int32_t Width, int32_t Height, std::mt19937& Rng) {
    const uint32_t row = (uint32_t(Width) + 3) & ~3u;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 14 + 40 + 1024 + row * Height);
    Put32(b, 0);
    Put32(b, 14 + 40 + 1024);
    Put32(b, 40);
    Put32(b, uint32_t(Width));
    Put32(b, uint32_t(-Height));  // top-down
    Put16(b, 1);
    Put16(b, 8);
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int i = 0; i < 256; ++i) Put32(b, Rng() & 0xFFFFFF);
    for (int y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < row; ++x) b.push_back(uint8_t(Rng()));
    return b;
}

uint32_t Crc32(const uint8_t* P, size_t N) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < N; ++i) {
        c ^= P[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void PngChunk(std::vector<uint8_t>& Out, const char* Type, const std::vector<uint8_t>& Data) {
    Put32BE(Out, uint32_t(Data.size()));
    std::vector<uint8_t> body(Type, Type + 4);
    body.insert(body.end(), Data.begin(), Data.end());
    Out.insert(Out.end(), body.begin(), body.end());
    Put32BE(Out, Crc32(body.data(), body.size()));
}

// An 8-bit RGB PNG whose image data is stored, not compressed (no zlib needed here).
std::vector<uint8_t> MakePng(int32_t Width, int32_t Height, std::mt19937& Rng) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < Height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 3 * Width; ++x) raw.push_back(uint8_t(Rng()));
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        Put16(z, uint32_t(n));
        Put16(z, uint32_t(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (n == 0) break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32BE(z, b << 16 | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32BE(ihdr, uint32_t(Width));
    Put32BE(ihdr, uint32_t(Height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PngChunk(png, "IHDR", ihdr);
    PngChunk(png, "IDAT", z);
    PngChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> RandomBytes(size_t N, std::mt19937& Rng) {
    std::vector<uint8_t> b(N);
    for (auto& v : b) v = uint8_t(Rng());
    return b;
}

}  // namespace

std::vector<uint8_t> MakeBmp24(int32_t Width, int32_t Height, std::mt19937& Rng) {
    const uint32_t row = (uint32_t(Width) * 3 + 3) & ~3u;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, 54 + row * Height);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, uint32_t(Width));
    Put32(b, uint32_t(Height));
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i) Put32(b, 0);
    for (int y = 0; y < Height; ++y)
        for (uint32_t x = 0; x < row; ++x) b.push_back(uint8_t(Rng()));
    return b;
}

bool WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) return false;
    const bool ok = Bytes.empty() || std::fwrite(Bytes.data(), 1, Bytes.size(), f) == Bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<TCorpusFile> WritePictureCorpus(const std::string& Dir) {
    std::mt19937 rng(424242);  // the same files in every run
    std::vector<TCorpusFile> files;
    auto add = [&](const std::string& Name, const std::vector<uint8_t>& Bytes, int32_t Rows) {
        const std::string path = Dir + Name;
        if (WriteBytes(path, Bytes)) files.push_back({path, Rows});
    };
    // Good pictures; a picture over the maximum height is scaled down to it, one under 3 rows is ignored.
    add("small.bmp", MakeBmp24(17, 3, rng), 3);
    add("default-size.bmp", MakeBmp24(96, 23, rng), 23);
    add("tall.bmp", MakeBmp24(40, 61, rng), 61);
    add("narrow.bmp", MakeBmp24(1, 9, rng), 9);
    add("wide.bmp", MakeBmp24(700, 4, rng), 4);
    add("two-rows.bmp", MakeBmp24(30, 2, rng), 0);
    add("palette.bmp", MakeBmp8(33, 12, rng), 12);
    add("stored.png", MakePng(21, 7, rng), 7);
    add("UPPER.BMP", MakeBmp24(5, 5, rng), 5);
    // Bad ones: truncated, corrupted headers, random bytes under every extension, empty.
    std::vector<uint8_t> cut = MakeBmp24(20, 20, rng);
    cut.resize(cut.size() / 2);
    add("truncated.bmp", cut, 0);
    std::vector<uint8_t> huge = MakeBmp24(4, 4, rng);
    huge[18] = huge[19] = huge[20] = 0xFF;  // width 16 million
    add("huge-width.bmp", huge, 0);
    std::vector<uint8_t> neg = MakeBmp24(4, 4, rng);
    neg[22] = neg[23] = neg[24] = neg[25] = 0x80;  // height -2^31
    add("min-height.bmp", neg, 0);
    std::vector<uint8_t> png = MakePng(9, 9, rng);
    png[png.size() / 2] ^= 0x40;
    add("bad-crc.png", png, 9);  // a stored block may survive a flipped bit: rows as written
    for (const char* ext : {".bmp", ".png", ".jpg", ".jpeg", ".ico", ".emf", ".wmf", ".dib", ".tga", ".txt"})
        add(std::string("random") + ext, RandomBytes(100 + rng() % 400, rng), 0);
    add("empty.bmp", {}, 0);
    files.push_back({Dir + "missing.bmp", 0});
    files.push_back({Dir, 0});  // a folder
    return files;
}

void AddCorpusDir(const std::string& Dir, std::vector<TCorpusFile>& Files) {
    std::string base = Dir;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((base + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Files.push_back({base + fd.cFileName, -1});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

std::string MakeTempDir(const char* Tag) {
    char tmp[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, tmp);
    const std::string dir = std::string(tmp) + "pixtone-" + Tag + "-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

void RemoveTree(const std::string& Dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((Dir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((Dir + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(Dir.c_str());
}

}  // namespace pixhost
