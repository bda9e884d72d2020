/*
 * Builds the editor's panel in code and carries events between its controls and Plug.
 * BuildComponents creates the controls, partly from the tables below, and connects their handlers;
 * FormCreate then adds the wallpaper, indexes the parameter controls by tag and registers the drop
 * target, so it needs the finished panel. Parameter changes go through one shared handler that
 * identifies the control by its tag. Pictures reach Plug from the file dialog, the clipboard or a
 * dropped file. The handlers that use Plug do nothing while it is null, so the controls can exist
 * before it is set.
 */
#include "editor/SynthForm.h"

#include "controls/QuickPopup.h"
#include "editor/SynthRes.h"
#include "platform/dragdrop/DropFiles.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Pictures.h"
#include "plugin/TestPlug.h"
#include "toolbox/Colors.h"
#include "toolbox/WindowHelpers.h"

using namespace pixtone;

namespace {

// The text font of the panel's controls: "Plinky fonts", ANSI, height -9, in a colour.
void SetTextFont(TControl* C, TColor Color, TFontStyles Style = 0) {
    TFont* f = C->Font();
    f->SetCharset(ANSI_CHARSET);
    f->SetColor(Color);
    f->SetHeight(-9);
    f->SetName("Plinky fonts");
    f->SetStyle(Style);
}

// One row per button. Field is a pointer to member naming the form field that receives the new
// button, and Click names its handler, so a single loop can build and connect them all.
struct TButtonSetting {
    TQuickBtn* TSynthEditorForm::*Field;
    const char* Name;
    int Left, ILIndex;
    const char* Hint;
    void (TSynthEditorForm::*Click)(TObject*);
};

// Copy shares the paste handler: the handler tells the two apart by Sender.
const TButtonSetting kButtons[] = {
    {&TSynthEditorForm::OpenBtn, "OpenBtn", 3, 0, "|Load a bitmap...", &TSynthEditorForm::OpenBtnClick},
    {&TSynthEditorForm::CopyBtn, "CopyBtn", 38, 2, "|Copy bitmap to clipboard", &TSynthEditorForm::PasteBtnClick},
    {&TSynthEditorForm::PasteBtn, "PasteBtn", 73, 4, "|Paste bitmap from clipboard", &TSynthEditorForm::PasteBtnClick},
};

// Tag is the parameter number passed to Plug. Value is used both as the starting position and as
// the default.
struct TWheelSetting {
    TLineWheel* TSynthEditorForm::*Field;
    const char* Name;
    int Tag, Left, Min, Max, Value;
    const char* Hint;
};

// Tags 0 and 1 are used here, 2 by the scale combo and 3 to 6 by the check boxes. They must stay
// distinct and within 0..6, because they index ParamControls.
const TWheelSetting kWheels[] = {
    {&TSynthEditorForm::PreAmpWheel, "PreAmpWheel", 0, 13, 24, 9600, 7200, "|^b^aFreq range"},
    {&TSynthEditorForm::LineWheel1, "LineWheel1", 1, 47, 0, 4096, 2048, "|^b^aPixel duration"},
};

// Checked sets the starting state and also, as 1 or 0, the default value.
struct TBoxSetting {
    TQuickCheckBox* TSynthEditorForm::*Field;
    const char* Name;
    int Tag, Left, Top, Width;
    bool Checked;
    const char* Hint;
};

const TBoxSetting kBoxes[] = {
    {&TSynthEditorForm::UseBlueBox, "UseBlueBox", 3, 156, 5, 67, false, "|^b^aEnable blue color"},
    {&TSynthEditorForm::GrainyBox, "GrainyBox", 4, 155, 17, 67, false, "|^b^aSwitch smooth / grainy mode"},
    {&TSynthEditorForm::LoopBox, "LoopBox", 5, 154, 29, 39, true, "|^b^aRepeat sound"},
    {&TSynthEditorForm::WidenBox, "WidenBox", 6, 193, 29, 43, true, "|^b^aWiden (stereo)"},
};

constexpr int PanelWidth = 241;
// The panel starts 121 high: these 81 pixels plus 40 for the picture area. SynthPanelResize
// subtracts the same constant, so moving controls lower means raising it.
constexpr int ControlsHeight = 81;  // the panel above the picture area
constexpr TColor PanelColor = 0x574934;

// Picks a glyph list of the resource module through a pointer to member. Without the module the
// result is null, and the controls are still built.
TDIBmpList* Strip(TDIBmpList* TSynthResModule::*Field) { return SynthResModule ? SynthResModule->*Field : nullptr; }
TPopupMenu* WheelMenu() { return SynthResModule ? SynthResModule->WheelMenu : nullptr; }

}  // namespace

