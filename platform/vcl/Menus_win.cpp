// Menu items, menus, pop-up menus and the pop-up list window.
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/VclInternal.h"

TPopupList* PopupList = nullptr;

namespace {

// Commands 1..65535, each held by one live item.
std::vector<bool>& CommandPool() {
    static std::vector<bool> Pool(65536, false);
    return Pool;
}
unsigned gNextCommand = 1;

uint16_t UniqueCommand() {
    auto& Pool = CommandPool();
    for (unsigned N = 0; N < 65535; ++N) {
        unsigned C = gNextCommand;
        gNextCommand = gNextCommand >= 65535 ? 1 : gNextCommand + 1;
        if (!Pool[C]) {
            Pool[C] = true;
            return static_cast<uint16_t>(C);
        }
    }
    return 0;  // every command is taken: the item gets none
}

void FreeCommand(uint16_t C) {
    if (C) CommandPool()[C] = false;
}

std::string KeyName(WORD Key) {
    switch (Key) {
        case VK_BACK: return "BkSp";
        case VK_TAB: return "Tab";
        case VK_RETURN: return "Enter";
        case VK_ESCAPE: return "Esc";
        case VK_SPACE: return "Space";
        case VK_PRIOR: return "PgUp";
        case VK_NEXT: return "PgDn";
        case VK_END: return "End";
        case VK_HOME: return "Home";
        case VK_LEFT: return "Left";
        case VK_UP: return "Up";
        case VK_RIGHT: return "Right";
        case VK_DOWN: return "Down";
        case VK_INSERT: return "Ins";
        case VK_DELETE: return "Del";
    }
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return std::string(1, static_cast<char>(Key));
    if (Key >= VK_F1 && Key <= VK_F24) return "F" + IntToStr(Key - VK_F1 + 1);
    char Buf[64] = {};
    UINT Scan = MapVirtualKeyA(Key, 0);
    if (Scan && GetKeyNameTextA(static_cast<LONG>(Scan << 16), Buf, sizeof(Buf)) > 0) return Buf;
    return std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shortcuts

TShortCut ShortCut(WORD Key, TShiftState Shift) {
    if (Key & 0xFF00) return 0;
    TShortCut R = Key;
    if (Shift & ssShift) R |= scShift;
    if (Shift & ssCtrl) R |= scCtrl;
    if (Shift & ssAlt) R |= scAlt;
    return R;
}

void ShortCutToKey(TShortCut SC, WORD& Key, TShiftState& Shift) {
    Key = SC & 0xFF;
    Shift = 0;
    if (SC & scShift) Shift |= ssShift;
    if (SC & scCtrl) Shift |= ssCtrl;
    if (SC & scAlt) Shift |= ssAlt;
}

std::string ShortCutToText(TShortCut SC) {
    std::string Name = KeyName(SC & 0xFF);
    if (Name.empty()) return std::string();
    std::string R;
    if (SC & scShift) R += "Shift+";
    if (SC & scCtrl) R += "Ctrl+";
    if (SC & scAlt) R += "Alt+";
    return R + Name;
}

TShortCut TextToShortCut(const std::string& Text) {
    std::string T = Text;
    TShortCut Mods = 0;
    for (bool Found = true; Found;) {
        Found = false;
        static const struct {
            const char* Prefix;
            TShortCut Bit;
        } Prefixes[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
        for (const auto& P : Prefixes) {
            size_t N = std::strlen(P.Prefix);
            if (T.size() > N && AnsiSameText(T.substr(0, N), P.Prefix)) {
                Mods |= P.Bit;
                T.erase(0, N);
                Found = true;
            }
        }
    }
    for (WORD Key = 8; Key <= 255; ++Key)
        if (!KeyName(Key).empty() && AnsiSameText(KeyName(Key), T)) return static_cast<TShortCut>(Key | Mods);
    return 0;
}

// ---------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(UniqueCommand()) {}

TMenuItem::~TMenuItem() {
    if (FParent) FParent->Remove(this);
    Clear();
    FreeCommand(FCommand);
}

void TMenuItem::MenuChanged() {}

void TMenuItem::SetCaption(const std::string& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    MenuChanged();
}

void TMenuItem::TurnSiblingsOff() {
    if (!FParent) return;
    for (TMenuItem* I : FParent->FItems)
        if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex) I->FChecked = false;
}

void TMenuItem::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    if (Value && FRadioItem) TurnSiblingsOff();
    MenuChanged();
}

void TMenuItem::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value) {
    if (FRadioItem == Value) return;
    FRadioItem = Value;
    if (FChecked && FRadioItem) TurnSiblingsOff();
    MenuChanged();
}

