/*
 * Receives OLE drags for a control and turns them into file names and events. OLE calls a small
 * reference-counted object, which forwards to the component; the component reads the names,
 * settles the effect and calls its handlers. A target whose control has no window yet waits in a
 * list, and a thread hook together with a hidden window retries the registration after new windows
 * appear. A subclass on the registered window revokes before that window is destroyed and puts the
 * target back on the waiting list. The lists, the hook and the OLE initialisation are shared by
 * the targets and belong to one thread.
 */
#include "platform/dragdrop/DropTarget.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/dragdrop/DropFiles.h"

// ---------------------------------------------------------------------------------------
// The COM object OLE holds. It outlives its component when OLE keeps a reference (a window
// destroyed by its parent before we could revoke): the component clears Owner when it goes.

class TDropTargetObject final : public IDropTarget {
public:
    explicit TDropTargetObject(TDropFileTarget* AOwner) : Owner(AOwner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Riid, void** Object) override {
        if (!Object) return E_POINTER;
        if (IsEqualIID(Riid, IID_IUnknown) || IsEqualIID(Riid, IID_IDropTarget)) {
            *Object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *Object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the member is gone after the delete.
        const ULONG N = --Refs;
        if (N == 0) delete this;
        return N;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect) override {
        return Guard(Effect, [&] { return Owner->DoDragEnter(Data, KeyState, Pt, Effect); });
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) override {
        return Guard(Effect, [&] { return Owner->DoDragOver(KeyState, Pt, Effect); });
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        // DragLeave has no effect parameter; this local satisfies Guard, which rejects a null
        // pointer and writes the refusal through it.
        DWORD None = DROPEFFECT_NONE;
        return Guard(&None, [&] { return Owner->DoDragLeave(); });
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect) override {
        return Guard(Effect, [&] { return Owner->DoDrop(Data, KeyState, Pt, Effect); });
    }

    TDropFileTarget* Owner;

private:
    // Nothing leaves a COM method: a failure refuses the drop.
    template <class F>
    HRESULT Guard(DWORD* Effect, F Call) {
        if (!Effect) return E_INVALIDARG;
        // Once the component has cleared Owner, a late call from OLE is answered with "no drop"
        // instead of reaching a freed object.
        if (!Owner) {
            *Effect = DROPEFFECT_NONE;
            return S_OK;
        }
        try {
            return Call();
        } catch (...) {
            *Effect = DROPEFFECT_NONE;
            return E_UNEXPECTED;
        }
    }

    // The first reference belongs to the component, which gives it up in its destructor; OLE adds
    // and releases its own.
    std::atomic<ULONG> Refs{1};
};

// ---------------------------------------------------------------------------------------
// Bookkeeping of the thread's targets: the live ones (for unload), the ones waiting for their
// control's window (watched through a CBT hook that asks for a look after each new window),
// and this module's share of OLE initialisation.

struct TDropTargetAccess {
    static void Attach(TDropFileTarget* T) { T->Attach(); }
    static void Detach(TDropFileTarget* T) { T->Detach(); }
    static TWinControl* Target(TDropFileTarget* T) { return T->FTarget; }
    static HWND Window(TDropFileTarget* T) { return T->FWindow; }
};

namespace {

constexpr UINT WM_LOOKFORWINDOWS = WM_APP + 0x4D1;
constexpr UINT_PTR SubclassId = 0x50445254;  // one subclass per window is ours

// Plain pointers, not owned: the constructor adds the target and the destructor takes it out, so
// membership here tells whether a pointer is still live.
std::vector<TDropFileTarget*> gTargets;
std::vector<TDropFileTarget*> gWaiting;
HHOOK gCreateHook = nullptr;
HWND gLookout = nullptr;
// Set while a look is pending, so that a burst of new windows posts a single message.
bool gLookPosted = false;
DWORD gOleThread = 0;  // the thread our OleInitialize succeeded on
bool gUnloading = false;

bool Contains(const std::vector<TDropFileTarget*>& L, TDropFileTarget* T) {
    return std::find(L.begin(), L.end(), T) != L.end();
}
void Erase(std::vector<TDropFileTarget*>& L, TDropFileTarget* T) { L.erase(std::remove(L.begin(), L.end(), T), L.end()); }

void LookForWindows() {
    // Cleared before the work, so that a window created during the look can post another one.
    gLookPosted = false;
    // Attach removes targets from gWaiting, so the loop runs over a copy and checks that each
    // entry is still waiting before using it.
    const auto Waiting = gWaiting;
    for (TDropFileTarget* T : Waiting)
        if (Contains(gWaiting, T)) TDropTargetAccess::Attach(T);
}

LRESULT LookoutProc(void*, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_LOOKFORWINDOWS) {
        LookForWindows();
        return 0;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// A new window of this thread: the control's window is bound to its object by its first
// message, so the look happens once the creation is over.
LRESULT CALLBACK CreateHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HCBT_CREATEWND && gLookout && !gLookPosted)
        gLookPosted = PostMessageA(gLookout, WM_LOOKFORWINDOWS, 0, 0) != 0;
    return CallNextHookEx(gCreateHook, Code, WParam, LParam);
}

// Keeps the hook installed just while some target waits. If the hidden window or the hook cannot
// be made, the targets stay in the list and the next call tries again. The hidden window outlives
// the hook and goes in StopWatching.
void UpdateWatch() {
    if (!gWaiting.empty() && !gCreateHook) {
        try {
            if (!gLookout) gLookout = AllocateHWnd(LookoutProc, nullptr, true);
        } catch (...) {
            gLookout = nullptr;
        }
        if (gLookout) gCreateHook = SetWindowsHookExA(WH_CBT, CreateHookProc, nullptr, GetCurrentThreadId());
    } else if (gWaiting.empty() && gCreateHook) {
        UnhookWindowsHookEx(gCreateHook);
        gCreateHook = nullptr;
    }
}

void StopWatching() {
    if (gCreateHook) UnhookWindowsHookEx(gCreateHook);
    gCreateHook = nullptr;
    if (gLookout) DeallocateHWnd(gLookout);
    gLookout = nullptr;
    // A message still queued for the hidden window is lost with it. Were the flag left set, a
    // later hook would never post again.
    gLookPosted = false;
}

// Initialises OLE once, however many targets register. S_FALSE (already initialised on this
// thread) counts as success too and needs its own OleUninitialize, which ReleaseOle supplies.
bool EnsureOle() {
    if (gOleThread == GetCurrentThreadId()) return true;
    if (gOleThread) return false;  // targets live on one thread only
    const HRESULT Hr = OleInitialize(nullptr);
    if (FAILED(Hr)) return false;  // e.g. RPC_E_CHANGED_MODE: the thread is multithreaded
    gOleThread = GetCurrentThreadId();
    return true;
}

// The last target gone: our share of OLE goes too (never under the loader lock).
void ReleaseOle() {
    if (!gTargets.empty() || gUnloading) return;
    StopWatching();
    // Also covers the case where OLE was never initialised here: gOleThread is then 0, which
    // matches no running thread.
    if (gOleThread != GetCurrentThreadId()) return;
    gOleThread = 0;
    OleUninitialize();
}

// The registered window is going: revoke while it still exists. Its control may make a new one.
LRESULT CALLBACK WindowSubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Data) {
    if (Msg == WM_DESTROY || Msg == WM_NCDESTROY) {
        auto* T = reinterpret_cast<TDropFileTarget*>(Data);
        // Data may point to a freed target, so the list is searched before the pointer is
        // followed. The window comparison skips a target that has since moved to another window.
        if (Contains(gTargets, T) && TDropTargetAccess::Window(T) == Wnd) {
            try {
                TDropTargetAccess::Detach(T);
                // Detach leaves the target control in place, so the component can wait for the
                // replacement window. Attaching here would meet the window that is being
                // destroyed.
                if (TDropTargetAccess::Target(T) && !Contains(gWaiting, T)) {
                    gWaiting.push_back(T);
                    UpdateWatch();
                }
            } catch (...) {
            }
        }
        // Detach has normally removed the subclass already; this covers the message that found no
        // matching target.
        RemoveWindowSubclass(Wnd, WindowSubclassProc, SubclassId);
    }
    return DefSubclassProc(Wnd, Msg, WParam, LParam);
}

