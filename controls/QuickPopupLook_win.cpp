// The menus' look, the unit state, the cursor around a pop-up and the two thread hooks.
#include "controls/QuickPopup.h"

#include "platform/vcl/Forms.h"

namespace pixtone {

TQuickMenuProp* DefaultMenuProp = nullptr;
TQuickPopupMenu* ActivePopupMenu = nullptr;
HWND SavedActiveWindow = nullptr;
HHOOK CallWndProcHookHandle = nullptr;
HHOOK MouseHookHandle = nullptr;
TRect ScreenPad;
std::string MenuPathDelimiter = "\\";

namespace {

int InitCount = 0;

void SetFontDefaults(TFont* F, const char* Name) {
    F->SetCharset(DEFAULT_CHARSET);
    F->SetHeight(-11);
    F->SetName(Name);
    F->SetPitch(TFontPitch::fpDefault);
    F->SetSize(8);  // last, so the size in points governs the height
}

TRect SystemWorkAreaAt(const TPoint& P) {
    POINT pt{P.X, P.Y};
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (HMONITOR m = MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST); m && GetMonitorInfoA(m, &mi))
        return TRect(mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom);
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return TRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

void ReportPopupException() {
    if (Application) Application->HandleException(nullptr);
}

const TPopupScreenApi SystemPopupScreenApi = {SystemWorkAreaAt};
TPopupScreenApi PopupScreenApi = SystemPopupScreenApi;

TQuickMenuProp::TQuickMenuProp() {
    Font = new TFont();
    SetFontDefaults(Font, "Tahoma");
    SymbolFont = new TFont();
    SetFontDefaults(SymbolFont, "Webdings");
}

TQuickMenuProp::~TQuickMenuProp() {
    FreeAndNil(Font);
    FreeAndNil(SymbolFont);
}

void TQuickMenuProp::SetDefaults() {
    SetColors(0xC7C2B9, 0x756C5E, 1);
    Alpha = 251;
    AlphaStep = 22;
    Margins = TRect(0, 0, 0, 2);
    MinWidth = 0;
    ItemExtraHeight = 5;
    TextIndent = 0;
    FrameWidth = 2;
    ColumnGap = 1;
    GutterWidth = 16;
    NoGutterIndent = 3;
    ArrowWidth = 17;
    NoArrowIndent = 8;
    TitleIndent = 3;
    TitleExtraHeight = 3;
    SeparatorHeight = 6;
    ShortCutGap = 20;
}

void TQuickMenuProp::Assign(const TQuickMenuProp* Source) {
    if (!Source || Source == this) return;
    Font->Assign(Source->Font);
    SymbolFont->Assign(Source->SymbolFont);
    FrameColor = Source->FrameColor;
    BackColor = Source->BackColor;
    TextColor = Source->TextColor;
    HighlightColor = Source->HighlightColor;
    HighlightTextColor = Source->HighlightTextColor;
    DisabledTextColor = Source->DisabledTextColor;
    SeparatorColor = Source->SeparatorColor;
    TitleTextColor = Source->TitleTextColor;
    Alpha = Source->Alpha;
    AlphaStep = Source->AlphaStep;
    Margins = Source->Margins;
    MinWidth = Source->MinWidth;
    ItemExtraHeight = Source->ItemExtraHeight;
    TextIndent = Source->TextIndent;
    FrameWidth = Source->FrameWidth;
    ColumnGap = Source->ColumnGap;
    GutterWidth = Source->GutterWidth;
    NoGutterIndent = Source->NoGutterIndent;
    ArrowWidth = Source->ArrowWidth;
    NoArrowIndent = Source->NoArrowIndent;
    TitleIndent = Source->TitleIndent;
    TitleExtraHeight = Source->TitleExtraHeight;
    SeparatorHeight = Source->SeparatorHeight;
    ShortCutGap = Source->ShortCutGap;
}

void TQuickMenuProp::SetColors(TColor Back, TColor Highlight, int Variant) {
    SetColorsEx(Back, Highlight, 0, static_cast<TColor>(AdjustBrightness(static_cast<TColorValue>(Highlight), 136)),
                Variant);
}

void TQuickMenuProp::SetColorsEx(TColor Back, TColor Highlight, TColor Text, TColor HighlightText, int Variant) {
    TMenuColors c;
    c.DisabledTextColor = static_cast<TColorValue>(DisabledTextColor);
    c.SeparatorColor = static_cast<TColorValue>(SeparatorColor);
    c.TitleTextColor = static_cast<TColorValue>(TitleTextColor);
    DeriveMenuColors(c, static_cast<TColorValue>(Back), static_cast<TColorValue>(Highlight),
                     static_cast<TColorValue>(Text), static_cast<TColorValue>(HighlightText), Variant);
    BackColor = static_cast<TColor>(c.BackColor);
    HighlightColor = static_cast<TColor>(c.HighlightColor);
    TextColor = static_cast<TColor>(c.TextColor);
    HighlightTextColor = static_cast<TColor>(c.HighlightTextColor);
    DisabledTextColor = static_cast<TColor>(c.DisabledTextColor);
    SeparatorColor = static_cast<TColor>(c.SeparatorColor);
    TitleTextColor = static_cast<TColor>(c.TitleTextColor);
}

void TQuickMenuProp::Colorize(TColor Color) {
    const TColorValue c = static_cast<TColorValue>(ColorToRGB(Color));
    SetColors(static_cast<TColor>(ColorizeRGB(static_cast<TColorValue>(BackColor), c)),
              static_cast<TColor>(ColorizeRGB(static_cast<TColorValue>(HighlightColor), c)), 1);
}

TCursor BeginPopupCursor() {
    SavedActiveWindow = GetActiveWindow();
    if (!Screen) return crDefault;
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crArrow);
    return saved;
}

void EndPopupCursor(TCursor Saved) {
    if (Screen) Screen->SetCursor(Saved);
}

bool CloseActivePopup() {
    if (!ActivePopupMenu) return false;
    ActivePopupMenu->CloseMenu(nullptr);
    return true;
}

LRESULT CALLBACK PopupCallWndProcHook(int Code, WPARAM WParam, LPARAM LParam) {
    try {
        if (Code == HC_ACTION && ActivePopupMenu && LParam) {
            const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(LParam);
            if (cwp->message == WM_ACTIVATEAPP) ActivePopupMenu->CloseMenu(nullptr);
        }
    } catch (...) {
        ReportPopupException();
    }
    return CallNextHookEx(CallWndProcHookHandle, Code, WParam, LParam);
}

LRESULT CALLBACK PopupMouseHook(int Code, WPARAM WParam, LPARAM LParam) {
    try {
        if (Code == HC_ACTION && ActivePopupMenu &&
            (WParam == WM_NCLBUTTONDOWN || WParam == WM_NCRBUTTONDOWN || WParam == WM_NCMBUTTONDOWN))
            ActivePopupMenu->CloseMenu(nullptr);
    } catch (...) {
        ReportPopupException();
    }
    return CallNextHookEx(MouseHookHandle, Code, WParam, LParam);
}

void QuickPopupInit() {
    if (InitCount++ > 0) return;
    DefaultMenuProp = new TQuickMenuProp();
    DefaultMenuProp->SetDefaults();
    ScreenPad = TRect(1, 1, 1, 12);
    MenuPathDelimiter.assign(1, '\\');
}

void QuickPopupFinal() {
    if (InitCount == 0 || --InitCount > 0) return;
    FreeAndNil(DefaultMenuProp);
    MenuPathDelimiter.clear();
}

}  // namespace pixtone
