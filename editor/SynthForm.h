// The editor form of one synthesizer instance. Interim: it carries what the instance uses of it
// (Plug, the seven parameter controls in ParamControls, SynthPanel, HeightSelect, BmpPanel,
// BmpDisplay) with the ranges, defaults, tags, hints and change handlers of the form; the
// skinned look (wallpaper, wheels, check boxes, combo, scroll box, buttons, drop target) comes
// with the editor and control-kit work, which replace the interim control classes below.
#pragma once

#include "controls/CommonQuickControls.h"
#include "platform/vcl/Forms.h"

namespace pixtone {
class TTestPlug;
}

class TSynthEditorForm : public TForm {
public:
    explicit TSynthEditorForm(TComponent* AOwner);

    pixtone::TTestPlug* Plug = nullptr;
    pixtone::TCustomSelector* ParamControls[7] = {};

    TWinControl* SynthPanel = nullptr;
    pixtone::TCustomSelector* PreAmpWheel = nullptr;  // tag 0, frequency range
    pixtone::TCustomSelector* LineWheel1 = nullptr;   // tag 1, pixel duration
    pixtone::TCustomSelector* ScaleSelect = nullptr;  // tag 2
    pixtone::TCustomSelector* UseBlueBox = nullptr;   // tag 3
    pixtone::TCustomSelector* GrainyBox = nullptr;    // tag 4
    pixtone::TCustomSelector* LoopBox = nullptr;      // tag 5
    pixtone::TCustomSelector* WidenBox = nullptr;     // tag 6
    pixtone::TCustomSelector* HeightSelect = nullptr;
    TWinControl* BmpPanel = nullptr;
    TGraphicControl* BmpDisplay = nullptr;

    void FormCreate(TObject* Sender);
    // The change handler of the seven parameter controls: tells the host, then the instance.
    void CutoffWheelChange(TObject* Sender);
    void HeightSelectChange(TObject* Sender);
    void SynthPanelResize(TObject* Sender);
    void BmpDisplayPaint(TObject* Sender);

protected:
    void BuildComponents() override;
};
