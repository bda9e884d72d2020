// Entry point of Pixtone.dll: runs the ordered unit set-up at load and its reverse at unload.
#include <windows.h>

#include "plugin/LoadSteps.h"

namespace pixtone {
HINSTANCE gModule = nullptr;
}

// The C++ runtime linked into this library keeps an emergency pool for exceptions thrown when
// memory runs out; nothing frees it, so every load and unload would leave it behind.
namespace __gnu_cxx {
void __freeres() noexcept;
}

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
                }
                return TRUE;
            default:
                return TRUE;
        }
    } catch (...) {
        return FALSE;
    }
}