void TMenuItem::SetGroupIndex(uint8_t Value) {
    if (FGroupIndex == Value) return;
    if (FParent) FParent->VerifyGroupIndex(FParent->IndexOf(this), Value);
    FGroupIndex = Value;
    if (FChecked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::VerifyGroupIndex(int Position, uint8_t Value) {
    for (int I = 0; I < Count(); ++I)
        if ((I < Position && FItems[I]->FGroupIndex > Value) || (I > Position && FItems[I]->FGroupIndex < Value))
            throw EMenuError("GroupIndex cannot be less than a previous menu item's GroupIndex");
}

void TMenuItem::SetDefault(bool Value) {
    if (FDefault == Value) return;
    if (Value && FParent)
        for (TMenuItem* I : FParent->FItems) I->FDefault = false;
    FDefault = Value;
    MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value) {
    if (FShortCut == Value) return;
    FShortCut = Value;
    MenuChanged();
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
    return FItems[Index];
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
    if (!FParent) return;
    TMenuItem* P = FParent;
    int Cur = P->IndexOf(this);
    Value = std::clamp(Value, 0, P->Count() - 1);
    if (Cur == Value) return;
    P->FItems.erase(P->FItems.begin() + Cur);
    P->FItems.insert(P->FItems.begin() + Value, this);
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
    std::string C = StripHotkey(ACaption);
    for (TMenuItem* I : FItems)
        if (AnsiSameText(C, StripHotkey(I->FCaption))) return I;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* I = this;
    while (I->FParent) I = I->FParent;
    return I->FMenu;
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item) return;
    if (Item->FParent) throw EMenuError("Menu inserted twice");
    if (Item == this) throw EMenuError("Menu inserted twice");
    if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
    VerifyGroupIndex(Index, Item->FGroupIndex);
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    MenuChanged();
}

void TMenuItem::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
    TMenuItem* Item = FItems[Index];
    FItems.erase(FItems.begin() + Index);
    Item->FParent = nullptr;
    MenuChanged();
}

void TMenuItem::Remove(TMenuItem* Item) {
    int I = IndexOf(Item);
    if (I < 0) throw EMenuError("Sub-menu is not in menu");
    Delete(I);
}

void TMenuItem::Clear() {
    while (!FItems.empty()) {
        TMenuItem* I = FItems.back();
        FItems.pop_back();
        I->FParent = nullptr;
        FreeObject(I);
    }
}

bool TMenuItem::IsLine() const { return FCaption == cLineCaption; }

void TMenuItem::Click() {
    if (!FEnabled) return;
    if (FAutoCheck) SetChecked(!FChecked);
    if (OnClick) OnClick(this);
}

bool TMenuItem::RethinkLines() {
    bool Reduce;
    const TMenuItem* I = this;
    while (I->FAutoLineReduction == TMenuItemAutoFlag::maParent && I->FParent) I = I->FParent;
    Reduce = I->FAutoLineReduction != TMenuItemAutoFlag::maManual;
    if (!Reduce) return false;
    bool Changed = false;
    bool AfterLineOrStart = true;
    TMenuItem* LastLine = nullptr;
    for (TMenuItem* Item : FItems) {
        if (Item->IsLine()) {
            bool Show = !AfterLineOrStart;
            if (Item->FVisible != Show) {
                Item->FVisible = Show;
                Changed = true;
            }
            if (Show) {
                LastLine = Item;
                AfterLineOrStart = true;
            }
        } else if (Item->FVisible) {
            AfterLineOrStart = false;
            LastLine = nullptr;
        }
    }
    if (LastLine) {
        LastLine->FVisible = false;
        Changed = true;
    }
    return Changed;
}

TMenuItem* TMenuItem::FindItem(UINT Value, TFindItemKind Kind) {
    bool Match = false;
    switch (Kind) {
        case TFindItemKind::fkCommand: Match = FCommand != 0 && FCommand == Value; break;
        case TFindItemKind::fkShortCut: Match = FShortCut != 0 && FShortCut == Value; break;
        case TFindItemKind::fkHandle: Match = GetHandle() && reinterpret_cast<UINT_PTR>(GetHandle()) == Value; break;
    }
    if (Match) return this;
    for (size_t I = 0; I < FItems.size(); ++I)
        if (TMenuItem* R = FItems[I]->FindItem(Value, Kind)) return R;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {}

TMenu::~TMenu() {
    if (FItems) FItems->SetParentMenu(nullptr);
}

TMenuItem* TMenu::CreateMenuItem() { return new TMenuItem(this); }

TMenuItem* TMenu::Items() {
    if (!FItems && !(ComponentState() & csDestroying)) {
        FItems = CreateMenuItem();
        FItems->SetParentMenu(this);
        FItems->FreeNotification(this);
    }
    return FItems;
}

TMenuItem* TMenu::FindItem(UINT Value, TFindItemKind Kind) {
    TMenuItem* Root = Items();
    return Root ? Root->FindItem(Value, Kind) : nullptr;
}

bool TMenu::DispatchCommand(uint16_t ACommand) {
    TMenuItem* Item = FindItem(ACommand, TFindItemKind::fkCommand);
    if (!Item || Item == FItems) return false;
    Item->Click();
    return true;
}

bool TMenu::IsShortCut(WORD Key, TShiftState Shift) {
    TShortCut SC = ShortCut(Key, Shift);
    if (!SC) return false;
    TMenuItem* Item = FindItem(SC, TFindItemKind::fkShortCut);
    if (!Item || !Item->Enabled()) return false;
    Item->Click();
    return true;
}

// ---------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
    if (PopupList) PopupList->Add(this);
}

