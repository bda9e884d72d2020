// Look tests: what a real, shown window puts on the screen, compared with a table of colour
// roles and kept as a PNG in out/look/ for a person to review.
//
// A look is taken from the screen (a paint that is right in a memory DC can still be hidden by
// a sibling window), after the window and its children have painted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pixtone::test {

// What a screen rectangle showed, as 0xRRGGBB pixels, top row first.
struct TLookPicture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    bool Contains(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
    uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};

// How a row's box must match its colour.
enum class TLookMatch {
    All,   // every pixel of the box is the colour
    Some,  // at least one pixel of the box is (text, a glyph's strokes)
    None,  // no pixel of the box is (something covers what would otherwise show)
};

// One entry of a look table: the pixel (or box from it) in the captured window's coordinates,
// the colour 0xRRGGBB it should show, and how far each channel may be off.
struct TLookRow {
    const char* What;
    int X, Y;
    uint32_t Colour;
    int Tolerance = 0;
    TLookMatch Match = TLookMatch::All;
    int Width = 1, Height = 1;
};

// Pumps this thread's messages until Window and every visible window under it has painted
// (no update region left), then a little longer so the screen shows it. False when the time ran
// out with paint still pending.
bool PumpUntilPainted(HWND Window, DWORD TimeoutMs = 3000);
// Pumps this thread's messages for about Ms milliseconds.
void PumpFor(DWORD Ms);

// Takes what the screen shows of Window's rectangle (its whole window rectangle), or of Window's
// client area from Rect (client coordinates) when Rect is given. Fails, saying why, for a window
// that is not shown, lies partly off the screen, or has not painted yet.
bool CaptureWindow(HWND Window, TLookPicture& Out, std::string& Error, const RECT* Rect = nullptr);
// What the screen shows of a screen rectangle, with no check on who drew it.
bool CaptureScreen(const RECT& ScreenRect, TLookPicture& Out, std::string& Error);

// Writes the picture to out/look/<Name>.png at the repository root; the file's path, or empty
// with Error set.
std::string SaveLook(const TLookPicture& Picture, const std::string& Name, std::string& Error);

// One message per row that differs (naming the window, the row, the pixel and both colours);
// empty when the picture matches.
std::vector<std::string> CompareLook(const std::string& Name, const TLookPicture& Picture,
                                     const std::vector<TLookRow>& Rows);

// The whole round: pump until painted, capture Window (or Rect of its client area), save as
// Name, and report each difference as a test failure. Returns the picture (empty on failure).
TLookPicture CheckLook(const std::string& Name, HWND Window, const std::vector<TLookRow>& Rows,
                       const RECT* Rect = nullptr);

// The same for a screen rectangle that several windows share (a window with the pop-up it
// opened): each of Windows must have painted; rows are relative to ScreenRect's top-left.
TLookPicture CheckScreenLook(const std::string& Name, const RECT& ScreenRect, const std::vector<HWND>& Windows,
                             const std::vector<TLookRow>& Rows);
// The shown top-level windows of this thread other than Except (pop-ups, menus, tool windows).
std::vector<HWND> ShownThreadWindows(HWND Except = nullptr);

// "#RRGGBB".
std::string ColourText(uint32_t Colour);
// A TColor (red in the lowest byte, or a system colour) as 0xRRGGBB.
uint32_t LookColour(uint32_t Color);

// A top-level window without decorations (there is no window manager under Xvfb), placed in the
// screen's work area and shown without activation, for a look test's children to live in. It
// is destroyed, never hidden: hiding a shown top-level window is slow under Wine.
class TLookHost {
public:
    TLookHost(int ClientWidth, int ClientHeight, uint32_t Background = 0x808080);
    ~TLookHost();
    TLookHost(const TLookHost&) = delete;
    TLookHost& operator=(const TLookHost&) = delete;
    HWND Handle() const { return FWindow; }
    // Client size, kept inside the work area.
    void Resize(int ClientWidth, int ClientHeight);

private:
    HWND FWindow = nullptr;
    HBRUSH FBrush = nullptr;
};

// Where windows of a look go: the work area's top-left corner plus a margin (read at run time).
POINT LookOrigin();

}  // namespace pixtone::test
