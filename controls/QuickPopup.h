// The kit's own pop-up menus: the look TQuickMenuProp and its shared default, the menu
// TQuickPopupMenu with its modal loop and thread hooks, its item TQuickMenuItem, the window of
// one level TQuickPopupMenuWindow, menus built from string lists, and the cooperation with the
// kit's buttons. The arithmetic lives in QuickPopupCore.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/MyTransBtnMath.h"
#include "controls/NumB.h"
#include "controls/QuickPopupCore.h"
#include "controls/WPControl.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

namespace pixtone {

class TQuickPopupMenu;
class TQuickPopupMenuWindow;
class TCustomQuickBtn;

// ---------------------------------------------------------------------------------------------
// The look of the owner-drawn menus.
class TQuickMenuProp : public TObject {
public:
    // Both fonts with their settings; every other field 0.
    TQuickMenuProp();
    ~TQuickMenuProp() override;

    void SetDefaults();
    // The fonts take the source's settings (they stay separate objects); the rest is copied.
    void Assign(const TQuickMenuProp* Source);
    void SetColors(TColor Back, TColor Highlight, int Variant);
    void SetColorsEx(TColor Back, TColor Highlight, TColor Text, TColor HighlightText, int Variant);
    // Both base colours take the hue and saturation of Color and keep their lightness.
    void Colorize(TColor Color);

    TFont* Font = nullptr;
    TFont* SymbolFont = nullptr;
    TColor FrameColor = 0;
    TColor BackColor = 0;
    TColor TextColor = 0;
    TColor HighlightColor = 0;
    TColor HighlightTextColor = 0;
    TColor DisabledTextColor = 0;
    TColor SeparatorColor = 0;
    TColor TitleTextColor = 0;
    int32_t Alpha = 0;
    int32_t AlphaStep = 0;
    TRect Margins;
    int32_t MinWidth = 0;
    int32_t ItemExtraHeight = 0;
    int32_t TextIndent = 0;
    int32_t FrameWidth = 0;
    int32_t ColumnGap = 0;
    int32_t GutterWidth = 0;
    int32_t NoGutterIndent = 0;
    int32_t ArrowWidth = 0;
    int32_t NoArrowIndent = 0;
    int32_t TitleIndent = 0;
    int32_t TitleExtraHeight = 0;
    int32_t SeparatorHeight = 0;
    int32_t ShortCutGap = 0;
};

// ---------------------------------------------------------------------------------------------
// Unit state (one set per process).
extern TQuickMenuProp* DefaultMenuProp;
extern TQuickPopupMenu* ActivePopupMenu;
extern HWND SavedActiveWindow;
extern HHOOK CallWndProcHookHandle;
extern HHOOK MouseHookHandle;
extern TRect ScreenPad;
extern std::string MenuPathDelimiter;

// Inside a catch block: the application's exception handling (never throws).
void ReportPopupException();

// Returns the screen cursor it replaced; each pop-up keeps its own, since one may open while
// another runs.
TCursor BeginPopupCursor();
// Puts back the screen cursor that BeginPopupCursor returned.
void EndPopupCursor(TCursor Saved);
// Closes the pop-up whose loop runs; false when none runs.
bool CloseActivePopup();
LRESULT CALLBACK PopupCallWndProcHook(int Code, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK PopupMouseHook(int Code, WPARAM WParam, LPARAM LParam);

// The monitor queries of the menu windows; tests replace them.
struct TPopupScreenApi {
    // The work area of the monitor nearest to P (the desktop work area when there is none).
    TRect (*WorkAreaAt)(const TPoint& P);
};
extern TPopupScreenApi PopupScreenApi;
extern const TPopupScreenApi SystemPopupScreenApi;

// Unit initialization and finalization (plugin/LoadSteps.cpp).
void QuickPopupInit();
void QuickPopupFinal();

// ---------------------------------------------------------------------------------------------
class TQuickMenuItem : public TMenuItem {
public:
    explicit TQuickMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}
    void VerifyGroupIndex(int, uint8_t) override {}
    void RebuildHandle() override {}
    HMENU GetHandle() override { return nullptr; }
    // Plain captions are never separators.
    bool IsLine() const override;
    TQuickMenuItemFlags Flags = 0;
};

// The flags of any item: those of a TQuickMenuItem, empty for others.
TQuickMenuItemFlags ItemFlags(TMenuItem* Item);

using TOnOpenWindow = TMethod<void(TObject* Sender, TQuickPopupMenuWindow* Window)>;

class TQuickPopupMenu : public TPopupMenu {
public:
    explicit TQuickPopupMenu(TComponent* AOwner);
    ~TQuickPopupMenu() override;
    HMENU GetHandle() override { return nullptr; }
    // Returns when the menu has closed; a chosen item's OnClick runs later, from the posted command.
    void Popup(int X, int Y) override;
    void PopupAt(int X, int Y, TComponent* APopupComponent, TMenuItem* AParentItem);

