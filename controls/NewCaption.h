// The caption bar: a title bar drawn by the kit in place of a form's system caption. It takes
// over the form's caption text, shows an active and an inactive pair of colours, moves the
// form when dragged and toggles a skinned form's maximized state on a double-click.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/NewCaptionDrag.h"
#include "controls/QuickControls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace pixtone {

enum class TNewCaptionStyle : uint8_t { CS_Normal, CS_OwnerDraw };

using TNewCaptionBase = TQuickCustomControl;

class TNewCaption : public TNewCaptionBase {
public:
    // Placed on its owner form: hides the form's system caption, takes its caption text and,
    // on a TWPForm, becomes the form's caption bar.
    explicit TNewCaption(TComponent* AOwner);
    ~TNewCaption() override;

    void Dispatch(TMessage& Message) override;

    // The bar's colour and text colour: the active pair or the inactive one.
    void SetActive(bool Active);
    // SetActive with the owner form's state.
    void UpdateActive();

    TColor ActiveColor() const { return FActiveColor; }
    void SetActiveColor(TColor Value);
    TColor InactiveColor() const { return FInactiveColor; }
    void SetInactiveColor(TColor Value);
    TColor TextActiveColor() const { return FTextActiveColor; }
    void SetTextActiveColor(TColor Value);
    TColor TextInactiveColor() const { return FTextInactiveColor; }
    void SetTextInactiveColor(TColor Value);
    int TextLeft() const { return FTextLeft; }
    void SetTextLeft(int Value);

    bool EasyMove = true;
    TNewCaptionStyle Style = TNewCaptionStyle::CS_Normal;
    int32_t TextRightGap = 0;
    TNotifyEvent OnPaint;  // at the end of every paint

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DblClick() override;

private:
    TColor FActiveColor = clActiveCaption;
    TColor FInactiveColor = clInactiveCaption;
    TColor FTextActiveColor = clCaptionText;
    TColor FTextInactiveColor = clInactiveCaptionText;
    int32_t FTextLeft = 20;
};

// The drag of a form by a caption bar; one at a time in the process.
extern TPoint FormDragStart;
extern bool FormDragMoving;

void BeginFormDrag(int X, int Y);
// Moves Form by the pointer's motion once the drag is armed, while the left button is held, the
// bar holds the mouse capture and the form is neither maximized nor minimized.
void DragFormTo(TCustomForm* Form, TWinControl* Bar, TShiftState Shift, int X, int Y);

}  // namespace pixtone
