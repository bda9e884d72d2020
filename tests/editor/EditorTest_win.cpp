// The editor of real instances: its controls, the parameter path to the host, the wheel menu,
// the height control, the picture area's size, the wallpaper, drops and the clipboard.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstring>
#include <memory>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Pictures.h"
#include "tests/editor/EditorFixture.h"
#include "controls/QuickPopup.h"
#include "toolbox/WindowHelpers.h"

namespace edtest {
namespace {

// What the form should hold right after creation. Tag is the parameter's index in Params and
// ParamControls, and -1 marks a control that stands for no parameter.
struct TControlRow {
    const char* Name;
    int Tag, Left, Top, Width, Height;
    int Min, Max, Value, Default;  // selectors only (Max < Min: not a selector)
    const char* Hint;
};

// Positions are within SynthPanel.
const TControlRow kControls[] = {
    {"OpenBtn", -1, 3, 55, 35, 24, 0, 1, 0, 0, "|Load a bitmap..."},
    {"CopyBtn", -1, 38, 55, 35, 24, 0, 1, 0, 0, "|Copy bitmap to clipboard"},
    {"PasteBtn", -1, 73, 55, 35, 24, 0, 1, 0, 0, "|Paste bitmap from clipboard"},
    {"PreAmpWheel", 0, 13, 15, 13, 13, 24, 9600, 7200, 7200, "|^b^aFreq range"},
    {"LineWheel1", 1, 47, 15, 13, 13, 0, 4096, 2048, 2048, "|^b^aPixel duration"},
    {"ScaleSelect", 2, 79, 8, 68, 16, 0, 2, 0, 0, "|^b^aType of frequency scale"},
    {"UseBlueBox", 3, 156, 5, 67, 12, 0, 1, 0, 0, "|^b^aEnable blue color"},
    {"GrainyBox", 4, 155, 17, 67, 12, 0, 1, 0, 0, "|^b^aSwitch smooth / grainy mode"},
    {"LoopBox", 5, 154, 29, 39, 12, 0, 1, 1, 1, "|^b^aRepeat sound"},
    {"WidenBox", 6, 193, 29, 43, 12, 0, 1, 1, 1, "|^b^aWiden (stereo)"},
    {"HeightSelect", -1, 211, 58, 25, 16, 3, 999, 23, 23, "|Max bitmap height"},
};

TEST(EditorForm, EveryControlWithItsTagGeometryRangeAndHint) {
    TRecordingHost host;
    TEditorInstance a(host, 1);
    TSynthEditorForm& f = a.Form();
    ASSERT_EQ(f.SynthPanel->Owner(), &f);
    EXPECT_EQ(f.SynthPanel->Color(), 0x574934);
    EXPECT_EQ(f.SynthPanel->Width(), 241);
    // Controls are looked up by component name, so a renamed control fails at the cast, and
    // SCOPED_TRACE tells which row it was.
    for (const TControlRow& r : kControls) {
        SCOPED_TRACE(r.Name);
        auto* c = dynamic_cast<TCustomSelector*>(f.FindComponent(r.Name));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Parent(), f.SynthPanel);
        EXPECT_EQ(c->Tag(), r.Tag);
        EXPECT_EQ(c->Hint(), r.Hint);
        EXPECT_EQ(c->Min(), r.Min);
        EXPECT_EQ(c->Max(), r.Max);
        EXPECT_EQ(c->Value(), r.Value);
        EXPECT_EQ(c->DefaultValue(), r.Default);
        // Just the parameter controls are listed in ParamControls, carry the shared wheel menu and
        // have a stored value that must agree with what they show.
        if (r.Tag >= 0) {
            EXPECT_EQ(f.ParamControls[r.Tag], c);
            EXPECT_EQ(c->PopupMenu(), SynthResModule->WheelMenu);
            EXPECT_EQ(a.Plug->Params[r.Tag], r.Value);
        }
        // The area that takes the mouse: a captionless check box shrinks to its lamp but keeps
        // it. The auto-sized digit wheel and combo may take their own size.
        const std::string name = r.Name;
        const TRect table(r.Left, r.Top, r.Left + r.Width, r.Top + r.Height);
        if (dynamic_cast<TQuickCheckBox*>(c)) {
            const TRect area = c->GetClientRect();
            // GetClientRect is relative to the control, the table to SynthPanel, so the control's
            // own position is added before comparing. UseBlueBox should give (156, 5) to (223,
            // 17).
            EXPECT_EQ(TRect(area.Left + c->Left(), area.Top + c->Top(), area.Right + c->Left(), area.Bottom + c->Top()), table);
        } else if (name != "HeightSelect" && name != "ScaleSelect") {
            EXPECT_EQ(c->BoundsRect(), table);
        } else {
            EXPECT_EQ(c->Left(), r.Left);
            EXPECT_EQ(c->Top(), r.Top);
        }
    }
    // The strips with their cell counts.
    const struct {
        TDIBmpList* List;
        int Width, Height, Cells;
    } strips[] = {{SynthResModule->BigLEDIL, 14, 7, 2}, {SynthResModule->DigitsIL, 84, 11, 11}, {SynthResModule->BtnsIL, 210, 24, 6}};
    // Width is that of the whole strip, not of a cell: the 210 pixels of BtnsIL over 6 cells make
    // 35, the width of a button in kControls.
    for (const auto& s : strips) {
        EXPECT_EQ(s.List->Glyph()->Width(), s.Width);
        EXPECT_EQ(s.List->Glyph()->Height(), s.Height);
        EXPECT_EQ(s.List->Glyph()->ILCount(), s.Cells);
    }
    EXPECT_EQ(f.OpenBtn->BmpList(), SynthResModule->BtnsIL);
    EXPECT_EQ(f.PasteBtn->ILIndex(), 4);
    EXPECT_EQ(f.UseBlueBox->BmpList(), SynthResModule->BigLEDIL);
    EXPECT_EQ(f.HeightSelect->BmpList(), SynthResModule->DigitsIL);
    EXPECT_EQ(f.HeightSelect->PopupMenu(), nullptr);
    EXPECT_EQ(f.ScaleSelect->Caption(), "Log");
    ASSERT_EQ(f.ScaleSelect->Items()->Count(), 3);
    EXPECT_EQ(f.ScaleSelect->Items()->Strings(2), "Harmonics");
    EXPECT_EQ(SynthResModule->ResetMenu->Caption(), "&Reset");
    EXPECT_EQ(f.BmpPanel->Parent(), f.SynthPanel);
    EXPECT_EQ(f.BmpPanel->Align(), TAlign::alBottom);
    EXPECT_EQ(f.BmpPanel->ScrollerSize, 14);
    EXPECT_EQ(f.BmpDisplay->Parent(), f.BmpPanel);
    // The height control's shades come from depth 129, not the kit's 86.
    TShades deep{};
    InitShades(deep, 0x0F0F61, 129);
    EXPECT_EQ(f.HeightSelect->Shades.Dark, deep.Dark);
    EXPECT_EQ(f.HeightSelect->Shades.Light, deep.Light);
    EXPECT_EQ(f.DropFileTarget->Target(), f.SynthPanel);
}

// A change made by the user. Each NewValue differs from the control's start value in kControls, so
// a store that comes too early, or not at all, can be seen.
struct TChangeRow {
    int Tag, NewValue;
};
const TChangeRow kChanges[] = {{0, 1200}, {1, 100}, {2, 2}, {3, 1}, {4, 1}, {5, 0}, {6, 0}};

TEST(EditorForm, UserChangeIsReportedBeforeItIsStored) {
    TRecordingHost host;
    TEditorInstance a(host, 7);
    for (const TChangeRow& r : kChanges) {
        SCOPED_TRACE(r.Tag);
        TCustomSelector* c = a.Form().ParamControls[r.Tag];
        // Taken before the change. The recording host reads Params while it is being called, so
        // StoredDuringCall equals this value only if the report comes ahead of the store.
        const int before = a.Plug->Params[r.Tag];
        host.Changes.clear();
        c->ChangeValue(r.NewValue, true);  // as the mouse does
        ASSERT_EQ(host.Changes.size(), 1u);
        EXPECT_EQ(host.Changes[0].InstanceId, 7);
        EXPECT_EQ(host.Changes[0].Index, r.Tag);
        EXPECT_EQ(host.Changes[0].Value, r.NewValue);
        EXPECT_EQ(host.Changes[0].StoredDuringCall, before);
        EXPECT_EQ(a.Plug->Params[r.Tag], r.NewValue);
    }
    // The pixel duration's store has its side effect.
    EXPECT_EQ(a.Plug->ColumnLength, ColumnLengthFor(100, 44100));
    // A value the host sets reaches the control without an echo.
    host.Changes.clear();
    // This is the way in for the host, not the user. 5000 lies within the wheel's range of 24 to
    // 9600, so the control can show it unaltered.
    a.Plug->Ops->ProcessParameter(a.Plug, 0, 5000, PP_Store | PP_UpdateControl);
    EXPECT_EQ(a.Form().PreAmpWheel->Value(), 5000);
    EXPECT_TRUE(host.Changes.empty());
}

TEST(EditorResModule, ResetGivesEachControlItsStartValue) {
    TRecordingHost host;
    TEditorInstance a(host, 3);
    // The Default column of kControls in order of Tag. The two tables have to be changed together.
    const int defaults[7] = {7200, 2048, 0, 0, 0, 1, 1};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        TCustomSelector* c = a.Form().ParamControls[i];
        // Picks a value that differs from the default and is in range: 100 and 9 for the two
        // wheels, 1 - 0 + 1 = 2 for the scale, 1 for the boxes that start at 0 and 0 for those
        // that start at 1.
        const int other = i == 0 ? 100 : i == 1 ? 9 : 1 - defaults[i] + (i == 2 ? 1 : 0);
        c->ChangeValue(other, true);
        // Makes sure there is something to reset; otherwise the checks below would pass without
        // Reset doing any work.
        ASSERT_EQ(a.Plug->Params[i], other);
        host.Changes.clear();
        // Reset has no control of its own to act on. It takes the menu's pop-up component, which
        // has to be set before the click.
        SynthResModule->WheelMenu->SetPopupComponent(c);
        SynthResModule->ResetMenu->Click();
        EXPECT_EQ(c->Value(), defaults[i]);
        EXPECT_EQ(a.Plug->Params[i], defaults[i]);
        ASSERT_EQ(host.Changes.size(), 1u);
        EXPECT_EQ(host.Changes[0].Value, defaults[i]);
    }
    // Reset with something other than a selector as the pop-up component does nothing.
    SynthResModule->WheelMenu->SetPopupComponent(a.Form().BmpPanel);
    host.Changes.clear();
    SynthResModule->ResetMenu->Click();
    EXPECT_TRUE(host.Changes.empty());
    // The menu belongs to the shared module and is used by the tests that follow, so it should not
    // go on naming a control of this one.
    SynthResModule->WheelMenu->SetPopupComponent(nullptr);
}

