// pixtone-host cycles [--cycles N] [--dll PATH] [--plain] [--max-growth BYTES] [--blocks]
//
// Loads the library, makes two instances, lends one's editor panel to a host window and takes
// it back, renders a voice, saves a state, destroys both and unloads the library; N times
// (default 100) in one process. --plain only loads and unloads. After every cycle it counts
// memory, handles and windows; the growth per cycle is the least-squares slope over the
// cycles after the first quarter (lazily made things settle there). It fails on a crash, on a
// window or timer left behind after unloading, or on a slope above --max-growth bytes
// (default 512) of heap in use. --blocks lists the heap blocks and handles each late cycle leaves behind
// (the lists themselves take memory, so the figures of such a run are not comparable).
#include <objidl.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <string>
#include <utility>

#include "host/HostCore.h"
#include "host/Stress.h"

namespace pixhost {

namespace {

int gCycle = -1;
const char* gPhase = "start";

[[noreturn]] void CyclesFail(const std::string& What) {
    std::fprintf(stderr, "cycles: FAILED in cycle %d (%s): %s\n", gCycle, gPhase, What.c_str());
    std::fflush(stderr);
    ExitProcess(1);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* E) { CyclesFail(CrashText(E)); }

void PumpFor(int Milliseconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(Milliseconds);
    do {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (Milliseconds > 0) Sleep(1);
    } while (static_cast<int32_t>(GetTickCount() - end) < 0);
}

// Least-squares slope of Y over its index.
double Slope(const std::vector<double>& Y) {
    const size_t n = Y.size();
    if (n < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += double(i);
        sy += Y[i];
        sxx += double(i) * double(i);
        sxy += double(i) * Y[i];
    }
    return (double(n) * sxy - sx * sy) / (double(n) * sxx - sx * sx);
}

// Busy heap blocks (address, size), sorted. The walk writes into room reserved beforehand, so
// that it doesn't count its own allocations.
using TBlockList = std::vector<std::pair<uintptr_t, uint32_t>>;

TBlockList HeapBlocks() {
    TBlockList m;
    m.reserve(1u << 20);
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY e{};
        while (HeapWalk(heaps[i], &e) && m.size() < m.capacity())
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) m.emplace_back(reinterpret_cast<uintptr_t>(e.lpData), e.cbData);
        HeapUnlock(heaps[i]);
    }
    std::sort(m.begin(), m.end());
    return m;
}

void PrintNewBlocks(const TBlockList& Before, const TBlockList& After) {
    for (const auto& [addr, size] : After) {
        if (std::binary_search(Before.begin(), Before.end(), std::make_pair(addr, size))) continue;
        const auto* p = reinterpret_cast<const uint8_t*>(addr);
        std::printf("  new block %08X %6u:", static_cast<unsigned>(addr), size);
        for (uint32_t k = 0; k < std::min<uint32_t>(size, 24); ++k) std::printf(" %02X", p[k]);
        std::printf("  |");
        for (uint32_t k = 0; k < std::min<uint32_t>(size, 48); ++k) std::putchar(p[k] >= 32 && p[k] < 127 ? p[k] : '.');
        std::printf("|\n");
    }
}

// Handle values that name something, with their object type's name.
std::vector<std::pair<uintptr_t, std::string>> Handles() {
    using TQuery = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const auto query = reinterpret_cast<TQuery>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject"));
    std::vector<std::pair<uintptr_t, std::string>> out;
    for (uintptr_t h = 4, misses = 0; misses < 512; h += 4) {
        DWORD flags = 0;
        if (!GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) {
            ++misses;
            continue;
        }
        misses = 0;
        std::string type = "?";
        alignas(8) uint8_t info[512] = {};
        if (query && query(reinterpret_cast<HANDLE>(h), 2, info, sizeof info, nullptr) >= 0) {
            // OBJECT_TYPE_INFORMATION starts with the type's name as a counted UTF-16 string.
            const auto length = *reinterpret_cast<const uint16_t*>(info);
            const wchar_t* name = *reinterpret_cast<wchar_t* const*>(info + sizeof(void*));
            type.clear();
            for (int k = 0; name && k < length / 2; ++k) type += char(name[k]);
        }
        out.emplace_back(h, type);
    }
    return out;
}

