// Processor identification: vendor and the instruction-set flags the library chooses its
// variants by, read from CPUID, and the MXCSR mask from an FXSAVE image. Windows-free.
//
// The global record CPU is filled by the cpuid load step, before the toolbox's set-up. Code that
// chooses by processor takes a TCPUInfo as a parameter, so tests can pass made-up processors.
#pragma once

#include <cstdint>

namespace pixtone {

enum class TCPUVendor { cvUnknown, cvAMD, cvCentaur, cvCyrix, cvIntel, cvTransmeta, cvNexGen, cvRise, cvUMC, cvNSC, cvSiS };

// Instruction-set flags, one bit each (TCPUInfo::Instructions).
namespace isFlag {
constexpr uint32_t isMMX = 1u << 0;     // CPUID 1, EDX bit 23
constexpr uint32_t isFXSR = 1u << 1;    // CPUID 1, EDX bit 24 (FXSAVE / FXRSTOR)
constexpr uint32_t isSSE = 1u << 2;     // CPUID 1, EDX bit 25
constexpr uint32_t isSSE2 = 1u << 3;    // CPUID 1, EDX bit 26
constexpr uint32_t is3DNow = 1u << 4;   // CPUID 0x80000001, EDX bit 31
}  // namespace isFlag

struct TCPUInfo {
    TCPUVendor Vendor;
    char VendorString[13];   // the 12 characters of CPUID 0 (EBX, EDX, ECX), zero-terminated
    uint32_t MaxStdLeaf;     // CPUID 0, EAX; 0 when the processor has no CPUID
    uint32_t MaxExtLeaf;     // CPUID 0x80000000, EAX when it reports extended leaves, else 0
    uint32_t Signature;      // CPUID 1, EAX
    uint32_t Instructions;   // isFlag bits
    uint32_t MXCSRMask;      // MXCSR mask of an FXSAVE image (byte offset 28); 0 without FXSR

    bool Has(uint32_t flag) const { return (Instructions & flag) == flag; }
};

// One CPUID query: fills EAX, EBX, ECX, EDX of the leaf (subleaf 0).
using TCPUIDQuery = void (*)(uint32_t Leaf, uint32_t Regs[4]);
// The MXCSR mask field of an FXSAVE image taken on this processor.
using TMXCSRMaskQuery = uint32_t (*)();

// Decodes a record from the given queries (the live ones by default). The extended leaf
// 0x80000001 is read only when leaf 0x80000000 reports it; FXSAVE is run only with FXSR.
TCPUInfo DecodeCPUInfo(TCPUIDQuery Query, TMXCSRMaskQuery MaskQuery);

// True when the processor executes CPUID (always on x86-64; the EFLAGS ID bit test on i386).
bool HasCPUID();
// The live queries: CPUID and FXSAVE on this processor.
void LiveCPUID(uint32_t Leaf, uint32_t Regs[4]);
uint32_t LiveMXCSRMask();

// The record of the processor that runs this code (all zero without CPUID).
TCPUInfo ReadCPUInfo();

// The record of this processor, filled by the cpuid load step; all zero before it.
extern TCPUInfo CPU;

// The cpuid load step: CPU := ReadCPUInfo().
void CPUIDLoadStep();

}  // namespace pixtone
