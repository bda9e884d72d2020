#include "plugin/KN_PlugClass.h"

#include <cmath>

namespace pixtone {

const char PlugName[] = "Pixtone";

// Constant-initialised: no code runs to build it.
const TPlinkyPlugInfo PlugInfo = {
    1,           // Version
    PlugName,    // LongName
    PlugName,    // ShortName: the same address
    0x00200415,  // Flags: bits 0, 2, 4, 10 and 21
    7,           // ParamCount
    4,           // ExtraCount
    {},
};

float CentsFactor = 0.0f;

void InitPlugClassUnit() { CentsFactor = static_cast<float>(std::log(2.0) / 1200.0); }

int32_t MulDivTrunc(int32_t A, int32_t B, int32_t C) {
    return static_cast<int32_t>(static_cast<int64_t>(A) * B / C);
}

}  // namespace pixtone
