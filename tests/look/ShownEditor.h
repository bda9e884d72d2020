// An editor lent to a shown top-level window, as a host shows it, for the look tests.
#pragma once

#include "tests/common/LookCapture.h"
#include "tests/editor/EditorFixture.h"

namespace pixtone::test {

using edtest::TEditorInstance;
using edtest::TRecordingHost;

// The played picture: red grows with the column, green with the row.
inline uint32_t PictureColour(int X, int Y) { return static_cast<uint32_t>((X * 2 & 0xFF) << 16 | (Y * 8 & 0xFF) << 8 | 0x40); }

// An editor lent to a shown host window, taken back before either goes.
struct TShownEditor {
    TRecordingHost Host;
    TEditorInstance Instance{Host, 41};
    TLookHost Window{241, 124};
    TShownEditor(int PictureWidth, int MaxHeight) {
        Form().HeightSelect->ChangeValue(MaxHeight, true);
        TBitmap* B = MakeBitmap(PictureWidth, 30, PictureColour);
        Instance.Plug->SetBitmap(B);
        FreeObject(B);
        Instance.Plug->Ops->HandleMessage(Instance.Plug, PM_ShowEditor, 0, reinterpret_cast<intptr_t>(Window.Handle()));
        FitWindow();
    }
    ~TShownEditor() { Instance.Plug->Ops->HandleMessage(Instance.Plug, PM_ShowEditor, 0, 0); }
    TSynthEditorForm& Form() { return Instance.Form(); }
    void FitWindow() { Window.Resize(Form().SynthPanel->Width(), Form().SynthPanel->Height()); }
    // A press and release of the left button on whatever window the screen shows at panel (X, Y).
    HWND Click(int X, int Y) {
        POINT P{X, Y};
        ClientToScreen(Window.Handle(), &P);
        HWND W = WindowFromPoint(P);
        ScreenToClient(W, &P);
        SendMessageA(W, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.x, P.y));
        SendMessageA(W, WM_LBUTTONUP, 0, MAKELPARAM(P.x, P.y));
        return W;
    }
};

}  // namespace pixtone::test
