// The rename dialog as the user sees it: its caption bar (with a caption cut by an ellipsis),
// the edit showing the name, and the colour swatch when there is one.
#include <gtest/gtest.h>

#include <functional>

#include "controls/NameEdit.h"
#include "tests/common/LookCapture.h"

namespace pixtone::test {
namespace {

TNameEditForm* ShownDialog() {
    for (int I = 0; Screen && I < Screen->FormCount(); ++I)
        if (auto* F = dynamic_cast<TNameEditForm*>(Screen->Forms(I)))
            if (F->HandleAllocated() && IsWindowVisible(F->WindowHandle())) return F;
    return nullptr;
}

// Runs the modal dialog; its idle step looks once the dialog is up, then cancels it.
struct TLookDriver {
    std::function<void(TNameEditForm*)> Look;
    bool Seen = false;
    int Idles = 0;
    void Idle(TObject*, bool& Done) {
        Done = true;
        TNameEditForm* F = ShownDialog();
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

TEST(RenameLook, WithoutSwatch) {
    RunDialog("Rename", "Bells", TColor(NoNameColor), [](TNameEditForm* F) {
        CheckLook("rename", F->WindowHandle(), {});
    });
}

TEST(RenameLook, WithSwatchAndALongCaption) {
    RunDialog("Rename the partial of the highest row", "Bells", TColor(0x3050E0), [](TNameEditForm* F) {
        CheckLook("rename-swatch", F->WindowHandle(), {});
    });
}

}  // namespace
}  // namespace pixtone::test
