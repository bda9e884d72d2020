#include "platform/vcl/Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vcl/Pictures.h"

namespace {

// Strings for comdlg32: "A|B|C" becomes "A\0B\0C\0\0".
std::string FilterForDialog(const std::string& Filter) {
    std::string S = Filter;
    std::replace(S.begin(), S.end(), '|', '\0');
    S.push_back('\0');
    S.push_back('\0');
    return S;
}

const char* OrNull(const std::string& S) { return S.empty() ? nullptr : S.c_str(); }

// An in-memory dialog template: the header, then items each aligned to 4 bytes.
class TTemplateWriter {
public:
    void Dialog(DWORD Style, WORD Items, short Cx, short Cy) {
        Put32(Style);
        Put32(0);
        Put16(Items);
        Put16(0), Put16(0), Put16(uint16_t(Cx)), Put16(uint16_t(Cy));
        Put16(0), Put16(0), Put16(0);  // no menu, the default class, no title
    }
    void Static(DWORD Style, WORD Id, short X, short Y, short Cx, short Cy, const char* Text) {
        while (FBytes.size() % 4) FBytes.push_back(0);
        Put32(Style | WS_CHILD);
        Put32(0);
        Put16(uint16_t(X)), Put16(uint16_t(Y)), Put16(uint16_t(Cx)), Put16(uint16_t(Cy));
        Put16(Id);
        Put16(0xFFFF), Put16(0x0082);  // the predefined static class
        for (const char* P = Text; *P; ++P) Put16(uint8_t(*P));
        Put16(0);
        Put16(0);  // no creation data
    }
    HGLOBAL Finish() const {
        HGLOBAL H = GlobalAlloc(GMEM_FIXED, FBytes.size());
        if (H) std::memcpy(H, FBytes.data(), FBytes.size());  // a fixed block's handle is its address
        return H;
    }

private:
    void Put16(uint16_t V) {
        FBytes.push_back(uint8_t(V));
        FBytes.push_back(uint8_t(V >> 8));
    }
    void Put32(uint32_t V) {
        Put16(uint16_t(V));
        Put16(uint16_t(V >> 16));
    }
    std::vector<uint8_t> FBytes;
};

constexpr WORD kStandardControlsId = 0x045F;  // stc32: where comdlg32 puts its own controls

}  // namespace

HWND TCommonDialog::OwnerWindow() { return GetActiveWindow(); }

