#include "platform/vcl/Clipbrd.h"

#include "platform/vcl/Pictures.h"

namespace {

TClipboard* gClipboard = nullptr;

// What the clipboard owns after SetClipboardData succeeded; freed here when it did not.
void FreeClipboardData(uint16_t Format, HANDLE Data) {
    if (Data == nullptr) return;
    switch (Format) {
        case CF_BITMAP: DeleteObject(static_cast<HBITMAP>(Data)); break;
        case CF_PALETTE: DeleteObject(static_cast<HPALETTE>(Data)); break;
        case CF_ENHMETAFILE: DeleteEnhMetaFile(static_cast<HENHMETAFILE>(Data)); break;
        default: GlobalFree(Data); break;
    }
}

// Open and Close as a scope, so every path closes.
struct TOpened {
    explicit TOpened(TClipboard* C) : Clipboard(C) { Clipboard->Open(); }
    ~TOpened() { Clipboard->Close(); }
    TClipboard* Clipboard;
};

}  // namespace

TClipboard* Clipboard() {
    if (gClipboard == nullptr) gClipboard = new TClipboard();
    return gClipboard;
}

void FreeClipboard() {
    delete gClipboard;
    gClipboard = nullptr;
}

TClipboard::~TClipboard() {
    if (FOpenRefCount > 0) CloseClipboard();
    if (FWindow) DestroyWindow(FWindow);
}

HWND TClipboard::WindowHandle() {
    // The clipboard wants an owner window to put data on it; a message-only window does.
    if (FWindow == nullptr) {
        FWindow = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (FWindow == nullptr) RaiseLastOSError();
    }
    return FWindow;
}

void TClipboard::Open() {
    if (FOpenRefCount == 0) {
        if (!OpenClipboard(WindowHandle())) throw EClipboardException("Cannot open clipboard");
        FEmptied = false;
    }
    ++FOpenRefCount;
}

void TClipboard::Close() {
    if (FOpenRefCount == 0) return;
    if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
    TOpened Scope(this);
    EmptyClipboard();
    FEmptied = true;
}

bool TClipboard::HasFormat(uint16_t Format) const { return IsClipboardFormatAvailable(Format) != 0; }

HANDLE TClipboard::GetAsHandle(uint16_t Format) {
    TOpened Scope(this);
    return GetClipboardData(Format);
}

void TClipboard::SetAsHandle(uint16_t Format, HANDLE Value) {
    try {
        TOpened Scope(this);
        if (!FEmptied) Clear();
        if (SetClipboardData(Format, Value) == nullptr) RaiseLastOSError();
    } catch (...) {
        FreeClipboardData(Format, Value);
        throw;
    }
}

void TClipboard::Assign(TPersistent* Source) {
    TGraphic* Graphic = dynamic_cast<TGraphic*>(Source);
    if (auto* P = dynamic_cast<TPicture*>(Source)) Graphic = P->Graphic();
    if (Graphic == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    uint16_t Format = 0;
    HANDLE Data = nullptr;
    HPALETTE Palette = nullptr;
    TOpened Scope(this);
    Clear();
    Graphic->SaveToClipboardFormat(Format, Data, Palette);
    try {
        SetAsHandle(Format, Data);
    } catch (...) {
        FreeClipboardData(CF_PALETTE, Palette);
        throw;
    }
    if (Palette) SetAsHandle(CF_PALETTE, Palette);
}

void TClipboard::AssignTo(TPersistent* Dest) {
    if (auto* P = dynamic_cast<TPicture*>(Dest)) {
        TOpened Scope(this);
        HPALETTE Palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
        TClipboardFormatsList& List = ClipboardFormats();
        for (int I = 0; I < List.Count(); ++I) {
            const uint16_t Format = List.Formats(I);
            if (!IsClipboardFormatAvailable(Format)) continue;
            HANDLE Data = GetClipboardData(Format);
            if (Data == nullptr) continue;
            P->LoadFromClipboardFormat(Format, Data, Palette);
            return;
        }
        throw EInvalidGraphic("Unsupported clipboard format");
    }
    if (auto* B = dynamic_cast<TBitmap*>(Dest)) {
        TOpened Scope(this);
        HPALETTE Palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
        for (uint16_t Format : {uint16_t(CF_DIB), uint16_t(CF_BITMAP)}) {
            if (!IsClipboardFormatAvailable(Format)) continue;
            HANDLE Data = GetClipboardData(Format);
            if (Data == nullptr) continue;
            B->LoadFromClipboardFormat(Format, Data, Palette);
            return;
        }
        throw EInvalidGraphic("Unsupported clipboard format");
    }
    TPersistent::AssignTo(Dest);
}
