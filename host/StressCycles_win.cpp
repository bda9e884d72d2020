// pixtone-host cycles [--cycles N] [--dll PATH] [--plain] [--max-growth BYTES] [--blocks]
//
// Loads the library, makes two instances, lends one's editor panel to a host window and takes
// it back, renders a voice, saves a state, destroys both and unloads the library; N times
// (default 100) in one process. --plain only loads and unloads. After every cycle it counts
// memory, handles and windows; the growth per cycle is the least-squares slope over the
// cycles after the first quarter (lazily made things settle there). It fails on a crash, on a
// window or timer left behind after unloading, or on a slope above --max-growth bytes
// (default 512) of heap in use. --blocks lists the heap blocks each late cycle leaves behind
// (the lists themselves take memory, so the figures of such a run are not comparable).
#include <objidl.h>

#include <algorithm>
#include <cstdio>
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

LONG WINAPI OnCrash(EXCEPTION_POINTERS* E) {
    char text[128];
    std::snprintf(text, sizeof text, "crash: exception 0x%08lX at %p",
                  static_cast<unsigned long>(E->ExceptionRecord->ExceptionCode), E->ExceptionRecord->ExceptionAddress);
    CyclesFail(text);
}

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

int RunCyclesCommand(int Argc, char** Argv) {
    TOptionReader o{Argc, Argv};
    std::string name, dll;
    int64_t cycles = 100, maxGrowth = 512;
    bool plain = false, blocks = false;
    while (o.Next(name)) {
        if (name == "--cycles") {
            if (!o.Number(cycles, 2, 1000000)) break;
        } else if (name == "--max-growth") {
            if (!o.Number(maxGrowth, 0, INT32_MAX)) break;
        } else if (name == "--dll") {
            if (!o.Value(dll)) break;
        } else if (name == "--plain") {
            plain = true;
        } else if (name == "--blocks") {
            blocks = true;
        } else {
            o.Error = "unknown cycles option " + name;
            break;
        }
    }
    if (!o.Error.empty()) {
        std::fprintf(stderr, "pixtone-host: %s\n", o.Error.c_str());
        return 2;
    }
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
    PumpFor(0);
    const TProcessCounts start = ReadProcessCounts();

    std::vector<double> heap, committed, handles;
    TBlockList last;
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
        if (blocks && gCycle >= cycles - 3) {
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
    if (handleSlope > 0.05) CyclesFail("handles grow by " + std::to_string(handleSlope) + " per cycle");
    std::printf("cycles: passed\n");
    return 0;
}

}  // namespace pixhost
