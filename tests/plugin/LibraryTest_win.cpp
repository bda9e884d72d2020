// Pixtone.dll through its export, as the host program uses it: the first voice after the
// library loads, and the default picture beside it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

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

// The first frame from From on that is not silent, or -1.
int64_t FirstSoundingFrame(const std::vector<float>& Mix, int64_t From = 0) {
    for (size_t i = static_cast<size_t>(2 * From); i < Mix.size(); ++i)
        if (Mix[i] != 0.0f) return static_cast<int64_t>(i / 2);
    return -1;
}

// Every note starts on its own frame, whatever the block size: alone, and when it follows
// another note by less than one block. Together, the first note lasts one frame without a
// fade, so what sounds after it is the second note.
TEST(Library, NotesStartOnTheirOwnFrameForAnyBlockSize) {
    TLoadedLibrary l;
    ASSERT_NE(l.P, nullptr);
    struct TCase {
        int32_t Block;
        int64_t First, Second;  // start frames at 44.1 kHz
    };
    const TCase cases[] = {
        {256, 0, 88}, {256, 100, 300}, {4096, 0, 2205}, {4096, 1000, 1003}, {65536, 0, 44100}, {1, 7, 20},
    };
    // A voice's own onset: how many frames after its start its first sample is not zero.
    pixhost::TRenderOptions reference;
    reference.Block = 1;
    const int64_t onset = FirstSoundingFrame(pixhost::RenderNotes(l.Host, l.P, {{0.0, 0.05, 0, 0}}, reference));
    ASSERT_GE(onset, 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE("block " + std::to_string(c.Block) + ", notes at frames " + std::to_string(c.First) + " and " +
                     std::to_string(c.Second));
        pixhost::TRenderOptions o;
        o.Block = c.Block;
        const double rate = o.SampleRate;
        for (const int64_t start : {c.First, c.Second})
            EXPECT_EQ(FirstSoundingFrame(pixhost::RenderNotes(l.Host, l.P, {{start / rate, 0.05, 0, 0}}, o)),
                      start + onset);
        o.Release = 0;
        const std::vector<float> both =
            pixhost::RenderNotes(l.Host, l.P, {{c.First / rate, 1 / rate, 0, 0}, {c.Second / rate, 0.05, 700, 700}}, o);
        EXPECT_EQ(FirstSoundingFrame(both, c.First + 1), c.Second + onset);
    }
}

// A library deeper than MAX_PATH still knows its folder (the long path is made and loaded
// through the wide API; the folder comes back in the 8-bit form the plug-in uses).
TEST(Library, FolderOfALibraryBeyondMaxPath) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    std::wstring dir = temp;
    std::vector<std::wstring> made;
    std::string expected;
    {
        char tempA[MAX_PATH];
        GetTempPathA(MAX_PATH, tempA);
        expected = tempA;
    }
    const std::wstring part = L"pixtone_a_folder_name_of_fifty_characters_or_so_x";
    for (int i = 0; i < 6; ++i) {
        dir += part + std::to_wstring(i) + L"\\";
        expected += std::string(part.begin(), part.end()) + std::to_string(i) + "\\";
        CreateDirectoryW(dir.c_str(), nullptr);
        made.push_back(dir);
    }
    ASSERT_GT(dir.size(), size_t(300));
    const std::string source = testpaths::DistPath("Pixtone.dll");
    const std::wstring target = dir + L"Pixtone.dll";
    ASSERT_TRUE(CopyFileW(std::wstring(source.begin(), source.end()).c_str(), target.c_str(), FALSE));
    HMODULE lib = LoadLibraryW(target.c_str());
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(ModuleFolder(lib), expected);
    FreeLibrary(lib);
    DeleteFileW(target.c_str());
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryW(it->c_str());
}

}  // namespace
