/*
 * Draws and runs a title bar that stands in for a form's own caption. The constructor hides the
 * system caption and copies its text, and Paint draws that text and fills the bar around it. A
 * press stores its point in drag state shared by the whole process; later moves go through
 * DragFormTo, which gets the distance from FormDragStep and shifts the form. The colour setters
 * store a value and reapply whichever pair fits the form's active state.
 */
#include "controls/BtnFrames.h"
#include "controls/NewCaption.h"

#include "controls/WPControl.h"
#include "controls/WPControlPaint.h"
#include "toolbox/Numeric.h"
#include "toolbox/RectMemStr.h"
#include "toolbox/WindowHelpers.h"

namespace pixtone {

TPoint FormDragStart;
bool FormDragMoving = false;

void BeginFormDrag(int X, int Y) {
    FormDragStart = TPoint(X, Y);
    FormDragMoving = false;
}

void DragFormTo(TCustomForm* Form, TWinControl* Bar, TShiftState Shift, int X, int Y) {
    if (!Form || !Bar || !(Shift & ssLeft)) return;
    // Without the capture the moves don't stem from a press on this bar, so a button held down
    // elsewhere must not drag the form.
    if (!Bar->HandleAllocated() || GetCapture() != Bar->WindowHandle()) return;
    if (Form->WindowState() != TWindowState::wsNormal) return;
    int DX = 0, DY = 0;
    // X and Y are relative to the bar, which travels with the form. After a press at (10, 5), a
    // move to (13, 5) only arms the drag; one to (14, 5) shifts the form by 4, which puts the
    // pointer over 10 again.
    if (FormDragStep(FormDragStart, FormDragMoving, X, Y, DX, DY))
        Form->SetBounds(Form->Left() + DX, Form->Top() + DY, Form->Width(), Form->Height());
}

// ---------------------------------------------------------------------------------------------

TNewCaption::TNewCaption(TComponent* AOwner) : TNewCaptionBase(AOwner) {
    FControlStyle |= csAcceptsControls;
    SetHeight(20);
    SetAlign(TAlign::alTop);
    UpdateActive();
    // The form-related steps only for a form.
    if (auto* Form = dynamic_cast<TCustomForm*>(AOwner)) {
        SetCaptionVisible(Form, false);
        SetCaption(Form->Caption());
        if (auto* WP = dynamic_cast<TWPForm*>(Form)) WP->CaptionBar = this;
    }
}

TNewCaption::~TNewCaption() {
    if (auto* WP = dynamic_cast<TWPForm*>(Owner()))
        if (WP->CaptionBar == this) WP->CaptionBar = nullptr;
}

void TNewCaption::SetActive(bool Active) {
    SetColor(Active ? FActiveColor : FInactiveColor);
    Font()->SetColor(Active ? FTextActiveColor : FTextInactiveColor);
}

void TNewCaption::UpdateActive() {
    auto* Form = dynamic_cast<TCustomForm*>(Owner());
    // With an owner that is no form the bar takes the inactive colours.
    SetActive(Form && Form->Active());
}

void TNewCaption::SetActiveColor(TColor Value) {
    FActiveColor = Value;
    UpdateActive();
}

void TNewCaption::SetInactiveColor(TColor Value) {
    FInactiveColor = Value;
    UpdateActive();
}

void TNewCaption::SetTextActiveColor(TColor Value) {
    FTextActiveColor = Value;
    UpdateActive();
}

void TNewCaption::SetTextInactiveColor(TColor Value) {
    FTextInactiveColor = Value;
    UpdateActive();
}

void TNewCaption::SetTextLeft(int Value) {
    if (Value == FTextLeft) return;
    FTextLeft = Value;
    Invalidate();
}

void TNewCaption::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CM_TEXTCHANGED:
            TNewCaptionBase::Dispatch(Message);
            if (FParent && FParent->Visible())
                InvalidateRectNoErase(TRect(FTextLeft, 0, Width() - TextRightGap, Height()));
            return;
    }
    TNewCaptionBase::Dispatch(Message);
}

void TNewCaption::Paint() {
    if (Style == TNewCaptionStyle::CS_Normal) {
        TCanvas* C = Canvas();
        C->SetFont(Font());
        C->Brush()->SetColor(Color());
        const HDC DC = C->Handle();
        RECT R{FTextLeft, 0, Width() - TextRightGap, Height()};
        const LONG Right0 = R.right;
        const std::string& Text = Caption();
        // This pass only measures: it sets R to the text's size. The right edge can come out
        // beyond the room there is, hence the minimum with Right0 below.
        DrawTextA(DC, Text.c_str(), -1, &R, DT_SINGLELINE | DT_CALCRECT | DT_END_ELLIPSIS);
        TRect T(R.left, R.top, IntMin(R.right, Right0), R.bottom);
        // T.Top is 0, so T.Bottom is the text's height: 14 in a bar of 20 moves the text down by
        // 3.
        OffsetRectBy(T, 0, (Height() - T.Bottom) / 2);
        RECT Out{T.Left, T.Top, T.Right, T.Bottom};
        DrawTextA(DC, Text.c_str(), -1, &Out, DT_SINGLELINE | DT_END_ELLIPSIS);
        // The rest of the bar in its colour, never over the text.
        TSavedDC Saved(DC);
        ExcludeClipRect(DC, T.Left, T.Top, T.Right, T.Bottom);
        FillSolidRect(DC, C->ClipRect(), ColorToRGB(Color()));
    }
    if (OnPaint) OnPaint(this);
}

void TNewCaption::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Any button records the start point; DragFormTo later insists on the left one.
    BeginFormDrag(X, Y);
    TNewCaptionBase::MouseDown(Button, Shift, X, Y);
}

void TNewCaption::MouseMove(TShiftState Shift, int X, int Y) {
    if (EasyMove) DragFormTo(dynamic_cast<TCustomForm*>(Owner()), this, Shift, X, Y);
    TNewCaptionBase::MouseMove(Shift, X, Y);
}

void TNewCaption::DblClick() {
    if (auto* Form = dynamic_cast<TCustomWPForm*>(Owner()); Form && (Form->BorderIcons() & biMaximize)) {
        Form->SetMaximized(!Form->Maximized());
        // The second click's button may still be down. Dropping the capture makes DragFormTo
        // ignore the moves that follow, so a form just restored isn't dragged along.
        SetCaptureControl(nullptr);
    }
    TNewCaptionBase::DblClick();
}

}  // namespace pixtone
