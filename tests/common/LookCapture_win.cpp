/*
 * Pumps the calling thread's messages until a window tree owes no paint, copies the pixels from
 * the screen, writes them out as a PNG and compares them with a table of expected colours.
 * CheckLook and CheckScreenLook run those stages in that order; the stages themselves report
 * trouble through return values and error text, and the gtest failures are raised around them.
 * Since the pump serves the calling thread alone, the windows must belong to that thread.
 * TLookHost and HostProc share the background brush through the window's user data.
 */
#include "tests/common/LookCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/pngimage/PngDecode.h"
#include "platform/vcl/Graphics.h"
#include "tests/common/TestPaths.h"

namespace pixtone::test {

namespace {

// Carries the answer out of EnumChildWindows through its LPARAM.
struct TPending {
    bool Any = false;
};

// Returning FALSE ends the enumeration at the first window that owes paint. EnumChildWindows also
// visits grandchildren, so no recursion is needed here.
BOOL CALLBACK FindPending(HWND W, LPARAM L) {
    auto* P = reinterpret_cast<TPending*>(L);
    // A hidden window gets no WM_PAINT, so its update region must not count or the wait would run
    // to its timeout. The null rectangle and FALSE make this a plain question that erases nothing.
    if (IsWindowVisible(W) && GetUpdateRect(W, nullptr, FALSE)) P->Any = true;
    return P->Any ? FALSE : TRUE;
}

// Paint still owed by Window or a shown window under it.
bool PaintPending(HWND Window) {
    // EnumChildWindows does not visit Window itself, so it is asked first.
    if (GetUpdateRect(Window, nullptr, FALSE)) return true;
    TPending P;
    EnumChildWindows(Window, FindPending, reinterpret_cast<LPARAM>(&P));
    return P.Any;
}

// Empties the queue. WM_PAINT keeps coming while a window has an update region, so a paint handler
// must validate its window (BeginPaint does) for this loop to end. WM_QUIT is taken out like any
// other message and stops nothing.
void PumpOnce() {
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
    }
}

uint32_t Channel(uint32_t C, int Shift) { return (C >> Shift) & 0xFF; }

// Compares channel by channel, so one channel's error cannot spill into another: 0x808080 and
// 0x828080 are near at tolerance 2 but not at 1. The casts to int come before the subtraction
// because an unsigned difference would wrap below zero.
bool Near(uint32_t A, uint32_t B, int Tolerance) {
    for (int Shift : {0, 8, 16})
        if (std::abs(static_cast<int>(Channel(A, Shift)) - static_cast<int>(Channel(B, Shift))) > Tolerance)
            return false;
    return true;
}

}  // namespace

void PumpFor(DWORD Ms) {
    const DWORD Start = GetTickCount();
    // The body runs before the time is looked at, so even Ms 0 pumps once. The unsigned
    // subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    do {
        PumpOnce();
        // Sleeps until input arrives or 5 ms pass, which keeps the loop from spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - Start < Ms);
    // Handles what arrived during the last wait.
    PumpOnce();
}

