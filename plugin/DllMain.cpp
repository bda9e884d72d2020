// Entry point of Pixtone.dll: runs the ordered unit set-up at load and its reverse at unload.
#include <windows.h>

#include <cstdint>

#include "plugin/LoadSteps.h"

namespace pixtone {
HINSTANCE gModule = nullptr;
}

// The C++ runtime linked into this library keeps an emergency pool for exceptions thrown when
// memory runs out; nothing frees it, so every load and unload would leave it behind.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

// The threads library linked into this library keeps a record of each thread that uses it
// (the loading thread among them: the runtime's own once-only set-up does), with a handle of
// the thread and an event; it gives them back when the thread ends, never when the library is
// unloaded. So at unload the loading thread ends for the runtime: the module's thread-local
// storage callbacks run as the loader runs them when a thread exits.
void EndThreadRecords(HINSTANCE Module) {
    auto* base = reinterpret_cast<uint8_t*>(Module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (dir.VirtualAddress == 0) return;
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + dir.VirtualAddress);
    auto* const* cb = reinterpret_cast<PIMAGE_TLS_CALLBACK const*>(tls->AddressOfCallBacks);
    for (; cb && *cb; ++cb) (*cb)(Module, DLL_THREAD_DETACH, nullptr);
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    try {
        switch (reason) {
            case DLL_PROCESS_ATTACH:
                pixtone::gModule = instance;
                DisableThreadLibraryCalls(instance);
                return pixtone::RunLoadSteps() ? TRUE : FALSE;
            case DLL_PROCESS_DETACH:
                // At process termination (reserved != null) other threads are gone and
                // system objects may already be torn down: let the process end without us.
                if (reserved == nullptr) {
                    pixtone::RunUnloadSteps();
                    __gnu_cxx::__freeres();
                    EndThreadRecords(instance);
                }
                return TRUE;
            default:
                return TRUE;
        }
    } catch (...) {
        return FALSE;
    }
}
