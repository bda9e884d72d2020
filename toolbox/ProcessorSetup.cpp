// The toolbox's load-time set-up.
#include "toolbox/ProcessorSetup.h"

#include <xmmintrin.h>

#include "platform/cpuid/FastcodeCPUID.h"
#include "toolbox/Colors.h"
#include "toolbox/Numeric.h"
#include "toolbox/Smoother.h"

namespace pixtone {

uint32_t MXCSRImage = kMXCSRNone;

uint32_t ComputeMXCSRImage(const TCPUInfo& Cpu) {
    if (!Cpu.Has(isFlag::isSSE)) return kMXCSRNone;
    uint32_t image = kMXCSRBase;
    if (Cpu.Has(isFlag::isFXSR) && (Cpu.MXCSRMask & kMXCSRDAZ) != 0) image |= kMXCSRDAZ;
    return image;
}

void ApplyMXCSR() {
    if (MXCSRImage != kMXCSRNone) _mm_setcsr(MXCSRImage);
}

void SetupProcessor(const TCPUInfo& Cpu) {
    MXCSRImage = ComputeMXCSRImage(Cpu);
    ApplyMXCSR();
    SetMinimumBlockAlignment(16);
}

void InitToolbox(const TCPUInfo& Cpu) {
    SetupProcessor(Cpu);
    InitClampTable();
    // The window helpers have no load-time work.
    SelectSmootherRoutines(Cpu);
    // The resamplers' mode and the mixers' table belong to this step too; they run as the
    // periphery's steps right after this one.
    InitSoundConstants();
}

void ToolboxLoadStep() { InitToolbox(CPU); }

}  // namespace pixtone