std::vector<std::string> Captions(TMenuItem* Root) {
    std::vector<std::string> out;
    for (int i = 0; i < Root->Count(); ++i) out.push_back(Root->Items(i)->Caption());
    return out;
}

// Posted messages: a chosen menu entry's command, a new window's drop registration.
void PumpMessages() {
    MSG m;
    // The null window takes the messages of every window of this thread. PM_REMOVE with
    // PeekMessageA returns as soon as the queue is empty, where GetMessage would wait.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// As the menu executes a chosen entry: its command posted, its OnClick from the message loop.
void Choose(int Index) {
    // Index counts from the top of the menu: 0 is Reset, 1 the separator, 2 the host's first
    // entry. The command is just posted here, so its effect can't be checked until the queue has
    // been pumped.
    SynthResModule->WheelMenu->ExecuteItem(SynthResModule->WheelMenu->Items()->Items(Index));
    PumpMessages();
}

// Runs the menu's pop-up handler directly, with no menu on the screen. The handler fills in the
// host's entries for the control C, so C has to be set first.
void OpenMenuOn(TComponent* C) {
    TPopupMenu* m = SynthResModule->WheelMenu;
    m->SetPopupComponent(C);
    m->OnPopup(m);
}

TEST(EditorResModule, WheelMenuShowsResetSeparatorAndTheHostsEntries) {
    TRecordingHost host;
    TEditorInstance a(host, 4);
    host.Entries[4] = {{"Link to A", 0}, {"Unlink", PME_Checked}};
    // The second opening must replace the entries of the first one. If it added to them, the menu
    // would have six items instead of four.
    for (int round = 0; round < 2; ++round) {
        OpenMenuOn(a.Form().GrainyBox);
        EXPECT_EQ(Captions(SynthResModule->WheelMenu->Items()),
                  (std::vector<std::string>{"&Reset", "-", "Link to A", "Unlink"}));
    }
    EXPECT_TRUE(SynthResModule->WheelMenu->Items()->Items(3)->Checked());
    // The second entry of parameter 3.
    OpenMenuOn(a.Form().UseBlueBox);
    // Drops what was recorded while the instance was created and the menu filled, so that the
    // count below is that of the choice alone.
    host.Messages.clear();
    Choose(3);
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].InstanceId, 4);
    EXPECT_EQ(host.Messages[0].Id, HM_ParamMenuChosen);
    // Index is the parameter's tag, Value the entry's place in the host's own list: menu item 3
    // less Reset and the separator is entry 1.
    EXPECT_EQ(host.Messages[0].Index, 3);
    EXPECT_EQ(host.Messages[0].Value, 1);
    // A pop-up component that is not a parameter control of an editor: the menu is left alone.
    TMenuItem* root = SynthResModule->WheelMenu->Items();
    OpenMenuOn(nullptr);
    // Still the four items of the last opening, not the two that would remain if the host's
    // entries had been taken out.
    EXPECT_EQ(root->Count(), 4);
    SynthResModule->WheelMenu->SetPopupComponent(nullptr);
}