TSynthEditorForm::TSynthEditorForm(TComponent* AOwner) : TForm(AOwner) {}

void TSynthEditorForm::BuildComponents() {
    SetName("SynthForm");
    SetBorderIcons(0);
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetCaption("SynthForm");
    SetClientWidth(310);
    SetClientHeight(190);
    SetColor(0x000000);
    Font()->SetHeight(-11);
    Font()->SetName("MS Sans Serif");
    OnCreate = TNotifyEvent(this, &TSynthEditorForm::FormCreate);

    auto* panel = new TWPControl(this);
    panel->SetName("SynthPanel");
    panel->SetParent(this);
    panel->SetBounds(0, 0, PanelWidth, 121);
    panel->SetColor(PanelColor);
    panel->SetParentShowHint(true);
    // Connected after SetBounds, so the first sizing of the panel does not call the handler while
    // the other controls are still missing.
    panel->OnResize = TNotifyEvent(this, &TSynthEditorForm::SynthPanelResize);
    SynthPanel = panel;

    for (const TButtonSetting& s : kButtons) {
        auto* b = new TQuickBtn(this);
        b->SetName(s.Name);
        // A tag of -1 lies outside 0..6 and keeps the button out of ParamControls.
        b->SetTag(-1);
        b->SetParent(panel);
        // The lefts 3, 38 and 73 in the table are spaced by this width of 35, so the buttons stand
        // edge to edge; change both together.
        b->SetBounds(s.Left, 55, 35, 24);
        b->SetCursor(crHandPoint);
        b->SetColor(0x666057);
        SetTextFont(b, 0xC6C0B7);
        b->SetHint(s.Hint);
        b->SetParentShowHint(false);
        b->SetShowHint(true);
        b->SetOptions(tbShowPressed | tbTransparentBitmap | tbHasDownGlyph);
        b->AccelKey = 0;
        b->StayDown = false;
        b->OnClick = TNotifyEvent(this, s.Click);
        b->SetNumGlyphs(2);
        b->SetBmpList(Strip(&TSynthResModule::BtnsIL));
        b->SetILIndex(s.ILIndex);
        this->*s.Field = b;
    }

    for (const TWheelSetting& s : kWheels) {
        auto* w = new TLineWheel(this);
        w->SetName(s.Name);
        w->SetTag(s.Tag);
        w->SetParent(panel);
        w->SetBounds(s.Left, 15, 13, 13);
        w->SetHint(s.Hint);
        w->SetOptions(wwBigLine);
        w->SetMoveSpeed(512);
        w->SetSlowMotionDiv(4);
        // The range is set before the value, so that 7200, for example, is set against 24..9600
        // and not against the range a new wheel starts with.
        w->SetMin(s.Min);
        w->SetMax(s.Max);
        w->SetValue(s.Value);
        w->SetDefaultValue(s.Value);
        w->SetMouseButton(TMouseButton::mbLeft);
        w->SetHotSideX(11);
        w->SetHotSideY(14);
        w->SetLineColor(0xE0D9BD);
        w->SetLinePressedColor(0x0000F0);
        w->LineThickness = 1;
        w->SetPopupMenu(WheelMenu());
        // Connected after the value is set, so filling in the starting position is not reported as
        // a change by the user.
        w->OnChange = TNotifyEvent(this, &TSynthEditorForm::CutoffWheelChange);
        this->*s.Field = w;
    }

    auto* combo = new TQuickCombo(this);
    combo->SetName("ScaleSelect");
    combo->SetTag(2);
    combo->SetParent(panel);
    combo->SetBounds(79, 8, 68, 16);
    combo->SetCursor(crHandPoint);
    combo->SetColor(0x5B4D36);
    SetTextFont(combo, 0xBBAD96, fsBold);
    combo->SetHint("|^b^aType of frequency scale");
    // The caption repeats the first entry of the list below; keep the two in step.
    combo->SetCaption("Log");
    for (const char* line : {"Log", "Linear", "Harmonics"}) combo->Items()->Add(line);
    combo->SetOptions(tbOnOver | tbHasDownGlyph | tbTrashGlyph | tbAutoSize | tbOwnPopupProp | tbDownArrow);
    combo->SetStyle(TBtnFrameStyle::FS_Glass);
    combo->SetSpacing(4);
    combo->SetTextAlign(TTextAlign::ttaLeft);
    combo->AccelKey = 0;
    combo->PopupAlign = TPopupAlign::Popup_Normal;
    combo->SetPopupMenu(WheelMenu());
    combo->OnChange = TNotifyEvent(this, &TSynthEditorForm::CutoffWheelChange);
    combo->BeforePopup = TBeforePopup(this, &TSynthEditorForm::ScaleSelectBeforePopup);
    combo->SetNumGlyphs(2);
    ScaleSelect = combo;

    for (const TBoxSetting& s : kBoxes) {
        auto* c = new TQuickCheckBox(this);
        c->SetName(s.Name);
        c->SetTag(s.Tag);
        c->SetParent(panel);
        c->SetBounds(s.Left, s.Top, s.Width, 12);
        c->SetCursor(crHandPoint);
        c->SetParentColor(true);
        SetTextFont(c, 0xADA89F);
        c->SetHint(s.Hint);
        c->SetOptions(tbDirectClick | tbHasDownGlyph | tbTransparent);
        c->SetStyle(TBtnFrameStyle::FS_Transparent);
        c->SetFXType(TFXType::FX_Blend);
        c->AccelKey = 0;
        c->SetPopupMenu(WheelMenu());
        c->SetChecked(s.Checked);
        // Reset gives back the start-up value: Repeat and Widen start on.
        c->SetDefaultValue(s.Checked ? 1 : 0);
        // As with the wheels, the handler comes after the starting state, so SetChecked above
        // cannot reach it.
        c->OnClick = TNotifyEvent(this, &TSynthEditorForm::CutoffWheelChange);
        c->SetNumGlyphs(2);
        c->SetBmpList(Strip(&TSynthResModule::BigLEDIL));
        this->*s.Field = c;
    }

    auto* height = new TDigiWheel(this);
    height->SetName("HeightSelect");
    // This wheel has its own handler and is no numbered parameter. The -1 matters: a tag of 0
    // could put it in the slot of PreAmpWheel.
    height->SetTag(-1);
    height->SetParent(panel);
    height->SetBounds(211, 58, 25, 16);
    height->SetCursor(crSizeNS);
    height->SetColor(0x0F0F61);
    SetTextFont(height, 0xB7A994);
    height->SetHint("|Max bitmap height");
    height->SetOptions(wwAutoSize | wwIncMode);
    height->SetMoveSpeed(4);
    height->SetSlowMotionDiv(4);
    height->SetMin(3);
    height->SetMax(999);
    height->SetValue(23);
    height->SetDefaultValue(23);
    height->SetMouseButton(TMouseButton::mbLeft);
    height->SetHotSideX(2);
    height->SetHotSideY(4);
    height->OnChange = TNotifyEvent(this, &TSynthEditorForm::HeightSelectChange);
    height->SetBmpList(Strip(&TSynthResModule::DigitsIL));
    HeightSelect = height;

    auto* scroll = new TQuickScrollBox(this);
    scroll->SetName("BmpPanel");
    scroll->SetParent(panel);
    scroll->SetBounds(0, ControlsHeight, PanelWidth, 40);
    // Bottom alignment keeps the picture area against the panel's lower edge, so a resize only has
    // to set its height.
    scroll->SetAlign(TAlign::alBottom);
    scroll->SetBorderStyle(TQuickBorderStyle::bsNone);
    scroll->ScrollerSize = 14;
    scroll->SetScrollerColor(PanelColor);
    scroll->SetColor(PanelColor);
    scroll->SetHMax(0);
    scroll->SetHPos(0);
    scroll->SetVPos(0);
    BmpPanel = scroll;

    auto* display = new TQuickPaintBox(this);
    display->SetName("BmpDisplay");
    // The display is a child of the scroll box, not of the panel, so it scrolls inside it.
    display->SetParent(scroll);
    display->SetBounds(0, 0, 73, 18);
    display->SetCursor(crSizeAll);
    display->OnPaint = TNotifyEvent(this, &TSynthEditorForm::BmpDisplayPaint);
    display->OnMouseDown = TMouseEvent(this, &TSynthEditorForm::BmpDisplayMouseDown);
    BmpDisplay = display;

    auto* drop = new TDropFileTarget(this);
    drop->SetName("DropFileTarget");
    drop->DragTypes = dtCopy;
    // The drop effect handler reads the file list while the drag is still going on, so the data
    // has to be there from the moment of entry.
    drop->GetDataOnEnter = true;
    drop->ShowImage = true;
    drop->AutoScroll = false;
    drop->OptimizedMove = true;
    drop->AllowAsyncTransfer = false;
    drop->OnDrop = TDropEvent(this, &TSynthEditorForm::DropFileTargetDrop);
    drop->OnGetDropEffect = TDropEvent(this, &TSynthEditorForm::DropFileTargetGetDropEffect);
    DropFileTarget = drop;
}

