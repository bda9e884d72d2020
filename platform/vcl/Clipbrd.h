// TClipboard: the system clipboard as the class library sees it. Graphics go on it through
// their SaveToClipboardFormat and come back through the registered clipboard formats.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/vcl/Classes.h"

class TBitmap;
class TPicture;

// The clipboard is held by another program: "Cannot open clipboard".
class EClipboardException : public Exception {
public:
    using Exception::Exception;
};

class TClipboard : public TPersistent {
public:
    TClipboard() = default;
    ~TClipboard() override;

    // Nested opens count; the clipboard is closed with the last Close.
    void Open();
    void Close();
    // Empties the clipboard (and takes it over).
    void Clear();
    bool HasFormat(uint16_t Format) const;

    // A TGraphic or a TPicture's graphic goes on the clipboard, replacing its contents.
    void Assign(TPersistent* Source) override;

    HANDLE GetAsHandle(uint16_t Format);
    // Puts Value on the clipboard; it belongs to the clipboard afterwards.
    void SetAsHandle(uint16_t Format, HANDLE Value);

protected:
    // A TPicture takes the newest registered clipboard format on the clipboard; a TBitmap
    // takes CF_DIB (read within the block's size) or else CF_BITMAP. Nothing suitable:
    // EInvalidGraphic "Unsupported clipboard format".
    void AssignTo(TPersistent* Dest) override;

private:
    HWND WindowHandle();
    HWND FWindow = nullptr;  // hidden owner window of the clipboard
    int FOpenRefCount = 0;
    bool FEmptied = false;
};

// The process-wide clipboard object, made on first use.
TClipboard* Clipboard();
// Frees it (the picture unit's unload step calls this).
void FreeClipboard();
