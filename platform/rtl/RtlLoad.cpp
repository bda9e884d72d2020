// Load step of the run-time library.
#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/rtl/SysUtils.h"

namespace pixtone {

// Number formatting starts with the user's decimal separator, as a program's run-time library
// would; the plug-in's own load step replaces it with ".".
void RtlInit() {
#ifdef _WIN32
    char Buf[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Buf, sizeof(Buf)) > 1 && Buf[1] == '\0')
        SetDecimalSeparator(Buf[0]);
#endif
}

void RtlDone() {}

}  // namespace pixtone
