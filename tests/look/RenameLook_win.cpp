// The rename dialog as the user sees it: its caption bar (with a caption cut by an ellipsis),
// the edit showing the name, and the colour swatch when there is one.
#include <gtest/gtest.h>

#include <functional>

#include "controls/NameEdit.h"
#include "controls/NewCaption.h"
#include "tests/common/LookCapture.h"
#include "tests/common/ShownForm.h"

namespace pixtone::test {
namespace {

// Runs the modal dialog; its idle step looks once the dialog is up, then cancels it.
struct TLookDriver {
    std::function<void(TNameEditForm*)> Look;
    bool Seen = false;
    int Idles = 0;
    void Idle(TObject*, bool& Done) {
        Done = true;
        TNameEditForm* F = ShownForm<TNameEditForm>();
        if (!F) return;
        if (!Seen) {
            Seen = true;
            Look(F);
        }
        if (++Idles > 1) F->SetModalResult(mrCancel);
    }
};

void RunDialog(const std::string& Title, const std::string& Name, TColor Color, std::function<void(TNameEditForm*)> Look) {
    TLookDriver D;
    D.Look = std::move(Look);
    Application->OnIdle = TIdleEvent(&D, &TLookDriver::Idle);
    std::string N = Name;
    const POINT O = LookOrigin();
    ShowNameColorEditor(O.x, O.y, Title, N, Color);
    Application->OnIdle = nullptr;
    EXPECT_TRUE(D.Seen) << Title;
}

// The dialog's colours.
constexpr uint32_t Frame = 0x000000, Bar = 0x5F686D, BarText = 0xCED5D9;
constexpr uint32_t EditBack = 0x000000, EditText = 0xB0B9C0, EditBorder = 0x9E9E9E;

// What both dialogs show: the caption's text on the bar, the close button, and the edit showing
// the name in its own text colour (the system's edit paints it, inside its border).
std::vector<TLookRow> DialogRows(int EditRight) {
    return {
        {"outer frame", 0, 0, Frame, 0, TLookMatch::All, 131, 3},
        {"caption bar", 3, 3, Bar, 0, TLookMatch::All, 2, 13},
        {"caption's R", 6, 5, BarText, 8, TLookMatch::All, 1, 8},
        {"caption text", 4, 4, BarText, 8, TLookMatch::Some, 60, 10},
        {"close button's frame", 116, 3, 0x8F989D, 0, TLookMatch::All, 12, 1},
        {"close button's cross", 118, 6, Frame, 0, TLookMatch::Some, 10, 8},
        {"edit's border", 3, 17, EditBorder, 0, TLookMatch::All, EditRight - 3, 1},
        {"edit's border", 3, 17, EditBorder, 0, TLookMatch::All, 1, 15},
        {"edit's border", EditRight - 1, 17, EditBorder, 0, TLookMatch::All, 1, 15},
        {"name's B", 9, 21, EditText, 12, TLookMatch::All, 1, 8},
        {"name's text", 9, 21, EditText, 12, TLookMatch::Some, 25, 8},
        {"edit's field", 40, 19, EditBack, 0, TLookMatch::All, 60, 10},
    };
}

TEST(RenameLook, Dialogs) {
    struct TCase {
        const char* Name;
        const char* Title;
        const char* Text;
        TColor Color;
        std::vector<TLookRow> Rows;
    } Cases[] = {
        {"rename", "Rename", "Bells", TColor(NoNameColor),
         [] {
             auto R = DialogRows(128);
             R.push_back({"edit where a swatch would be", 117, 20, EditBack, 0, TLookMatch::All, 9, 10});
             return R;
         }()},
        // A caption longer than the bar runs under the close button; the name ends in a
        // character the font has no glyph for.
        {"rename-swatch", "Rename the partial of the highest row", "Bells\x81", TColor(0x3050E0),
         [] {
             auto R = DialogRows(114);
             R.push_back({"caption text up to the close button", 100, 4, BarText, 8, TLookMatch::Some, 16, 10});
             R.push_back({"swatch's colour", 117, 21, 0xE05030, 0, TLookMatch::All, 10, 10});
             R.push_back({"swatch's lighter rim", 116, 20, 0xFF8868, 0, TLookMatch::All, 12, 1});
             return R;
         }()},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        RunDialog(C.Title, C.Text, C.Color, [&](TNameEditForm* F) { CheckLook(C.Name, F->WindowHandle(), C.Rows); });
    }
}

// The bar alone on a form as the rename dialog sets it up: a caption set while the form is
// hidden shows once it is shown, and one too long for the bar ends in an ellipsis at its right
// edge.
class TCaptionForm : public TWPForm {
public:
    explicit TCaptionForm(TComponent* AOwner) : TWPForm(AOwner) {}
    TNewCaption* Caption = nullptr;

protected:
    void BuildComponents() override {
        SetBorderStyle(TFormBorderStyle::bsNone);
        SetColor(clBlack);
        Caption = New<TNewCaption>(this);
        Caption->SetParent(this);
        Caption->SetAlign(TAlign::alNone);
        Caption->SetBounds(0, 0, 129, 16);
        Caption->SetActiveColor(TColor(7170143));
        Caption->SetInactiveColor(TColor(7170143));
        Caption->SetTextActiveColor(TColor(14276046));
        Caption->SetTextInactiveColor(TColor(14276046));
        Caption->Font()->SetName("Arial");
        Caption->Font()->SetHeight(-11);
        Caption->Font()->SetStyle(fsBold);
        Caption->SetTextLeft(4);
    }
};

TEST(RenameLook, CaptionBarCutWithAnEllipsis) {
    TCaptionForm* F = New<TCaptionForm>(nullptr);
    const POINT O = LookOrigin();
    F->SetBounds(O.x, O.y, 129, 16);
    F->Caption->SetCaption("-");
    F->HandleNeeded();
    F->Caption->HandleNeeded();
    F->Caption->SetCaption("Rename the partial of the highest row");  // the form still hidden
    F->Show();
    CheckLook("caption-bar", F->WindowHandle(),
              {
                  {"bar left of the text", 0, 0, Bar, 0, TLookMatch::All, 4, 16},
                  {"caption's R", 5, 4, BarText, 8, TLookMatch::All, 1, 8},
                  {"caption text", 4, 1, BarText, 8, TLookMatch::Some, 100, 12},
                  {"ellipsis: three dots on the baseline", 118, 10, BarText, 40, TLookMatch::Some, 11, 2},
                  {"ellipsis: nothing above the dots", 118, 1, BarText, 60, TLookMatch::None, 11, 8},
              });
    F->DestroyHandle();  // gone at once: hiding a shown window is slow here
    FreeObject(F);
}

}  // namespace
}  // namespace pixtone::test
