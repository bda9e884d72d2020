// Processor identification from CPUID and FXSAVE.
#include "platform/cpuid/FastcodeCPUID.h"

#include <cpuid.h>

#include <cstring>

namespace pixtone {

TCPUInfo CPU{};

namespace {

struct TVendorName {
    const char* Name;
    TCPUVendor Vendor;
};

// Each name fills exactly 12 characters, trailing blanks included, because the lookup compares 12
// bytes and ignores the terminator.
const TVendorName kVendors[] = {
    {"AuthenticAMD", TCPUVendor::cvAMD},      {"AMDisbetter!", TCPUVendor::cvAMD},
    {"CentaurHauls", TCPUVendor::cvCentaur},  {"CyrixInstead", TCPUVendor::cvCyrix},
    {"GenuineIntel", TCPUVendor::cvIntel},    {"GenuineTMx86", TCPUVendor::cvTransmeta},
    {"TransmetaCPU", TCPUVendor::cvTransmeta}, {"NexGenDriven", TCPUVendor::cvNexGen},
    {"RiseRiseRise", TCPUVendor::cvRise},     {"UMC UMC UMC ", TCPUVendor::cvUMC},
    {"Geode by NSC", TCPUVendor::cvNSC},      {"SiS SiS SiS ", TCPUVendor::cvSiS},
};

constexpr uint32_t kExtBase = 0x80000000u;

}  // namespace

TCPUInfo DecodeCPUInfo(TCPUIDQuery Query, TMXCSRMaskQuery MaskQuery) {
    TCPUInfo info{};
    uint32_t r[4] = {};
    Query(0, r);
    info.MaxStdLeaf = r[0];
    // The vendor text does not follow register order: "GenuineIntel" arrives as "Genu" in r[1]
    // (EBX), "ineI" in r[3] (EDX) and "ntel" in r[2] (ECX).
    std::memcpy(info.VendorString + 0, &r[1], 4);
    std::memcpy(info.VendorString + 4, &r[3], 4);
    std::memcpy(info.VendorString + 8, &r[2], 4);
    info.VendorString[12] = '\0';
    // A vendor that matches no entry keeps the cvUnknown of the zeroed record.
    for (const TVendorName& v : kVendors)
        if (std::memcmp(info.VendorString, v.Name, 12) == 0) info.Vendor = v.Vendor;

    if (info.MaxStdLeaf >= 1) {
        Query(1, r);
        info.Signature = r[0];
        const uint32_t edx = r[3];
        // The shift binds tighter than the mask, so this tests edx & 0x00800000.
        if (edx & 1u << 23) info.Instructions |= isFlag::isMMX;
        if (edx & 1u << 24) info.Instructions |= isFlag::isFXSR;
        if (edx & 1u << 25) info.Instructions |= isFlag::isSSE;
        if (edx & 1u << 26) info.Instructions |= isFlag::isSSE2;
    }

    // Processors without extended leaves answer 0x80000000 with something else (often the
    // highest standard leaf's data): only a leaf that it reports is read.
    Query(kExtBase, r);
    // An answer of 0x80000008 passes and is kept; one such as 0x0000000D fails, so MaxExtLeaf
    // stays 0 and the test below skips the extended query.
    if ((r[0] & 0xFFFF0000u) == kExtBase) info.MaxExtLeaf = r[0];
    if (info.MaxExtLeaf >= kExtBase + 1) {
        Query(kExtBase + 1, r);
        if (r[3] & 1u << 31) info.Instructions |= isFlag::is3DNow;
    }

    // This comes last because it depends on the FXSR flag decoded from leaf 1. With a null
    // MaskQuery the mask stays 0.
    if (info.Has(isFlag::isFXSR) && MaskQuery != nullptr) info.MXCSRMask = MaskQuery();
    return info;
}

bool HasCPUID() {
#if defined(__x86_64__)
    return true;
#elif defined(__i386__)
    // CPUID exists when the ID bit (21) of EFLAGS can be toggled.
    uint32_t before, after;
    // EFLAGS goes on the stack twice: one copy is toggled and loaded, the other stays there until
    // the last popfl restores the original flags.
    __asm__ volatile(
        "pushfl\n\t"
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl $0x200000, %0\n\t"
        "pushl %0\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %0\n\t"
        "popfl"
        : "=&r"(after), "=&r"(before)
        :
        : "cc");
    return ((after ^ before) & 0x200000u) != 0;
#else
    return false;
#endif
}

void LiveCPUID(uint32_t Leaf, uint32_t Regs[4]) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid_count(Leaf, 0, a, b, c, d);
    Regs[0] = a;
    Regs[1] = b;
    Regs[2] = c;
    Regs[3] = d;
}

uint32_t LiveMXCSRMask() {
    // FXSAVE stores 512 bytes and faults unless the address is a multiple of 16. Zeroing the image
    // first makes the mask read 0 on a processor that leaves the field unwritten.
    alignas(16) unsigned char image[512];
    std::memset(image, 0, sizeof image);
    __asm__ volatile("fxsave %0" : "=m"(image));
    uint32_t mask;
    std::memcpy(&mask, image + 28, 4);
    return mask;
}

TCPUInfo ReadCPUInfo() {
    if (!HasCPUID()) return TCPUInfo{};
    return DecodeCPUInfo(LiveCPUID, LiveMXCSRMask);
}

void CPUIDLoadStep() { CPU = ReadCPUInfo(); }

}  // namespace pixtone
