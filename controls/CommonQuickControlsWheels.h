// The kit's value wheels and their relatives: TCustomWheel (drag, fine motion, detents, reset
// gesture, hot sides with auto-repeat), TLineWheel (an anti-aliased pointer over the captured
// background), TCustomNumWheel and TDigiWheel (the value as text or as digit cells),
// TQuickPaintBox and TQuickBorderedControl (a windowed control with a thin non-client border).
#pragma once

#include <windows.h>

#include <vector>

#include "controls/BmpLists.h"
#include "controls/BtnFrames.h"
#include "controls/CommonQuickControls.h"
#include "controls/CommonQuickControlsWheelMath.h"
#include "controls/QuickRegistry.h"

namespace pixtone {

// The pressed wheel's Value at mouse-down; the no-value while no press is pending.
extern int PressValue;
// Shift or Ctrl at the last mouse-down: detents are ignored for the whole press.
extern bool NoDetents;

class TCustomWheel : public TCustomSelector {
public:
    explicit TCustomWheel(TComponent* AOwner);
    // Ends a press of this wheel first (pointer shown, repeat stopped, OnRelease as at mouse-up).
    ~TCustomWheel() override;

    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TCustomWheel* LinkedWheel() const { return FLinkedWheel; }
    void SetLinkedWheel(TCustomWheel* Value);
    int HotSideX() const { return FHotSideX; }
    void SetHotSideX(int Value);
    int HotSideY() const { return FHotSideY; }
    void SetHotSideY(int Value);
    const std::vector<int>& Pauses() const { return FPauses; }
    void SetPauses(const std::vector<int>& Values) { FPauses = Values; }
    int HotSide() const { return FHotSide; }
    bool AtDetent() const { return FDrag.AtDetent; }
    bool Pressed() const { return FPressed; }
    int MoveSpeed() const { return FMoveSpeed; }
    void SetMoveSpeed(int Value) { FMoveSpeed = Value; }
    // 1..256.
    int SlowMotionDiv() const { return FSlowMotionDiv; }
    void SetSlowMotionDiv(int Value);
    int64_t Accumulator() const { return FDrag.Accumulator; }
    TWheelOptions Options() const { return FOptions; }
    void SetOptions(TWheelOptions Value);
    TShiftState FineMask() const { return FFineMask; }
    TMouseButton MouseButton() const { return FMouseButton; }
    void SetMouseButton(TMouseButton Value);

    void SetDefaultValue(int V) override;
    void ChangeValue(int V, bool Notify) override;
    virtual void MoveBy(int Delta, TShiftState Shift);
    // Repaints at once.
    virtual void Redraw() = 0;
    virtual void SetPressed(bool Value) { FPressed = Value; }
    virtual int GetRepeatInterval(bool First);
    void UpdateClientRect() override;

    // The repeat timer's handler.
    void RepeatTick(TObject* Sender);
    // True while a press of this wheel is under way.
    bool InPress() const;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    TWheelOptions FOptions = wwAutoSize;

private:
    TWheelScale Scale() const;
    void SyncAccumulator();
    void StepHotSide();
    // Steps 1 to 4 of a mouse-up: relocation ended, hot side left, OnRelease, capture released,
    // press look off. Returns false when the wheel was freed by OnRelease.
    bool EndPress();

    TCustomWheel* FLinkedWheel = nullptr;
    int FHotSideX = 0;
    int FHotSideY = 0;
    std::vector<int> FPauses;
    int FHotSide = 0;
    bool FPressed = false;
    int FMoveSpeed = 32;
    int FSlowMotionDiv = 4;
    TWheelDrag FDrag;
    TShiftState FFineMask = 0;
    TMouseButton FMouseButton = TMouseButton::mbLeft;
};

using TOnAdjustColor = TMethod<void(TObject* Sender, TColor& Color)>;

class TLineWheel : public TCustomWheel {
public:
    explicit TLineWheel(TComponent* AOwner) : TCustomWheel(AOwner) {}

    float StartOffset = 0.0f;
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value);
    TColor LinePressedColor() const { return FLinePressedColor; }
    void SetLinePressedColor(TColor Value);
    // 2: the thick anti-aliased line; anything else the thin one.
    int LineThickness = 2;
    TOnAdjustColor OnAdjustColor;

    void Redraw() override { RedrawNow(); }
    void SetPressed(bool Value) override;

protected:
    void Paint() override;

private:
    TColor FLineColor = 0;
    TColor FLinePressedColor = 0;
};

class TCustomNumWheel : public TCustomWheel {
public:
    explicit TCustomNumWheel(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;
    TShades Shades{};

protected:
    // The value as right-aligned text in a flat frame.
    void Paint() override;
};

class TDigiWheel : public TCustomNumWheel {
public:
    explicit TDigiWheel(TComponent* AOwner);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    TDIBmpList* BmpList() const { return FBmpList; }
    void SetBmpList(TDIBmpList* Value);
    int NumDigits = 3;
    // A Value equal to it shows the minus cell in every place.
    int NullValue = -1;

    void Redraw() override { RedrawNow(); }
    void SetPressed(bool Value) override;
    int GetRepeatInterval(bool First) override { return DigiRepeatIntervals[First ? 1 : 0]; }

protected:
    void Paint() override;

private:
    TDIBmpList* FBmpList = nullptr;
};

class TQuickPaintBox : public TNoClicksGraphicControl {
public:
    explicit TQuickPaintBox(TComponent* AOwner);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

class TQuickBorderedControl : public TExtraQuickCustomControl {
public:
    explicit TQuickBorderedControl(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    TQuickBorderStyle BorderStyle() const { return FBorderStyle; }
    // Recreates the window, so the non-client size is measured again.
    void SetBorderStyle(TQuickBorderStyle Value);
    int BevelDepth() const { return FBevelDepth; }
    void SetBevelDepth(int Value);
    int GetQuickBorderWidth() const { return QuickBorderWidths[static_cast<int>(FBorderStyle)]; }
    TShades Shades{};

private:
    // Paints the border into the window's DC; also after a bevel or parent colour change,
    // which change the border but not the client area.
    void PaintBorder();

    TQuickBorderStyle FBorderStyle = TQuickBorderStyle::bsNone;
    int FBevelDepth = 86;
};

}  // namespace pixtone
