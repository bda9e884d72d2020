// The editor's resource module: what every editor form shares (the parameter controls' pop-up
// menu, the picture-open dialog, the three glyph strips and the panel's wallpaper). One module
// serves every instance; the first instance makes it and the library's unload frees it.
#pragma once

#include "bitmap/DIBmp.h"
#include "controls/BmpLists.h"
#include "controls/QuickPopup.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

class TSynthResModule : public TDataModule {
public:
    explicit TSynthResModule(TComponent* AOwner);

    pixtone::TQuickPopupMenu* WheelMenu = nullptr;
    pixtone::TQuickMenuItem* ResetMenu = nullptr;
    pixtone::TQuickMenuItem* N19 = nullptr;
    TOpenPictureDialog* OpenPic = nullptr;
    pixtone::TDIBmpList* BigLEDIL = nullptr;
    pixtone::TDIBmpList* DigitsIL = nullptr;
    pixtone::TDIBmpList* BtnsIL = nullptr;
    // The wallpaper; owned, freed by SynthResModuleDestroy.
    pixtone::TDIBmp* Background = nullptr;

    void SynthResModuleCreate(TObject* Sender);
    void SynthResModuleDestroy(TObject* Sender);
    void WheelMenuPopup(TObject* Sender);
    void ResetMenuClick(TObject* Sender);
    void EditEventsMenuClick(TObject* Sender);

protected:
    void BuildComponents() override;
};

// The shared module; null before the first instance.
extern TSynthResModule* SynthResModule;

namespace pixtone {
// Makes the module once (the first instance's construction); later calls do nothing.
void EnsureSynthResModule();
// The unit's unload step: frees the module if it was made.
void SynthResDone();
}  // namespace pixtone
