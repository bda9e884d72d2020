// Entry point of Pixtone.dll: runs the ordered unit set-up at load and its reverse at unload.
#include <windows.h>

#include "plugin/LoadSteps.h"

namespace pixtone {
HINSTANCE gModule = nullptr;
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
                if (reserved == nullptr) pixtone::RunUnloadSteps();
                return TRUE;
            default:
                return TRUE;
        }
    } catch (...) {
        return FALSE;
    }
}