    TQuickPopupOptions Options() const { return FOptions; }
    void SetOptions(TQuickPopupOptions Value);

    TQuickPopupMenuWindow* OpenWindow(TMenuItem* Item, int X, int Y, int Level);
    // Closes Window and every level above it; nil closes everything.
    void CloseMenu(TQuickPopupMenuWindow* Window);
    void SetCurrentWindow(TQuickPopupMenuWindow* Window);
    void UpdateAlpha();
    void CloseLevelsAbove(TQuickPopupMenuWindow* Window);
    void StopSubmenuTimer();
    void StartSubmenuTimer(TQuickPopupMenuWindow* Window, TMenuItem* Item);
    // ByParent: the window showing Item; else the window showing Item's children.
    TQuickPopupMenuWindow* FindItemWindow(TMenuItem* Item, bool ByParent);
    TQuickPopupMenuWindow* WindowAtPoint(int X, int Y);
    bool CanSelectItem(TMenuItem* Item);
    int ItemKind(TMenuItem* Item);
    void ChooseItem(TMenuItem* Item, bool CloseIfUnselectable, bool OpenDefault);
    void ExecuteItem(TMenuItem* Item);
    void SubmenuTimerTick(TObject* Sender);
    // The loop's WM_HELP: the help context of the selected item, else of the levels upwards.
    void HandleHelp();

    int WindowCount() const { return static_cast<int>(WindowStack.size()); }
    TQuickPopupMenuWindow* Windows(int Level) const { return WindowStack[Level]; }
    TQuickPopupMenuWindow* FirstWindow = nullptr;
    TQuickPopupMenuWindow* CurrentWindow = nullptr;
    TMenuItem* RootItem = nullptr;
    uint8_t PressedButton = 0;
    TTimer* SubmenuTimer = nullptr;
    bool IgnoreNextUp = false;
    bool Running = false;
    TOnOpenWindow OnOpenWindow;
    TPopupAlign PopupAlign = TPopupAlign::Popup_Right;
    // The item the submenu timer waits for (its Tag in the original design).
    TMenuItem* PendingItem() const { return FPending; }

protected:
    TMenuItem* CreateMenuItem() override;

private:
    void RunModal();
    void RunLoop();
    void HandleKey(MSG& Msg);
    // True when the message is consumed.
    bool HandleMouse(MSG& Msg);
    void AccelSearch(TQuickPopupMenuWindow* Window, int Key);
    TMenuItem* ItemInAdjacentColumn(TQuickPopupMenuWindow* Window, TMenuItem* Item, int Dir);
    void InitButtonState();
    void RemoveHooks();
    friend void PopupIdle(TQuickPopupMenu* Menu);

    std::vector<TQuickPopupMenuWindow*> WindowStack;
    TQuickPopupOptions FOptions = poMultiAlphaBlend | poScrollOnMouseWheel;
    TMenuItem* FPending = nullptr;
};

void PopupIdle(TQuickPopupMenu* Menu);
void RestoreActiveWindow();
bool ItemHasAccel(TMenuItem* Item, int Key);
bool ItemFirstLetterIs(TMenuItem* Item, int Key);
// The modal loop's filter: a message it takes is not handled any further. It takes none.
bool PopupMessageFilter(MSG& Msg);

// ---------------------------------------------------------------------------------------------
class TQuickPopupMenuWindow : public TCustomWPForm {
public:
    explicit TQuickPopupMenuWindow(TComponent* AOwner);
    ~TQuickPopupMenuWindow() override;
    void Dispatch(TMessage& Message) override;

