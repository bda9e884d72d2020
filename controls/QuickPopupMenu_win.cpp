// The menu: pop-up, levels, the modal loop with its keys and mouse, the submenu timer, choosing.
#include <algorithm>

#include "controls/QuickPopup.h"
#include "platform/vcl/Forms.h"
#include "toolbox/WindowHelpers.h"

namespace pixtone {

bool TQuickMenuItem::IsLine() const {
    // Titled separators ("-" and a title) count as lines too.
    return !(Flags & qmfNormalCaption) && !Caption().empty() && Caption()[0] == '-';
}

TQuickMenuItemFlags ItemFlags(TMenuItem* Item) {
    auto* q = dynamic_cast<TQuickMenuItem*>(Item);
    return q ? q->Flags : 0;
}

namespace {

bool KeyDown(int VK) { return (GetKeyState(VK) & 0x8000) != 0; }

TPoint MessagePoint(const MSG& Msg) {
    POINT p{static_cast<short>(LOWORD(Msg.lParam)), static_cast<short>(HIWORD(Msg.lParam))};
    if (Msg.message != WM_MOUSEWHEEL && Msg.hwnd) ClientToScreen(Msg.hwnd, &p);
    return TPoint(p.x, p.y);
}

}  // namespace

TQuickPopupMenu::TQuickPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

TQuickPopupMenu::~TQuickPopupMenu() {
    try {
        IncludeState(csDestroying);
        CloseMenu(nullptr);  // removes the hooks when this menu's loop runs
        Running = false;
    } catch (...) {
        ReportPopupException();
    }
    if (ActivePopupMenu == this) ActivePopupMenu = nullptr;
}

TMenuItem* TQuickPopupMenu::CreateMenuItem() { return new TQuickMenuItem(this); }

void TQuickPopupMenu::SetOptions(TQuickPopupOptions Value) {
    FOptions = Value;
    UpdateAlpha();
}

void TQuickPopupMenu::Popup(int X, int Y) {
    // A kit button that opens this menu beside itself lends it its alignment and colour.
    auto* button = dynamic_cast<TCustomQuickBtn*>(PopupComponent());
    TButtonPopupScope scope(button && button->PopupAlign != TPopupAlign::Popup_Normal ? button : nullptr, this);
    PopupAt(X, Y, nullptr, nullptr);
}

void TQuickPopupMenu::PopupAt(int X, int Y, TComponent*, TMenuItem*) {
    CloseActivePopup();
    // Still open (a call made while this menu opens or while its own loop unwinds): nothing.
    if (!WindowStack.empty() || Running || SubmenuTimer) return;
    TSafePointer<TQuickPopupMenu> self(this);
    TSafePointer<TTimer> timer(New<TTimer>(this));
    SubmenuTimer = timer;
    SubmenuTimer->SetEnabled(false);
    SubmenuTimer->SetOnTimer(TNotifyEvent(this, &TQuickPopupMenu::SubmenuTimerTick));
    RootItem = Items();
    DoPopup(this);
    if (!self) return;
    const TCursor savedCursor = BeginPopupCursor();
    ActivePopupMenu = this;
    SetPopupPoint(TPoint(X, Y));
    try {
        FirstWindow = OpenWindow(RootItem, X, Y, 0);
        if (self && FirstWindow) {
            if (GetCapture()) SetCapture(FirstWindow->Handle());
            InitButtonState();
            const DWORD thread = GetCurrentThreadId();
            CallWndProcHookHandle = SetWindowsHookExA(WH_CALLWNDPROC, PopupCallWndProcHook, nullptr, thread);
            MouseHookHandle = SetWindowsHookExA(WH_MOUSE, PopupMouseHook, nullptr, thread);
            RunModal();
        }
    } catch (...) {
        ReportPopupException();
    }
    if (self) {
        CloseMenu(nullptr);
        if (ActivePopupMenu == this) RemoveHooks();  // a loop that never ran left them
        if (timer) timer->Free();
        SubmenuTimer = nullptr;
        FPending = nullptr;
        RootItem = nullptr;
        FirstWindow = nullptr;
        CurrentWindow = nullptr;
    }
    if (!self || ActivePopupMenu == this) ActivePopupMenu = nullptr;
    EndPopupCursor(savedCursor);
}

void TQuickPopupMenu::RemoveHooks() {
    if (CallWndProcHookHandle) UnhookWindowsHookEx(CallWndProcHookHandle);
    if (MouseHookHandle) UnhookWindowsHookEx(MouseHookHandle);
    CallWndProcHookHandle = nullptr;
    MouseHookHandle = nullptr;
}

void TQuickPopupMenu::InitButtonState() {
    PressedButton = 0;
    TRect r = FirstWindow->BoundsRect();
    const int d = 2 * FirstWindow->Prop->FrameWidth;
    r = TRect(r.Left + d, r.Top + d, r.Right - d, r.Bottom - d);
    POINT p{};
    GetCursorPos(&p);
    IgnoreNextUp = KeyDown(VK_RBUTTON) || (KeyDown(VK_LBUTTON) && r.Contains(TPoint(p.x, p.y)));
}

TQuickPopupMenuWindow* TQuickPopupMenu::OpenWindow(TMenuItem* Item, int X, int Y, int Level) {
    TSafePointer<TQuickPopupMenu> self(this);
    if (Item != Items()) {
        Item->Click();  // may fill the submenu
        if (!self) return nullptr;
        Item->RethinkLines();
    }
    auto* w = New<TQuickPopupMenuWindow>(nullptr);
    WindowStack.push_back(w);
    w->Menu = this;
    w->Item = Item;
    w->Level = Level;
    w->Prop->Assign(Level <= 0 || Level - 1 >= WindowCount() ? DefaultMenuProp : WindowStack[Level - 1]->Prop);
    TSafePointer<TQuickPopupMenuWindow> win(w);
    if (OnOpenWindow) OnOpenWindow(this, w);
    if (!self || !win) return nullptr;
    const uint8_t a = static_cast<uint8_t>(w->Prop->Alpha & 0xFF);
    w->SetColor(w->Prop->BackColor);
    w->SetAlpha(a < 255, a);
    InitShades(w->ScrollBar->Shades, static_cast<TColorValue>(ColorToRGB(w->ScrollBar->Color())), 52);
    w->LayoutItems(X, Y);
    UpdateAlpha();
    ShowWindow(w->Handle(), SW_SHOWNOACTIVATE);
    w->SetVisible(true);
    w->UpdateHint();  // the default item's hint, now that the window shows
    if (TQuickPopupMenuWindow* p = FindItemWindow(Item, true)) p->SubmenuItem = Item;
    return w;
}

void TQuickPopupMenu::CloseMenu(TQuickPopupMenuWindow* Window) {
    if (!Window && !WindowStack.empty()) Window = WindowStack[0];
    if (Window) {
        auto it = std::find(WindowStack.begin(), WindowStack.end(), Window);
        if (it != WindowStack.end()) {
            const size_t i = static_cast<size_t>(it - WindowStack.begin());
            while (WindowStack.size() > i + 1) CloseMenu(WindowStack.back());
            WindowStack.erase(WindowStack.begin() + static_cast<ptrdiff_t>(i));
            if (FirstWindow == Window) FirstWindow = nullptr;
            Window->ReleaseWindow();  // the level below becomes current
            if (CurrentWindow == Window) CurrentWindow = WindowStack.empty() ? nullptr : WindowStack.back();
        }
    }
    if (WindowStack.empty() && Running) {
        StopSubmenuTimer();
        RemoveHooks();
        Running = false;
    }
}

void TQuickPopupMenu::SetCurrentWindow(TQuickPopupMenuWindow* Window) {
    if (Window == CurrentWindow) return;
    CurrentWindow = Window;
    if (FPending && FindItemWindow(FPending, true) != Window) StopSubmenuTimer();
    if (Window) {
        for (int i = 0; i < Window->Level && i < WindowCount(); ++i) {
            TQuickPopupMenuWindow* w = WindowStack[i];
            if (w->Selected != w->SubmenuItem) w->SetSelected(w->SubmenuItem, false, false);
        }
    }
    UpdateAlpha();
}

void TQuickPopupMenu::UpdateAlpha() {
    if (ComponentState() & csDestroying) return;
    std::vector<TFadeLevel> levels;
    int current = -1;
    for (int i = 0; i < WindowCount(); ++i) {
        levels.push_back(TFadeLevel{WindowStack[i]->Prop->Alpha, WindowStack[i]->Prop->AlphaStep});
        if (WindowStack[i] == CurrentWindow) current = i;
    }
    const std::vector<uint8_t> a = MenuFades(levels, current, (FOptions & poMultiAlphaBlend) != 0);
    for (int i = 0; i < WindowCount(); ++i) WindowStack[i]->SetAlpha(a[i] < 255, a[i]);
}

void TQuickPopupMenu::CloseLevelsAbove(TQuickPopupMenuWindow* Window) {
    if (!Window) return;
    auto it = std::find(WindowStack.begin(), WindowStack.end(), Window);
    if (it == WindowStack.end()) return;
    const size_t i = static_cast<size_t>(it - WindowStack.begin());
    if (WindowStack.size() > i + 1) CloseMenu(WindowStack[i + 1]);
}

void TQuickPopupMenu::StopSubmenuTimer() {
    FPending = nullptr;
    if (SubmenuTimer) SubmenuTimer->SetEnabled(false);
}

void TQuickPopupMenu::StartSubmenuTimer(TQuickPopupMenuWindow*, TMenuItem* Item) {
    if (!SubmenuTimer) return;
    FPending = Item;
    SubmenuTimer->SetInterval(static_cast<unsigned>(SubmenuInterval(Item && Item->Count() > 0)));
    SubmenuTimer->SetEnabled(true);
}

TQuickPopupMenuWindow* TQuickPopupMenu::FindItemWindow(TMenuItem* Item, bool ByParent) {
    if (!Item) return nullptr;
    TMenuItem* key = ByParent ? Item->Parent() : Item;
    if (!key) return nullptr;
    for (TQuickPopupMenuWindow* w : WindowStack)
        if (w->Item == key) return w;
    return nullptr;
}

TQuickPopupMenuWindow* TQuickPopupMenu::WindowAtPoint(int X, int Y) {
    for (auto it = WindowStack.rbegin(); it != WindowStack.rend(); ++it) {
        RECT r{};
        if ((*it)->HandleAllocated() && GetWindowRect((*it)->WindowHandle(), &r) && X >= r.left && X < r.right &&
            Y >= r.top && Y < r.bottom)
            return *it;
    }
    return nullptr;
}

bool TQuickPopupMenu::CanSelectItem(TMenuItem* Item) {
    // Titled separators are headings, not choices.
    return Item && Item->Visible() && Item->Enabled() && ItemKind(Item) == 0;
}

int TQuickPopupMenu::ItemKind(TMenuItem* Item) {
    if (!Item || (ItemFlags(Item) & qmfNormalCaption)) return 0;
    return MenuSeparatorKind(Item->Caption());
}

void RestoreActiveWindow() {
    if (SavedActiveWindow && IsWindow(SavedActiveWindow)) SetActiveWindow(SavedActiveWindow);
}

void TQuickPopupMenu::ChooseItem(TMenuItem* Item, bool CloseIfUnselectable, bool OpenDefault) {
    if (!CanSelectItem(Item)) {
        if (CloseIfUnselectable)
            CloseMenu(nullptr);
        else
            RestoreActiveWindow();
        return;
    }
    if (Item->Count() > 0) {
        if (OpenDefault) {
            for (int i = 0; i < Item->Count(); ++i) {
                TMenuItem* c = Item->Items(i);
                if (!c->Default()) continue;
                if (CanSelectItem(c)) {
                    ExecuteItem(c);
                    CloseMenu(nullptr);
                }
                return;
            }
        }
        TQuickPopupMenuWindow* p = FindItemWindow(Item, true);
        if (!FindItemWindow(Item, false) && p) {
            CloseLevelsAbove(p);
            TRect r;
            p->GetItemRect(Item, r);
            POINT pt{r.Right + p->ScrollOffset, r.Top};  // content coordinates
            ClientToScreen(p->Handle(), &pt);
            const int x = pt.x - p->ScrollOffset;
            const int y = pt.y - (p->Prop->FrameWidth + p->Prop->Margins.Top);
            TSafePointer<TQuickPopupMenu> self(this);
            OpenWindow(Item, x, y, p->Level + 1);
            if (!self) return;
            DiscardMouseMove(nullptr);
        }
        RestoreActiveWindow();
        return;
    }
    ExecuteItem(Item);
    CloseMenu(nullptr);
}

void TQuickPopupMenu::ExecuteItem(TMenuItem* Item) {
    if (PopupList && Item) PostMessageA(PopupList->Window(), WM_COMMAND, Item->Command(), 0);
}

void TQuickPopupMenu::SubmenuTimerTick(TObject*) {
    if (SubmenuTimer) SubmenuTimer->SetEnabled(false);
    TMenuItem* item = FPending;
    FPending = nullptr;
    if (!item) return;
    if (item->Count() > 0)
        ChooseItem(item, false, false);
    else
        CloseLevelsAbove(FindItemWindow(item, true));
}

void TQuickPopupMenu::RunModal() {
    if (Running) return;
    TSafePointer<TQuickPopupMenu> self(this);
    RunLoop();
    if (self) StopSubmenuTimer();  // a handler inside the loop may have freed the menu
}

void TQuickPopupMenu::RunLoop() {
    if (Running) return;
    Running = true;
    HideCaret(nullptr);
    TSafePointer<TQuickPopupMenu> self(this);
    bool quit = false;
    WPARAM quitCode = 0;
    while (self && Running) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            PopupIdle(this);
            continue;
        }
        if (PopupMessageFilter(msg)) continue;
        try {
            switch (msg.message) {
                case WM_CONTEXTMENU: break;
                case WM_QUIT:
                    quit = true;
                    quitCode = msg.wParam;
                    CloseMenu(nullptr);
                    break;
                case WM_HELP: HandleHelp(); break;
                case WM_CLOSE:
                case WM_NCLBUTTONDOWN:
                case WM_NCRBUTTONDOWN:
                case WM_NCMBUTTONDOWN:
                    CloseMenu(nullptr);
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                    break;
                default:
                    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                        HandleKey(msg);
                    } else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSEWHEEL) {
                        HandleMouse(msg);
                    } else {
                        TranslateMessage(&msg);
                        DispatchMessageA(&msg);
                    }
            }
        } catch (...) {
            ReportPopupException();
        }
    }
    if (self) CloseMenu(nullptr);
    ShowCaret(nullptr);
    // The application's own loop still has to see the quit request.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

