// Standard controls over the system's own window classes: TEdit, a one-line edit that
// superclasses EDIT and answers its colour notifications with its Color and Font.
#pragma once

#include <windows.h>

#include "platform/vcl/Controls.h"

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    // Kept for the form description; the edit never sizes itself.
    bool AutoSize = true;

    void SelectAll();

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FCtl3D = true;
};
