// The rename dialog: a small skinned modal form with a caption bar and its close button, a
// one-line edit and, optionally, a colour swatch that opens the colour dialog.
#pragma once

#include <windows.h>

#include <string>

#include "controls/MyTransBtnButtons.h"
#include "controls/NameEditLayout.h"
#include "controls/NewCaption.h"
#include "controls/WPControl.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"

namespace pixtone {

class TNameEditForm : public TWPForm {
public:
    explicit TNameEditForm(TComponent* AOwner) : TWPForm(AOwner) {}

    TEdit* NameEdit = nullptr;
    TNewCaption* NewCaption = nullptr;
    TQuickBtn* CloseBtn = nullptr;
    TQuickBtn* ColorBtn = nullptr;

    void NameEditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormCreate(TObject* Sender);
    void CloseBtnClick(TObject* Sender);
    void ColorBtnClick(TObject* Sender);

protected:
    void BuildComponents() override;
};

// Shows the dialog modally; only when the user accepts (Enter) are Name and Color written.
// Color NoNameColor hides the colour button and leaves Color as it is. X = -1 centres the
// dialog on the screen, otherwise (X, Y) is its top-left corner, kept on the desktop.
bool ShowNameColorEditor(int X, int Y, const std::string& Title, std::string& Name, TColor& Color);
// The same without the colour button.
bool ShowNameEditor(int X, int Y, const std::string& Title, std::string& Name);

// Runs the colour dialog for the swatch; tests put their own in.
extern bool (*ExecuteNameColorDialog)(TColorDialog* Dialog);

}  // namespace pixtone