TEST(EditorResModule, TwoInstancesShareTheMenuAndEachGetsItsOwnMessages) {
    TRecordingHost host;
    TEditorInstance a(host, 11), b(host, 12);
    // The two lists differ in length and text, so an entry left over from the other instance shows
    // in the captions.
    host.Entries[11] = {{"A one", 0}};
    host.Entries[12] = {{"B one", 0}, {"B two", 0}};
    OpenMenuOn(b.Form().LineWheel1);
    EXPECT_EQ(Captions(SynthResModule->WheelMenu->Items()), (std::vector<std::string>{"&Reset", "-", "B one", "B two"}));
    host.Messages.clear();
    Choose(2);
    // Messages is not cleared between the two choices. Both are collected in order, first that of
    // instance 12 and then that of instance 11.
    OpenMenuOn(a.Form().LineWheel1);
    EXPECT_EQ(Captions(SynthResModule->WheelMenu->Items()), (std::vector<std::string>{"&Reset", "-", "A one"}));
    Choose(2);
    ASSERT_EQ(host.Messages.size(), 2u);
    EXPECT_EQ(host.Messages[0].InstanceId, 12);
    EXPECT_EQ(host.Messages[1].InstanceId, 11);
    EXPECT_EQ(host.Messages[1].Index, 1);
    // Reset goes to the control right-clicked, on its own instance.
    b.Form().LineWheel1->ChangeValue(5, true);
    // The change to 5 has itself been reported to the host. It is cleared here so that the one
    // change counted below is the reset.
    host.Changes.clear();
    OpenMenuOn(b.Form().LineWheel1);
    Choose(0);
    ASSERT_EQ(host.Changes.size(), 1u);
    EXPECT_EQ(host.Changes[0].InstanceId, 12);
    EXPECT_EQ(b.Plug->Params[1], 2048);
    SynthResModule->WheelMenu->SetPopupComponent(nullptr);
}