TPopupMenu::~TPopupMenu() {
    if (PopupList) PopupList->Remove(this);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    if (FPopupComponent == Value) return;
    // The old component keeps its link: it is one link per pair, and the control may still
    // need it for its own PopupMenu reference (one menu shared by several controls).
    FPopupComponent = Value;
    // A freed component must not stay behind as the menu's pop-up component.
    if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
    if (OnPopup) OnPopup(Sender);
}

namespace {
HMENU BuildMenu(TMenuItem* Parent) {
    HMENU M = CreatePopupMenu();
    if (!M) throw EOutOfResources("Out of system resources");
    Parent->RethinkLines();
    for (int I = 0; I < Parent->Count(); ++I) {
        TMenuItem* Item = Parent->Items(I);
        if (!Item->Visible()) continue;
        if (Item->IsLine()) {
            AppendMenuA(M, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::string Text = Item->Caption();
        if (Item->ShortCut()) Text += "\t" + ShortCutToText(Item->ShortCut());
        MENUITEMINFOA Info = {sizeof(Info)};
        Info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        Info.fType = Item->RadioItem() ? MFT_RADIOCHECK : MFT_STRING;
        Info.fState = (Item->Checked() ? MFS_CHECKED : 0) | (Item->Enabled() ? 0 : MFS_GRAYED) |
                      (Item->Default() ? MFS_DEFAULT : 0);
        Info.wID = Item->Command();
        Info.dwTypeData = Text.data();
        if (Item->Count() > 0) {
            Info.fMask |= MIIM_SUBMENU;
            Info.hSubMenu = BuildMenu(Item);
        }
        InsertMenuItemA(M, GetMenuItemCount(M), TRUE, &Info);
    }
    return M;
}
}  // namespace

void TPopupMenu::Popup(int X, int Y) {
    SetPopupPoint(TPoint(X, Y));
    DoPopup(this);
    TMenuItem* Root = Items();
    if (!Root || Root->Count() == 0 || !PopupList) return;
    HMENU M = BuildMenu(Root);
    static const UINT Align[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
    UINT Flags = Align[static_cast<int>(FAlignment)] | TPM_RETURNCMD |
                 (FTrackButton == TTrackButton::tbLeftButton ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON);
    HWND Owner = PopupList->Window();
    SetForegroundWindow(Owner);
    UINT Cmd = static_cast<UINT>(TrackPopupMenuEx(M, Flags, X, Y, Owner, nullptr));
    DestroyMenu(M);
    // The chosen item runs from the message loop, after Popup has returned.
    if (Cmd) PostMessageA(Owner, WM_COMMAND, Cmd, 0);
}

// ---------------------------------------------------------------------------------------
// TPopupList

TPopupList::TPopupList() = default;

TPopupList::~TPopupList() {
    if (FWindow) DeallocateHWnd(FWindow);
    FWindow = nullptr;
}

namespace {
LRESULT PopupListProc(void* Context, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    LRESULT Result = 0;
    auto* List = static_cast<TPopupList*>(Context);
    struct TAccess : TPopupList {
        static void Call(TPopupList* L, UINT M, WPARAM W, LPARAM P, LRESULT& R) { (L->*(&TAccess::WndProc))(M, W, P, R); }
    };
    if (Msg == WM_COMMAND || Msg == WM_INITMENUPOPUP || Msg == WM_MENUSELECT) {
        try {
            TAccess::Call(List, Msg, WParam, LParam, Result);
        } catch (...) {
            vclinternal::HandleException(List);
        }
        return Result;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}
}  // namespace

HWND TPopupList::Window() {
    if (!FWindow || !IsWindow(FWindow)) FWindow = AllocateHWnd(PopupListProc, this, false);
    return FWindow;
}

void TPopupList::Add(TPopupMenu* Menu) {
    if (std::find(FMenus.begin(), FMenus.end(), Menu) == FMenus.end()) FMenus.push_back(Menu);
}

void TPopupList::Remove(TPopupMenu* Menu) { FMenus.erase(std::remove(FMenus.begin(), FMenus.end(), Menu), FMenus.end()); }

void TPopupList::WndProc(UINT Msg, WPARAM WParam, LPARAM, LRESULT& Result) {
    Result = 0;
    if (Msg != WM_COMMAND) return;
    const uint16_t Cmd = LOWORD(WParam);
    // A click handler may free menus: work on a copy and skip menus that went meanwhile.
    std::vector<TPopupMenu*> Menus = FMenus;
    for (TPopupMenu* M : Menus) {
        if (std::find(FMenus.begin(), FMenus.end(), M) == FMenus.end()) continue;
        if (M->DispatchCommand(Cmd)) return;
    }
}