TShiftState ShiftOf(DWORD KeyState) {
    TShiftState S = 0;
    if (KeyState & MK_SHIFT) S |= ssShift;
    if (KeyState & MK_CONTROL) S |= ssCtrl;
    if (KeyState & MK_ALT) S |= ssAlt;
    if (KeyState & MK_LBUTTON) S |= ssLeft;
    if (KeyState & MK_RBUTTON) S |= ssRight;
    if (KeyState & MK_MBUTTON) S |= ssMiddle;
    return S;
}

// Converts in two calls, the first for the length and the second for the bytes. The length is
// passed explicitly, so no terminator is counted and the string holds just the name. A failed
// conversion gives an empty string, which ReadFiles drops.
std::string Narrow(const std::u16string& W) {
    if (W.empty()) return {};
    const auto* P = reinterpret_cast<const wchar_t*>(W.data());
    // The cap leaves room for four bytes per character before the result would exceed an int.
    const int Len = static_cast<int>(std::min<size_t>(W.size(), 0x7FFFFFFF / 4));
    const int N = WideCharToMultiByte(CP_ACP, 0, P, Len, nullptr, 0, nullptr, nullptr);
    if (N <= 0) return {};
    std::string S(static_cast<size_t>(N), '\0');
    WideCharToMultiByte(CP_ACP, 0, P, Len, S.data(), N, nullptr, nullptr);
    return S;
}

