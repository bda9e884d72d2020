// The class-library side of the base class: application window, hint routing, idle hints,
// parameter menus and the load-time settings of the two plug-in units.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "controls/QuickPopup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "plugin/KN_TamberPlug.h"
#include "toolbox/ProcessorSetup.h"

namespace pixtone {

namespace {

// Hint routing: the live instances in creation order. The application's hint handler always
// belongs to the last of them; the handler found before the first one comes back at the end.
std::vector<TTamberPlinkyPlug*> gHintInstances;
TNotifyEvent gHintBefore;

TNotifyEvent HintHandlerOf(TTamberPlinkyPlug* P) { return TNotifyEvent(P, &TTamberPlinkyPlug::AppHintHandler); }

void EnterHintRouting(TTamberPlinkyPlug* P) {
    P->SavedOnHint = Application->OnHint;
    if (gHintInstances.empty()) gHintBefore = Application->OnHint;
    gHintInstances.push_back(P);
    Application->OnHint = HintHandlerOf(P);
}

void LeaveHintRouting(TTamberPlinkyPlug* P) {
    auto it = std::find(gHintInstances.begin(), gHintInstances.end(), P);
    if (it == gHintInstances.end()) return;
    gHintInstances.erase(it);
    if (!Application || Application->OnHint != HintHandlerOf(P)) return;
    Application->OnHint = gHintInstances.empty() ? gHintBefore : HintHandlerOf(gHintInstances.back());
    if (gHintInstances.empty()) gHintBefore = nullptr;
}

}  // namespace

std::string ModuleFolder(void* Module) {
    // A library may sit deeper than MAX_PATH: grow the buffer until the name fits. The
    // longest path Windows knows is 32767 characters.
    std::string name(MAX_PATH + 1, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(Module), name.data(), DWORD(name.size()));
        if (n == 0) return std::string();
        if (n < name.size()) return ExtractFilePath(name.substr(0, n));
        if (name.size() > 32768) return std::string();
        name.resize(name.size() * 2);
    }
}

void InitPluginPath() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&InitPluginPath), &self);
    PluginPath = ModuleFolder(self);
}

void TTamberPlinkyPlug::Create() {
    Application->SetHandle(static_cast<HWND>(Host->AppHandle));
    EnterHintRouting(this);
    Application->SetIdleHintDisabled(true);
    SetSampleRateFields(44100);
    ProgressHook = TProgressEvent(this, &TTamberPlinkyPlug::ShowProgress);
}

void TTamberPlinkyPlug::DestroyInstance() {
    LeaveHintRouting(this);
    // Nothing calls the hook, but it must not keep a destroyed instance either.
    if (ProgressHook == TProgressEvent(this, &TTamberPlinkyPlug::ShowProgress)) ProgressHook = nullptr;
    FreeAndNil(EditorForm);
}

void TTamberPlinkyPlug::OnIdle() {
    if (GetCaptureControl() != nullptr) return;
    POINT pt;
    if (!GetCursorPos(&pt)) return;
    if (TControl* c = FindDragTarget(TPoint(pt.x, pt.y), true)) Application->SetHint(c->Hint());
}

void TTamberPlinkyPlug::AppHintHandler(TObject*) {
    const std::string text = GetLongHint(Application->Hint());
    HostHint(text.c_str());
}

void TTamberPlinkyPlug::FillParamMenu(TMenuItem* Item, int32_t ParamIndex, int32_t KeepCount, TNotifyEvent OnClick) {
    while (Item->Count() > KeepCount && Item->Count() > 0) {
        TMenuItem* last = Item->Items(Item->Count() - 1);
        Item->Delete(Item->Count() - 1);
        FreeObject(last);
    }
    for (int32_t n = 0;; ++n) {
        const auto* entry = reinterpret_cast<const TParamMenuEntry*>(HostMessage(HM_GetParamMenuEntry, ParamIndex, n));
        if (!entry) break;
        // The host's text is shown as written: no separators, no "&" accelerators.
        auto* mi = new TQuickMenuItem(Item);
        mi->Flags = qmfNormalCaption;
        mi->SetCaption(entry->Text ? entry->Text : "");
        mi->SetTag(n);
        mi->SetChecked((entry->Flags & PME_Checked) != 0);
        mi->SetEnabled((entry->Flags & PME_Disabled) == 0);
        mi->OnClick = OnClick;
        Item->Add(mi);
    }
}

void PT_STDCALL TTamberPlinkyPlug::OpDestroyInstance(TPlinkyPlug* Self) {
    auto* p = static_cast<TTamberPlinkyPlug*>(Self);
    try {
        p->DestroyInstance();
    } catch (...) {
    }
    delete p;
}

void PT_STDCALL TTamberPlinkyPlug::OpOnIdle(TPlinkyPlug* Self) {
    try {
        static_cast<TTamberPlinkyPlug*>(Self)->OnIdle();
    } catch (...) {
    }
}

int32_t PT_STDCALL TTamberPlinkyPlug::OpHandleEvent(TPlinkyPlug* Self, int32_t Code, int32_t Value, int32_t Flags) {
    try {
        return static_cast<TTamberPlinkyPlug*>(Self)->HandleEvent(Code, Value, Flags);
    } catch (...) {
        return 0;
    }
}


void InitTamberPlugUnit() {
    // The runtime's heap is thread-safe from the start; the alignment is the memory manager's.
    SetMinimumBlockAlignment(16);
    InitPluginPath();
    SetDecimalSeparator('.');
}

void DoneTamberPlugUnit() {
    if (Application) Application->SetHandle(nullptr);
    PluginPath.clear();
}

}  // namespace pixtone
