// A recording test host for the editor tests: it records what instances tell it, answers the
// parameter-menu queries with per-instance entries, and notes the value each parameter had
// stored at the moment its change was reported.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "editor/SynthForm.h"
#include "editor/SynthRes.h"
#include "plugin/TestPlug.h"
#include "tests/common/MakeBitmap.h"

namespace edtest {

using namespace pixtone;

class TRecordingHost {
public:
    TRecordingHost();
    TPlinkyHost* Plinky() { return &Words.Base; }

    struct TMessage {
        int32_t InstanceId, Id, Index;
        intptr_t Value;
    };
    struct TChange {
        int32_t InstanceId, Index, Value;
        int32_t StoredDuringCall;  // the instance's Params[Index] while the host was told
    };
    std::vector<TMessage> Messages;
    std::vector<TChange> Changes;
    // Entries of the parameter menu, by instance.
    std::map<int32_t, std::vector<TParamMenuEntry>> Entries;
    // Instances by id, so a reported change can read the stored value.
    std::map<int32_t, TTestPlug*> Plugs;
    // Called inside HM_EditorResized (the host adapting its window).
    void (*OnResized)(TRecordingHost& Host, int32_t InstanceId) = nullptr;
    void* Context = nullptr;

    int Count(int32_t Id) const;

private:
    static intptr_t PT_STDCALL OpHostMessage(TPlinkyHost* H, int32_t InstanceId, int32_t Id, int32_t Index, intptr_t Value);
    static void PT_STDCALL OpParamChanged(TPlinkyHost* H, int32_t InstanceId, int32_t Index, int32_t Value);
    static void PT_STDCALL OpHint(TPlinkyHost*, int32_t, const char*) {}
    static void PT_STDCALL OpVoiceKilled(TPlinkyHost*, int32_t, int32_t) {}
    static void PT_STDCALL OpLock(TPlinkyHost*) {}
    static void PT_STDCALL OpUnlock(TPlinkyHost*) {}
    struct TWords {
        TPlinkyHost Base;
        TRecordingHost* Owner;
    };
    static TRecordingHost* Of(TPlinkyHost* H) { return reinterpret_cast<TWords*>(H)->Owner; }
    TWords Words{};
    TPlinkyHostOps Ops{};
    std::vector<float> Wave;
};

// An instance made through the export, registered with its host.
struct TEditorInstance {
    TRecordingHost& Host;
    int32_t Id;
    TTestPlug* Plug = nullptr;
    TEditorInstance(TRecordingHost& H, int32_t AId);
    ~TEditorInstance();
    TSynthEditorForm& Form() const { return *Plug->Editor(); }
};

// Load steps once per process.
void EnsureLoaded();
// A folder of this test run (made once, emptied of nothing).
std::string TempFolder(const std::string& Name);
// A 24-bit bitmap whose pixel (x, y) is Pixel(x, y) as 0xRRGGBB.
using pixtone::test::MakeBitmap;
void WriteBmp(const std::string& FileName, int Width, int Height);
// The played picture's pixel as 0xRRGGBB.
uint32_t PicturePixel(const TTestPlug& P, int X, int Y);

}  // namespace edtest