    void LayoutItems(int X, int Y);
    TMenuItem* ItemAt(int X, int Y);
    int ColumnAt(int X);
    int IndexOfItem(TMenuItem* Item) const;
    void GetItemRect(TMenuItem* Item, TRect& R);
    void InvalidateItem(TMenuItem* Item);
    void SetSelected(TMenuItem* Item, bool ScrollIntoView, bool MakeCurrent);
    void UpdateHint();
    void ReleaseWindow();
    void ScrollBarChange(TObject* Sender);
    void ScrollBarSetKnobWidth(TObject* Sender, int& KnobWidth);
    void ScrollBarPaintKnob(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, int DrawWhat, int State);
    // Layered-window opacity.
    void SetAlpha(bool Blend, uint8_t Value);
    bool AlphaBlend() const { return FAlphaBlend; }
    uint8_t AlphaBlendValue() const { return FAlphaValue; }
    TMenuGeometry Geometry();
    // Paints the whole window into DC (client coordinates), as WM_PAINT does.
    void PaintTo(HDC DC);

    TNumBar* ScrollBar = nullptr;
    TMenuItem* Selected = nullptr;
    TMenuItem* SubmenuItem = nullptr;
    TQuickPopupMenu* Menu = nullptr;
    bool ShowGutter = false;
    bool ShowSubArrows = false;
    int32_t ColumnCount = 1;
    std::vector<int> ColumnStarts;
    std::vector<int> ColumnWidths;
    std::vector<TQuickItemRec> ItemRecs;
    int32_t Level = 0;
    int32_t ScrollOffset = 0;
    TColor ItemBackColor = 0;
    TColor ItemTextColor = 0;
    TMenuItem* PaintItem = nullptr;
    int32_t PaintIndex = 0;
    TQuickMenuProp* Prop = nullptr;
    TMenuItem* Item = nullptr;

protected:
    void BuildComponents() override;
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MeasureItem(TCanvas* ACanvas, TMenuItem* AItem, int& Width, int& Height);
    void DrawItem(const TRect& R);
    void DrawItemText(const TRect& R, TRect T);
    void DrawSymbol(TRect G, int Kind);

private:
    void WMPaint(TMessage& Message);
    bool FAlphaBlend = false;
    uint8_t FAlphaValue = 255;
};

// ---------------------------------------------------------------------------------------------
// Menus from string lists.
using TMenuItemCreated = TMethod<void(TMenuItem* Item)>;
void BuildMenuFromStrings(TMenuItem* Parent, TStrings* Strings, int SectionMode, TMenuItemCreated ItemCreated,
                          TNotifyEvent OnClick, int TagBase);
void SplitMenuPath(const std::string& S, std::string& Name, std::string& Path);
TMenuItem* FindOrCreatePath(TMenuItem* Root, const std::string& Path, int Start, int& InsertIndex, int SectionMode);

// ---------------------------------------------------------------------------------------------
// A kit button's pop-up of a TQuickPopupMenu: the button's alignment, and with tbOwnPopupProp
// every window recoloured with the button's colour. Both are put back afterwards, so a shared
// menu opened elsewhere later is neither shifted nor recoloured.
class TButtonPopupScope {
public:
    TButtonPopupScope(TCustomQuickBtn* Button, TPopupMenu* Menu);
    ~TButtonPopupScope();
    void PopupWindowOpened(TObject* Sender, TQuickPopupMenuWindow* Window);

private:
    TSafePointer<TQuickPopupMenu> FMenu;
    TSafePointer<TCustomQuickBtn> FButton;
    TPopupAlign FAlign = TPopupAlign::Popup_Right;
    TOnOpenWindow FOpen;
    bool FActive = false;
};

}  // namespace pixtone
