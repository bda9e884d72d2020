// Placeholder export until the synthesizer lands: no instance can be made yet.
#include <windows.h>

extern "C" void* __stdcall CreatePlugInstance(void* /*host*/, int /*instanceId*/) {
    return nullptr;
}