// The shared menu outlives the instance whose control it last popped up for.
TEST(EditorResModule, MenuOfAFreedInstanceDoesNothing) {
    TRecordingHost host;
    TEditorInstance a(host, 22);
    // Held by pointer so that it can be destroyed in the middle of the test while instance 22
    // lives on.
    auto b = std::make_unique<TEditorInstance>(host, 23);
    host.Entries[23] = {{"B one", 0}};
    OpenMenuOn(b->Form().PreAmpWheel);
    ASSERT_EQ(SynthResModule->WheelMenu->Items()->Count(), 3);
    b.reset();
    // The freed control must have been taken off the menu. A pointer left here would dangle, and
    // the choices below would go through it.
    EXPECT_EQ(SynthResModule->WheelMenu->PopupComponent(), nullptr);
    host.Messages.clear();
    host.Changes.clear();
    // Item 2 is where the freed instance's entry stood. Neither it nor Reset may reach the host
    // now, and nor may opening the menu again without a control.
    Choose(2);
    Choose(0);
    TPopupMenu* m = SynthResModule->WheelMenu;
    m->OnPopup(m);
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_TRUE(host.Changes.empty());
    // The other instance's controls go on working with the menu.
    OpenMenuOn(a.Form().PreAmpWheel);
    // Reset and the separator only: Entries has no list for instance 22, so the recording host
    // answers 0 to the first query.
    EXPECT_EQ(SynthResModule->WheelMenu->Items()->Count(), 2);
    SynthResModule->WheelMenu->SetPopupComponent(nullptr);
}

TEST(EditorForm, HeightControlLimitsTheNextPicture) {
    TRecordingHost host;
    TEditorInstance a(host, 5);
    TBitmap* first = MakeBitmap(20, 10, [](int X, int Y) { return static_cast<uint32_t>(X + Y); });
    a.Plug->SetBitmap(first);
    a.Form().HeightSelect->ChangeValue(5, true);
    EXPECT_EQ(a.Plug->MaxHeight, 5);
    EXPECT_EQ(a.Plug->Rows, 10);  // the current picture stays
    TBitmap* next = MakeBitmap(20, 30, [](int X, int Y) { return static_cast<uint32_t>(X * Y); });
    a.Plug->SetBitmap(next);
    // The 30 rows are cut to the limit of 5 while the width stays 20, so the limit does not scale
    // the picture across.
    EXPECT_EQ(a.Plug->Rows, 5);
    EXPECT_EQ(a.Plug->PicturePixels.Width, 20);
    FreeObject(first);
    FreeObject(next);
}

// A picture's size and the heights that should follow. The synth panel is the box plus the 81 rows
// above it: 30 + 13 + 81 = 124 with the scroller, 30 + 81 = 111 without.
struct TSizeRow {
    int Width, Height;
    int BoxHeight, PanelHeight;
};
// Wider than the panel: the horizontal scroller takes 13 more rows.
const TSizeRow kSizes[] = {{400, 30, 43, 124}, {200, 30, 30, 111}};