DWORD OpenOptionsToFlags(TOpenOptions Options) {
    static const std::pair<TOpenOptions, DWORD> Map[] = {
        {ofReadOnly, OFN_READONLY},
        {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
        {ofHideReadOnly, OFN_HIDEREADONLY},
        {ofNoChangeDir, OFN_NOCHANGEDIR},
        {ofShowHelp, OFN_SHOWHELP},
        {ofNoValidate, OFN_NOVALIDATE},
        {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
        {ofExtensionDifferent, OFN_EXTENSIONDIFFERENT},
        {ofPathMustExist, OFN_PATHMUSTEXIST},
        {ofFileMustExist, OFN_FILEMUSTEXIST},
        {ofCreatePrompt, OFN_CREATEPROMPT},
        {ofShareAware, OFN_SHAREAWARE},
        {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN},
        {ofNoTestFileCreate, OFN_NOTESTFILECREATE},
        {ofNoNetworkButton, OFN_NONETWORKBUTTON},
        {ofNoLongNames, OFN_NOLONGNAMES},
        {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
        {ofEnableSizing, OFN_ENABLESIZING},
    };
    DWORD Flags = 0;
    for (const auto& M : Map)
        if (Options & M.first) Flags |= M.second;
    return Flags;
}

// ---------------------------------------------------------------------------------------
// TOpenDialog

bool TOpenDialog::HookMessage(HWND, UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

void TOpenDialog::SelectionChanged(const std::string&) {
    if (OnSelectionChange) OnSelectionChange(this);
}

UINT_PTR CALLBACK TOpenDialog::Hook(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam) {
    try {
        if (Msg == WM_INITDIALOG)
            SetWindowLongPtrA(Dialog, GWLP_USERDATA, reinterpret_cast<const OPENFILENAMEA*>(LParam)->lCustData);
        auto* Self = reinterpret_cast<TOpenDialog*>(GetWindowLongPtrA(Dialog, GWLP_USERDATA));
        if (Self == nullptr) return 0;
        if (Msg == WM_NOTIFY) {
            const auto* Note = reinterpret_cast<const OFNOTIFYA*>(LParam);
            if (Note->hdr.code == CDN_INITDONE) {
                Self->FHandle = GetParent(Dialog);
                if (Self->OnShow) Self->OnShow(Self);
            } else if (Note->hdr.code == CDN_SELCHANGE) {
                char Path[MAX_PATH * 4] = {};
                const LRESULT N = SendMessageA(GetParent(Dialog), CDM_GETFILEPATH, sizeof(Path) - 1, reinterpret_cast<LPARAM>(Path));
                std::string File = N > 0 ? std::string(Path) : std::string();
                const DWORD Attributes = File.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(File.c_str());
                if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY)) File.clear();
                Self->SelectionChanged(File);
            }
        }
        INT_PTR Result = 0;
        if (Self->HookMessage(Dialog, Msg, WParam, LParam, Result)) return static_cast<UINT_PTR>(Result);
    } catch (...) {
        // Nothing leaves the dialog's window procedure; the dialog goes on.
    }
    return 0;
}

bool TOpenDialog::Execute() {
    std::vector<char> File(32768, '\0');
    std::memcpy(File.data(), FFileName.c_str(), std::min(FFileName.size(), File.size() - 1));
    const std::string Filter = FilterForDialog(FFilter);
    OPENFILENAMEA Ofn{};
    Ofn.lStructSize = sizeof(Ofn);
    Ofn.hwndOwner = OwnerWindow();
    Ofn.lpstrFilter = FFilter.empty() ? nullptr : Filter.c_str();
    Ofn.nFilterIndex = static_cast<DWORD>(std::max(FFilterIndex, 0));
    Ofn.lpstrFile = File.data();
    Ofn.nMaxFile = static_cast<DWORD>(File.size());
    Ofn.lpstrInitialDir = OrNull(FInitialDir);
    Ofn.lpstrTitle = OrNull(FTitle);
    Ofn.lpstrDefExt = OrNull(FDefaultExt);
    Ofn.Flags = OpenOptionsToFlags(FOptions) | OFN_EXPLORER | OFN_ENABLEHOOK;
    Ofn.lpfnHook = &TOpenDialog::Hook;
    Ofn.lCustData = reinterpret_cast<LPARAM>(this);
    if (HGLOBAL Template = CustomTemplate()) {
        Ofn.Flags |= OFN_ENABLETEMPLATEHANDLE;
        Ofn.hInstance = reinterpret_cast<HINSTANCE>(Template);
    }
    const BOOL Ok = GetOpenFileNameA(&Ofn);
    FHandle = nullptr;
    if (OnClose) OnClose(this);
    if (!Ok) return false;
    FFileName = File.data();
    FFilterIndex = static_cast<int>(Ofn.nFilterIndex);
    return true;
}

// ---------------------------------------------------------------------------------------
// TOpenPictureDialog

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner), FPreview(new TPicture) {
    SetFilter(GraphicFilter(&TGraphic::ClassInfo));
}

TOpenPictureDialog::~TOpenPictureDialog() {
    delete FPreview;
    if (FTemplate) GlobalFree(FTemplate);
}

HGLOBAL TOpenPictureDialog::CustomTemplate() {
    if (FTemplate == nullptr) {
        // The standard controls on the left; comdlg32 widens their area as it needs and moves
        // the panel along.
        TTemplateWriter T;
        T.Dialog(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL, 3, 300, 150);
        T.Static(0, kStandardControlsId, 0, 0, 200, 150, "");
        T.Static(WS_VISIBLE | SS_OWNERDRAW, PreviewPanelId, 204, 14, 90, 100, "");
        T.Static(WS_VISIBLE | SS_CENTER | SS_NOPREFIX, PreviewCaptionId, 204, 118, 90, 10, "(None)");
        FTemplate = T.Finish();
    }
    return FTemplate;
}

std::string TOpenPictureDialog::PreviewCaption() const {
    TGraphic* G = FPreview->Graphic();
    if (G == nullptr || G->Empty()) return "(None)";
    return Format("%d x %d", G->Width(), G->Height());
}

void TOpenPictureDialog::UpdatePreview(const std::string& FileName) {
    try {
        if (FileName.empty()) throw EInvalidGraphic("no file");
        FPreview->LoadFromFile(FileName);
    } catch (...) {
        // Whatever cannot be read shows as nothing.
        FPreview->SetGraphic(nullptr);
    }
    if (FPanelDialog) {
        SetDlgItemTextA(FPanelDialog, PreviewCaptionId, PreviewCaption().c_str());
        InvalidateRect(GetDlgItem(FPanelDialog, PreviewPanelId), nullptr, TRUE);
    }
}

void TOpenPictureDialog::SelectionChanged(const std::string& FileName) {
    UpdatePreview(FileName);
    TOpenDialog::SelectionChanged(FileName);
}

bool TOpenPictureDialog::HookMessage(HWND Dialog, UINT Msg, WPARAM WParam, LPARAM LParam, INT_PTR& Result) {
    switch (Msg) {
        case WM_INITDIALOG:
            FPanelDialog = Dialog;
            FPreview->SetGraphic(nullptr);
            return false;
        case WM_DESTROY:
            FPanelDialog = nullptr;
            return false;
        case WM_DRAWITEM: {
            const auto* Item = reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
            if (WParam != PreviewPanelId || Item->CtlID != PreviewPanelId) return false;
            PaintPreview(*Item);
            Result = TRUE;
            return true;
        }
        default:
            return TOpenDialog::HookMessage(Dialog, Msg, WParam, LParam, Result);
    }
}

void TOpenPictureDialog::PaintPreview(const DRAWITEMSTRUCT& Item) {
    RECT R = Item.rcItem;
    FillRect(Item.hDC, &R, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(Item.hDC, &R, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    TGraphic* G = FPreview->Graphic();
    if (G == nullptr || G->Empty()) return;
    // Shrunk to fit, never enlarged, centred.
    const int64_t AreaW = R.right - R.left, AreaH = R.bottom - R.top;
    int64_t W = G->Width(), H = G->Height();
    if (AreaW <= 0 || AreaH <= 0 || W <= 0 || H <= 0) return;
    if (W > AreaW || H > AreaH) {
        if (W * AreaH > H * AreaW) {
            H = std::max<int64_t>(1, H * AreaW / W);
            W = AreaW;
        } else {
            W = std::max<int64_t>(1, W * AreaH / H);
            H = AreaH;
        }
    }
    const int X = R.left + int((AreaW - W) / 2), Y = R.top + int((AreaH - H) / 2);
    TCanvas Canvas;
    Canvas.SetHandle(Item.hDC);
    Canvas.StretchDraw(TRect(X, Y, X + int(W), Y + int(H)), G);
    Canvas.SetHandle(nullptr);
}

// ---------------------------------------------------------------------------------------
// TColorDialog

std::array<COLORREF, 16> CustomColorsFromStrings(TStrings* Lines) {
    std::array<COLORREF, 16> Colors;
    for (int I = 0; I < 16; ++I) {
        const std::string Value = Lines ? Lines->Values(std::string("Color") + char('A' + I)) : std::string();
        int64_t V = 0;
        Colors[I] = !Value.empty() && TryStrToInt64("$" + Value, V) && V >= 0 && V <= 0xFFFFFFFF
                        ? static_cast<COLORREF>(V) & 0xFFFFFF
                        : 0xFFFFFF;
    }
    return Colors;
}

void CustomColorsToStrings(const std::array<COLORREF, 16>& Colors, TStrings* Lines) {
    Lines->BeginUpdate();
    Lines->Clear();
    for (int I = 0; I < 16; ++I) Lines->Add(std::string("Color") + char('A' + I) + "=" + IntToHex(Colors[I] & 0xFFFFFF, 6));
    Lines->EndUpdate();
}

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(new TStringList) {}

TColorDialog::~TColorDialog() { delete FCustomColors; }

UINT_PTR CALLBACK TColorDialog::Hook(HWND Dialog, UINT Msg, WPARAM, LPARAM LParam) {
    try {
        if (Msg == WM_INITDIALOG) {
            auto* Self = reinterpret_cast<TColorDialog*>(reinterpret_cast<const CHOOSECOLORA*>(LParam)->lCustData);
            Self->FHandle = Dialog;
            if (Self->OnShow) Self->OnShow(Self);
            return TRUE;
        }
    } catch (...) {
        // Nothing leaves the dialog's window procedure.
    }
    return 0;
}

bool TColorDialog::Execute() {
    std::array<COLORREF, 16> Custom = CustomColorsFromStrings(FCustomColors);
    CHOOSECOLORA Cc{};
    Cc.lStructSize = sizeof(Cc);
    Cc.hwndOwner = OwnerWindow();
    Cc.rgbResult = static_cast<COLORREF>(ColorToRGB(FColor)) & 0xFFFFFF;
    Cc.lpCustColors = Custom.data();
    Cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    if (FOptions & cdFullOpen) Cc.Flags |= CC_FULLOPEN;
    if (FOptions & cdPreventFullOpen) Cc.Flags |= CC_PREVENTFULLOPEN;
    if (FOptions & cdShowHelp) Cc.Flags |= CC_SHOWHELP;
    if (FOptions & cdSolidColor) Cc.Flags |= CC_SOLIDCOLOR;
    if (FOptions & cdAnyColor) Cc.Flags |= CC_ANYCOLOR;
    Cc.lpfnHook = &TColorDialog::Hook;
    Cc.lCustData = reinterpret_cast<LPARAM>(this);
    const BOOL Ok = ChooseColorA(&Cc);
    FHandle = nullptr;
    if (OnClose) OnClose(this);
    if (!Ok) return false;
    FColor = static_cast<TColor>(Cc.rgbResult & 0xFFFFFF);
    CustomColorsToStrings(Custom, FCustomColors);
    return true;
}
