// Processor identification from made-up CPUID answers, and the toolbox's load-time set-up run
// for made-up processors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/cpuid/FastcodeCPUID.h"
#include "tests/toolbox/Bits.h"
#include "toolbox/Colors.h"
#include "toolbox/Numeric.h"
#include "toolbox/ProcessorSetup.h"
#include "toolbox/Smoother.h"

namespace {

using namespace pixtone;

// ---- processor identification ----------------------------------------------------------------

// A made-up processor: the registers each leaf answers, and which leaves were asked.
struct TFakeCPU {
    // Registers are listed as EAX, EBX, ECX, EDX. An entry needs at least four values, because
    // FakeQuery copies four without checking the size.
    std::map<uint32_t, std::vector<uint32_t>> Leaves;
    std::vector<uint32_t> Default = {0, 0, 0, 0};  // what a leaf without an entry answers
    // What FakeMask answers, in the place of the MXCSR mask that FXSAVE stores.
    uint32_t Mask = 0;
    // Holds every leaf queried, with or without an entry, so a test can prove that a leaf was not
    // read.
    std::set<uint32_t> Asked;
    bool MaskAsked = false;
};
// The fake now being decoded. The two callbacks take no context argument, so they reach it through
// this global, which is set just for the length of Decode.
TFakeCPU* gFake = nullptr;

// The leaf is recorded before the lookup, and a leaf without an entry gets the default answer
// instead of failing. Tests put telltale flags in that default to expose a forbidden read.
void FakeQuery(uint32_t leaf, uint32_t regs[4]) {
    gFake->Asked.insert(leaf);
    auto it = gFake->Leaves.find(leaf);
    const std::vector<uint32_t>& r = it != gFake->Leaves.end() ? it->second : gFake->Default;
    for (int i = 0; i < 4; ++i) regs[i] = r[i];
}
uint32_t FakeMask() {
    gFake->MaskAsked = true;
    return gFake->Mask;
}

// Leaf 0 registers for a vendor string: EBX, EDX, ECX hold its three quarters.
std::vector<uint32_t> Leaf0(uint32_t maxLeaf, const char (&vendor)[13]) {
    // The array type of the parameter admits exactly 12 characters plus the terminator, so the
    // three copies of 4 bytes cover the whole name.
    uint32_t b, c, d;
    std::memcpy(&b, vendor, 4);
    std::memcpy(&d, vendor + 4, 4);
    std::memcpy(&c, vendor + 8, 4);
    // The name runs EBX, EDX, ECX, but the registers are returned in EAX, EBX, ECX, EDX order. For
    // GenuineIntel, EBX holds Genu, EDX holds ineI and ECX holds ntel.
    return {maxLeaf, b, c, d};
}

// Feature bits as they appear in EDX: the first four are used in leaf 1, and k3DNow in leaf
// 0x80000001.
constexpr uint32_t kMMX = 1u << 23, kFXSR = 1u << 24, kSSE = 1u << 25, kSSE2 = 1u << 26, k3DNow = 1u << 31;

// Runs the decoder on a fake. The pointer is cleared afterwards because the fake is a local of the
// calling test.
TCPUInfo Decode(TFakeCPU& fake) {
    gFake = &fake;
    TCPUInfo info = DecodeCPUInfo(FakeQuery, FakeMask);
    gFake = nullptr;
    return info;
}

// The answer to leaf 0x80000000 counts as a highest extended leaf only if it is at least
// 0x80000000. Here it is 0x03020101, so MaxExtLeaf must be 0.
TEST(CPUID, PentiumIIIWithoutExtendedLeavesIgnoresTheirGarbage) {
    TFakeCPU fake;
    fake.Leaves[0] = Leaf0(2, "GenuineIntel");
    fake.Leaves[1] = {0x673, 0, 0, kMMX | kFXSR | kSSE};
    // Such processors answer unknown leaves with the highest standard leaf's data.
    fake.Leaves[0x80000000] = {0x03020101, 0, 0, 0x0C040882};
    // The 3DNow bit is planted here so that reading this leaf by mistake would also show in
    // Instructions.
    fake.Leaves[0x80000001] = {0x03020101, 0, 0, 0x0C040882 | k3DNow};
    fake.Mask = 0x0000FFBF;
    const TCPUInfo info = Decode(fake);
    EXPECT_EQ(info.Vendor, TCPUVendor::cvIntel);
    EXPECT_STREQ(info.VendorString, "GenuineIntel");
    EXPECT_EQ(info.MaxStdLeaf, 2u);
    EXPECT_EQ(info.Signature, 0x673u);
    EXPECT_EQ(info.MaxExtLeaf, 0u);
    EXPECT_EQ(info.Instructions, isFlag::isMMX | isFlag::isFXSR | isFlag::isSSE);
    EXPECT_EQ(fake.Asked.count(0x80000001), 0u) << "an unreported extended leaf was read";
    EXPECT_TRUE(fake.MaskAsked);
    EXPECT_EQ(info.MXCSRMask, 0xFFBFu);
}

// 3DNow is reported just by the extended leaf, which may be read because 0x80000005 is above
// 0x80000001. The fake offers mask 0xFFFF, but without FXSR it must not be asked for, so MXCSRMask
// stays 0.
TEST(CPUID, K6WithThreeDNowAndNoFXSR) {
    TFakeCPU fake;
    fake.Leaves[0] = Leaf0(1, "AuthenticAMD");
    fake.Leaves[1] = {0x58C, 0, 0, kMMX};
    fake.Leaves[0x80000000] = {0x80000005, 0, 0, 0};
    fake.Leaves[0x80000001] = {0x68C, 0, 0, kMMX | k3DNow};
    fake.Mask = 0xFFFF;
    const TCPUInfo info = Decode(fake);
    EXPECT_EQ(info.Vendor, TCPUVendor::cvAMD);
    EXPECT_EQ(info.MaxExtLeaf, 0x80000005u);
    EXPECT_EQ(info.Instructions, isFlag::isMMX | isFlag::is3DNow);
    EXPECT_FALSE(fake.MaskAsked) << "FXSAVE run without FXSR";
    EXPECT_EQ(info.MXCSRMask, 0u);
}

TEST(CPUID, LeafLimitsAreHonoured) {
    {
        TFakeCPU fake;  // reports 0x80000000 as its highest extended leaf
        fake.Leaves[0] = Leaf0(1, "CentaurHauls");
        fake.Leaves[1] = {0, 0, 0, kMMX | kFXSR | kSSE | kSSE2};
        fake.Leaves[0x80000000] = {0x80000000, 0, 0, 0};
        // Leaf 0x80000001 has no entry, so reading it would return this default and make 3DNow
        // appear.
        fake.Default = {0, 0, 0, k3DNow};
        const TCPUInfo info = Decode(fake);
        EXPECT_EQ(info.Vendor, TCPUVendor::cvCentaur);
        EXPECT_EQ(info.MaxExtLeaf, 0x80000000u);
        EXPECT_FALSE(info.Has(isFlag::is3DNow));
        EXPECT_TRUE(info.Has(isFlag::isSSE2));
        EXPECT_EQ(fake.Asked.count(0x80000001), 0u);
    }
    {
        TFakeCPU fake;  // no standard leaf beyond 0: leaf 1 is not read
        fake.Leaves[0] = Leaf0(0, "Some Vendor!");
        // If leaf 1 were read in spite of the limit, these flags would end up in Instructions,
        // which is expected to be 0.
        fake.Default = {0x600, 0, 0, kMMX | kFXSR | kSSE | kSSE2};
        const TCPUInfo info = Decode(fake);
        EXPECT_EQ(info.Vendor, TCPUVendor::cvUnknown);
        EXPECT_STREQ(info.VendorString, "Some Vendor!");
        EXPECT_EQ(info.Instructions, 0u);
        EXPECT_EQ(fake.Asked.count(1), 0u);
    }
}

// Reads the real processor twice, once directly and once through CPUIDLoadStep, which fills the
// global CPU; both must agree.
TEST(CPUID, LiveProcessorAndTheLoadStep) {
    ASSERT_TRUE(HasCPUID());
    const TCPUInfo live = ReadCPUInfo();
    // Everything this library is built for (-msse2) has these.
    EXPECT_TRUE(live.Has(isFlag::isMMX | isFlag::isFXSR | isFlag::isSSE | isFlag::isSSE2));
    EXPECT_NE(live.MXCSRMask, 0u);
    EXPECT_GE(live.MaxStdLeaf, 1u);
    CPUIDLoadStep();
    EXPECT_EQ(CPU.Instructions, live.Instructions);
    EXPECT_EQ(CPU.MXCSRMask, live.MXCSRMask);
    EXPECT_STREQ(CPU.VendorString, live.VendorString);
}

// ---- the load-time set-up ---------------------------------------------------------------------

TCPUInfo MadeUp(uint32_t instructions, uint32_t mask) {
    // Fields other than the two given stay zero, so the result depends on the flags and the mask
    // alone.
    TCPUInfo cpu{};
    cpu.Instructions = instructions;
    cpu.MXCSRMask = mask;
    return cpu;
}

constexpr uint32_t kWithFXSR = isFlag::isMMX | isFlag::isFXSR | isFlag::isSSE;

// 0x9F80 is the default control word 0x1F80 plus flush-to-zero (0x8000); 0x9FC0 adds
// denormals-are-zero (0x0040). That second bit may be set only where the mask allows it, since
// loading an unsupported bit faults.
TEST(ProcessorSetup, ImageByProcessor) {
    const struct {
        uint32_t Instructions, Mask, Image;
    } cases[] = {
        {0, 0xFFFF, kMXCSRNone},                 // no SSE: nothing is loaded
        {isFlag::isMMX | isFlag::is3DNow, 0, kMXCSRNone},
        {kWithFXSR, 0x0000, 0x9F80},             // zero mask means 0xFFBF: no DAZ
        {kWithFXSR, 0xFFBF, 0x9F80},             // non-zero mask without bit 6: no DAZ
        {kWithFXSR, 0xFFFF, 0x9FC0},
        {kWithFXSR, 0x0040, 0x9FC0},
        {isFlag::isSSE, 0xFFFF, 0x9F80},         // a mask without FXSR is not trusted
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeMXCSRImage(MadeUp(c.Instructions, c.Mask)), c.Image)
            << std::hex << c.Instructions << " mask " << c.Mask;
}

TEST(ProcessorSetup, LoadsTheImageOnTheCallingThreadOnly) {
    // The fakes claim masks that the real processor may lack, yet the image is really loaded, so
    // the live mask decides which cases can run.
    const bool liveDAZ = (ReadCPUInfo().MXCSRMask & kMXCSRDAZ) != 0;
    const struct {
        uint32_t Mask, Image;
    } cases[] = {{0x0000, 0x9F80}, {0xFFBF, 0x9F80}, {0xFFFF, 0x9FC0}};
    for (const auto& c : cases) {
        if (c.Image & kMXCSRDAZ && !liveDAZ) continue;  // this processor would fault on it
        toolboxtest::TMXCSRGuard guard;
        // Starts from a known word that differs from each image, so a change leaking into this
        // thread would be seen.
        _mm_setcsr(0x1F80);
        const unsigned mainBefore = toolboxtest::MXCSRControl();
        unsigned seen = 0;
        // The control word belongs to a thread, so the set-up runs on a worker, which reads its
        // own word back. The join comes before seen and MXCSRImage are read here, which keeps
        // those reads free of a data race.
        std::thread loader([&] {
            InitToolbox(MadeUp(kWithFXSR, c.Mask));
            seen = toolboxtest::MXCSRControl();
            _mm_setcsr(0x1F80);
        });
        loader.join();
        EXPECT_EQ(MXCSRImage, c.Image);
        EXPECT_EQ(seen, c.Image) << std::hex << c.Mask;
        EXPECT_EQ(toolboxtest::MXCSRControl(), mainBefore) << "another thread's control word changed";
    }
}

TEST(ProcessorSetup, WithoutSSENothingIsLoadedButTheRestIsSetUp) {
    toolboxtest::TMXCSRGuard guard;
    // Rounding down makes the word differ from the power-on default, so reloading that default
    // would be noticed as well as loading the image.
    _mm_setcsr(0x1F80 | toolboxtest::kRoundDown);
    // These globals may already be filled by an earlier test. Spoiling them first shows that the
    // values checked below come from this call.
    std::memset(ClampTable, 0, sizeof ClampTable);
    RoundKeepResidual = nullptr;
    LnCent = 0.0f;
    SetMinimumBlockAlignment(8);

    InitToolbox(MadeUp(isFlag::isMMX, 0));

    EXPECT_EQ(MXCSRImage, kMXCSRNone);
    EXPECT_EQ(toolboxtest::MXCSRControl(), 0x1F80u | toolboxtest::kRoundDown);
    EXPECT_EQ(MinimumBlockAlignment(), 16u);
    EXPECT_EQ(ClampTable[255 + 300], 255);
    EXPECT_EQ(ClampTable[255 + 17], 17);
    // Without SSE the function pointer must select the plain routine.
    EXPECT_EQ(RoundKeepResidual, &RoundKeepResidualPlain);
    EXPECT_EQ(toolboxtest::B(LnCent), 0x3A176B9Au);
    EXPECT_EQ(toolboxtest::B(CurveGain), 0x402442DEu);
}

TEST(ProcessorSetup, BlocksAreSixteenByteAlignedAfterTheSetUp) {
    SetMinimumBlockAlignment(8);
    // Allocated while the minimum is 8 and released after it has become 16, so a block must remain
    // freeable across the change.
    std::unique_ptr<char[]> early(new char[24]);  // freed after the switch
    SetupProcessor(TCPUInfo{});
    EXPECT_EQ(MinimumBlockAlignment(), 16u);
    std::vector<std::unique_ptr<char[]>> blocks;
    // The blocks are kept alive in the vector, so later sizes cannot simply get an earlier address
    // back.
    for (size_t size = 1; size <= 80; ++size) {
        blocks.emplace_back(new char[size]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks.back().get()) % 16, 0u) << size;
    }
    // Container storage and single objects must follow the same minimum as the char arrays.
    std::vector<double> values(5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values.data()) % 16, 0u);
    auto one = std::make_unique<double>(1.0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(one.get()) % 16, 0u);
    early.reset();
    SetMinimumBlockAlignment(12);  // not a power of two: ignored
    EXPECT_EQ(MinimumBlockAlignment(), 16u);
}

}  // namespace
