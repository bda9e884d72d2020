// Windows painted with a wallpaper: the tiler TWallPaper, the wallpapered panel TWPControl and
// its frame painter, the skinned forms TCustomWPForm and TWPForm, and the desktop bounds that
// keep the forms on screen. The arithmetic lives in WPControlLayout.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "bitmap/DIBmp.h"
#include "controls/QuickControls.h"
#include "controls/WPControlLayout.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace pixtone {

class TNewCaption;

using TWPControlOptions = uint8_t;
constexpr TWPControlOptions wpPlainBackground = 1u << 0;  // a TWPForm fills its client area with Color
constexpr TWPControlOptions wpNoFlickerSizing = 1u << 1;  // a child form locks its parent while sized

// Posted by a form to itself after a sizing step that locked its parent's drawing.
constexpr UINT WM_ENDSIZINGLOCK = 1388;  // WM_USER + 364

// ---------------------------------------------------------------------------------------------

// Lays a bitmap over an area: the four margin strips once at the edges, the middle repeated.
class TWallPaper : public TObject {
public:
    explicit TWallPaper(TWinControl* AOwnerControl) : OwnerControl(AOwnerControl) {}

    void SetMargins(const TRect& R) { Margins = R; }
    // Lays the wallpaper over (0, 0)-(W, H) of DC, within its clip box. Without a bitmap (or
    // with an empty one) the clip box is filled with the owner control's brush.
    void Paint(HDC DC, int W, int H);

    TDIBmp* Bitmap = nullptr;  // not owned
    TRect Margins;
    TPoint Offset;
    TWinControl* OwnerControl = nullptr;  // not owned
};

// ---------------------------------------------------------------------------------------------

using TWPControlBase = TExtraQuickCustomControl;

// A windowed panel painted with its own copy of a wallpaper bitmap.
class TWPControl : public TWPControlBase {
public:
    explicit TWPControl(TComponent* AOwner);
    ~TWPControl() override;

    void Dispatch(TMessage& Message) override;

    TDIBmp* WallPaper() const { return FWallPaper; }
    // Keeps a copy; the copy's change event repaints the panel.
    void SetWallPaper(TDIBmp* Value) { FWallPaper->Assign(Value); }
    TWallPaper* Tiler() const { return FTiler; }
    const TRect& Insets() const { return FInsets; }

    TWPControlOptions Options = 0;
    TNotifyEvent OnMove;
    TNotifyEvent OnPaint;  // when assigned, paints the client area instead of the wallpaper

    void PaintWindow(HDC DC) override;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    void WallPaperChanged(TObject* Sender);

    TDIBmp* FWallPaper = nullptr;
    TRect FInsets;
    TWallPaper* FTiler = nullptr;
};

// The frame of Window's non-client area: from Tiler's bitmap when it has one (an empty one fills
// with the owner control's brush), else a black outline with a raised bevel in the base colour
// when the border is at least 2 pixels wide.
void PaintWallPaperFrame(TWinControl* Window, TWallPaper* Tiler);
// The same on any DC: WR is the window (0, 0, width, height), CR the client area inside it.
void PaintWallPaperFrameTo(HDC DC, const TRect& WR, const TRect& CR, TWallPaper* Tiler, TColor BaseColor);
// The window's rectangle as (0, 0, width, height) and its client area inside it.
bool WindowFrameRects(HWND Wnd, TRect& WR, TRect& CR);
// The frame's base colour without a bitmap: a TWPForm's caption bar's ActiveColor, else Color.
TColor FrameBaseColor(TWinControl* Window);

// ---------------------------------------------------------------------------------------------

using TOnCalcBorderEvent = TMethod<void(TObject* Sender, uint32_t ShowCmd, TRect& BorderRect)>;

// A form whose whole frame is its own: borders of any width, its own sizing zones and grid,
// size limits, collapse to the caption, a maximize that puts the borders off screen, and a
// position kept on the desktop.
class TCustomWPForm : public TForm {
public:
    explicit TCustomWPForm(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    const TRect& BorderRect() const { return FBorderRect; }
    virtual void SetBorderRect(const TRect& R);
    virtual int ReservedVirtual() { return 0; }

    // The client size can no longer change: no sizing zones.
    void FixSize();
    void SetClientBounds(int ALeft, int ATop, int AClientWidth, int AClientHeight);
    void ClampToScreen(int& X, int& Y, int W);

    bool Captionized();
    void SetCaptionized(bool Value);
    bool Maximized() { return WindowState() == TWindowState::wsMaximized; }
    void SetMaximized(bool Value);

    // Not maximized at the last non-client calculation: only then the borders size the form.
    bool NotMaximized = false;
    int32_t MinClientWidth = 0;
    int32_t MinClientHeight = 0;
    int32_t MaxClientWidth = 30000;
    int32_t MaxClientHeight = 30000;
    TPoint SizeGrid{1, 1};
    TPoint CaptionizedSize;
    TPoint RestoreClientSize;
    TWPControlOptions Options = wpPlainBackground;
    TOnCalcBorderEvent OnCalcBorder;

protected:
    void CreateParams(TCreateParams& Params) override;
    TWPFormMetrics Metrics() const;

private:
    void WMNCCalcSize(TMessage& Message);
    void WMNCHitTest(TMessage& Message);
    void WMSizing(TMessage& Message);
    void WMGetMinMaxInfo(TMessage& Message);
    void WMWindowPosChanging(TMessage& Message);

    TRect FBorderRect;
};

// A skinned form with a wallpaper over frame and client area, and a link to its caption bar.
class TWPForm : public TCustomWPForm {
public:
    explicit TWPForm(TComponent* AOwner);
    ~TWPForm() override;

    void Dispatch(TMessage& Message) override;
    void SetBorderRect(const TRect& R) override;
    // Margins of the wallpaper and borders of the frame, the same on every side.
    void SetFrame(int Margin, int Border);

    TDIBmp* Bmp() const { return FTiler->Bitmap; }
    void SetBmp(TDIBmp* Value) { FTiler->Bitmap = Value; }  // a reference, not a copy
    TWallPaper* Tiler() const { return FTiler; }

    // Set and cleared by the caption bar; never freed through this link.
    TNewCaption* CaptionBar = nullptr;

protected:
    void PaintWindow(HDC DC) override;

private:
    TWallPaper* FTiler = nullptr;
};

// ---------------------------------------------------------------------------------------------

// The keep-on-screen bounds, computed at load.
extern TRect DesktopBounds;
// Switches the desktop clamp of top-level forms on; nothing changes it.
constexpr bool KeepFormsOnScreen = true;

// The monitor queries of the forms and the desktop bounds; tests replace them.
struct TDesktopApi {
    // The primary screen's size.
    TSize (*ScreenSize)();
    // Every monitor's rectangle.
    void (*MonitorRects)(std::vector<TRect>& Out);
    // The rectangle of the monitor nearest to Wnd.
    TRect (*NearestMonitorRect)(HWND Wnd);
    // The primary monitor's work area; false when it cannot be read.
    bool (*WorkArea)(TRect& R);
};
extern TDesktopApi DesktopApi;
extern const TDesktopApi SystemDesktopApi;

void ComputeDesktopBounds();
// Unit initialization and finalization (plugin/LoadSteps.cpp).
void WPControlInit();

}  // namespace pixtone