void TSynthEditorForm::FormCreate(TObject*) {
    // Without the module or its background the panel keeps the wallpaper it already has.
    if (SynthResModule && SynthResModule->Background) SynthPanel->SetWallPaper(SynthResModule->Background);
    // Only direct children of the panel are looked at. The cast drops those that are not selectors
    // and the tag test keeps the index within the seven slots; a repeated tag would leave the
    // later control in the slot.
    for (int i = 0; i < SynthPanel->ControlCount(); ++i) {
        auto* c = dynamic_cast<TCustomSelector*>(SynthPanel->Controls(i));
        if (c && c->Tag() >= 0 && c->Tag() <= 6) ParamControls[c->Tag()] = c;
    }
    // The height control's digits keep their deep shades.
    InitShades(HeightSelect->Shades, ColorToRGB(HeightSelect->Color()), 129);
    // The whole panel is the target, so a file may be dropped on the controls as well as on the
    // picture.
    DropFileTarget->Register(SynthPanel);
}

// Moving PreAmpWheel to 5000 calls HostParamChanged(0, 5000) and then ProcessParameter(0, 5000,
// ...). A sender that is not a selector is ignored.
void TSynthEditorForm::CutoffWheelChange(TObject* Sender) {
    auto* c = dynamic_cast<TCustomSelector*>(Sender);
    if (!c || !Plug) return;
    Plug->HostParamChanged(c->Tag(), c->Value());
    Plug->ProcessParameter(c->Tag(), c->Value(), PP_Store | PP_FromEditor);
}