// Loads every library the plug-in imports and keeps it, as a host has them loaded anyway. (Under
// Wine, unloading winmm.dll leaves a dozen registry keys open each time; that is not the plug-in's.)
void KeepImportsLoaded(const std::string& Dll) {
    HMODULE m = LoadLibraryExA(Dll.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!m) return;
    const auto* base = reinterpret_cast<const uint8_t*>(m);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress != 0)
        for (const auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d)
            LoadLibraryA(reinterpret_cast<const char*>(base + d->Name));
    FreeLibrary(m);
}

void OneCycle(const std::string& Dll, bool Plain, HWND HostWindow) {
    gPhase = "load";
    HMODULE module = LoadLibraryA(Dll.c_str());
    if (!module) CyclesFail("cannot load " + Dll);
    auto create = reinterpret_cast<TCreatePlugInstance>(GetProcAddress(module, "CreatePlugInstance"));
    if (!create) CyclesFail("no CreatePlugInstance export");
    if (!Plain) {
        THost host;
        gPhase = "create";
        TPlinkyPlug* a = create(host.Plinky(), 1);
        TPlinkyPlug* b = create(host.Plinky(), 2);
        if (!a || !b) CyclesFail("CreatePlugInstance gave no instance");
        gPhase = "editor";
        a->Ops->HandleMessage(a, PM_ShowEditor, 0, reinterpret_cast<intptr_t>(HostWindow));
        PumpFor(0);
        a->Ops->HandleMessage(a, PM_ShowEditor, 0, 0);
        gPhase = "render";
        TVoiceParams params{};
        params.Pitch = -1200;
        TVoiceHandle v = a->Ops->CreateVoice(a, &params, 1);
        if (!v) CyclesFail("CreateVoice gave no voice");
        std::vector<float> buffer(2 * 4096);
        int32_t len = 4096;
        a->Ops->RenderVoice(a, v, buffer.data(), &len);
        a->Ops->FreeVoice(a, v);
        gPhase = "state";
        IStream* s = nullptr;
        if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &s))) {
            b->Ops->SaveLoadState(b, s, 1);
            s->Release();
        }
        gPhase = "destroy";
        b->Ops->DestroyInstance(b);
        a->Ops->DestroyInstance(a);
        PumpFor(0);
    }
    gPhase = "unload";
    if (!FreeLibrary(module)) CyclesFail("FreeLibrary failed");
    if (GetModuleHandleA(Dll.c_str()) != nullptr) CyclesFail("the library is still loaded");
}

}  // namespace

