#include "host/HostEditor.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/HostFiles.h"
#include "platform/pngimage/PngDecode.h"

namespace pixhost {

namespace {

constexpr UINT_PTR ShotTimer = 1;      // the editor has had time to paint: capture
constexpr UINT_PTR WatchdogTimer = 2;  // a menu that never closes ends the program
constexpr UINT SettleMs = 400;
constexpr UINT WatchdogMs = 8000;
// Where the parameter menu is opened: the first wheel's centre, in panel coordinates.
constexpr POINT MenuPoint{19, 21};

struct TEditorWindow {
    TSession* Session = nullptr;
    TEditorOptions Options;
    HWND Window = nullptr;
    HWND Panel = nullptr;
    size_t MessagesSeen = 0;
    bool Lent = false;
    bool Shot = false;       // the capture has been made (or has failed)
    bool MenuSeen = false;   // a menu window was on screen at the capture
    std::string Error;
};

TEditorWindow* gEditor = nullptr;  // one editor window per program

// The host window's client area takes the panel's size.
void FitToPanel(TEditorWindow& E) {
    if (!E.Panel || !IsWindow(E.Panel)) return;
    RECT P{};
    GetWindowRect(E.Panel, &P);
    RECT R{0, 0, P.right - P.left, P.bottom - P.top};
    const DWORD Style = static_cast<DWORD>(GetWindowLongA(E.Window, GWL_STYLE));
    AdjustWindowRectEx(&R, Style, FALSE, 0);
    SetWindowPos(E.Window, nullptr, 0, 0, R.right - R.left, R.bottom - R.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The editor asked for a new size (HM_EditorResized) since the last look.
void FollowEditorMessages(TEditorWindow& E) {
    auto& M = E.Session->Host->Messages;
    bool Resized = false;
    for (; E.MessagesSeen < M.size(); ++E.MessagesSeen) Resized |= M[E.MessagesSeen].Id == HM_EditorResized;
    if (Resized) FitToPanel(E);
}

void TakeBack(TEditorWindow& E) {
    if (!E.Lent) return;
    E.Lent = false;
    TPlinkyPlug* P = E.Session->Plug;
    P->Ops->HandleMessage(P, PM_ShowEditor, 0, 0);
}

struct TShownWindows {
    DWORD Thread;
    HWND Except;
    std::vector<RECT> Rects;
};

BOOL CALLBACK CollectShown(HWND W, LPARAM L) {
    auto* S = reinterpret_cast<TShownWindows*>(L);
    if (W != S->Except && IsWindowVisible(W)) {
        RECT R{};
        GetWindowRect(W, &R);
        if (R.right > R.left && R.bottom > R.top) S->Rects.push_back(R);
    }
    return TRUE;
}

// The client area, and with the menu every other window of ours on screen, from the screen.
bool Capture(TEditorWindow& E, std::string& Error) {
    RECT Area{};
    GetClientRect(E.Window, &Area);
    MapWindowPoints(E.Window, nullptr, reinterpret_cast<POINT*>(&Area), 2);
    if (E.Options.Menu) {
        TShownWindows S{GetCurrentThreadId(), E.Window, {}};
        EnumThreadWindows(S.Thread, CollectShown, reinterpret_cast<LPARAM>(&S));
        E.MenuSeen = !S.Rects.empty();
        for (const RECT& R : S.Rects) UnionRect(&Area, &Area, &R);
    }
    const int W = Area.right - Area.left, H = Area.bottom - Area.top;
    if (W <= 0 || H <= 0) {
        Error = "the editor window has no area to capture";
        return false;
    }
    BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    HDC Screen = GetDC(nullptr);
    HDC Mem = CreateCompatibleDC(Screen);
    HBITMAP Dib = CreateDIBSection(Screen, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    bool Ok = Dib && Bits && Mem;
    if (Ok) {
        HGDIOBJ Old = SelectObject(Mem, Dib);
        Ok = BitBlt(Mem, 0, 0, W, H, Screen, Area.left, Area.top, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(Mem, Old);
    }
    TPngPixels Png;
    if (Ok) {
        Png.Header.Width = static_cast<uint32_t>(W);
        Png.Header.Height = static_cast<uint32_t>(H);
        const size_t Stride = (static_cast<size_t>(W) * 3 + 3) & ~size_t(3);
        Png.Pixels.resize(static_cast<size_t>(W) * 3 * H);
        for (int Y = 0; Y < H; ++Y)
            std::copy_n(static_cast<const uint8_t*>(Bits) + Stride * Y, static_cast<size_t>(W) * 3,
                        Png.Pixels.begin() + static_cast<size_t>(W) * 3 * Y);
    }
    if (Dib) DeleteObject(Dib);
    if (Mem) DeleteDC(Mem);
    ReleaseDC(nullptr, Screen);
    if (!Ok) {
        Error = "the editor window could not be captured";
        return false;
    }
    TPngVectorSink Sink;
    if (!EncodePng(Png, Sink)) {
        Error = "the screenshot could not be encoded";
        return false;
    }
    return WriteWholeFile(E.Options.Screenshot, Sink.Bytes.data(), Sink.Bytes.size(), Error);
}

void CloseMenus() {
    // A menu of the system's or of the kit's own: both end on Escape or a cancel.
    EndMenu();
    if (HWND Capture = GetCapture()) SendMessageA(Capture, WM_CANCELMODE, 0, 0);
    if (HWND Focus = GetFocus()) PostMessageA(Focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
}

LRESULT CALLBACK EditorWndProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
    TEditorWindow* E = gEditor;
    if (!E || E->Window != W) return DefWindowProcA(W, Msg, WP, LP);
    try {
        switch (Msg) {
            case WM_TIMER:
                if (WP == ShotTimer) {
                    KillTimer(W, ShotTimer);
                    if (!E->Shot) {
                        E->Shot = true;
                        RedrawWindow(W, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                        Capture(*E, E->Error);
                    }
                    // The window closes from the outer loop, once a menu's own loop has ended.
                    if (E->Options.Menu) CloseMenus();
                } else if (WP == WatchdogTimer) {
                    std::fprintf(stderr, "pixtone-host: the editor's menu did not close\n");
                    std::fflush(stderr);
                    ExitProcess(1);
                }
                return 0;
            case WM_CLOSE:
                TakeBack(*E);
                DestroyWindow(W);
                return 0;
            default:
                break;
        }
    } catch (...) {
        // Nothing leaves a window procedure.
    }
    return DefWindowProcA(W, Msg, WP, LP);
}

}  // namespace

int RunEditor(TSession& S, const TEditorOptions& Options, std::string& Error) {
    TEditorWindow E;
    E.Session = &S;
    E.Options = Options;
    E.MessagesSeen = S.Host->Messages.size();
    gEditor = &E;
    struct TReset {
        ~TReset() { gEditor = nullptr; }
    } Reset;

    static const char* kClass = "PixtoneHostEditor";
    WNDCLASSA WC{};
    WC.lpfnWndProc = EditorWndProc;
    WC.hInstance = GetModuleHandleA(nullptr);
    WC.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    WC.lpszClassName = kClass;
    RegisterClassA(&WC);
    // Placed on the screen's work area (read at run time: no window manager may be there).
    RECT Work{0, 0, 800, 600};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &Work, 0);
    E.Window = CreateWindowExA(0, kClass, "Pixtone", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               Work.left + 40, Work.top + 40, 320, 200, nullptr, nullptr, WC.hInstance, nullptr);
    if (!E.Window) {
        Error = "cannot open the editor window";
        return 1;
    }
    TPlinkyPlug* P = S.Plug;
    P->Ops->HandleMessage(P, PM_ShowEditor, 0, reinterpret_cast<intptr_t>(E.Window));
    E.Lent = true;
    E.Panel = static_cast<HWND>(P->EditorWindow);
    if (!E.Panel || !IsWindow(E.Panel)) {
        TakeBack(E);
        DestroyWindow(E.Window);
        Error = "the plug-in showed no editor (PM_ShowEditor left no window)";
        return 1;
    }
    FitToPanel(E);
    ShowWindow(E.Window, SW_SHOW);
    UpdateWindow(E.Window);

    if (!Options.Screenshot.empty()) {
        SetTimer(E.Window, ShotTimer, SettleMs, nullptr);
        if (Options.Menu) {
            // Opened by a context-menu request on the first wheel; the capture comes from inside
            // the menu's own loop.
            POINT Pt = MenuPoint;
            ClientToScreen(E.Panel, &Pt);
            PostMessageA(E.Panel, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(E.Panel), MAKELPARAM(Pt.x, Pt.y));
            SetTimer(E.Window, WatchdogTimer, WatchdogMs, nullptr);
        }
    }
    // Until the window is closed (by the user, or after the capture).
    while (IsWindow(E.Window)) {
        PumpMessages(P);
        FollowEditorMessages(E);
        if (E.Shot && IsWindow(E.Window)) SendMessageA(E.Window, WM_CLOSE, 0, 0);
        if (!IsWindow(E.Window)) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    TakeBack(E);
    if (!E.Error.empty()) {
        Error = E.Error;
        return 1;
    }
    if (Options.Menu && !E.MenuSeen) {
        // Not the picture asked for: nothing is left behind.
        DeleteFileW(Widen(Options.Screenshot).c_str());
        Error = "the editor opened no parameter menu at its first wheel";
        return 1;
    }
    return 0;
}

}  // namespace pixhost