void TSynthEditorForm::HeightSelectChange(TObject*) {
    // Unlike the parameters, this value goes to Plug alone, and the host is not told.
    if (Plug) Plug->MaxHeight = HeightSelect->Value();
}

void TSynthEditorForm::OpenBtnClick(TObject*) {
    if (!Plug || !SynthResModule) return;
    TOpenPictureDialog* dialog = SynthResModule->OpenPic;
    // A cancelled dialog leaves the current picture alone.
    if (dialog->Execute()) Plug->LoadPictureFile(dialog->FileName());
}

void TSynthEditorForm::PasteBtnClick(TObject* Sender) {
    if (!Plug) return;
    // The bitmap is a plain pointer owned by this method. The catch below stops every exception,
    // so FreeObject is reached whether or not the transfer worked; rethrowing there would leak it.
    auto* bitmap = new TBitmap;
    try {
        // Only PasteBtn pastes. Any other sender copies, so a further button sharing this handler
        // would copy too.
        if (Sender == PasteBtn) {
            bitmap->Assign(Clipboard());
            Plug->SetBitmap(bitmap);
        } else if (Plug->Picture) {
            // An empty picture leaves the clipboard as it is.
            Plug->CopyToBitmap(bitmap);
            Clipboard()->Assign(bitmap);
        }
    } catch (...) {
        // Nothing on the clipboard to take, or a busy clipboard: the picture stays.
    }
    FreeObject(bitmap);
}

