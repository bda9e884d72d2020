// Graphics core of the class library: colours, fonts, pens, brushes and the canvas.
// Colour values hold red in the lowest byte; a negative value (top bit set) is a system
// colour whose low byte is the Win32 COLOR_* index.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Types.h"

class TGraphic;  // Pictures.h

// ---------------------------------------------------------------------------------------
// The rectangle and point types are the Win32 ones byte for byte.

static_assert(sizeof(TRect) == sizeof(RECT) && offsetof(RECT, left) == offsetof(TRect, Left) &&
                  offsetof(RECT, top) == offsetof(TRect, Top) && offsetof(RECT, right) == offsetof(TRect, Right) &&
                  offsetof(RECT, bottom) == offsetof(TRect, Bottom),
              "TRect is a RECT");
static_assert(sizeof(TPoint) == sizeof(POINT) && offsetof(POINT, x) == offsetof(TPoint, X) &&
                  offsetof(POINT, y) == offsetof(TPoint, Y),
              "TPoint is a POINT");
static_assert(sizeof(TSize) == sizeof(SIZE), "TSize is a SIZE");

inline RECT* PRect(TRect& R) { return reinterpret_cast<RECT*>(&R); }
inline const RECT* PRect(const TRect& R) { return reinterpret_cast<const RECT*>(&R); }
inline POINT* PPoint(TPoint& P) { return reinterpret_cast<POINT*>(&P); }
inline const POINT* PPoint(const TPoint& P) { return reinterpret_cast<const POINT*>(&P); }
inline TRect& AsTRect(RECT& R) { return reinterpret_cast<TRect&>(R); }
inline const TRect& AsTRect(const RECT& R) { return reinterpret_cast<const TRect&>(R); }
inline TPoint& AsTPoint(POINT& P) { return reinterpret_cast<TPoint&>(P); }

// ---------------------------------------------------------------------------------------
// Colours.

using TColor = int32_t;

constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(Index)); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SystemColor(COLOR_MENU);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

// A system colour becomes the system's current value; any other value (clNone and
// clDefault included) is returned as it is.
TColor ColorToRGB(TColor Color);

// ---------------------------------------------------------------------------------------
// Font, pen and brush. Each owns its GDI handle, made on first use of Handle() and deleted
// when an attribute changes or the object goes. Every change fires OnChange.

using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1u << 0;
constexpr TFontStyles fsItalic = 1u << 1;
constexpr TFontStyles fsUnderline = 1u << 2;
constexpr TFontStyles fsStrikeOut = 1u << 3;

enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TGraphicsObject : public TPersistent {
public:
    ~TGraphicsObject() override;
    TNotifyEvent OnChange;
    bool HandleAllocated() const { return FHandle != nullptr; }

protected:
    // Deletes the handle and fires OnChange.
    virtual void Changed();
    void FreeHandle();
    HGDIOBJ FHandle = nullptr;
};

class TFont : public TGraphicsObject {
public:
    TFont();
    void Assign(TPersistent* Source) override;

    HFONT Handle();
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    // Height in pixels: negative for the character height, positive for the cell height.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // Size in points at PixelsPerInch.
    int Size() const;
    void SetSize(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

private:
    std::string FName;
    int FHeight;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = TFontPitch::fpDefault;
    int FPixelsPerInch = 96;
};

class TPen : public TGraphicsObject {
public:
    TPen() = default;
    void Assign(TPersistent* Source) override;

    HPEN Handle();
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    // The raster mode is a drawing state of the canvas, not of the GDI pen; changing it fires OnChange.
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
    TPenMode FMode = TPenMode::pmCopy;
};

class TBrush : public TGraphicsObject {
public:
    TBrush() = default;
    void Assign(TPersistent* Source) override;

    // Null for bsClear.
    HBRUSH Handle();
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);  // a colour on a bsClear brush makes it bsSolid
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// ---------------------------------------------------------------------------------------
// TCanvas: drawing on a device context. Reading Handle() fires OnChanging and selects the
// font, pen and brush into the DC. Binding a DC while another is bound keeps the earlier one,
// and setting the handle to 0 gives the earlier binding back (nested painting restores the
// outer painter's DC); objects selected by the canvas are taken out of a DC when it is unbound,
// and the DC attributes the canvas set (text colour, background colour and mode, ROP2) are put
// back, so a DC shared by several canvases keeps no state of the last one.
// Every drawing operation fires OnChanging before and OnChange after.

namespace CanvasState {
constexpr uint8_t HandleValid = 1;
constexpr uint8_t FontValid = 2;
constexpr uint8_t PenValid = 4;
constexpr uint8_t BrushValid = 8;
constexpr uint8_t AllValid = 15;
}  // namespace CanvasState

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    HDC Handle();
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }

    // Thread lock of the canvas (recursive). TryLock fails while the canvas is locked at all.
    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return FLockCount; }

    TFont* Font() const { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* Pen() const { return FPen; }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* Brush() const { return FBrush; }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    // Raster operation of CopyRect and Draw of bitmaps; SRCCOPY by default.
    DWORD CopyMode() const { return FCopyMode; }
    void SetCopyMode(DWORD Value) { FCopyMode = Value; }
    // ExtTextOut options of TextOut and TextRect.
    UINT TextFlags() const { return FTextFlags; }
    void SetTextFlags(UINT Value) { FTextFlags = Value; }
    TPoint PenPos();
    void SetPenPos(const TPoint& Value);
    // The clip box of the DC in logical units.
    TRect ClipRect();
    TColor Pixels(int X, int Y);
    void SetPixels(int X, int Y, TColor Value);

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    void Polygon(const TPoint* Points, int Count);
    void Polyline(const TPoint* Points, int Count);
    // With the brush.
    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    void TextOut(int X, int Y, const std::string& Text);
    // Text at (X, Y) clipped to R; the brush fills R unless it is bsClear.
    void TextRect(const TRect& R, int X, int Y, const std::string& Text);
    TSize TextExtent(const std::string& Text);
    int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
    int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // The graphic draws itself (defined with the picture classes).
    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    // Drops the selected objects so the next use re-selects them.
    void Refresh();

    virtual void Changing();
    virtual void Changed();

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Called when the handle is needed and none is bound; the default makes none, so the
    // drawing operations raise EInvalidOperation ("Canvas does not allow drawing").
    virtual void CreateHandle() {}
    void RequiredState(uint8_t State);
    void DeselectHandles();
    HDC FHandle = nullptr;
    std::vector<HDC> FOuter;  // earlier bindings, innermost last

private:
    void ObjectChanged(TObject* Sender);
    void RealizeFont();
    void RealizePen();
    void RealizeBrush();

    uint8_t FState = 0;
    TFont* FFont;
    TPen* FPen;
    TBrush* FBrush;
    DWORD FCopyMode = SRCCOPY;
    UINT FTextFlags = 0;
    TPoint FPenPos;
    HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
    // DC attributes as they were before the canvas first set them on the bound DC.
    uint8_t FSavedAttrs = 0;
    COLORREF FOldTextColor = 0, FOldBkColor = 0;
    int FOldBkMode = 0, FOldROP2 = 0;
    std::recursive_mutex FMutex;
    int FLockCount = 0;
};