FORMATETC HDropFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

// ---------------------------------------------------------------------------------------
// TDropFileTarget

TDropFileTarget::TDropFileTarget(TComponent* AOwner) : TComponent(AOwner) {
    FDropTarget = new TDropTargetObject(this);
    gTargets.push_back(this);
}

TDropFileTarget::~TDropFileTarget() {
    // The order matters: revoke first, then clear Owner in case OLE still holds the object, then
    // drop our reference. The target must be out of gTargets before ReleaseOle, which acts only on
    // an empty list.
    Unregister();
    if (FHelper) FHelper->Release();
    FDropTarget->Owner = nullptr;
    FDropTarget->Release();
    Erase(gTargets, this);
    ReleaseOle();
}

void TDropFileTarget::Register(TWinControl* ATarget) {
    // Registering the same control again is a retry: it picks up a recreated window or repeats an
    // attempt that OLE refused.
    if (ATarget == FTarget) {
        Attach();
        return;
    }
    Unregister();
    if (!ATarget) return;
    FTarget = ATarget;
    // Asks the control to report its removal, so that Notification can let go of FTarget before it
    // dangles.
    FreeNotification(ATarget);
    Attach();
}

void TDropFileTarget::Unregister() {
    // Also works with no target or no window, since each step then finds nothing to do; the
    // destructor and Notification rely on that.
    Detach();
    Erase(gWaiting, this);
    UpdateWatch();
    if (FTarget) RemoveFreeNotification(FTarget);
    FTarget = nullptr;
}

void TDropFileTarget::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FTarget) Unregister();
}