TEST(EditorForm, PictureSetsThePanelHeightsAndTellsTheHostOnce) {
    for (const TSizeRow& r : kSizes) {
        SCOPED_TRACE(r.Width);
        // A new host and instance for each row, so the second size doesn't start from the heights
        // the first one left.
        TRecordingHost host;
        TEditorInstance a(host, 6);
        // The limit starts at 23 and would cut the 30 rows, so it has to be raised before the
        // picture is set.
        a.Form().HeightSelect->ChangeValue(100, true);
        TBitmap* b = MakeBitmap(r.Width, r.Height, [](int X, int) { return static_cast<uint32_t>(X); });
        host.Messages.clear();
        a.Plug->SetBitmap(b);
        // SetBitmap leaves the bitmap with its caller, who frees it. The sizes checked below must
        // hold without it.
        FreeObject(b);
        TSynthEditorForm& f = a.Form();
        EXPECT_EQ(f.BmpDisplay->Width(), r.Width);
        EXPECT_EQ(f.BmpDisplay->Height(), r.Height);
        EXPECT_EQ(f.BmpPanel->HMax(), r.Width);
        EXPECT_EQ(f.BmpPanel->VMax(), r.Height);
        EXPECT_EQ(f.BmpPanel->Height(), r.BoxHeight);
        EXPECT_EQ(f.SynthPanel->Height(), r.PanelHeight);
        // Setting the picture changes the height of both the box and the panel, yet the host
        // should hear of it just once.
        EXPECT_EQ(host.Count(HM_EditorResized), 1);
    }
}

TEST(EditorForm, PanelResizedSmallOrFromTheHostsAnswerStaysSound) {
    TRecordingHost host;
    TEditorInstance a(host, 8);
    TSynthEditorForm& f = a.Form();
    // Less than the 81 rows above the picture box. 10 - 81 would be negative, so the box has to
    // stop at 0.
    f.SynthPanel->SetHeight(10);
    EXPECT_EQ(f.BmpPanel->Height(), 0);
    f.SynthPanel->SetHeight(0);
    EXPECT_EQ(f.BmpPanel->Height(), 0);
    // A host that resizes the panel while told about a resize gets told once.
    host.Context = &f;
    // Runs inside the report of the change to 130 and resizes the panel again. This inner change
    // must not be reported, but its height is the one that stays, and the box must follow it to
    // 150 - 81 = 69.
    host.OnResized = [](TRecordingHost& H, int32_t) {
        static_cast<TSynthEditorForm*>(H.Context)->SynthPanel->SetHeight(150);
    };
    host.Messages.clear();
    f.SynthPanel->SetHeight(130);
    EXPECT_EQ(host.Count(HM_EditorResized), 1);
    EXPECT_EQ(f.SynthPanel->Height(), 150);
    EXPECT_EQ(f.BmpPanel->Height(), 150 - 81);
    // Context points at the form, which goes before the host does. With the callback unhooked, no
    // resize during the instance's end can reach the form through it.
    host.OnResized = nullptr;
}

TEST(EditorForm, HandlersWithoutAnInstanceDoNothing) {
    EnsureLoaded();
    // Made without an owner and without an instance, so nothing else frees it and Plug stays null.
    // Each handler called below has to cope with that.
    auto* f = New<TSynthEditorForm>(nullptr);
    ASSERT_EQ(f->Plug, nullptr);
    f->PreAmpWheel->ChangeValue(100, true);
    f->HeightSelect->ChangeValue(5, true);
    f->SynthPanel->SetHeight(40);
    f->PasteBtnClick(f->PasteBtn);
    // One handler serves both buttons and goes by its sender: PasteBtn pastes, CopyBtn copies.
    // Both ways are tried.
    f->PasteBtnClick(f->CopyBtn);
    // Has to return before any file dialog comes up, as a modal dialog would hold up the run until
    // somebody closed it.
    f->OpenBtnClick(f->OpenBtn);
    int32_t effect = 1;
    f->DropFileTargetGetDropEffect(f->DropFileTarget, 0, TPoint(), effect);
    f->DropFileTargetDrop(f->DropFileTarget, 0, TPoint(), effect);
    TPoint p(10, 10);
    f->ScaleSelectBeforePopup(f->ScaleSelect, p);
    // With an instance the handler moves the menu one pixel left, which would give 9.
    EXPECT_EQ(p.X, 10);
    OpenMenuOn(f->PreAmpWheel);
    EXPECT_EQ(SynthResModule->WheelMenu->Items()->Count(), 2);
    SynthResModule->ResetMenu->Click();
    // Reset leaves the control alone as well: it keeps 100 and doesn't go back to 7200.
    EXPECT_EQ(f->PreAmpWheel->Value(), 100);
    SynthResModule->WheelMenu->SetPopupComponent(nullptr);
    FreeObject(f);
}

TEST(EditorForm, ScaleMenuOpensOnePixelLeftAndTwoWider) {
    TRecordingHost host;
    TEditorInstance a(host, 9);
    // 68 is the width of ScaleSelect in kControls. The handler widens the menu by changing this
    // shared property, so the value is put back to 0 at the end and later menus don't inherit the
    // 70.
    DefaultMenuProp->MinWidth = 68;
    TPoint p(100, 50);
    a.Form().ScaleSelect->BeforePopup(a.Form().ScaleSelect, p);
    EXPECT_EQ(p.X, 99);
    EXPECT_EQ(p.Y, 50);
    EXPECT_EQ(DefaultMenuProp->MinWidth, 70);
    DefaultMenuProp->MinWidth = 0;
}