void TSynthEditorForm::SynthPanelResize(TObject*) {
    // The host's answer to the message may resize the panel again: that inner resize is left
    // to this call, which then reads the final height.
    if (!Plug || FInPanelResize) return;
    // Done clears the flag on every way out, also when the host's answer throws; a flag left set
    // would block all later resizes.
    FInPanelResize = true;
    TScopeExit done([&] { FInPanelResize = false; });
    // The host is told first because its answer can change the height read below. A client height
    // of 200 then leaves 119 for the picture, while 60 would give -21 and is held at 0.
    Plug->HostMessage(HM_EditorResized, 0, 0);
    // A host may make the panel smaller than the controls above the picture.
    if (BmpPanel) BmpPanel->SetHeight(IntMax(SynthPanel->ClientHeight() - ControlsHeight, 0));
}

void TSynthEditorForm::BmpDisplayPaint(TObject*) {
    if (Plug) Plug->PaintPicture(BmpDisplay->Canvas());
}

void TSynthEditorForm::BmpDisplayMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    auto* c = dynamic_cast<TControl*>(Sender);
    // X and Y are relative to the control that was pressed, so that control is passed along with
    // them.
    if (Plug && c) BmpPanel->BeginDragScroll(c, X, Y);
}

void TSynthEditorForm::DropFileTargetGetDropEffect(TObject*, TShiftState, TPoint, int32_t& Effect) {
    // With no file list there is nothing to judge, and the proposed effect stands.
    if (!Plug || DropFileTarget->Files().empty()) return;
    std::string filter;
    GetGraphicFilter(filter);
    // Only the first file is tested, matching the drop handler, which loads only that one. An
    // effect of 0 refuses the drop.
    if (!dropfiles::FilterAcceptsFile(filter, DropFileTarget->Files().front())) Effect = 0;
}

void TSynthEditorForm::DropFileTargetDrop(TObject*, TShiftState, TPoint, int32_t&) {
    if (!Plug || DropFileTarget->Files().empty()) return;
    // A copy: loading may pump messages, and the list belongs to the target.
    const std::string first = DropFileTarget->Files().front();
    Plug->LoadPictureFile(first);
}

void TSynthEditorForm::ScaleSelectBeforePopup(TObject*, TPoint& P) {
    if (!Plug) return;
    // The step left and the extra width belong together: a menu at its minimum width grows by one
    // pixel on each side.
    P.X -= 1;
    if (DefaultMenuProp) DefaultMenuProp->MinWidth += 2;
}