int RunCyclesCommand(TArgs& A) {
    std::string dll = A.Dll;
    const int64_t cycles = A.Cycles, maxGrowth = A.MaxGrowth;
    const bool plain = A.Plain, blocks = A.Blocks;
    if (dll.empty()) {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        dll = path;
        dll = dll.substr(0, dll.find_last_of("\\/") + 1) + "Pixtone.dll";
    }
    SetUnhandledExceptionFilter(OnCrash);

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PixtoneCyclesHost";
    RegisterClassA(&wc);
    HWND hostWindow = CreateWindowExA(0, wc.lpszClassName, "Pixtone cycles", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                      nullptr, wc.hInstance, nullptr);
    // The host's own objects made once before the first count.
    { THost warm; }
    KeepImportsLoaded(dll);
    PumpFor(0);
    // Room for every figure, made before the first count so that keeping them adds nothing.
    constexpr size_t MaxKinds = 32;
    std::vector<std::string> kinds;  // short names: no block of their own
    kinds.reserve(MaxKinds);
    std::vector<std::array<int, MaxKinds>> kindCounts;
    kindCounts.reserve(size_t(cycles));
    const TProcessCounts start = ReadProcessCounts();

    std::vector<double> heap, committed, handles;
    heap.reserve(size_t(cycles));
    committed.reserve(size_t(cycles));
    handles.reserve(size_t(cycles));

    TBlockList last;
    std::vector<std::pair<uintptr_t, std::string>> lastHandles;
    TProcessCounts c;
    for (gCycle = 0; gCycle < cycles; ++gCycle) {
        OneCycle(dll, plain, hostWindow);
        gPhase = "after unload";
        PumpFor(gCycle == 0 || gCycle == cycles - 1 ? 50 : 0);  // a timer left behind would fire into unloaded code
        c = ReadProcessCounts();
        if (c.ThreadWindows != start.ThreadWindows)
            CyclesFail(std::to_string(c.ThreadWindows - start.ThreadWindows) + " windows left after unloading");
        if (gCycle >= cycles / 4) {
            heap.push_back(double(c.HeapBusyBytes));
            committed.push_back(double(c.CommittedBytes));
            handles.push_back(double(c.Handles));
        }
        if (gCycle == cycles / 4 || gCycle == cycles - 1) {
            // Kinds of handle at both ends of the counted cycles (naming each one is slow).
            std::array<int, MaxKinds> counts{};
            for (const auto& h : Handles()) {
                auto it = std::find(kinds.begin(), kinds.end(), h.second);
                if (it == kinds.end() && kinds.size() < MaxKinds) it = kinds.insert(kinds.end(), h.second);
                if (it != kinds.end()) ++counts[size_t(it - kinds.begin())];
            }
            kindCounts.push_back(counts);
        }
        if (blocks && gCycle >= cycles - 3) {
            auto handles = Handles();
            if (!lastHandles.empty())
                for (const auto& h : handles)
                    if (std::find(lastHandles.begin(), lastHandles.end(), h) == lastHandles.end())
                        std::printf("  new handle %04X: %s\n", unsigned(h.first), h.second.c_str());
            lastHandles = std::move(handles);
            TBlockList now = HeapBlocks();
            if (!last.empty()) {
                std::printf("cycles: blocks new after cycle %d:\n", gCycle);
                PrintNewBlocks(last, now);
            }
            last = std::move(now);
        }
    }
    gPhase = "end";
    const double heapSlope = Slope(heap), committedSlope = Slope(committed), handleSlope = Slope(handles);
    std::printf("cycles: %lld %s cycles; per cycle after the first quarter: heap in use %+.1f B, committed %+.1f B, "
                "handles %+.3f; heap in use %.1f -> %.1f KiB, committed %.0f -> %.0f KiB, handles %u -> %u\n",
                static_cast<long long>(cycles), plain ? "load/unload" : "full", heapSlope, committedSlope, handleSlope,
                double(start.HeapBusyBytes) / 1024, double(c.HeapBusyBytes) / 1024, double(start.CommittedBytes) / 1024,
                double(c.CommittedBytes) / 1024, start.Handles, c.Handles);
    DestroyWindow(hostWindow);
    if (heapSlope > double(maxGrowth)) CyclesFail("heap in use grows by " + std::to_string(heapSlope) + " bytes per cycle");
    // No kind of handle may grow (the runtime's record of the loading thread, an event and the
    // thread's handle, is given back at unload).
    for (size_t k = 0; k < kinds.size(); ++k) {
        const double span = double(cycles - 1 - cycles / 4);
        const double slope = kindCounts.size() == 2 ? (kindCounts[1][k] - kindCounts[0][k]) / span : 0.0;
        if (slope > 0.05) CyclesFail(kinds[k] + " handles grow by " + std::to_string(slope) + " per cycle");
    }
    std::printf("cycles: passed\n");
    return 0;
}

}  // namespace pixhost