// A press on the picture starts the scroll box's drag of its scrollers.
TEST(EditorForm, PressOnThePictureStartsTheDragScroll) {
    TRecordingHost host;
    TEditorInstance a(host, 18);
    // Leaves the 30 rows whole. The 400 columns are wider than the panel's 241, which is what
    // brings up the horizontal scroller needed below.
    a.Form().HeightSelect->ChangeValue(100, true);
    TBitmap* b = MakeBitmap(400, 30, [](int X, int) { return static_cast<uint32_t>(X); });
    a.Plug->SetBitmap(b);
    FreeObject(b);
    // A plain window in the part of the host's. It has no WS_VISIBLE and is never shown.
    HWND window = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The window handle travels in the last argument and puts the editor into that window. The
    // same message with 0 takes it out again.
    a.Plug->Ops->HandleMessage(a.Plug, PM_ShowEditor, 0, reinterpret_cast<intptr_t>(window));
    TSynthEditorForm& f = a.Form();
    TNumBar* h = f.BmpPanel->HScroller();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->Visible());
    SendMessageA(f.BmpPanel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    EXPECT_EQ(h->KnobDrag(), 2);
    // The press was sent to the box, but the capture has to end up with the scroller, because that
    // is where the following mouse messages must go.
    EXPECT_EQ(GetCapture(), h->Handle());
    SendMessageA(h->Handle(), WM_LBUTTONUP, 0, 0);
    if (GetCapture()) ReleaseCapture();
    // The editor leaves before the window is destroyed, since DestroyWindow destroys child windows
    // too and would take the panel's with it.
    a.Plug->Ops->HandleMessage(a.Plug, PM_ShowEditor, 0, 0);
    DestroyWindow(window);
}

// --- dropped files, through the target's IDropTarget as OLE's drag loop calls it ---

// A drag source's data: a CF_HDROP block of ANSI names.
class TFileData final : public IDataObject {
public:
    // Lays out a DROPFILES header of 20 bytes and then the names. The first byte is the offset of
    // the names, and the zeros after it include the flag for wide characters, hence ANSI. Each
    // name is copied with its end zero and one more zero closes the list: "a.bmp" alone makes 20 +
    // 6 + 1 = 27 bytes.
    explicit TFileData(const std::vector<std::string>& Names) : Block(20, 0) {
        Block[0] = 20;
        for (const std::string& n : Names) Block.insert(Block.end(), n.c_str(), n.c_str() + n.size() + 1);
        Block.push_back(0);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Riid, void** Obj) override {
        if (IsEqualIID(Riid, IID_IUnknown) || IsEqualIID(Riid, IID_IDataObject)) {
            *Obj = this;
            return S_OK;
        }
        *Obj = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed and Release deletes nothing. A target must therefore not hold on to the
    // object after DragAndDrop returns.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* F, STGMEDIUM* M) override {
        if (QueryGetData(F) != S_OK) return DV_E_FORMATETC;
        // Every call hands out a new block. With pUnkForRelease null the receiver owns it and
        // frees it through ReleaseStgMedium.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Block.size());
        memcpy(GlobalLock(h), Block.data(), Block.size());
        GlobalUnlock(h);
        M->tymed = TYMED_HGLOBAL;
        M->hGlobal = h;
        M->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* F) override {
        // tymed is a set of flags, so a caller that offers several media is served as long as
        // global memory is among them.
        return F && F->cfFormat == CF_HDROP && (F->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    std::vector<uint8_t> Block;
};

// Enter, then drop; the effect the target answers to the drop.
DWORD DragAndDrop(TSynthEditorForm& F, const std::vector<std::string>& Names) {
    TFileData data(Names);
    IDropTarget* t = F.DropFileTarget->DropTarget();
    POINTL pt{5, 5};
    // The effect goes both ways: it tells the target what the source allows and comes back as what
    // the target chose.
    DWORD effect = DROPEFFECT_COPY;
    t->DragEnter(&data, MK_LBUTTON, pt, &effect);
    // After a refusal OLE sends DragLeave and no drop, so the caller gets DROPEFFECT_NONE and
    // nothing is loaded.
    if (effect == DROPEFFECT_NONE) {
        t->DragLeave();
        return effect;
    }
    // DragEnter has written its answer over the allowed effects, so they are set again for the
    // drop.
    effect = DROPEFFECT_COPY;
    t->Drop(&data, 0, pt, &effect);
    return effect;
}

class EditorDrop : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = TempFolder("drop");
        WriteBmp(Dir + "one.bmp", 17, 9);
        WriteBmp(Dir + "two.bmp", 31, 12);
        WriteBmp(Dir + "photo.PNG", 40, 14);  // BMP bytes: the check accepts, the loader refuses
        // This file and the next hold good BMP data too. If they are refused, it can only be for
        // their names.
        WriteBmp(Dir + "notes.txt", 21, 5);
        WriteBmp(Dir + "noext", 22, 6);
        // The panel needs its window for the registration.
        ASSERT_NE(A.Form().SynthPanel->Handle(), nullptr);
        // The registration comes by a posted message, so the window alone isn't enough: the queue
        // has to run before RegisteredWindow is set.
        PumpMessages();
        ASSERT_NE(A.Form().DropFileTarget->RegisteredWindow(), nullptr);
    }
    // Declared ahead of A, so it is built first and destroyed last. A's destructor still erases
    // itself from this host.
    TRecordingHost Host;
    TEditorInstance A{Host, 10};
    std::string Dir;
};