void PopupIdle(TQuickPopupMenu* Menu) {
    bool done = true;
    if (Application && Application->OnIdle) {
        try {
            Application->OnIdle(Menu, done);
        } catch (...) {
            ReportPopupException();
        }
    }
    if (done) WaitMessage();
}

bool PopupMessageFilter(MSG&) { return false; }

void TQuickPopupMenu::HandleHelp() {
    if (WindowStack.empty()) return;
    if (KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL) || KeyDown(VK_MENU) || KeyDown(VK_LBUTTON) ||
        KeyDown(VK_RBUTTON) || KeyDown(VK_MBUTTON))
        return;
    TQuickPopupMenuWindow* top = WindowStack.back();
    int ctx = top->Selected ? top->Selected->HelpContext() : 0;
    for (TMenuItem* i = top->Item; !ctx && i; i = i->Parent()) ctx = i->HelpContext();
    if (!ctx) ctx = HelpContext();
    if (ctx && Application) Application->HelpContext(ctx);
}

void TQuickPopupMenu::HandleKey(MSG& Msg) {
    StopSubmenuTimer();
    if (Msg.message == WM_SYSKEYDOWN && Msg.wParam == VK_MENU) {
        CloseMenu(nullptr);
        return;
    }
    if (Msg.message != WM_KEYDOWN || WindowStack.empty()) return;
    TQuickPopupMenuWindow* top = WindowStack.back();
    TMenuItem* sel = top->Selected;
    const int selIndex = top->IndexOfItem(sel);
    switch (Msg.wParam) {
        case VK_RETURN:
            if (sel) ChooseItem(sel, true, false);
            break;
        case VK_ESCAPE: CloseMenu(top); break;
        case VK_UP:
        case VK_DOWN: {
            const int i = MenuStepSelectable(top->ItemRecs, selIndex, Msg.wParam == VK_UP ? -1 : +1);
            if (i >= 0) top->SetSelected(top->Item->Items(i), true, true);
            break;
        }
        case VK_LEFT:
            if ((sel && sel->Parent() != RootItem && top->ColumnCount == 1) || (!sel && top->Level > 0)) {
                CloseMenu(top);
            } else if (sel) {  // nothing selected on level 0: nothing to move from
                TMenuItem* n = ItemInAdjacentColumn(top, sel, -1);
                if (n && n != sel) top->SetSelected(n, true, true);
            }
            break;
        case VK_RIGHT:
            if (sel && sel->Count() > 0 && CanSelectItem(sel)) {
                ChooseItem(sel, true, false);
            } else if (sel) {
                TMenuItem* n = ItemInAdjacentColumn(top, sel, +1);
                if (n && n != sel) top->SetSelected(n, true, true);
            }
            break;
        default: AccelSearch(top, NormalizeAccelKey(static_cast<int>(Msg.wParam)));
    }
}