// Brings the registration in line with the control's present window: nothing to do if it is the
// same, otherwise the old one is revoked and the new one registered. FWindow is set only when
// every step has succeeded.
void TDropFileTarget::Attach() {
    if (!FTarget || gUnloading) return;
    if (FWindow && FWindow == FTarget->WindowHandle()) return;
    Detach();
    const HWND W = FTarget->WindowHandle();
    if (!W || !IsWindow(W)) {
        // No window yet: register when the control makes one.
        if (!Contains(gWaiting, this)) gWaiting.push_back(this);
        UpdateWatch();
        return;
    }
    // The target leaves the waiting list before OLE is asked, so a refusal is not repeated for
    // each new window; another Register call tries again.
    Erase(gWaiting, this);
    UpdateWatch();
    if (!EnsureOle()) return;
    if (RegisterDragDrop(W, FDropTarget) != S_OK) return;
    if (!SetWindowSubclass(W, WindowSubclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        // Without the subclass the revoke could come too late.
        RevokeDragDrop(W);
        return;
    }
    FWindow = W;
}

void TDropFileTarget::Detach() {
    if (!FWindow) return;
    const HWND W = FWindow;
    // Cleared before OLE is called, so that a nested Detach returns at once.
    FWindow = nullptr;
    if (IsWindow(W)) {
        RevokeDragDrop(W);
        RemoveWindowSubclass(W, WindowSubclassProc, SubclassId);
    }
    FFiles.clear();
    FHasFiles = false;
}

// Replaces FFiles with the names in Data; the list stays empty when the data cannot be had or
// parsed. A medium that was obtained must be released whether or not its contents were usable.
void TDropFileTarget::ReadFiles(IDataObject* Data) {
    FFiles.clear();
    if (!Data) return;
    FORMATETC Format = HDropFormat();
    STGMEDIUM Medium{};
    if (Data->GetData(&Format, &Medium) != S_OK) return;
    if (Medium.tymed == TYMED_HGLOBAL && Medium.hGlobal) {
        // GlobalSize may be larger than the size the source asked for; the parser stops at the
        // empty name, so the excess is not read as names.
        const SIZE_T Size = GlobalSize(Medium.hGlobal);
        if (const void* P = GlobalLock(Medium.hGlobal)) {
            dropfiles::TDropBlock Block;
            if (dropfiles::ParseDropBlock(static_cast<const uint8_t*>(P), Size, Block)) {
                if (Block.Wide)
                    for (const std::u16string& N : Block.WideNames) FFiles.push_back(Narrow(N));
                else
                    FFiles = std::move(Block.AnsiNames);
                FFiles.erase(std::remove(FFiles.begin(), FFiles.end(), std::string()), FFiles.end());
            }
            GlobalUnlock(Medium.hGlobal);
        }
    }
    ReleaseStgMedium(&Medium);
}

// Picks one effect from those that both the source and DragTypes allow. If the source offers copy
// and move but DragTypes is dtCopy, Shift asks for move, finds it masked out, and the loop settles
// on copy.
DWORD TDropFileTarget::Effect(DWORD KeyState, POINTL Pt, DWORD Allowed) {
    Allowed &= DragTypes & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    // Without GetDataOnEnter the names are unknown during the drag, so an empty list refuses only
    // when they should have been read.
    if (!FHasFiles || (GetDataOnEnter && FFiles.empty())) Allowed = DROPEFFECT_NONE;
    // The keys pick among what is allowed as the shell does: Ctrl copies, Shift moves, both link.
    DWORD Wanted = DROPEFFECT_COPY;
    if ((KeyState & (MK_CONTROL | MK_SHIFT)) == (MK_CONTROL | MK_SHIFT)) Wanted = DROPEFFECT_LINK;
    else if (KeyState & MK_SHIFT) Wanted = DROPEFFECT_MOVE;
    DWORD E = DROPEFFECT_NONE;
    for (DWORD Try : {Wanted, DWORD(DROPEFFECT_COPY), DWORD(DROPEFFECT_MOVE), DWORD(DROPEFFECT_LINK)})
        if (Allowed & Try) {
            E = Try;
            break;
        }
    if (E != DROPEFFECT_NONE && OnGetDropEffect) {
        POINT P{Pt.x, Pt.y};
        if (FWindow) ScreenToClient(FWindow, &P);
        int32_t Chosen = static_cast<int32_t>(E);
        // The handler may free this component. Self then turns null, and callers make the same
        // check before they touch a member again.
        TSafePointer<TDropFileTarget> Self(this);
        OnGetDropEffect(this, ShiftOf(KeyState), TPoint{P.x, P.y}, Chosen);
        if (!Self) return DROPEFFECT_NONE;
        // Masking drops any effect the handler chose beyond those allowed; a result of 0 refuses.
        E = static_cast<DWORD>(Chosen) & Allowed;
    }
    return E;
}

HRESULT TDropFileTarget::DoDragEnter(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* AEffect) {
    FFiles.clear();
    FORMATETC Format = HDropFormat();
    // Must be settled before Effect is called, which refuses when no files are offered. On entry
    // *AEffect holds what the source allows, on return the choice.
    FHasFiles = Data && Data->QueryGetData(&Format) == S_OK;
    if (FHasFiles && GetDataOnEnter) ReadFiles(Data);
    TSafePointer<TDropFileTarget> Self(this);
    *AEffect = Effect(KeyState, Pt, *AEffect);
    if (!Self) return S_OK;  // freed by its own OnGetDropEffect
    if (ShowImage && !FHelperTried) {
        // The shell's drag image is a nicety: without it (older systems, Wine) nothing is shown.
        FHelperTried = true;
        void* H = nullptr;
        if (CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper, &H) == S_OK)
            FHelper = static_cast<IDropTargetHelper*>(H);
    }
    if (FHelper && ShowImage && FWindow && Data) {
        POINT P{Pt.x, Pt.y};
        FHelper->DragEnter(FWindow, Data, &P, *AEffect);
    }
    return S_OK;
}

