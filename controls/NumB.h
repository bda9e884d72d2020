// The kit's slider and scroll bar TNumBar: a windowed bar with a knob (TKnob), optional arrow
// buttons (TNumBarButton), keys, an absolute and an endless (relocated) drag, a link to a second
// bar for the other axis of a drag, and a reported position that can glide on the shared
// animation timer while the knob jumps. Painted flat from one colour or by the owner.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/BtnFrames.h"
#include "controls/CommonQuickControlsWheels.h"
#include "controls/MyTransBtnButtons.h"
#include "controls/NumBMath.h"
#include "toolbox/Smoother.h"

namespace pixtone {

// One-byte option set, bit n for the n-th element.
using TNumBarOptions = uint8_t;
constexpr TNumBarOptions nbShowNumber = 1u << 0;      // Text follows Position
constexpr TNumBarOptions nbSlideKnob = 1u << 1;       // a knob drag keeps the grabbed point
constexpr TNumBarOptions nbHideArrows = 1u << 2;      // no arrow buttons
constexpr TNumBarOptions nbNotPressed = 1u << 3;      // the knob never looks pressed
constexpr TNumBarOptions nbEndless = 1u << 4;         // positions wrap (not during mouse drags)
constexpr TNumBarOptions nbUpdateOnChange = 1u << 5;  // paint at once after each change
constexpr TNumBarOptions nbOnBackPaint = 1u << 6;     // OnPaintKnob also paints the track
constexpr TNumBarOptions nbCanSelect = 1u << 7;       // no effect

// The class library's track-bar orientation.
enum class TTrackBarOrientation : uint8_t { trHorizontal, trVertical };

// DrawWhat: -2 the knob, -1 the track, 0..3 an arrow button pointing left, right, up, down.
using TOnPaintEvent = TMethod<void(TObject* Sender, TCanvas* Canvas, const TRect& ARect, int DrawWhat, int State)>;
using TSetKnobWidth = TMethod<void(TObject* Sender, int& KnobWidth)>;

// Smoothing runs only while this holds.
constexpr bool SmoothingEnabled = true;

// State 0: a black one-pixel frame around R, then the style's frame inside it.
void DrawKnobFrame(TBtnFrameStyle Style, TCanvas* Canvas, const TRect& R, int State, const TShades& Shades);

class TNumBar;

class TKnob : public TQuickGraphicControl {
public:
    explicit TKnob(TComponent* AOwner);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TNumBar* Bar() const;
};

class TNumBarButton : public TQuickBtn {
public:
    explicit TNumBarButton(TComponent* AOwner);
    // Stops the repeat only when it is this button's.
    ~TNumBarButton() override;
    void Dispatch(TMessage& Message) override;

    // The repeat timer's handler: 50 ms from the second step on.
    void RepeatTick(TObject* Sender);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TNumBar* Bar() const;
    // Ends a held press: the repeat stops and the bar hears of the release.
    void EndRepeat();

};

// Made by the bar: owned by it and parented to it.
TNumBarButton* CreateArrowButton(TNumBar* Bar);
void CreateArrows(TNumBar* Bar);

class TNumBar : public TQuickBorderedControl {
public:
    explicit TNumBar(TComponent* AOwner);
    // Ends a drag of this bar first (capture released, pointer shown), leaves the animation timer.
    ~TNumBar() override;

    void Dispatch(TMessage& Message) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    // Max is raised to Min; the move range becomes the whole range; Enabled := Min < Max.
    void SetRange(int AMin, int AMax);
    int MoveMin() const { return FMoveMin; }
    void SetMoveMin(int Value) { ClampMoveRange(Value, FMax); }
    int MoveMax() const { return FMoveMax; }
    void SetMoveMax(int Value) { ClampMoveRange(FMin, Value); }

    int Position() const { return FPosition; }
    // Wraps or clamps, stores and places the knob; no event, a glide goes on toward the value.
    void SetPosition(int64_t Value);
    // The path of the user's changes: places the knob, starts or stops the glide, OnChange.
    void SetPositionEx(int64_t Value, bool Notify, bool Smooth);
    // Position, or the glide's value while one runs.
    int GetShownPosition();
    // NoShownPos while no glide runs.
    int ShownPos() const { return FGliding ? FShownPos : NoShownPos; }

