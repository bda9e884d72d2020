/*
 * Builds and runs a data module that the editor forms share. BuildComponents makes the pop-up
 * menu, the picture dialog and the glyph lists; the create handler then adds the wallpaper, the
 * dialog's defaults and the menu colour. When the menu opens, the clicked control is traced
 * through its owner to an editor form, whose Plug fills in the entries, and a chosen entry goes
 * back to that Plug as a host message. EnsureSynthResModule has to run before SynthResModule is
 * used.
 */
#include "editor/SynthRes.h"

#include "editor/SynthForm.h"
#include "plugin/KN_TamberPlug.h"
#include "plugin/TestPlug.h"
#include "resources/Artwork.h"
#include "toolbox/WindowHelpers.h"

using namespace pixtone;

TSynthResModule* SynthResModule = nullptr;

namespace {

struct TStripSetting {
    TDIBmpList* TSynthResModule::*Field;
    const char* Name;
    int DefaultWidth, DefaultHeight, Cells;
};

// Name serves both as the component's name and as the key of the artwork strip, so a change has to
// suit both.
const TStripSetting kStrips[] = {
    {&TSynthResModule::BigLEDIL, "BigLEDIL", 7, 7, 2},
    {&TSynthResModule::DigitsIL, "DigitsIL", 7, 11, 11},
    {&TSynthResModule::BtnsIL, "BtnsIL", 35, 24, 6},
};

// The editor form and instance behind the menu's pop-up component, when it is a parameter
// control of an editor form whose instance is set.
TSynthEditorForm* FormOf(TComponent* C) {
    // A null C fails this cast too, so callers pass PopupComponent's result unchecked. A non-null
    // result also proves that C is a TCustomSelector.
    if (!dynamic_cast<TCustomSelector*>(C)) return nullptr;
    auto* form = dynamic_cast<TSynthEditorForm*>(C->Owner());
    return form && form->Plug ? form : nullptr;
}

}  // namespace

TSynthResModule::TSynthResModule(TComponent* AOwner) : TDataModule(AOwner) {}

void TSynthResModule::BuildComponents() {
    SetName("SynthResModule");
    // The create handler uses OpenPic, so it may only run once the components below exist.
    OnCreate = TNotifyEvent(this, &TSynthResModule::SynthResModuleCreate);
    OnDestroy = TNotifyEvent(this, &TSynthResModule::SynthResModuleDestroy);

    WheelMenu = new TQuickPopupMenu(this);
    WheelMenu->SetName("WheelMenu");
    WheelMenu->Items()->SetAutoLineReduction(TMenuItemAutoFlag::maManual);
    WheelMenu->OnPopup = TNotifyEvent(this, &TSynthResModule::WheelMenuPopup);
    ResetMenu = new TQuickMenuItem(this);
    ResetMenu->SetName("ResetMenu");
    ResetMenu->SetCaption("&Reset");
    ResetMenu->SetAutoLineReduction(TMenuItemAutoFlag::maManual);
    ResetMenu->Flags = 0;
    ResetMenu->OnClick = TNotifyEvent(this, &TSynthResModule::ResetMenuClick);
    WheelMenu->Items()->Add(ResetMenu);
    N19 = new TQuickMenuItem(this);
    N19->SetName("N19");
    N19->SetCaption("-");
    N19->Flags = 0;
    WheelMenu->Items()->Add(N19);

    OpenPic = new TOpenPictureDialog(this);
    OpenPic->SetName("OpenPic");
    // SynthResModuleCreate replaces this filter with the one from GetGraphicFilter.
    OpenPic->SetFilter("All (*.dib;*.bmp;*.ico;*.emf");
    OpenPic->SetOptions(ofFileMustExist | ofEnableSizing);
    OpenPic->SetTitle("Choose a bitmap");

    for (const TStripSetting& s : kStrips) {
        auto* list = new TDIBmpList(this);
        list->SetName(s.Name);
        list->SetDefaultWidth(s.DefaultWidth);
        list->SetDefaultHeight(s.DefaultHeight);
        // A missing strip leaves the list empty: its controls draw without glyphs.
        LoadArtworkStrip(s.Name, *list->Glyph());
        list->Glyph()->SetILCount(s.Cells);
        this->*s.Field = list;
    }
}

void TSynthResModule::SynthResModuleCreate(TObject*) {
    // Made outside the try, so Background stays non-null after a failed load. It has no owner to
    // free it, hence the destroy handler.
    Background = new TDIBmp;
    // The wallpaper is a file the user may replace or remove: without it the panel shows its
    // colour, and nothing is reported inside the host's instance creation.
    try {
        Background->LoadFromFile(PluginPath + "Artwork\\" + "Back.bmp");
    } catch (...) {
    }
    OpenPic->SetFileName(PluginPath + "Images\\Default.bmp");
    std::string filter;
    GetGraphicFilter(filter);
    OpenPic->SetFilter(filter);
    if (DefaultMenuProp) DefaultMenuProp->Colorize(0x5B4D36);
}

void TSynthResModule::SynthResModuleDestroy(TObject*) {
    delete Background;
    Background = nullptr;
}

void TSynthResModule::WheelMenuPopup(TObject* Sender) {
    auto* menu = dynamic_cast<TQuickPopupMenu*>(Sender);
    if (!menu) return;
    TComponent* c = menu->PopupComponent();
    TSynthEditorForm* form = FormOf(c);
    if (!form) return;
    form->Plug->FillParamMenu(menu->Items(), c->Tag(), 2, TNotifyEvent(this, &TSynthResModule::EditEventsMenuClick));
}

void TSynthResModule::ResetMenuClick(TObject*) {
    TComponent* c = WheelMenu->PopupComponent();
    // The cast needs no check of its own because FormOf has already tested the type.
    if (FormOf(c)) static_cast<TCustomSelector*>(c)->ResetValue();
}

void TSynthResModule::EditEventsMenuClick(TObject* Sender) {
    auto* entry = dynamic_cast<TComponent*>(Sender);
    // The control is read from the menu again at click time; its tag and the entry's tag go to the
    // Plug together.
    TComponent* c = WheelMenu->PopupComponent();
    TSynthEditorForm* form = FormOf(c);
    if (!entry || !form) return;
    form->Plug->HostMessage(HM_ParamMenuChosen, c->Tag(), entry->Tag());
}

namespace pixtone {

void EnsureSynthResModule() {
    // Made without an owner, so SynthResDone has to free it.
    if (!SynthResModule) SynthResModule = New<TSynthResModule>(nullptr);
}

// Clears the pointer too, so a later EnsureSynthResModule would make a new module.
void SynthResDone() { FreeAndNil(SynthResModule); }

}  // namespace pixtone
