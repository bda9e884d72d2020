// Graphics core: colours, GDI object wrappers and the canvas.
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cstring>

// A system colour has the sign bit set, so a test for below zero finds it. clBtnFace, for example,
// is 0x8000000F, and the mask leaves 15, the index GetSysColor expects. clNone and clDefault are
// positive and come back unresolved, so a caller that can meet them must handle them first.
TColor ColorToRGB(TColor Color) {
    if (Color < 0) return static_cast<TColor>(GetSysColor(Color & 0xFF));
    return Color;
}

// ---------------------------------------------------------------------------------------
// TGraphicsObject

TGraphicsObject::~TGraphicsObject() { FreeHandle(); }

// Clearing the pointer makes the next Handle() build a new object and turns a repeated call into a
// no-op.
void TGraphicsObject::FreeHandle() {
    if (FHandle) {
        DeleteObject(FHandle);
        FHandle = nullptr;
    }
}

// The handle goes before OnChange fires, so a listener that asks for Handle() gets an object built
// from the new attributes. Setters must therefore store their value before calling this.
void TGraphicsObject::Changed() {
    FreeHandle();
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------
// TFont

TFont::TFont() : FName("MS Sans Serif"), FHeight(-11) {}

// Copies the attributes but neither the handle nor OnChange, so both fonts keep their own GDI
// object and listener. The copy ends in a single notification, even if nothing differed. A null
// Source or one of another type fails the cast and goes to the base class.
void TFont::Assign(TPersistent* Source) {
    if (auto* F = dynamic_cast<TFont*>(Source)) {
        if (F == this) return;
        FName = F->FName;
        FHeight = F->FHeight;
        FStyle = F->FStyle;
        FColor = F->FColor;
        FCharset = F->FCharset;
        FPitch = F->FPitch;
        FPixelsPerInch = F->FPixelsPerInch;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

HFONT TFont::Handle() {
    if (!FHandle) {
        // Starting from zero leaves width, escapement and orientation at their defaults, and also
        // provides the terminator for the face name copied below.
        LOGFONTA LF = {};
        LF.lfHeight = FHeight;
        LF.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
        LF.lfItalic = (FStyle & fsItalic) ? 1 : 0;
        LF.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
        LF.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
        LF.lfCharSet = FCharset;
        LF.lfOutPrecision = OUT_DEFAULT_PRECIS;
        LF.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        LF.lfQuality = DEFAULT_QUALITY;
        LF.lfPitchAndFamily = FPitch == TFontPitch::fpFixed ? FIXED_PITCH : FPitch == TFontPitch::fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
        // At most 31 characters are copied and the last byte stays 0, so a longer name is cut but
        // still terminated.
        std::strncpy(LF.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
        FHandle = CreateFontIndirectA(&LF);
    }
    return static_cast<HFONT>(FHandle);
}

// An empty name is ignored, and the font keeps the one it has.
void TFont::SetName(const std::string& Value) {
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetHeight(int Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

// The negation turns a character height into a positive size: a height of -11 at 96 pixels per
// inch is 8.25 points, which MulDiv rounds to 8. A positive (cell) height gives a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// The result is negative, so a positive size selects by character height. 8 points at 96 pixels
// per inch is 10.67 pixels, rounded to a height of -11.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

// A canvas listening on OnChange drops its FontValid bit, and RealizeFont then sets the new text
// colour with the same GDI font.
void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    // The colour is not part of the GDI font: keep the handle.
    if (OnChange) OnChange(this);
}

void TFont::SetCharset(TFontCharset Value) {
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value) {
    if (Value == FPitch) return;
    FPitch = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------
// TPen

void TPen::Assign(TPersistent* Source) {
    // The mode is copied along with the GDI attributes, and one Changed() covers them all. The
    // target's OnChange is left alone.
    if (auto* P = dynamic_cast<TPen*>(Source)) {
        if (P == this) return;
        FColor = P->FColor;
        FWidth = P->FWidth;
        FStyle = P->FStyle;
        FMode = P->FMode;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

HPEN TPen::Handle() {
    if (!FHandle) {
        // Indexed by TPenStyle, so the entries must stay in the order of that enumeration.
        static const int Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        // A system colour is resolved when the pen is made, and the cached handle keeps that value
        // until an attribute changes.
        FHandle = CreatePen(Styles[static_cast<int>(FStyle)], FWidth, static_cast<COLORREF>(ColorToRGB(FColor)));
    }
    return static_cast<HPEN>(FHandle);
}

void TPen::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

// Negative widths are ignored. Zero is accepted, and GDI draws such a pen one pixel wide whatever
// the mapping mode.
void TPen::SetWidth(int Value) {
    if (Value < 0 || Value == FWidth) return;
    FWidth = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

// The base Changed() is bypassed so that the GDI pen survives. OnChange alone makes the canvas
// drop PenValid, and RealizePen then applies the new raster mode.
void TPen::SetMode(TPenMode Value) {
    if (Value == FMode) return;
    FMode = Value;
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------
// TBrush

void TBrush::Assign(TPersistent* Source) {
    if (auto* B = dynamic_cast<TBrush*>(Source)) {
        if (B == this) return;
        FColor = B->FColor;
        FStyle = B->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

HBRUSH TBrush::Handle() {
    if (!FHandle) {
        COLORREF C = static_cast<COLORREF>(ColorToRGB(FColor));
        switch (FStyle) {
            case TBrushStyle::bsSolid:
                FHandle = CreateSolidBrush(C);
                break;
            case TBrushStyle::bsClear:
                FHandle = nullptr;
                // The stock hollow brush is returned without being stored in FHandle, so
                // FreeHandle() never tries to delete it and HandleAllocated() stays false for a
                // clear brush.
                return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
            default: {
                // Indexed by TBrushStyle. The two leading zeros only fill the places of bsSolid
                // and bsClear, which the cases above handle.
                static const int Hatch[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
                FHandle = CreateHatchBrush(Hatch[static_cast<int>(FStyle)], C);
                break;
            }
        }
    }
    return static_cast<HBRUSH>(FHandle);
}

// Setting the same colour is a no-op except on a clear brush, where it still has to switch the
// style to solid.
void TBrush::SetColor(TColor Value) {
    if (Value == FColor && FStyle != TBrushStyle::bsClear) return;
    FColor = Value;
    if (FStyle == TBrushStyle::bsClear) FStyle = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

// ---------------------------------------------------------------------------------------
// TCanvas

namespace {
const char* SNoCanvasHandle = "Canvas does not allow drawing";
namespace SavedAttr {
// These bits record which DC attributes have been saved. The saved values can't show it
// themselves, since 0 is also a valid colour (black).
constexpr uint8_t TextColor = 1;
constexpr uint8_t Background = 2;
constexpr uint8_t ROP2 = 4;
}  // namespace SavedAttr
// Indexed by TPenMode, so the order must match that enumeration entry for entry.
const int PenModes[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                        R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN, R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN,
                        R2_NOTXORPEN};
}  // namespace

// The canvas owns its three objects and listens to them, so a change made directly through Font(),
// Pen() or Brush() is noticed as well.
TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
    FFont->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
    FPen->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
    FBrush->OnChange = TNotifyEvent(this, &TCanvas::ObjectChanged);
}

TCanvas::~TCanvas() {
    // The canvas lets go of every DC it was given; owners release the DCs themselves.
    DeselectHandles();
    FHandle = nullptr;
    FOuter.clear();
    // The objects go last, because their GDI handles may still be selected in the DC until
    // DeselectHandles() has run.
    delete FFont;
    delete FPen;
    delete FBrush;
}

// Only the valid bit is cleared here; nothing touches the DC until the next operation that needs
// the object. Several changes in a row therefore cost one selection.
void TCanvas::ObjectChanged(TObject* Sender) {
    if (Sender == FFont) FState &= ~CanvasState::FontValid;
    else if (Sender == FPen) FState &= ~CanvasState::PenValid;
    else if (Sender == FBrush) FState &= ~CanvasState::BrushValid;
}

// Selects everything, since the caller may draw with any of the objects. Use RequiredState()
// inside the class when less is enough or OnChanging must not fire.
HDC TCanvas::Handle() {
    Changing();
    RequiredState(CanvasState::AllValid);
    return FHandle;
}

// Leaves the DC bound but clears the three object bits, so the next RequiredState() selects and
// saves afresh. It has to run while FHandle is still the DC the saved values came from.
void TCanvas::DeselectHandles() {
    if (FHandle && (FState & (CanvasState::FontValid | CanvasState::PenValid | CanvasState::BrushValid))) {
        if (FOldFont) SelectObject(FHandle, FOldFont);
        if (FOldPen) SelectObject(FHandle, FOldPen);
        if (FOldBrush) SelectObject(FHandle, FOldBrush);
    }
    FOldFont = FOldPen = FOldBrush = nullptr;
    if (FHandle) {
        if (FSavedAttrs & SavedAttr::TextColor) SetTextColor(FHandle, FOldTextColor);
        if (FSavedAttrs & SavedAttr::Background) {
            SetBkColor(FHandle, FOldBkColor);
            SetBkMode(FHandle, FOldBkMode);
        }
        if (FSavedAttrs & SavedAttr::ROP2) SetROP2(FHandle, FOldROP2);
    }
    FSavedAttrs = 0;
    FState &= ~(CanvasState::FontValid | CanvasState::PenValid | CanvasState::BrushValid);
}

// Bindings nest as a stack. After SetHandle(A) and SetHandle(B), FOuter holds A and B is current;
// SetHandle(0) returns to A, and another one leaves the canvas unbound. Binding the current DC
// again adds no level, so it must not be paired with an extra SetHandle(0).
void TCanvas::SetHandle(HDC Value) {
    if (Value == FHandle) return;
    // Must come before FHandle changes, or the old DC's objects and colours would be put into the
    // new one.
    DeselectHandles();
    if (Value) {
        if (FHandle) FOuter.push_back(FHandle);
        FHandle = Value;
        FState |= CanvasState::HandleValid;
        FPenPos = TPoint();
        POINT P;
        if (GetCurrentPositionEx(Value, &P)) FPenPos = TPoint(P.x, P.y);
    } else if (!FOuter.empty()) {
        // Back to the binding this one was nested in.
        FHandle = FOuter.back();
        FOuter.pop_back();
        FState |= CanvasState::HandleValid;
    } else {
        FHandle = nullptr;
        FState &= ~CanvasState::HandleValid;
    }
}

// Realizes only what is missing. With the handle and font valid (3), a request for handle, pen and
// brush (13) leaves 12, so just the pen and brush are selected. Raises EInvalidOperation if no DC
// can be had.
void TCanvas::RequiredState(uint8_t State) {
    uint8_t Needed = State & ~FState;
    if (!Needed) return;
    if (Needed & CanvasState::HandleValid) {
        // An override has to leave a DC in FHandle, which is checked straight afterwards.
        CreateHandle();
        if (!FHandle) throw EInvalidOperation(SNoCanvasHandle);
        FState |= CanvasState::HandleValid;
    }
    if (!FHandle) throw EInvalidOperation(SNoCanvasHandle);
    if (Needed & CanvasState::FontValid) RealizeFont();
    if (Needed & CanvasState::PenValid) RealizePen();
    if (Needed & CanvasState::BrushValid) RealizeBrush();
}

void TCanvas::RealizeFont() {
    HGDIOBJ Old = SelectObject(FHandle, FFont->Handle());
    // Only the first selection returns the DC's own font. Later ones return an earlier font of
    // this canvas, which must not replace the saved one.
    if (!FOldFont) FOldFont = Old;
    if (!(FSavedAttrs & SavedAttr::TextColor)) {
        FOldTextColor = GetTextColor(FHandle);
        FSavedAttrs |= SavedAttr::TextColor;
    }
    SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
    FState |= CanvasState::FontValid;
}

void TCanvas::RealizePen() {
    HGDIOBJ Old = SelectObject(FHandle, FPen->Handle());
    if (!FOldPen) FOldPen = Old;
    // Saved once per binding, before the first SetROP2, for the same reason as the old pen: a
    // later read would give the canvas's own mode.
    if (!(FSavedAttrs & SavedAttr::ROP2)) {
        FOldROP2 = GetROP2(FHandle);
        FSavedAttrs |= SavedAttr::ROP2;
    }
    SetROP2(FHandle, PenModes[static_cast<int>(FPen->Mode())]);
    FState |= CanvasState::PenValid;
}

void TCanvas::RealizeBrush() {
    UnrealizeObject(FBrush->Handle());
    HGDIOBJ Old = SelectObject(FHandle, FBrush->Handle());
    if (!FOldBrush) FOldBrush = Old;
    // Colour and mode share one bit because they are saved and restored together.
    if (!(FSavedAttrs & SavedAttr::Background)) {
        FOldBkColor = GetBkColor(FHandle);
        FOldBkMode = GetBkMode(FHandle);
        FSavedAttrs |= SavedAttr::Background;
    }
    // A solid brush also paints the background of text and the gaps of dashed lines. Other styles
    // leave these transparent.
    if (FBrush->Style() == TBrushStyle::bsSolid) {
        SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
        SetBkMode(FHandle, OPAQUE);
    } else {
        // The background becomes the inverse of the brush colour: red, 0x0000FF, gives 0xFFFF00.
        // The mask clears the top byte, which the inversion would otherwise set.
        SetBkColor(FHandle, ~static_cast<COLORREF>(ColorToRGB(FBrush->Color())) & 0xFFFFFF);
        SetBkMode(FHandle, TRANSPARENT);
    }
    FState |= CanvasState::BrushValid;
}

void TCanvas::Lock() {
    FMutex.lock();
    ++FLockCount;
}

// Call it from the thread that holds the lock. With a count of zero it does nothing. The count is
// lowered before the mutex is released, so it changes only under the lock.
void TCanvas::Unlock() {
    if (FLockCount <= 0) return;
    --FLockCount;
    FMutex.unlock();
}

// The count is read only after the mutex is taken, so a value above zero here means that this very
// thread already holds the lock.
bool TCanvas::TryLock() {
    if (!FMutex.try_lock()) return false;
    // A canvas already locked, by this thread as well, is in use: the recursive mutex alone
    // would let this thread in and take the device context from under the painter.
    if (FLockCount > 0) {
        FMutex.unlock();
        return false;
    }
    ++FLockCount;
    return true;
}

void TCanvas::Changing() {
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

void TCanvas::Refresh() { DeselectHandles(); }

TPoint TCanvas::PenPos() {
    RequiredState(CanvasState::HandleValid);
    POINT P;
    GetCurrentPositionEx(FHandle, &P);
    return TPoint(P.x, P.y);
}

void TCanvas::SetPenPos(const TPoint& Value) { MoveTo(Value.X, Value.Y); }

TRect TCanvas::ClipRect() {
    RequiredState(CanvasState::HandleValid);
    RECT R;
    GetClipBox(FHandle, &R);
    return AsTRect(R);
}

// For a point outside the clipping region GetPixel gives CLR_INVALID, which comes back as -1.
TColor TCanvas::Pixels(int X, int Y) {
    Changing();
    RequiredState(CanvasState::HandleValid);
    return static_cast<TColor>(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::PenValid);
    SetPixel(FHandle, X, Y, static_cast<COLORREF>(ColorToRGB(Value)));
    Changed();
}

void TCanvas::MoveTo(int X, int Y) {
    RequiredState(CanvasState::HandleValid);
    MoveToEx(FHandle, X, Y, nullptr);
    FPenPos = TPoint(X, Y);
}

// The brush is required too, because its background colour and mode decide how the gaps of a
// dashed pen look.
void TCanvas::LineTo(int X, int Y) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::PenValid | CanvasState::BrushValid);
    ::LineTo(FHandle, X, Y);
    FPenPos = TPoint(X, Y);
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::PenValid | CanvasState::BrushValid);
    ::Rectangle(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::PenValid | CanvasState::BrushValid);
    ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::PenValid | CanvasState::BrushValid);
    ::Ellipse(FHandle, X1, Y1, X2, Y2);
    Changed();
}

// An empty or null list returns before OnChanging, so neither event fires.
void TCanvas::Polygon(const TPoint* Points, int Count) {
    if (!Points || Count <= 0) return;
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::PenValid | CanvasState::BrushValid);
    ::Polygon(FHandle, PPoint(*Points), Count);
    Changed();
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
    if (!Points || Count <= 0) return;
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::PenValid | CanvasState::BrushValid);
    ::Polyline(FHandle, PPoint(*Points), Count);
    Changed();
}

// The brush is passed explicitly, but it must be realized as well: a hatched one takes the colour
// between its lines from the DC background.
void TCanvas::FillRect(const TRect& R) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::BrushValid);
    ::FillRect(FHandle, PRect(R), FBrush->Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& R) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::BrushValid);
    ::FrameRect(FHandle, PRect(R), FBrush->Handle());
    Changed();
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::FontValid | CanvasState::BrushValid);
    UINT Options = FTextFlags;
    if (FBrush->Style() != TBrushStyle::bsClear) Options |= ETO_OPAQUE;
    ExtTextOutA(FHandle, X, Y, Options, nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
    // Leaves the pen position at the right end of the text, so a following LineTo() starts there.
    MoveTo(X + TextWidth(Text), Y);
    Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::FontValid | CanvasState::BrushValid);
    UINT Options = ETO_CLIPPED | FTextFlags;
    // ETO_OPAQUE fills R with the DC background colour, which RealizeBrush() has set; for a solid
    // brush that is the brush colour.
    if (FBrush->Style() != TBrushStyle::bsClear) Options |= ETO_OPAQUE;
    ExtTextOutA(FHandle, X, Y, Options, PRect(R), Text.data(), static_cast<UINT>(Text.size()), nullptr);
    Changed();
}

// Measuring draws nothing, so neither event fires, but the font must be selected for the result to
// match it.
TSize TCanvas::TextExtent(const std::string& Text) {
    RequiredState(CanvasState::HandleValid | CanvasState::FontValid);
    SIZE S = {0, 0};
    GetTextExtentPoint32A(FHandle, Text.data(), static_cast<int>(Text.size()), &S);
    return TSize(S.cx, S.cy);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    Changing();
    RequiredState(CanvasState::HandleValid | CanvasState::BrushValid);
    // Going through Handle() fires OnChanging of the source canvas and binds its DC if needed.
    // Canvas must not be null.
    HDC Src = Canvas->Handle();
    // Differing rectangle sizes stretch the image. The brush was realized above because raster
    // operations with a pattern use it.
    StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Src, Source.Left, Source.Top, Source.Width(),
               Source.Height(), FCopyMode);
    Changed();
}
