// The editor form of one synthesizer instance. The form is never shown: its panel SynthPanel is
// lent to the host's window. The shared pieces (menu, dialog, strips, wallpaper) come from the
// resource module.
#pragma once

#include "controls/CommonQuickControls2.h"
#include "controls/CommonQuickControlsWheels.h"
#include "controls/MyTransBtnButtons.h"
#include "controls/WPControl.h"
#include "controls/QuickCombo.h"
#include "platform/dragdrop/DropTarget.h"
#include "platform/vcl/Forms.h"

namespace pixtone {
class TTestPlug;
}

class TSynthEditorForm : public TForm {
public:
    explicit TSynthEditorForm(TComponent* AOwner);

    pixtone::TTestPlug* Plug = nullptr;
    pixtone::TCustomSelector* ParamControls[7] = {};

    pixtone::TWPControl* SynthPanel = nullptr;
    pixtone::TQuickBtn* OpenBtn = nullptr;
    pixtone::TQuickBtn* CopyBtn = nullptr;
    pixtone::TQuickBtn* PasteBtn = nullptr;
    pixtone::TLineWheel* PreAmpWheel = nullptr;  // tag 0, frequency range
    pixtone::TLineWheel* LineWheel1 = nullptr;   // tag 1, pixel duration
    pixtone::TQuickCombo* ScaleSelect = nullptr;  // tag 2
    pixtone::TQuickCheckBox* UseBlueBox = nullptr;  // tag 3
    pixtone::TQuickCheckBox* GrainyBox = nullptr;   // tag 4
    pixtone::TQuickCheckBox* LoopBox = nullptr;     // tag 5
    pixtone::TQuickCheckBox* WidenBox = nullptr;    // tag 6
    pixtone::TDigiWheel* HeightSelect = nullptr;
    pixtone::TQuickScrollBox* BmpPanel = nullptr;
    pixtone::TQuickPaintBox* BmpDisplay = nullptr;
    TDropFileTarget* DropFileTarget = nullptr;

    void FormCreate(TObject* Sender);
    // The change handler of the seven parameter controls: tells the host, then the instance.
    void CutoffWheelChange(TObject* Sender);
    void HeightSelectChange(TObject* Sender);
    void OpenBtnClick(TObject* Sender);
    // Copy and paste (both buttons).
    void PasteBtnClick(TObject* Sender);
    void SynthPanelResize(TObject* Sender);
    void BmpDisplayPaint(TObject* Sender);
    void BmpDisplayMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DropFileTargetDrop(TObject* Sender, TShiftState Shift, TPoint Point, int32_t& Effect);
    void DropFileTargetGetDropEffect(TObject* Sender, TShiftState Shift, TPoint Point, int32_t& Effect);
    void ScaleSelectBeforePopup(TObject* Sender, TPoint& P);

protected:
    void BuildComponents() override;

private:
    bool FInPanelResize = false;
};
