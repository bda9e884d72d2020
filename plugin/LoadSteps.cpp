// Unit initialisation and finalisation, in dependency order: every unit after
// the units it uses. Each subsystem contributes one line to the table.
#include "plugin/LoadSteps.h"

void DragDropDone();  // platform/dragdrop/DropTarget_win.cpp

namespace pixtone {

// --- step functions of each subsystem (declared here, defined in their units) ---
void RtlInit();  // platform/rtl/RtlLoad.cpp
void RtlDone();
void VclInit();  // platform/vcl/VclLoad_win.cpp
void VclDone();
void CPUIDLoadStep();    // platform/cpuid/FastcodeCPUID.cpp
void ToolboxLoadStep();  // toolbox/ProcessorSetup.cpp
void PictureFormatsInit(); void PictureFormatsDone();  // platform/pngimage/PngImage_win.cpp
void BitmapLibraryInit(); void BitmapLibraryDone();  // bitmap/DIBLoad_win.cpp
void QuickTimersInit(); void QuickTimersDone();      // controls/QuickTimers_win.cpp
void QuickRegistryInit(); void QuickRegistryDone();  // controls/QuickRegistry_win.cpp
void CommonQuickControlsInit(); void CommonQuickControlsDone();  // controls/CommonQuickControls_win.cpp
void MyTransBtnInit(); void MyTransBtnDone();        // controls/MyTransBtn_win.cpp
void WPControlInit();                               // controls/WPControlForms_win.cpp
void QuickPopupInit(); void QuickPopupFinal();      // controls/QuickPopupLook_win.cpp
void CommonQuickControls2Final();  // controls/QuickCombo_win.cpp
void PeripheryLoadStep();        // toolbox/PeripheryLoad.cpp
void WindowHelpersUnloadStep();  // toolbox/WindowHelpers_win.cpp
void InitPlugClassUnit();   // plugin/KN_PlugClass.cpp
void InitTamberPlugUnit();  // plugin/KN_TamberPlug_win.cpp
void DoneTamberPlugUnit();
void SynthResDone();  // editor/SynthRes_win.cpp

namespace {

const TLoadStep kSteps[] = {
    {"rtl", RtlInit, RtlDone},
    {"cpuid", CPUIDLoadStep, nullptr},
    {"toolbox", ToolboxLoadStep, nullptr},
    {"toolbox periphery", PeripheryLoadStep, WindowHelpersUnloadStep},
    {"vcl", VclInit, VclDone},
    {"DragDrop", nullptr, ::DragDropDone},
    {"pictures", PictureFormatsInit, PictureFormatsDone},
    {"bitmap", BitmapLibraryInit, BitmapLibraryDone},
    {"QuickTimers", QuickTimersInit, QuickTimersDone},
    {"QuickRegistry", QuickRegistryInit, QuickRegistryDone},
    {"CommonQuickControls", CommonQuickControlsInit, CommonQuickControlsDone},
    {"MyTransBtn", MyTransBtnInit, MyTransBtnDone},
    {"WPControl", WPControlInit, nullptr},
    {"QuickPopup", QuickPopupInit, QuickPopupFinal},
    {"CommonQuickControls2", nullptr, CommonQuickControls2Final},
    {"KN_PlugClass", InitPlugClassUnit, nullptr},
    {"KN_TamberPlug", InitTamberPlugUnit, DoneTamberPlugUnit},
    {"SynthRes", nullptr, SynthResDone},
};

int gLoaded = 0;

}  // namespace

const TLoadStep* LoadSteps(int& count) {
    count = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));
    return kSteps;
}

int LoadedStepCount() { return gLoaded; }

bool RunLoadSteps() {
    int count = 0;
    const TLoadStep* steps = LoadSteps(count);
    return RunSteps(steps, count, gLoaded);
}

void RunUnloadSteps() { UnwindSteps(kSteps, gLoaded); }

}  // namespace pixtone
