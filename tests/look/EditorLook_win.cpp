// The editor as a host shows it: the panel lent to a top-level window on the screen, captured
// from the screen and compared with its colour roles.
#include <gtest/gtest.h>

#include "tests/common/LookCapture.h"
#include "tests/editor/EditorFixture.h"

namespace pixtone::test {
namespace {

using edtest::TEditorInstance;
using edtest::TRecordingHost;

// An editor lent to a shown host window, taken back before either goes.
struct TShownEditor {
    TRecordingHost Host;
    TEditorInstance Instance{Host, 41};
    TLookHost Window{241, 124};
    explicit TShownEditor(int PictureWidth, int PictureHeight = 30) {
        Form().HeightSelect->ChangeValue(100, true);
        TBitmap* B = MakeBitmap(PictureWidth, PictureHeight, [](int X, int Y) {
            return static_cast<uint32_t>((X * 2 & 0xFF) << 16 | (Y * 8 & 0xFF) << 8 | 0x40);
        });
        Instance.Plug->SetBitmap(B);
        FreeObject(B);
        Instance.Plug->Ops->HandleMessage(Instance.Plug, PM_ShowEditor, 0, reinterpret_cast<intptr_t>(Window.Handle()));
        Window.Resize(Form().SynthPanel->Width(), Form().SynthPanel->Height());
    }
    ~TShownEditor() { Instance.Plug->Ops->HandleMessage(Instance.Plug, PM_ShowEditor, 0, 0); }
    TSynthEditorForm& Form() { return Instance.Form(); }
};

TEST(EditorLook, WidePicture) {
    TShownEditor E(400);
    CheckLook("editor-wide", E.Window.Handle(), {});
}

TEST(EditorLook, NarrowPicture) {
    TShownEditor E(200);
    CheckLook("editor-narrow", E.Window.Handle(), {});
}

}  // namespace
}  // namespace pixtone::test
