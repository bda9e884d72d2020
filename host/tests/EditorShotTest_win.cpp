// `pixtone-host editor --screenshot`: the editor lent to the host's window, painted and captured
// into a PNG. A few pixels are checked where the editor's settings fix them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pngimage/PngDecode.h"
#include "tests/common/TestPaths.h"

namespace {

std::string TempDir() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string Dir = std::string(temp) + "pixtone-shot-test-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(Dir.c_str(), nullptr);
    return Dir;
}

// Runs the host in Dir; its exit code, or ~0 when it could not start or took over a minute.
DWORD RunHost(const std::string& Dir, const std::string& Args) {
    const std::string Exe = testpaths::DistPath("pixtone-host.exe");
    std::string Line = "\"" + Exe + "\" " + Args;
    STARTUPINFOA Si{};
    Si.cb = sizeof Si;
    PROCESS_INFORMATION Pi{};
    if (!CreateProcessA(Exe.c_str(), Line.data(), nullptr, nullptr, FALSE, 0, nullptr, Dir.c_str(), &Si, &Pi))
        return ~DWORD(0);
    DWORD Exit = ~DWORD(0);
    if (WaitForSingleObject(Pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(Pi.hProcess, &Exit);
    else TerminateProcess(Pi.hProcess, 99);
    CloseHandle(Pi.hProcess);
    CloseHandle(Pi.hThread);
    return Exit;
}

bool ReadPng(const std::string& Path, pixtone::TPngPixels& Out) {
    std::ifstream In(Path, std::ios::binary);
    const std::vector<char> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    pixtone::TPngMemorySource Source(Bytes.data(), Bytes.size());
    return static_cast<bool>(pixtone::DecodePng(Source, Out));
}

// A colour value (red in the lowest byte) of the picture's pixel.
uint32_t ColorAt(const pixtone::TPngPixels& P, int X, int Y) {
    const uint8_t* Px = P.Row(static_cast<uint32_t>(Y)) + 3 * X;  // blue, green, red
    return uint32_t(Px[2]) | uint32_t(Px[1]) << 8 | uint32_t(Px[0]) << 16;
}

constexpr uint32_t PanelColor = 0x574934;  // SynthPanel, and the wallpaper where nothing is drawn
constexpr uint32_t DigitFace = 0x0F0F61;   // HeightSelect and its digit strip's face

struct TPixelCheck {
    int X, Y;
    uint32_t Color;
    const char* What;
};

const TPixelCheck kChecks[] = {
    {120, 2, PanelColor, "the panel above the scale selector"},
    {1, 40, PanelColor, "the panel's left edge"},
    {238, 44, PanelColor, "the panel's right edge under the lamps"},
    {213, 60, DigitFace, "the height control's face inside its dark frame"},
    {160, 7, PanelColor, "the blue lamp's cell corner, one with the wallpaper"},
    {158, 37, PanelColor, "the repeat lamp's cell corner"},
};

class EditorShot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Dir = TempDir();
        DeleteFileA((Dir + "\\editor.png").c_str());
        Exit = RunHost(Dir, "editor --screenshot editor.png");
        Loaded = ReadPng(Dir + "\\editor.png", Shot);
    }
    static void TearDownTestSuite() {
        DeleteFileA((Dir + "\\editor.png").c_str());
        RemoveDirectoryA(Dir.c_str());
    }
    static std::string Dir;
    static DWORD Exit;
    static bool Loaded;
    static pixtone::TPngPixels Shot;
};
std::string EditorShot::Dir;
DWORD EditorShot::Exit = ~DWORD(0);
bool EditorShot::Loaded = false;
pixtone::TPngPixels EditorShot::Shot;

TEST_F(EditorShot, IsThePanelWithItsPicture) {
    ASSERT_EQ(Exit, 0u);
    ASSERT_TRUE(Loaded);
    // The window's client area is the lent panel: 241 wide, 81 plus the picture area high.
    EXPECT_EQ(Shot.Header.Width, 241u);
    EXPECT_GT(Shot.Header.Height, 81u);
    // The default picture shows below the controls: not all of its area is one colour.
    bool Varied = false;
    const uint32_t First = ColorAt(Shot, 0, 81);
    for (uint32_t Y = 81; Y < Shot.Header.Height && !Varied; ++Y)
        for (int X = 0; X < 241 && !Varied; ++X) Varied = ColorAt(Shot, X, static_cast<int>(Y)) != First;
    EXPECT_TRUE(Varied);
}

TEST_F(EditorShot, PixelsTheEditorFixes) {
    ASSERT_TRUE(Loaded);
    ASSERT_GE(Shot.Header.Height, 81u);
    for (const TPixelCheck& C : kChecks) EXPECT_EQ(ColorAt(Shot, C.X, C.Y), C.Color) << C.What;
    // Blue starts off, repeat on: their lamps' centres differ.
    EXPECT_NE(ColorAt(Shot, 163, 10), ColorAt(Shot, 161, 34));
}

// The first wheel's parameter menu open over the editor: the capture covers it.
TEST_F(EditorShot, WithTheMenuOpenTheMenuCoversPartOfThePanel) {
    ASSERT_TRUE(Loaded);
    DeleteFileA((Dir + "\\menu.png").c_str());
    ASSERT_EQ(RunHost(Dir, "editor --screenshot menu.png --menu"), 0u);
    pixtone::TPngPixels Menu;
    ASSERT_TRUE(ReadPng(Dir + "\\menu.png", Menu));
    DeleteFileA((Dir + "\\menu.png").c_str());
    ASSERT_GE(Menu.Header.Width, Shot.Header.Width);
    ASSERT_GE(Menu.Header.Height, Shot.Header.Height);
    // The menu opens at the wheel's centre, down and to the right of it.
    int Changed = 0;
    for (int Y = 25; Y < 45; ++Y)
        for (int X = 25; X < 60; ++X) Changed += ColorAt(Menu, X, Y) != ColorAt(Shot, X, Y);
    EXPECT_GT(Changed, 200);
}

TEST(EditorCommand, MenuWithoutScreenshotIsAUsageError) {
    EXPECT_EQ(RunHost(TempDir(), "editor --menu"), 2u);
}

}  // namespace