TEST_F(EditorDrop, PictureExtensionsInAnyCaseAreAcceptedOthersRefused) {
    // The effect tells what the check of the name decided, not whether the file could be loaded.
    // That is why it is a copy here even though no picture arrives.
    EXPECT_EQ(DragAndDrop(A.Form(), {Dir + "photo.PNG"}), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(A.Plug->Picture, nullptr);  // accepted by the check, but not a PNG
    EXPECT_EQ(DragAndDrop(A.Form(), {Dir + "notes.txt"}), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(DragAndDrop(A.Form(), {Dir + "noext"}), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(A.Plug->Picture, nullptr);
    EXPECT_EQ(DragAndDrop(A.Form(), {Dir + "one.bmp"}), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(A.Plug->PicturePixels.Width, 17);
}

TEST_F(EditorDrop, ThreeFilesLoadOnlyTheFirst) {
    DragAndDrop(A.Form(), {Dir + "two.bmp", Dir + "one.bmp", Dir + "photo.PNG"});
    // The width tells the files apart: 31 is two.bmp, 17 one.bmp. Its 12 rows are below the
    // starting limit of 23 and stay whole.
    EXPECT_EQ(A.Plug->PicturePixels.Width, 31);
    EXPECT_EQ(A.Plug->Rows, 12);
    // A file that can't be read leaves the picture.
    DragAndDrop(A.Form(), {Dir + "missing.bmp"});
    EXPECT_EQ(A.Plug->PicturePixels.Width, 31);
}

TEST_F(EditorDrop, RegistrationFollowsThePanelIntoAHostWindowAndBack) {
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    A.Plug->Ops->HandleMessage(A.Plug, PM_ShowEditor, 0, reinterpret_cast<intptr_t>(host));
    // Lets the registration catch up with the move before it is compared with the panel's present
    // handle.
    PumpMessages();
    TSynthEditorForm& f = A.Form();
    EXPECT_EQ(GetParent(f.SynthPanel->Handle()), host);
    EXPECT_EQ(f.DropFileTarget->RegisteredWindow(), f.SynthPanel->Handle());
    DragAndDrop(f, {Dir + "one.bmp"});
    EXPECT_EQ(A.Plug->PicturePixels.Width, 17);
    A.Plug->Ops->HandleMessage(A.Plug, PM_ShowEditor, 0, 0);
    PumpMessages();
    EXPECT_EQ(f.DropFileTarget->RegisteredWindow(), f.SynthPanel->Handle());
    // A different file from the one before, so a drop that went nowhere would leave the width at
    // 17.
    DragAndDrop(f, {Dir + "two.bmp"});
    EXPECT_EQ(A.Plug->PicturePixels.Width, 31);
    DestroyWindow(host);
}

// --- the clipboard ---

bool ClipboardIsFree() {
    // Fails while another window has the clipboard open, so a handler that did not close it is
    // noticed. Another program holding it at this moment fails the check as well.
    if (!OpenClipboard(nullptr)) return false;
    CloseClipboard();
    return true;
}

void PutText(const char* Text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Also drops the formats left by an earlier copy. The check that no CF_DIB is present after an
    // empty copy depends on this.
    EmptyClipboard();
    const size_t n = strlen(Text) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(GlobalLock(h), Text, n);
    GlobalUnlock(h);
    // Once this succeeds the block belongs to the system, so it is not freed here.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

TEST(EditorClipboard, CopyThenPasteKeepsThePixels) {
    TRecordingHost host;
    TEditorInstance a(host, 14), b(host, 15);
    // The channels differ and change at their own pace along both axes, so swapped channels, rows
    // or columns show. Pixel (1, 1) is 0x204060 + 0x0A0B0C = 0x2A4B6C.
    TBitmap* pic = MakeBitmap(5, 4, [](int X, int Y) { return static_cast<uint32_t>(0x102030 * (X + 1) + Y * 0x0A0B0C); });
    a.Plug->SetBitmap(pic);
    FreeObject(pic);
    a.Form().PasteBtnClick(a.Form().CopyBtn);
    EXPECT_TRUE(ClipboardIsFree());
    b.Form().PasteBtnClick(b.Form().PasteBtn);
    EXPECT_TRUE(ClipboardIsFree());
    // The sizes are asserted before the loop because PicturePixel doesn't check its coordinates
    // and would read outside a smaller picture.
    ASSERT_EQ(b.Plug->PicturePixels.Width, 5);
    ASSERT_EQ(b.Plug->Rows, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(PicturePixel(*b.Plug, x, y), PicturePixel(*a.Plug, x, y)) << x << "," << y;
}

TEST(EditorClipboard, TextPasteAndEmptyCopyChangeNothing) {
    TRecordingHost host;
    TEditorInstance a(host, 16);
    TBitmap* pic = MakeBitmap(6, 3, [](int X, int) { return static_cast<uint32_t>(X * 40); });
    a.Plug->SetBitmap(pic);
    FreeObject(pic);
    PutText("not a picture");
    host.Messages.clear();
    a.Form().PasteBtnClick(a.Form().PasteBtn);
    EXPECT_TRUE(ClipboardIsFree());
    EXPECT_EQ(a.Plug->PicturePixels.Width, 6);
    // A paste that set any picture of a new height would have resized the panel and been counted
    // here.
    EXPECT_EQ(host.Count(HM_EditorResized), 0);
    // An instance without a picture copies nothing: the text stays on the clipboard.
    TEditorInstance empty(host, 17);
    ASSERT_EQ(empty.Plug->Picture, nullptr);
    empty.Form().PasteBtnClick(empty.Form().CopyBtn);
    EXPECT_TRUE(ClipboardIsFree());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // The copy must neither add a picture nor empty the clipboard on its way out.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

// --- the resource module's creation ---

class EditorResModuleCreation : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureLoaded();
        Saved = PluginPath;
    }
    void TearDown() override {
        // The order matters: the module is created from PluginPath, so the path is restored
        // between freeing the test's module and making the one later tests use. Editors made in a
        // test body are already gone by now.
        SynthResDone();
        PluginPath = Saved;
        EnsureSynthResModule();
    }
    // A new module made with PluginPath := Folder.
    void Remake(const std::string& Folder) {
        SynthResDone();
        PluginPath = Folder;
        // Known colours to start from. Expected is worked out from them before the module exists,
        // because its creation changes DefaultMenuProp itself.
        DefaultMenuProp->SetColors(0x808080, 0xC0C0C0, 1);
        Expected.Assign(DefaultMenuProp);
        Expected.Colorize(0x5B4D36);
        EnsureSynthResModule();
        ASSERT_NE(SynthResModule, nullptr);
    }
    std::string Saved;
    TQuickMenuProp Expected;  // the menu look as the module's creation should leave it
};

TEST_F(EditorResModuleCreation, MissingWallpaperLeavesItEmptyAndTheRestIsSet) {
    const std::string dir = TempFolder("nowallpaper");
    Remake(dir);
    EXPECT_TRUE(SynthResModule->Background->Empty());
    // The name is put together whether or not the file exists. "Images" is joined on directly, so
    // PluginPath has to end in a backslash, as TempFolder's result does.
    EXPECT_EQ(SynthResModule->OpenPic->FileName(), dir + "Images\\Default.bmp");
    std::string filter;
    GetGraphicFilter(filter);
    EXPECT_EQ(SynthResModule->OpenPic->Filter(), filter);
    EXPECT_EQ(SynthResModule->OpenPic->Title(), "Choose a bitmap");
    EXPECT_EQ(DefaultMenuProp->BackColor, Expected.BackColor);
    EXPECT_EQ(DefaultMenuProp->HighlightColor, Expected.HighlightColor);
    // Without this the two comparisons above would also pass if neither side had changed the
    // colours at all.
    EXPECT_NE(DefaultMenuProp->BackColor, 0x808080);
    // The drop check relies on each JPEG extension having its own bracket.
    EXPECT_NE(filter.find("(*.jpg)"), std::string::npos);
    EXPECT_NE(filter.find("(*.jpeg)"), std::string::npos);
    // An editor made now shows the panel's colour.
    TRecordingHost host;
    TEditorInstance a(host, 20);
    EXPECT_TRUE(a.Form().SynthPanel->WallPaper()->Empty());
}

TEST_F(EditorResModuleCreation, WallpaperFileIsReadAndCopiedByEachEditor) {
    const std::string dir = TempFolder("wallpaper");
    CreateDirectoryA((dir + "Artwork").c_str(), nullptr);
    // Has to be in place before Remake, as the file is read while the module is created. The size
    // is that of the panel above the picture box, 241 by 81.
    WriteBmp(dir + "Artwork\\Back.bmp", 241, 81);
    Remake(dir);
    EXPECT_EQ(SynthResModule->Background->Width(), 241);
    EXPECT_EQ(SynthResModule->Background->Height(), 81);
    TRecordingHost host;
    TEditorInstance a(host, 21);
    EXPECT_EQ(a.Form().SynthPanel->WallPaper()->Width(), 241);
    // Each editor has a bitmap of its own, not a pointer to the module's.
    EXPECT_NE(a.Form().SynthPanel->WallPaper(), SynthResModule->Background);
}

}  // namespace
}  // namespace edtest
