// Menus built from a table, a script runner that the pop-up loop's idle step drives, a
// recorder of clicks and a plain window that records the messages it gets.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/QuickPopup.h"
#include "platform/vcl/Forms.h"

namespace menustest {

using namespace pixtone;

// One row of a menu table.
struct TEntry {
    std::string Caption;
    TQuickMenuItemFlags Flags = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    bool Default = false;
    bool Break = false;
    std::vector<TEntry> Children;
};

inline TEntry Item(std::string Caption, std::vector<TEntry> Children = {}) {
    TEntry s;
    s.Caption = std::move(Caption);
    s.Children = std::move(Children);
    return s;
}
// An item with one switch turned from its default.
inline TEntry Switched(std::string Caption, bool TEntry::*Switch) {
    TEntry s = Item(std::move(Caption));
    s.*Switch = !(s.*Switch);
    return s;
}
inline TEntry Disabled(std::string Caption) { return Switched(std::move(Caption), &TEntry::Enabled); }
inline TEntry Hidden(std::string Caption) { return Switched(std::move(Caption), &TEntry::Visible); }
inline TEntry DefaultItem(std::string Caption) { return Switched(std::move(Caption), &TEntry::Default); }
inline TEntry BreakItem(std::string Caption) { return Switched(std::move(Caption), &TEntry::Break); }

// Records clicked captions in order.
struct TClickRecorder : TObject {
    std::vector<std::string> Clicks;
    void Click(TObject* Sender) { Clicks.push_back(static_cast<TMenuItem*>(Sender)->Caption()); }
};

inline void AddItems(TMenuItem* Parent, const std::vector<TEntry>& Entries, TClickRecorder* Rec) {
    for (const TEntry& s : Entries) {
        auto* m = new TQuickMenuItem(nullptr);
        m->SetCaption(s.Caption);
        m->Flags = s.Flags;
        m->SetEnabled(s.Enabled);
        m->SetVisible(s.Visible);
        m->SetChecked(s.Checked);
        m->SetDefault(s.Default);
        if (s.Break) m->SetBreak(TMenuBreak::mbBreak);
        if (Rec) m->OnClick = TNotifyEvent(Rec, &TClickRecorder::Click);
        Parent->Add(m);
        AddItems(m, s.Children, Rec);
    }
}

inline TQuickPopupMenu* MakeMenu(const std::vector<TEntry>& Entries, TClickRecorder* Rec) {
    auto* m = New<TQuickPopupMenu>(nullptr);
    AddItems(m->Items(), Entries, Rec);
    return m;
}

// Steps run one per idle call of the pop-up loop; when they run out, the menu is closed so a
// failing test never hangs.
struct TScript : TObject {
    std::vector<std::function<void(TQuickPopupMenu*)>> Steps;
    size_t Next = 0;
    TQuickPopupMenu* Menu = nullptr;
    void Idle(TObject* Sender, bool& Done) {
        Done = false;
        auto* m = dynamic_cast<TQuickPopupMenu*>(Sender);
        if (Next < Steps.size()) {
            Steps[Next++](m);
        } else if (m) {
            m->CloseMenu(nullptr);
        }
    }
    // Runs the pop-up with these steps; true when every step ran.
    bool Run(TQuickPopupMenu* M, int X = 200, int Y = 150) {
        Menu = M;
        Next = 0;
        Application->OnIdle = TIdleEvent(this, &TScript::Idle);
        M->Popup(X, Y);
        Application->OnIdle = nullptr;
        return Next == Steps.size();
    }
};

inline void Key(TQuickPopupMenu* M, WPARAM VK, UINT Msg = WM_KEYDOWN) {
    HWND w = M->WindowCount() ? M->Windows(M->WindowCount() - 1)->Handle() : nullptr;
    PostMessageA(w, Msg, VK, 0);
}

// A mouse message at the centre of Item's rectangle in the window of the level.
inline void MouseOn(TQuickPopupMenu* M, int Level, TMenuItem* I, UINT Msg) {
    TQuickPopupMenuWindow* w = M->Windows(Level);
    TRect r;
    w->GetItemRect(I, r);
    PostMessageA(w->Handle(), Msg, 0, MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

inline std::string SelectedCaption(TQuickPopupMenu* M, int Level = -1) {
    if (M->WindowCount() == 0) return "<closed>";
    if (Level < 0) Level = M->WindowCount() - 1;
    TMenuItem* s = M->Windows(Level)->Selected;
    return s ? s->Caption() : "<none>";
}

// Handles every waiting message (the posted commands of chosen items among them).
inline void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A plain top-level window that records the messages posted to it.
class TMessageWindow {
public:
    TMessageWindow();
    ~TMessageWindow();
    HWND Handle = nullptr;
    std::vector<UINT> Messages;
    bool Got(UINT Msg) const;

private:
    static LRESULT CALLBACK Proc(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam);
};

}  // namespace menustest