bool PumpUntilPainted(HWND Window, DWORD TimeoutMs) {
    const DWORD Start = GetTickCount();
    for (;;) {
        PumpOnce();
        // A handler run by the pump may have destroyed the window.
        if (!IsWindow(Window)) return false;
        // Paint is checked before the clock, so a window that finishes at the last moment still
        // counts as painted, and a timeout of 0 still gets one pump.
        if (!PaintPending(Window)) break;
        if (GetTickCount() - Start >= TimeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // What was painted reaches the screen on the driver's next flush.
    GdiFlush();
    // These 60 ms come on top of TimeoutMs. They can bring in fresh paint requests, which is why
    // the result is asked for again afterwards.
    PumpFor(60);
    return !PaintPending(Window);
}

bool CaptureScreen(const RECT& R, TLookPicture& Out, std::string& Error) {
    const int W = R.right - R.left, H = R.bottom - R.top;
    // Refuses empty and inverted rectangles as well as sides over 8192: (10,10)-(10,50) has width
    // 0 and stops here.
    if (W <= 0 || H <= 0 || W > 8192 || H > 8192) {
        Error = "no area to capture (" + std::to_string(W) + " x " + std::to_string(H) + ")";
        return false;
    }
    BITMAPINFO Info{};
    // The negative height makes the DIB top-down, so its first pixel is the top-left one. At 32
    // bits a pixel the rows need no padding, which lets the pixels be copied below as one run of W
    // * H values.
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    HDC Screen = GetDC(nullptr);
    HDC Mem = CreateCompatibleDC(Screen);
    HBITMAP Dib = CreateDIBSection(Screen, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    bool Ok = Screen && Mem && Dib && Bits;
    if (Ok) {
        HGDIOBJ Old = SelectObject(Mem, Dib);
        Ok = BitBlt(Mem, 0, 0, W, H, Screen, R.left, R.top, SRCCOPY) != 0;
        // GDI may batch the copy; the bits must not be read directly before it has been carried
        // out.
        GdiFlush();
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(Mem, Old);
    }
    if (Ok) {
        Out.Width = W;
        Out.Height = H;
        const auto* P = static_cast<const uint32_t*>(Bits);
        // The bits belong to the DIB and go away with it, so they are copied before the cleanup.
        Out.Pixels.assign(P, P + static_cast<size_t>(W) * H);
        // The fourth byte of a BI_RGB pixel carries no colour; clearing it keeps the 0xRRGGBB
        // form.
        for (uint32_t& C : Out.Pixels) C &= 0xFFFFFF;
    } else {
        Error = "the screen could not be read";
    }
    // Reached on failure too, when some of the handles may be null.
    if (Dib) DeleteObject(Dib);
    if (Mem) DeleteDC(Mem);
    if (Screen) ReleaseDC(nullptr, Screen);
    return Ok;
}

bool CaptureWindow(HWND Window, TLookPicture& Out, std::string& Error, const RECT* Rect) {
    // Cleared first, so a refused capture cannot leave an earlier picture behind.
    Out = TLookPicture();
    if (!Window || !IsWindow(Window)) {
        Error = "no such window";
        return false;
    }
    if (!IsWindowVisible(Window)) {
        Error = "the window is not shown";
        return false;
    }
    if (PaintPending(Window)) {
        Error = "the window has not painted yet (paint is still pending)";
        return false;
    }
    RECT R{};
    if (Rect) {
        R = *Rect;
        // Converts the rectangle's two corners from client to screen coordinates; null stands for
        // the screen.
        MapWindowPoints(Window, nullptr, reinterpret_cast<POINT*>(&R), 2);
    } else {
        GetWindowRect(Window, &R);
    }
    // These metrics describe the primary monitor, so a window on another monitor is refused as
    // well.
    const RECT Screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT Inside{};
    IntersectRect(&Inside, &R, &Screen);
    // Clipping to the screen must change nothing: (-5,0)-(95,50) becomes (0,0)-(95,50), differs,
    // and is refused.
    if (!EqualRect(&Inside, &R)) {
        char B[160];
        std::snprintf(B, sizeof B, "the window (%ld,%ld)-(%ld,%ld) lies partly off the %ld x %ld screen", R.left,
                      R.top, R.right, R.bottom, Screen.right, Screen.bottom);
        Error = B;
        return false;
    }
    return CaptureScreen(R, Out, Error);
}

std::string SaveLook(const TLookPicture& Picture, const std::string& Name, std::string& Error) {
    if (Picture.Width <= 0 || Picture.Height <= 0) {
        Error = "nothing was captured";
        return {};
    }
    const std::string Out = testpaths::SourcePath("out");
    const std::string Dir = testpaths::SourcePath("out/look");
    // CreateDirectory makes one level at a time, so the parent comes first. The results are
    // ignored because the folders may already exist; if one is really missing, opening the file
    // fails below.
    CreateDirectoryA(Out.c_str(), nullptr);
    CreateDirectoryA(Dir.c_str(), nullptr);
    TPngPixels Png;
    Png.Header.Width = static_cast<uint32_t>(Picture.Width);
    Png.Header.Height = static_cast<uint32_t>(Picture.Height);
    Png.Pixels.reserve(Picture.Pixels.size() * 3);
    for (uint32_t C : Picture.Pixels) {
        // Blue goes first: 0x112233 is stored as 33 22 11.
        Png.Pixels.push_back(static_cast<uint8_t>(C));
        Png.Pixels.push_back(static_cast<uint8_t>(C >> 8));
        Png.Pixels.push_back(static_cast<uint8_t>(C >> 16));
    }
    TPngVectorSink Sink;
    if (!EncodePng(Png, Sink)) {
        Error = "the picture could not be encoded";
        return {};
    }
    const std::string Path = testpaths::Join(Dir, Name + ".png");
    FILE* F = std::fopen(Path.c_str(), "wb");
    const bool Ok = F && std::fwrite(Sink.Bytes.data(), 1, Sink.Bytes.size(), F) == Sink.Bytes.size();
    if (F && std::fclose(F) != 0) Error = "cannot finish " + Path;
    if (!Ok) {
        Error = "cannot write " + Path;
        return {};
    }
    return Path;
}

std::string ColourText(uint32_t Colour) {
    // Room for "#", six digits and the terminator; the mask below keeps the number to six digits.
    char B[8];
    std::snprintf(B, sizeof B, "#%06X", Colour & 0xFFFFFFu);
    return B;
}

uint32_t LookColour(uint32_t Color) {
    const uint32_t C = static_cast<uint32_t>(ColorToRGB(static_cast<TColor>(Color)));
    // Swaps red and blue: 0x332211 becomes 0x112233.
    return (C & 0xFF) << 16 | (C & 0xFF00) | (C >> 16 & 0xFF);
}

std::vector<std::string> CompareLook(const std::string& Name, const TLookPicture& Picture,
                                     const std::vector<TLookRow>& Rows) {
    std::vector<std::string> Failures;
    for (const TLookRow& Row : Rows) {
        auto Say = [&](const std::string& Text) {
            Failures.push_back(Name + ": \"" + Row.What + "\" " + Text);
        };
        const std::string Want = ColourText(Row.Colour) + (Row.Tolerance ? " (+-" + std::to_string(Row.Tolerance) + ")" : "");
        // A width or height below 1 counts as 1.
        const int W = std::max(Row.Width, 1), H = std::max(Row.Height, 1);
        // At does no range check, so a box that leaves the capture is reported and skipped. Two
        // opposite corners settle it: in a capture 100 wide, a box at x 95 of width 10 ends at x
        // 104 and is outside.
        if (!Picture.Contains(Row.X, Row.Y) || !Picture.Contains(Row.X + W - 1, Row.Y + H - 1)) {
            Say("at (" + std::to_string(Row.X) + ", " + std::to_string(Row.Y) + ") size " + std::to_string(W) + " x " +
                std::to_string(H) + " lies outside the " + std::to_string(Picture.Width) + " x " +
                std::to_string(Picture.Height) + " capture");
            continue;
        }
        int Matching = 0, FirstX = -1, FirstY = -1;
        uint32_t First = 0;
        bool FirstOfWrongKind = false;
        for (int Y = Row.Y; Y < Row.Y + H; ++Y)
            for (int X = Row.X; X < Row.X + W; ++X) {
                const uint32_t C = Picture.At(X, Y);
                const bool Is = Near(C, Row.Colour, Row.Tolerance);
                Matching += Is;
                // What counts as wrong depends on the match: for All a pixel that differs, for
                // None a pixel that matches. Some has no wrong pixel and is judged by the count
                // alone. The first wrong pixel in row order is kept for the message.
                const bool Wrong = Row.Match == TLookMatch::All ? !Is : Row.Match == TLookMatch::None && Is;
                if (Wrong && !FirstOfWrongKind) {
                    FirstOfWrongKind = true;
                    FirstX = X, FirstY = Y, First = C;
                }
            }
        const std::string Box = W * H > 1 ? " in the " + std::to_string(W) + " x " + std::to_string(H) + " box at (" +
                                                std::to_string(Row.X) + ", " + std::to_string(Row.Y) + ")"
                                          : "";
        switch (Row.Match) {
            case TLookMatch::All:
                // The count tells a stray pixel from a wrong area: with 5 matches in a 4 x 2 box
                // the message ends in "3 of 8 differ".
                if (FirstOfWrongKind)
                    Say("pixel (" + std::to_string(FirstX) + ", " + std::to_string(FirstY) + ") is " + ColourText(First) +
                        ", expected " + Want + Box + " (" + std::to_string(W * H - Matching) + " of " +
                        std::to_string(W * H) + " differ)");
                break;
            case TLookMatch::Some:
                // No wrong pixel was recorded for this match, so the box's top-left pixel serves
                // as a sample.
                if (Matching == 0)
                    Say("no pixel is " + Want + Box + "; pixel (" + std::to_string(Row.X) + ", " + std::to_string(Row.Y) +
                        ") is " + ColourText(Picture.At(Row.X, Row.Y)));
                break;
            case TLookMatch::None:
                if (FirstOfWrongKind)
                    Say("pixel (" + std::to_string(FirstX) + ", " + std::to_string(FirstY) + ") is " + ColourText(First) +
                        ", which it must not be" + Box);
                break;
        }
    }
    return Failures;
}

namespace {
// Keeps the capture for review, then reports each row that differs.
TLookPicture SaveAndCompare(const std::string& Name, TLookPicture Picture, const std::vector<TLookRow>& Rows) {
    std::string Error;
    // Saving comes before comparing, so a look that differs still leaves its picture. A failed
    // save is reported but does not stop the comparison.
    if (SaveLook(Picture, Name, Error).empty()) ADD_FAILURE() << Name << ": " << Error;
    for (const std::string& F : CompareLook(Name, Picture, Rows)) ADD_FAILURE() << F;
    return Picture;
}
}  // namespace

TLookPicture CheckLook(const std::string& Name, HWND Window, const std::vector<TLookRow>& Rows, const RECT* Rect) {
    TLookPicture Picture;
    std::string Error;
    // The display may ask for a repaint (an expose) after the first paint: wait for that too.
    bool Taken = false;
    // A capture refused because new paint is pending goes back to the wait, up to three rounds in
    // all.
    for (int Try = 0; Try < 3 && !Taken; ++Try) {
        // ADD_FAILURE does not leave the function: a wait that times out fails the test even if a
        // later round captures the window.
        if (!PumpUntilPainted(Window)) ADD_FAILURE() << Name << ": still not painted after the wait";
        Taken = CaptureWindow(Window, Picture, Error, Rect);
    }
    if (!Taken) {
        ADD_FAILURE() << Name << ": " << Error;
        return {};
    }
    return SaveAndCompare(Name, std::move(Picture), Rows);
}

TLookPicture CheckScreenLook(const std::string& Name, const RECT& ScreenRect, const std::vector<HWND>& Windows,
                             const std::vector<TLookRow>& Rows) {
    TLookPicture Picture;
    std::string Error;
    // CaptureScreen does not look for pending paint, so this wait has to come first.
    for (HWND W : Windows) {
        if (!PumpUntilPainted(W)) {
            ADD_FAILURE() << Name << ": a window of it is gone or still not painted after the wait";
            return {};
        }
    }
    if (!CaptureScreen(ScreenRect, Picture, Error)) {
        ADD_FAILURE() << Name << ": " << Error;
        return {};
    }
    return SaveAndCompare(Name, std::move(Picture), Rows);
}

namespace {
// Carries the window to skip into the enumeration and the windows found out of it.
struct TThreadWindows {
    HWND Except;
    std::vector<HWND> Found;
};
BOOL CALLBACK CollectShown(HWND W, LPARAM L) {
    auto* T = reinterpret_cast<TThreadWindows*>(L);
    if (W != T->Except && IsWindowVisible(W)) T->Found.push_back(W);
    // TRUE keeps the enumeration going through the remaining windows.
    return TRUE;
}
}  // namespace

std::vector<HWND> ShownThreadWindows(HWND Except) {
    TThreadWindows T{Except, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectShown, reinterpret_cast<LPARAM>(&T));
    return T.Found;
}

POINT LookOrigin() {
    // These values stand if the work area cannot be read, which gives (16, 16).
    RECT Work{0, 0, 800, 600};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &Work, 0);
    return {Work.left + 16, Work.top + 16};
}

namespace {
const char* const kHostClass = "PixtoneLookHost";

LRESULT CALLBACK HostProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
    // The class has no background brush, so the erase is done here, with the window's own brush.
    // Returning 1 tells the system that the background is done.
    if (Msg == WM_ERASEBKGND) {
        RECT R;
        GetClientRect(W, &R);
        // The user data is zero until the constructor has stored the brush.
        if (auto B = reinterpret_cast<HBRUSH>(GetWindowLongPtrA(W, GWLP_USERDATA)))
            FillRect(reinterpret_cast<HDC>(WP), &R, B);
        return 1;
    }
    return DefWindowProcA(W, Msg, WP, LP);
}
}  // namespace

TLookHost::TLookHost(int ClientWidth, int ClientHeight, uint32_t Background) {
    // A static local runs once per process, so later hosts reuse the registered class.
    static const bool Registered = [] {
        WNDCLASSA C{};
        C.lpfnWndProc = HostProc;
        C.hInstance = GetModuleHandleA(nullptr);
        C.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        C.lpszClassName = kHostClass;
        return RegisterClassA(&C) != 0;
    }();
    (void)Registered;
    FBrush = CreateSolidBrush(RGB(Background >> 16 & 0xFF, Background >> 8 & 0xFF, Background & 0xFF));
    const POINT O = LookOrigin();
    // A popup without a border has a client area as large as the window, so the client size can be
    // passed as it is. WS_CLIPCHILDREN keeps the background erase off the children.
    FWindow = CreateWindowExA(0, kHostClass, "look", WS_POPUP | WS_CLIPCHILDREN, O.x, O.y, std::max(ClientWidth, 1),
                              std::max(ClientHeight, 1), nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (FWindow) {
        // The brush is stored before the window is shown, so that the first erase already finds
        // it.
        SetWindowLongPtrA(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(FBrush));
        SetWindowPos(FWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
}

TLookHost::~TLookHost() {
    // The window goes first, because HostProc uses the brush for as long as the window exists.
    if (FWindow) DestroyWindow(FWindow);
    if (FBrush) DeleteObject(FBrush);
}

void TLookHost::Resize(int ClientWidth, int ClientHeight) {
    SetWindowPos(FWindow, nullptr, 0, 0, std::max(ClientWidth, 1), std::max(ClientHeight, 1),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace pixtone::test