TMenuItem* TQuickPopupMenu::ItemInAdjacentColumn(TQuickPopupMenuWindow* Window, TMenuItem* Item, int Dir) {
    const int i = MenuItemInAdjacentColumn(Window->Geometry(), Window->IndexOfItem(Item), Dir);
    return i >= 0 ? Window->Item->Items(i) : nullptr;
}

bool ItemHasAccel(TMenuItem* Item, int Key) {
    if (!Item || Key == 0 || (ItemFlags(Item) & qmfNormalCaption)) return false;
    return IsAccel(static_cast<WORD>(Key), Item->Caption());
}

bool ItemFirstLetterIs(TMenuItem* Item, int Key) {
    if (!Item || Key == 0 || Item->Caption().empty()) return false;
    char c[2] = {Item->Caption()[0], 0};
    CharUpperA(c);  // the user's locale
    return static_cast<unsigned char>(c[0]) == Key;
}

void TQuickPopupMenu::AccelSearch(TQuickPopupMenuWindow* Window, int Key) {
    TMenuItem* parent = Window->Item;
    if (!parent || parent->Count() == 0 || Key == 0) return;
    std::vector<TAccelItem> items(static_cast<size_t>(parent->Count()));
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        TAccelItem& a = items[static_cast<size_t>(i)];
        a.Enabled = it->Enabled();
        a.Visible = it->Visible();
        const bool plain = (ItemFlags(it) & qmfNormalCaption) != 0;
        a.Accel = ItemHasAccel(it, Key) ? Key : 0;
        a.HasAmp = !plain && GetHotkey(it->Caption()) != 0;
        a.FirstLetter = ItemFirstLetterIs(it, Key) ? Key : 0;
    }
    const TAccelResult r = MenuAccelSearch(items, Window->IndexOfItem(Window->Selected), Key);
    if (r.Index < 0) return;
    TMenuItem* found = parent->Items(r.Index);
    TSafePointer<TQuickPopupMenuWindow> w(Window);
    Window->SetSelected(found, true, true);
    if (r.Unique && w) ChooseItem(found, false, false);
}

