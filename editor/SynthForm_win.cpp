#include "editor/SynthForm.h"

#include "plugin/TestPlug.h"
#include "toolbox/Numeric.h"

namespace {

// Interim stand-ins for the kit's wheels, combo and check boxes: the value contract only.
class TInterimSelector : public pixtone::TCustomSelector {
public:
    using pixtone::TCustomSelector::TCustomSelector;
    void ChangeValue(int V, bool Notify) override {
        V = pixtone::IntClamp(V, FMin, FMax);
        if (V == FValue) return;
        FValue = V;
        if (Notify && OnChange) OnChange(this);
    }

protected:
    // Opaque like every selector of the kit: it paints its whole rectangle.
    void Paint() override {
        Canvas()->Brush()->SetColor(pixtone::GetParentColor(this));
        Canvas()->FillRect(TRect(0, 0, Width(), Height()));
    }
};

// Interim stand-in for the wallpapered panel and the scroll box: a plain coloured panel.
class TInterimPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

// Interim stand-in for the paint box: paints through OnPaint.
class TInterimPaintBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TNotifyEvent OnPaint;

protected:
    void Paint() override {
        if (OnPaint) OnPaint(this);
    }
};

struct TSelectorSetting {
    pixtone::TCustomSelector* TSynthEditorForm::*Field;
    const char* Name;
    int Tag, Left, Top, Width, Height, Min, Max, Value, Default;
    const char* Hint;
};

// In the order a form reader meets them. Check boxes and the combo keep the kit's default 0.
const TSelectorSetting kSelectors[] = {
    {&TSynthEditorForm::PreAmpWheel, "PreAmpWheel", 0, 13, 15, 13, 13, 24, 9600, 7200, 7200, "|^b^aFreq range"},
    {&TSynthEditorForm::LineWheel1, "LineWheel1", 1, 47, 15, 13, 13, 0, 4096, 2048, 2048, "|^b^aPixel duration"},
    {&TSynthEditorForm::ScaleSelect, "ScaleSelect", 2, 79, 8, 68, 16, 0, 2, 0, 0, "|^b^aType of frequency scale"},
    {&TSynthEditorForm::UseBlueBox, "UseBlueBox", 3, 156, 5, 67, 12, 0, 1, 0, 0, "|^b^aEnable blue color"},
    {&TSynthEditorForm::GrainyBox, "GrainyBox", 4, 155, 17, 67, 12, 0, 1, 0, 0, "|^b^aSwitch smooth / grainy mode"},
    {&TSynthEditorForm::LoopBox, "LoopBox", 5, 154, 29, 39, 12, 0, 1, 1, 0, "|^b^aRepeat sound"},
    {&TSynthEditorForm::WidenBox, "WidenBox", 6, 193, 29, 43, 12, 0, 1, 1, 0, "|^b^aWiden (stereo)"},
    {&TSynthEditorForm::HeightSelect, "HeightSelect", -1, 211, 58, 25, 16, 3, 999, 23, 23, "|Max bitmap height"},
};

}  // namespace

TSynthEditorForm::TSynthEditorForm(TComponent* AOwner) : TForm(AOwner) {}

void TSynthEditorForm::BuildComponents() {
    SetName("SynthForm");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(0);
    SetCaption("SynthForm");
    SetClientWidth(310);
    SetClientHeight(190);
    SetColor(0x000000);
    OnCreate = TNotifyEvent(this, &TSynthEditorForm::FormCreate);

    auto* panel = new TInterimPanel(this);
    panel->SetName("SynthPanel");
    panel->SetParent(this);
    panel->SetBounds(0, 0, 241, 121);
    panel->SetColor(0x574934);
    panel->OnResize = TNotifyEvent(this, &TSynthEditorForm::SynthPanelResize);
    SynthPanel = panel;

    for (const TSelectorSetting& s : kSelectors) {
        auto* c = new TInterimSelector(this);
        c->SetName(s.Name);
        c->SetTag(s.Tag);
        c->SetParent(panel);
        c->SetBounds(s.Left, s.Top, s.Width, s.Height);
        c->SetMin(s.Min);
        c->SetMax(s.Max);
        c->SetValue(s.Value);
        c->SetDefaultValue(s.Default);
        c->SetHint(s.Hint);
        c->OnChange = s.Tag >= 0 ? TNotifyEvent(this, &TSynthEditorForm::CutoffWheelChange)
                                 : TNotifyEvent(this, &TSynthEditorForm::HeightSelectChange);
        this->*s.Field = c;
    }

    auto* scroll = new TInterimPanel(this);
    scroll->SetName("BmpPanel");
    scroll->SetParent(panel);
    scroll->SetBounds(0, 81, 241, 40);
    scroll->SetColor(0x574934);
    BmpPanel = scroll;

    auto* display = new TInterimPaintBox(this);
    display->SetName("BmpDisplay");
    display->SetParent(scroll);
    display->SetBounds(0, 0, 73, 18);
    display->OnPaint = TNotifyEvent(this, &TSynthEditorForm::BmpDisplayPaint);
    BmpDisplay = display;
}

void TSynthEditorForm::FormCreate(TObject*) {
    for (int i = 0; i < SynthPanel->ControlCount(); ++i) {
        auto* c = dynamic_cast<pixtone::TCustomSelector*>(SynthPanel->Controls(i));
        if (c && c->Tag() >= 0 && c->Tag() <= 6) ParamControls[c->Tag()] = c;
    }
}

void TSynthEditorForm::CutoffWheelChange(TObject* Sender) {
    auto* c = dynamic_cast<pixtone::TCustomSelector*>(Sender);
    if (!c || !Plug) return;
    Plug->HostParamChanged(c->Tag(), c->Value());
    Plug->ProcessParameter(c->Tag(), c->Value(), pixtone::PP_Store | pixtone::PP_FromEditor);
}

void TSynthEditorForm::HeightSelectChange(TObject*) {
    if (Plug) Plug->MaxHeight = HeightSelect->Value();
}

void TSynthEditorForm::SynthPanelResize(TObject*) {
    if (Plug) Plug->HostMessage(pixtone::HM_EditorResized, 0, 0);
    if (BmpPanel) BmpPanel->SetHeight(SynthPanel->ClientHeight() - 81);
}

void TSynthEditorForm::BmpDisplayPaint(TObject*) {
    if (Plug) Plug->PaintPicture(BmpDisplay->Canvas());
}