// OLE passes no data object here, so the decision rests on the names and FHasFiles kept from
// entering.
HRESULT TDropFileTarget::DoDragOver(DWORD KeyState, POINTL Pt, DWORD* AEffect) {
    TSafePointer<TDropFileTarget> Self(this);
    *AEffect = Effect(KeyState, Pt, *AEffect);
    if (!Self) return S_OK;
    if (FHelper && ShowImage) {
        POINT P{Pt.x, Pt.y};
        FHelper->DragOver(&P, *AEffect);
    }
    return S_OK;
}

HRESULT TDropFileTarget::DoDragLeave() {
    if (FHelper && ShowImage) FHelper->DragLeave();
    FFiles.clear();
    FHasFiles = false;
    return S_OK;
}

HRESULT TDropFileTarget::DoDrop(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* AEffect) {
    // Saved because *AEffect is overwritten with the result, while the source's mask is needed
    // again after OnDrop.
    const DWORD Allowed = *AEffect;
    FORMATETC Format = HDropFormat();
    FHasFiles = Data && Data->QueryGetData(&Format) == S_OK;
    // The names are read again whatever GetDataOnEnter says; with it off, this is the first time
    // they are known.
    ReadFiles(Data);
    TSafePointer<TDropFileTarget> Self(this);
    // The empty list is tested here because Effect lets it pass when GetDataOnEnter is off.
    DWORD E = FFiles.empty() ? DWORD(DROPEFFECT_NONE) : Effect(KeyState, Pt, Allowed);
    if (!Self) {
        *AEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    if (FHelper && ShowImage && Data) {
        POINT P{Pt.x, Pt.y};
        FHelper->Drop(Data, &P, E);
    }
    if (E != DROPEFFECT_NONE && OnDrop) {
        POINT P{Pt.x, Pt.y};
        if (FWindow) ScreenToClient(FWindow, &P);
        int32_t Chosen = static_cast<int32_t>(E);
        OnDrop(this, ShiftOf(KeyState), TPoint{P.x, P.y}, Chosen);
        // Only locals are used after OnDrop, so these lines hold even if the handler freed the
        // target. The mask is the source's own: a handler may report a move although DragTypes
        // names only copy.
        E = static_cast<DWORD>(Chosen) & Allowed;
    }
    *AEffect = E;
    return S_OK;
}

// ---------------------------------------------------------------------------------------

void DragDropDone() {
    // Set first: from here on Attach registers nothing and ReleaseOle returns early.
    gUnloading = true;
    const auto Live = gTargets;
    for (TDropFileTarget* T : Live) TDropTargetAccess::Detach(T);
    gWaiting.clear();
    StopWatching();
    // Stays set: targets freed after this step (under the loader lock) keep OLE as it is.
}

// Borrowed pointer, no reference added: a caller that keeps it beyond the component must call
// AddRef.
IDropTarget* TDropFileTarget::DropTarget() const { return FDropTarget; }
