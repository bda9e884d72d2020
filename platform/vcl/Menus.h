// Menus as plain object trees: TMenuItem, TMenu, TPopupMenu, and the pop-up list whose
// hidden window turns a WM_COMMAND (posted by whoever shows a menu) into the OnClick of the
// item with that command. No Windows menu handle is kept; the default TPopupMenu::Popup shows
// a temporary one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Types.h"

class TMenu;
class TCanvas;

// Shortcuts: virtual key in the low byte plus modifier bits.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
// "Ctrl+Shift+F5" style; "" for scNone.
std::string ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const std::string& Text);

// Separator captions.
constexpr const char* cLineCaption = "-";

// A column break before the item (owner-drawn menus start a new column there).
enum class TMenuBreak { mbNone, mbBreak, mbBarBreak };

using TOwnerDrawState = uint16_t;
constexpr TOwnerDrawState odSelected = 1u << 0;
constexpr TOwnerDrawState odGrayed = 1u << 1;
constexpr TOwnerDrawState odDisabled = 1u << 2;
constexpr TOwnerDrawState odChecked = 1u << 3;
constexpr TOwnerDrawState odFocused = 1u << 4;
constexpr TOwnerDrawState odDefault = 1u << 5;

using TMenuMeasureItemEvent = TMethod<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = TMethod<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    TMethod<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State)>;

enum class TMenuItemAutoFlag { maAutomatic, maManual, maParent };
enum class TFindItemKind { fkCommand, fkHandle, fkShortCut };

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees the children and leaves the parent item.
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Checked() const { return FChecked; }
    // Checking a radio item unchecks the other radio items of its group.
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    uint8_t GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(uint8_t Value);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);  // one default item per level
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    TMenuItemAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuItemAutoFlag Value) { FAutoLineReduction = Value; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    TMenuBreak Break() const { return FBreak; }
    void SetBreak(TMenuBreak Value) { FBreak = Value; }
    // A process-wide unique number in 1..65535, kept for the item's life.
    uint16_t Command() const { return FCommand; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const;  // EMenuError ("Menu index out of range") out of range
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const;
    void SetMenuIndex(int Value);
    int IndexOf(TMenuItem* Item) const;
    TMenuItem* Find(const std::string& ACaption) const;  // ignores "&"
    TMenu* GetParentMenu() const;

    // An item with a parent raises EMenuError ("Menu inserted twice").
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes the item off (not freed).
    void Delete(int Index);
    void Remove(TMenuItem* Item);
    // Frees every child.
    void Clear();

    // True for a separator (caption "-").
    virtual bool IsLine() const;
    // Toggles AutoCheck items and fires OnClick.
    virtual void Click();
    // Hides separators at the ends and doubles among visible items when AutoLineReduction asks
    // for it (maParent: as the parent says, at the root automatic); true when something changed.
    bool RethinkLines();
    virtual HMENU GetHandle() { return nullptr; }
    virtual void VerifyGroupIndex(int Position, uint8_t Value);
    virtual void RebuildHandle() {}

    // Searches this item and its descendants.
    TMenuItem* FindItem(UINT Value, TFindItemKind Kind);

    TNotifyEvent OnClick;
    // Owner-drawn menus ask these; plain Windows menus ignore them.
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

    void SetParentMenu(TMenu* Menu) { FMenu = Menu; }

protected:
    void MenuChanged();

private:
    void TurnSiblingsOff();

    std::string FCaption;
    std::string FHint;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FRadioItem = false;
    bool FDefault = false;
    bool FAutoCheck = false;
    uint8_t FGroupIndex = 0;
    TShortCut FShortCut = 0;
    int FImageIndex = -1;
    int FHelpContext = 0;
    TMenuItemAutoFlag FAutoLineReduction = TMenuItemAutoFlag::maParent;
    TMenuBreak FBreak = TMenuBreak::mbNone;
    uint16_t FCommand = 0;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    // The root item, made on first use by CreateMenuItem (owned by the menu).
    TMenuItem* Items();
    virtual HMENU GetHandle() { return nullptr; }
    // Clicks the item with this command; false when the menu has none.
    bool DispatchCommand(uint16_t ACommand);
    TMenuItem* FindItem(UINT Value, TFindItemKind Kind);
    bool IsShortCut(WORD Key, TShiftState Shift);

protected:
    virtual TMenuItem* CreateMenuItem();

private:
    TMenuItem* FItems = nullptr;
};

enum class TPopupAlignment { paLeft, paRight, paCenter };
enum class TTrackButton { tbRightButton, tbLeftButton };

class TPopupMenu : public TMenu {
public:
    // Registers the menu with PopupList.
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // Shows the menu at a screen point and returns when it has closed; a chosen item's command
    // is posted to PopupList's window, so its OnClick runs after Popup has returned.
    virtual void Popup(int X, int Y);

    // The control for which the menu pops up (set by the context-menu handling).
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value);
    TPoint PopupPoint() const { return FPopupPoint; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    TTrackButton TrackButton() const { return FTrackButton; }
    void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    // The menu's help context is that of its root item.
    int HelpContext() { return Items() ? Items()->HelpContext() : 0; }
    void SetHelpContext(int Value) {
        if (Items()) Items()->SetHelpContext(Value);
    }

    TNotifyEvent OnPopup;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // The pop-up notification: fires OnPopup.
    virtual void DoPopup(TObject* Sender);
    void SetPopupPoint(const TPoint& P) { FPopupPoint = P; }

private:
    TComponent* FPopupComponent = nullptr;
    TPoint FPopupPoint;
    TPopupAlignment FAlignment = TPopupAlignment::paLeft;
    TTrackButton FTrackButton = TTrackButton::tbRightButton;
    bool FAutoPopup = true;
};

// Every TPopupMenu registers itself here. The hidden window (made on first use of Window())
// hands a WM_COMMAND to each registered menu until one has an item with that command.
class TPopupList : public TObject {
public:
    TPopupList();
    ~TPopupList() override;
    HWND Window();
    void Add(TPopupMenu* Menu);
    void Remove(TPopupMenu* Menu);
    int Count() const { return static_cast<int>(FMenus.size()); }

protected:
    virtual void WndProc(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result);

private:
    static LRESULT CALLBACK ListWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    HWND FWindow = nullptr;
    std::vector<TPopupMenu*> FMenus;
};

// Created and freed by the class library's load steps.
extern TPopupList* PopupList;
