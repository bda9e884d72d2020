// The toolbox's load-time work: the loading thread's SSE control word, the heap's block
// alignment, the clamp table, the smoother's routine choice and the sound constants, in that
// order. The processor record is a parameter, so tests can run the set-up for made-up processors.
#pragma once

#include <cstdint>

namespace pixtone {

struct TCPUInfo;

// All exception masks, flush-to-zero, round to nearest.
constexpr uint32_t kMXCSRBase = 0x9F80;
// Denormals-are-zero.
constexpr uint32_t kMXCSRDAZ = 0x0040;
// "Nothing is loaded": the processor has no SSE.
constexpr uint32_t kMXCSRNone = 0xFFFFFFFFu;

// The value the set-up loads into the SSE control register (kMXCSRNone before the set-up).
extern uint32_t MXCSRImage;

// kMXCSRBase with DAZ only where the FXSAVE mask says the processor takes it (bit 6; a zero
// mask stands for the default 0xFFBF, which lacks it: loading DAZ there faults); kMXCSRNone
// without SSE.
uint32_t ComputeMXCSRImage(const TCPUInfo& Cpu);
// Loads MXCSRImage into the calling thread's SSE control register, unless it is kMXCSRNone.
void ApplyMXCSR();

// The heap's minimum block alignment: blocks allocated from then on start on a multiple of it
// (a power of two, 8 or more). The library's own heap starts at 8 and the set-up raises it to 16.
void SetMinimumBlockAlignment(unsigned Alignment);
unsigned MinimumBlockAlignment();

// Step 1: MXCSRImage, ApplyMXCSR on this thread only, then the 16-byte block alignment.
void SetupProcessor(const TCPUInfo& Cpu);
// Steps 1 to 5 of the toolbox set-up, each once per call, in order.
void InitToolbox(const TCPUInfo& Cpu);

// The toolbox load step of the library's ordered list: InitToolbox(CPU).
void ToolboxLoadStep();

}  // namespace pixtone