    int ArrowsWidth() const { return FArrowsWidth; }
    void SetArrowsWidth(int Value);
    int SmoothingTime() const { return FSmoothingTime; }
    void SetSmoothingTime(int Value);
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    TNumBarOptions Options() const { return FOptions; }
    void SetOptions(TNumBarOptions Value);
    TNumBar* LinkedNumBar() const { return FLinkedNumBar; }
    void SetLinkedNumBar(TNumBar* Value);

    TKnob* Knob() const { return FKnob; }
    TNumBarButton* DecButton() const { return FDecButton; }
    TNumBarButton* IncButton() const { return FIncButton; }
    int TrackStart() const { return FTrackStart; }
    int TrackLength() const { return FTrackLength; }
    int KnobSpan() const { return FKnobSpan; }
    int KnobDrag() const { return FKnobDrag; }
    bool KeyChanged() const { return FKeyChanged; }
    TBtnFrameStyle KnobStyle() const { return FKnobStyle; }
    bool Horizontal() const { return FOrientation == TTrackBarOrientation::trHorizontal; }

    // Starts a knob drag: Mode 0 absolute, 1 or 2 relocated (1 is the right button, which
    // belongs to a pop-up menu when there is one). X, Y in client coordinates.
    void BeginDrag(int Mode, int X, int Y);
    // A relocated drag from a point in Sender's client coordinates.
    void BeginDragFrom(TControl* Sender, int X, int Y);
    void StepByButton(TNumBarButton* Button);
    // The animation timer's handler.
    void SmoothTick();
    void UpdateLayout();
    void UpdateKnobSize();

    std::string Text;  // drawn on the knob; empty shows grip lines
    int LineSize = 1;
    int PageSize = 10;
    int MoveSpeed = 16;  // sixteenths of a position per pixel of relocated motion
    // Absolute drag: pixel offset added to the pointer; relocated drag: position in sixteenths.
    int64_t DragAccumulator = 0;
    TSmootherParams SmootherParams{};
    TSmootherState SmootherState{};
    // The bar's colour with its shades (the border's are the bordered control's).
    TShades Shades{};
    TNotifyEvent OnChange;
    TNotifyEvent OnRelease;
    TSetKnobWidth OnSetKnobWidth;
    TOnPaintEvent OnPaintKnob;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;

private:
    friend TNumBarButton* CreateArrowButton(TNumBar* Bar);
    friend void CreateArrows(TNumBar* Bar);
    friend class TKnob;

    int WrapOrClamp(int64_t Value) const { return WrapOrClampValue(Value, FMin, FMax, (FOptions & nbEndless) != 0); }
    void ClampMoveRange(int A, int B);
    void PlaceKnob();
    void StopGlide();
    bool SmoothingOn() const;
    void FreeArrows();
    // WM_CAPTURECHANGED: the drag ends.
    void CaptureLost(HWND NewCapture);

    int FMin = 0;
    int FMax = 0;
    int FMoveMin = 0;
    int FMoveMax = 0;
    int FPosition = 0;
    int FShownPos = NoShownPos;
    bool FGliding = false;
    bool FFirstTick = false;         // the tick AddAnimation runs at once
    bool FFirstTickChanged = false;  // ... moved the shown position
    int FKnobSpan = 0;
    int FArrowsWidth = 23;
    TKnob* FKnob = nullptr;
    TNumBar* FLinkedNumBar = nullptr;
    int FSmoothingTime = 0;
    TTrackBarOrientation FOrientation = TTrackBarOrientation::trHorizontal;
    TBtnFrameStyle FKnobStyle = TBtnFrameStyle::FS_Vek3D;
    TNumBarOptions FOptions = nbSlideKnob | nbHideArrows;
    bool FKeyChanged = false;
    TNumBarButton* FDecButton = nullptr;
    TNumBarButton* FIncButton = nullptr;
    int FTrackStart = 1;
    int FTrackLength = 0;
    int FKnobDrag = -1;
};

}  // namespace pixtone
