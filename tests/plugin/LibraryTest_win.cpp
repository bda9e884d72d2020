// Pixtone.dll through its export, as the host program uses it: the first voice after the
// library loads, and the default picture beside it.
#include <gtest/gtest.h>

#include <cmath>

#include "host/HostCore.h"
#include "plugin/TestPlug.h"
#include "tests/common/TestPaths.h"

namespace {

using namespace pixtone;
using pixhost::THost;

struct TLoadedLibrary {
    pixhost::TPlugLibrary Lib;
    THost Host;
    TPlinkyPlug* P = nullptr;
    TLoadedLibrary() {
        std::string error;
        if (!Lib.Load(testpaths::DistPath("Pixtone.dll"), error)) {
            ADD_FAILURE() << error;
            return;
        }
        P = Lib.Create(Host.Plinky(), 42);
    }
    ~TLoadedLibrary() {
        if (P) P->Ops->DestroyInstance(P);
    }
};

TEST(Library, FirstVoiceAfterLoadDrawsKnownPhases) {
    TLoadedLibrary l;
    ASSERT_NE(l.P, nullptr);
    TVoiceParams note{};
    auto* v = static_cast<TVoiceState*>(l.P->Ops->CreateVoice(l.P, &note, 7));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->Rows, 23);
    EXPECT_EQ(v->Partials()[0].Phase, 0u);
    EXPECT_EQ(v->Partials()[0].RightOffset, 134775808u);
    EXPECT_EQ(v->Partials()[1].Phase, 3698174976u);
    EXPECT_EQ(v->Partials()[1].RightOffset, 870078464u);
    l.P->Ops->FreeVoice(l.P, v);
}

TEST(Library, PlaysTheDefaultPicture) {
    TLoadedLibrary l;
    ASSERT_NE(l.P, nullptr);
    const auto& plug = *static_cast<const TTestPlug*>(l.P);
    ASSERT_NE(plug.Picture, nullptr) << "Images/Default.bmp beside the library";
    EXPECT_EQ(plug.Rows, 23);
    EXPECT_GE(plug.PicturePixels.Width, 200);
    pixhost::TNote n;
    n.Length = 1.0;
    const std::vector<float> out = pixhost::RenderNotes(l.Host, l.P, {n}, pixhost::TRenderOptions{});
    double energy = 0, peak = 0;
    for (float s : out) {
        energy += static_cast<double>(s) * s;
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    const double rms = std::sqrt(energy / out.size());
    EXPECT_GT(rms, 0.01);
    EXPECT_LT(peak, 2.0);
}

}  // namespace
