// TResourceStream: a read-only memory stream over a module resource.
#include <windows.h>

#include "platform/vcl/Classes.h"

namespace {
// Shown is the readable form for the message, since Name may be a number packed into a pointer and
// not text.
const void* FindData(HINSTANCE Instance, const char* Name, const char* Type, const std::string& Shown, int64_t& Size) {
    HRSRC Info = FindResourceA(Instance, Name, Type);
    // Each step passes a null on, so the single check below covers all three calls.
    HGLOBAL Data = Info ? LoadResource(Instance, Info) : nullptr;
    const void* P = Data ? LockResource(Data) : nullptr;
    if (!P) throw EResNotFound(Format("Resource %s not found", Shown));
    Size = SizeofResource(Instance, Info);
    return P;
}
}  // namespace

TResourceStream::TResourceStream(void* Instance, const std::string& ResName, const char* ResType) {
    int64_t Size = 0;
    const void* P = FindData(static_cast<HINSTANCE>(Instance), ResName.c_str(), ResType, ResName, Size);
    // The stream points straight at the module's memory without copying, so the module must stay
    // loaded while the stream is in use.
    SetPointer(const_cast<void*>(P), Size);
}

TResourceStream::TResourceStream(void* Instance, int ResId, const char* ResType) {
    int64_t Size = 0;
    const void* P = FindData(static_cast<HINSTANCE>(Instance), MAKEINTRESOURCEA(ResId), ResType, IntToStr(ResId), Size);
    SetPointer(const_cast<void*>(P), Size);
}

int32_t TResourceStream::Write(const void*, int32_t) { throw EStreamError("Can't write to a read-only resource stream"); }
