// The toolbox's set-up as it runs inside Pixtone.dll: the loading thread gets the SSE control
// word, threads started afterwards keep their own.
#include <windows.h>

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <thread>

#include "platform/cpuid/FastcodeCPUID.h"
#include "tests/common/TestPaths.h"
#include "tests/toolbox/Bits.h"
#include "toolbox/ProcessorSetup.h"

namespace {

unsigned FreshThreadMXCSR() {
    unsigned csr = 0;
    std::thread([&] { csr = toolboxtest::MXCSRControl(); }).join();
    return csr;
}

TEST(DllLoad, LoadingThreadGetsTheImageOtherThreadsKeepTheirOwn) {
    toolboxtest::TMXCSRGuard guard;
    const unsigned image = pixtone::ComputeMXCSRImage(pixtone::ReadCPUInfo());
    ASSERT_NE(image, pixtone::kMXCSRNone);
    _mm_setcsr(0x1F80);
    const unsigned freshBefore = FreshThreadMXCSR();
    ASSERT_NE(freshBefore, image);

    HMODULE dll = LoadLibraryA(testpaths::DistPath("Pixtone.dll").c_str());
    ASSERT_NE(dll, nullptr) << GetLastError();
    EXPECT_EQ(toolboxtest::MXCSRControl(), image);
    EXPECT_EQ(FreshThreadMXCSR(), freshBefore);
    EXPECT_TRUE(FreeLibrary(dll));
}

}  // namespace