bool TQuickPopupMenu::HandleMouse(MSG& Msg) {
    for (TQuickPopupMenuWindow* w : WindowStack) {
        if (w->HandleAllocated() && Msg.hwnd && Msg.hwnd != w->WindowHandle() && IsChild(w->WindowHandle(), Msg.hwnd)) {
            TranslateMessage(&Msg);
            DispatchMessageA(&Msg);
            return false;
        }
    }
    const UINT m = Msg.message;
    if (m == WM_LBUTTONUP || m == WM_RBUTTONUP) {
        ReleaseCapture();
        if (IgnoreNextUp) {
            IgnoreNextUp = false;
            return true;
        }
    }
    const TPoint sp = MessagePoint(Msg);
    TQuickPopupMenuWindow* w = WindowAtPoint(sp.X, sp.Y);
    auto itemUnder = [&]() -> TMenuItem* {
        if (!w) return nullptr;
        POINT p{sp.X, sp.Y};
        ScreenToClient(w->WindowHandle(), &p);
        return w->ItemAt(p.x, p.y);
    };
    TSafePointer<TQuickPopupMenu> self(this);
    switch (m) {
        case WM_MOUSEMOVE:
            if (w) {
                SetCurrentWindow(w);
                TMenuItem* i = itemUnder();
                if (i && i != w->Selected) {
                    w->SetSelected(i, false, true);
                    const bool kids = i->Count() > 0;
                    const int a = MenuHoverAction(kids, w->SubmenuItem != nullptr, w->SubmenuItem == i,
                                                  FPending != nullptr, FPending == i,
                                                  FPending && FPending->Count() > 0);
                    if (a > 0) StopSubmenuTimer();
                    if (a != 0) StartSubmenuTimer(w, i);
                }
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (w)
                PressedButton = m == WM_LBUTTONDOWN ? 1 : 2;
            else
                CloseMenu(nullptr);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: {
            const bool dbl = m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK;
            if (w) {
                if (TMenuItem* i = itemUnder()) ChooseItem(i, false, dbl);
            } else if (PressedButton != 0 || dbl) {
                StopSubmenuTimer();
                CloseMenu(nullptr);
            }
            break;
        }
        case WM_MBUTTONUP:
            StopSubmenuTimer();
            CloseMenu(w);
            break;
        case WM_MOUSEWHEEL:
            if ((FOptions & poScrollOnMouseWheel) && !WindowStack.empty()) {
                TQuickPopupMenuWindow* top = WindowStack.back();
                if (top->ScrollBar->Visible()) {
                    const int delta = static_cast<short>(HIWORD(Msg.wParam));
                    top->ScrollBar->SetPosition(int64_t(top->ScrollBar->Position()) - delta);
                    top->ScrollBarChange(top->ScrollBar);
                }
            }
            break;
        default: break;
    }
    if (!self) return true;
    if (!Running && Msg.hwnd) {
        // The click that closed the menu still reaches what was clicked.
        PostMessageA(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
    }
    return true;
}

}  // namespace pixtone
