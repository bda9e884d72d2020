// The common dialogs of the class library over comdlg32: the file-open dialog, the
// picture-open dialog with its preview, and the colour dialog. Each runs modally inside Execute.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TPicture;

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

    // Shows the dialog modally; true when the user confirmed it.
    virtual bool Execute() = 0;
    // The dialog's window while it is shown, else null.
    HWND Handle() const { return FHandle; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    // The window the dialog is modal to: the thread's active window.
    static HWND OwnerWindow();
    HWND FHandle = nullptr;
};

// Options of the file dialogs: a mask with fixed bit positions.
using TOpenOptions = uint32_t;
constexpr TOpenOptions ofReadOnly = 1u << 0;
constexpr TOpenOptions ofOverwritePrompt = 1u << 1;
constexpr TOpenOptions ofHideReadOnly = 1u << 2;
constexpr TOpenOptions ofNoChangeDir = 1u << 3;
constexpr TOpenOptions ofShowHelp = 1u << 4;
constexpr TOpenOptions ofNoValidate = 1u << 5;
constexpr TOpenOptions ofAllowMultiSelect = 1u << 6;
constexpr TOpenOptions ofExtensionDifferent = 1u << 7;
constexpr TOpenOptions ofPathMustExist = 1u << 8;
constexpr TOpenOptions ofFileMustExist = 1u << 9;
constexpr TOpenOptions ofCreatePrompt = 1u << 10;
constexpr TOpenOptions ofShareAware = 1u << 11;
constexpr TOpenOptions ofNoReadOnlyReturn = 1u << 12;
constexpr TOpenOptions ofNoTestFileCreate = 1u << 13;
constexpr TOpenOptions ofNoNetworkButton = 1u << 14;
constexpr TOpenOptions ofNoLongNames = 1u << 15;
constexpr TOpenOptions ofNoDereferenceLinks = 1u << 16;
constexpr TOpenOptions ofEnableSizing = 1u << 17;

// The comdlg32 flags of a set of options (the dialog always uses the Explorer style).
DWORD OpenOptionsToFlags(TOpenOptions Options);

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    bool Execute() override;

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // "Description|pattern|Description|pattern..."
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value) { FFilter = Value; }
    // 1-based, as comdlg32 counts.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }

    TNotifyEvent OnSelectionChange;

protected:
    // A dialog template (in a fixed global block) added below or beside the standard
    // controls, or null for none; the hook sees its messages.
    virtual HGLOBAL CustomTemplate() { return nullptr; }
    // Messages of the template's dialog; true when handled.
    virtual bool HookMessage(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam, INT_PTR& Result);
    // The file under the selection changed (empty for a folder or nothing).
    virtual void SelectionChanged(const std::string& FileName);

private:
    static UINT_PTR CALLBACK Hook(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam);

    std::string FFileName;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    std::string FTitle;
    std::string FDefaultExt;
    TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
};

// The file-open dialog for pictures: its filter is every registered picture format, and a
// panel beside the file list shows the picture under the selection with its size.
class TOpenPictureDialog : public TOpenDialog {
public:
    explicit TOpenPictureDialog(TComponent* AOwner);
    ~TOpenPictureDialog() override;

    // Loads FileName into the preview (a file that cannot be read leaves the preview empty)
    // and repaints the panel when it is shown.
    void UpdatePreview(const std::string& FileName);
    TPicture* PreviewPicture() const { return FPreview; }
    // "(None)" or "width x height" of the previewed picture.
    std::string PreviewCaption() const;

    // Control identifiers of the panel, for the curious.
    static constexpr int PreviewPanelId = 0x1000;
    static constexpr int PreviewCaptionId = 0x1001;

protected:
    HGLOBAL CustomTemplate() override;
    bool HookMessage(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam, INT_PTR& Result) override;
    void SelectionChanged(const std::string& FileName) override;

private:
    void PaintPreview(const DRAWITEMSTRUCT& Item);

    TPicture* FPreview = nullptr;
    HGLOBAL FTemplate = nullptr;
    HWND FPanelDialog = nullptr;
};

// Options of the colour dialog.
using TColorDialogOptions = uint32_t;
constexpr TColorDialogOptions cdFullOpen = 1u << 0;
constexpr TColorDialogOptions cdPreventFullOpen = 1u << 1;
constexpr TColorDialogOptions cdShowHelp = 1u << 2;
constexpr TColorDialogOptions cdSolidColor = 1u << 3;
constexpr TColorDialogOptions cdAnyColor = 1u << 4;

// The sixteen custom colours of a list of "ColorA=hex" to "ColorP=hex" lines (hexadecimal
// without a prefix; a missing or unreadable line is white), and back (six hex digits).
std::array<COLORREF, 16> CustomColorsFromStrings(TStrings* Lines);
void CustomColorsToStrings(const std::array<COLORREF, 16>& Colors, TStrings* Lines);

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;

    // Starts at Color; on confirmation Color and CustomColors take what the user chose.
    bool Execute() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TStrings* CustomColors() const { return FCustomColors; }
    TColorDialogOptions Options() const { return FOptions; }
    void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

private:
    static UINT_PTR CALLBACK Hook(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam);

    TColor FColor = clBlack;
    TStrings* FCustomColors;
    TColorDialogOptions FOptions = 0;
};
