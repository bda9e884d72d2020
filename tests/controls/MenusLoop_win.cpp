// The menu's modal loop: keys, accelerators, mouse, hover timer, fades, help, hooks and the
// robustness of the loop against quit requests, re-entry and handlers that free things.
#include <malloc.h>

#include "MenusFixture.h"

using namespace menustest;

namespace {

TEST(MenuLoop, ChosenItemClicksAfterPopupReturns) {
    TClickRecorder rec;
    TQuickPopupMenu* m = MakeMenu({Item("Open"), Item("Save")}, &rec);
    TScript s;
    s.Steps = {[](TQuickPopupMenu* M) { Key(M, VK_DOWN); },
               [](TQuickPopupMenu* M) {
                   EXPECT_EQ(SelectedCaption(M), "Open");
                   Key(M, VK_DOWN);
               },
               [](TQuickPopupMenu* M) { Key(M, VK_RETURN); }};
    Screen->SetCursor(crHourGlass);
    EXPECT_TRUE(s.Run(m));
    EXPECT_EQ(Screen->Cursor(), crHourGlass);  // the cursor from before, not crDefault
    Screen->SetCursor(crDefault);
    EXPECT_TRUE(rec.Clicks.empty());  // the command is posted
    EXPECT_EQ(m->WindowCount(), 0);
    EXPECT_FALSE(m->Running);
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_EQ(CallWndProcHookHandle, nullptr);
    EXPECT_EQ(MouseHookHandle, nullptr);
    Pump();
    EXPECT_EQ(rec.Clicks, (std::vector<std::string>{"Save"}));
    m->Free();
}

}  // namespace
