// TDropFileTarget: accepts files dragged from the shell (or any OLE drag source offering
// CF_HDROP) onto one windowed control. The control's window is registered with OLE as soon
// as it exists and again whenever it is made anew (a lent panel, a recreated window); the
// registration is revoked before the window goes, when the target is freed or unregistered,
// and at unload. OLE is initialised on the user-interface thread at the first registration.
//
//   Target->OnGetDropEffect = {this, &TForm::CheckDrop};  // may set Effect := 0 to refuse
//   Target->OnDrop = {this, &TForm::Dropped};             // Target->Files() holds the names
//   Target->Register(Panel);
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Types.h"

// Kinds of drop offered, a mask (DROPEFFECT_COPY, _MOVE, _LINK bits).
using TDragTypes = uint32_t;
constexpr TDragTypes dtCopy = DROPEFFECT_COPY;
constexpr TDragTypes dtMove = DROPEFFECT_MOVE;
constexpr TDragTypes dtLink = DROPEFFECT_LINK;

// Point: client coordinates of the target control; Effect: a DROPEFFECT value, in and out.
using TDropEvent = TMethod<void(TObject* Sender, TShiftState ShiftState, TPoint Point, int32_t& Effect)>;

class TDropFileTarget : public TComponent {
public:
    explicit TDropFileTarget(TComponent* AOwner);
    ~TDropFileTarget() override;

    // Accept drops on Target (nullptr: on nothing). Never raises; when OLE refuses (a thread
    // in the multithreaded apartment), the target simply receives no drops.
    void Register(TWinControl* Target);
    void Unregister();
    TWinControl* Target() const { return FTarget; }
    // The window registered with OLE now, or 0 (no target, no window yet, or refused).
    HWND RegisteredWindow() const { return FWindow; }

    // The names of the files being dragged (read on entering with GetDataOnEnter) or dropped,
    // in the order the source gives them. Names that the ANSI code page cannot spell carry
    // '?' in place of those characters.
    const std::vector<std::string>& Files() const { return FFiles; }

    // The object OLE calls; tests drive drops through it without a mouse.
    IDropTarget* DropTarget() const;

    TDragTypes DragTypes = dtCopy;
    bool GetDataOnEnter = true;  // read the names when the drag enters, for OnGetDropEffect
    bool ShowImage = true;       // show the shell's drag image where the system offers it
    // Kept for the form's table; this target never scrolls, moves or transfers in the background.
    bool AutoScroll = false;
    bool OptimizedMove = true;
    bool AllowAsyncTransfer = false;

    // On every enter, move and drop over the target, with the effect proposed (0 when the
    // data holds no files or the source allows none of DragTypes); set Effect to 0 to refuse.
    TDropEvent OnGetDropEffect;
    // A drop that was not refused; Effect is the one that will be reported to the source.
    TDropEvent OnDrop;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDropTargetObject;
    friend struct TDropTargetAccess;

    void Attach();  // registers the target's window when it has one
    void Detach();  // revokes and lets go of the window
    HRESULT DoDragEnter(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect);
    HRESULT DoDragOver(DWORD KeyState, POINTL Pt, DWORD* Effect);
    HRESULT DoDragLeave();
    HRESULT DoDrop(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect);
    DWORD Effect(DWORD KeyState, POINTL Pt, DWORD Allowed);
    void ReadFiles(IDataObject* Data);

    TWinControl* FTarget = nullptr;
    HWND FWindow = nullptr;
    class TDropTargetObject* FDropTarget = nullptr;
    struct IDropTargetHelper* FHelper = nullptr;
    bool FHelperTried = false;
    bool FHasFiles = false;  // the data in the drag offers CF_HDROP
    std::vector<std::string> FFiles;
};

// Unload step: revokes every registration and removes the hooks while the code is still there.
void DragDropDone();
