// The instance through its operation table, as a host sees it: the information record,
// the object's words, names, parameters, messages, hint routing and host parameter menus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/QuickPopup.h"
#include "editor/SynthForm.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/fastdib/FastSize.h"
#include "platform/vcl/Pictures.h"
#include "tests/common/TestPaths.h"
#include "tests/graphics/CodecFixtures.h"
#include "tests/plugin/PlugTestSupport.h"

namespace {

using namespace plugtest;
using pixhost::THost;

// The record is read as 38 words of 4 bytes, 152 in total, with the name pointers stored in words
// 1 and 2; this holds only where a pointer has 32 bits. Words 6 to 37 must stay zero.
TEST(PlugInfo, RecordIsByteExact) {
    static_assert(sizeof(TPlinkyPlugInfo) == 152);
    const auto* w = reinterpret_cast<const int32_t*>(&PlugInfo);
    EXPECT_EQ(w[0], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(w[1]), "Pixtone");
    EXPECT_EQ(w[2], w[1]);  // the same address
    EXPECT_EQ(static_cast<uint32_t>(w[3]), 0x00200415u);
    EXPECT_EQ(w[4], 7);
    EXPECT_EQ(w[5], 4);
    for (int i = 6; i < 38; ++i) EXPECT_EQ(w[i], 0) << "word " << i;
}

TEST(PlugObject, WordsAndOperationTable) {
    THost host;
    TInstance a(host, 0x1234567);
    ASSERT_NE(a.P, nullptr);
    // A host reads the object by position: operation table, its own tag, information record and
    // editor window, 4 bytes each. The reserved bytes therefore begin at offset 16. Adding or
    // moving a field in front of them would break this layout.
    const auto* w = reinterpret_cast<const uintptr_t*>(a.P);
    EXPECT_EQ(w[0], reinterpret_cast<uintptr_t>(a.P->Ops));
    EXPECT_EQ(static_cast<int32_t>(w[1]), 0x1234567);
    EXPECT_EQ(w[2], reinterpret_cast<uintptr_t>(&PlugInfo));
    EXPECT_EQ(w[3], 0u);  // no editor window before PM_ShowEditor
    const auto* reserved = reinterpret_cast<const uint8_t*>(a.P) + 16;
    for (int i = 0; i < 132; ++i) ASSERT_EQ(reserved[i], 0) << i;
    const auto* slots = reinterpret_cast<void* const*>(a.P->Ops);
    for (int s = 0; s < 18; ++s) {
        // The slots left null are 7, 8 and 14 to 17; the others must be filled.
        const bool unimplemented = s == 7 || s == 8 || s >= 14;
        EXPECT_EQ(slots[s] == nullptr, unimplemented) << "slot " << s;
    }
    // Slot 2 is the base class's.
    EXPECT_EQ(a.P->Ops->OnIdle, &TTamberPlinkyPlug::OpOnIdle);
}

// Each construction sends the notice once. The last message must come from instance 12, so nothing
// else is sent after it. Storing into one instance must leave the other at its default of 7200.
TEST(PlugObject, InitNoticeOncePerInstance) {
    THost host;
    {
        TInstance a(host, 11);
        TInstance b(host, 12);
        int notices = 0;
        for (const auto& m : host.Messages)
            if (m.Id == HM_InitNotice) {
                ++notices;
                EXPECT_EQ(m.Value, 4934768);
                EXPECT_EQ(m.Index, 0);
            }
        EXPECT_EQ(notices, 2);
        EXPECT_EQ(host.Messages.back().InstanceId, 12);
        // Independent state.
        a.Param(0, 100, PP_Store);
        EXPECT_EQ(b.Param(0, 0, PP_Read), 7200);
    }
}

// The instance keeps the pointer it took from the host when it was created. A host that moved its
// table to change the wave would leave the instance with the old address, so the samples are
// replaced in place.
TEST(HostObject, WaveTableStaysInPlaceForTheInstancesLife) {
    THost host;
    TInstance a(host, 1);
    const float* table = a.Plug().WaveTable;
    ASSERT_EQ(table, host.Plinky()->WaveTable);
    // Another shape on request changes the samples, not the address the instance holds.
    host.SetWave(pixhost::TWaveShape::Square);
    ASSERT_EQ(host.Plinky()->WaveTable, table);
    EXPECT_EQ(table[0], 1.0f);
    EXPECT_EQ(table[WaveTableLength - 1], -1.0f);
}

TEST(QueryName, GivesTheNamesAndLeavesTheRestOfTheBuffer) {
    THost host;
    TInstance a(host, 1);
    const char* names[] = {"^b^aFreq range",      "^b^aPixel duration",           "^b^aType of frequency scale",
                           "^b^aEnable blue color", "^b^aSwitch smooth / grainy mode", "^b^aRepeat sound",
                           "^b^aWiden (stereo)"};
    for (int i = 0; i < 7; ++i) {
        char buf[64];
        // The fill shows how far the name is written: text and terminator may change, the bytes
        // after them may not. Names stay within 31 characters plus the terminator.
        std::memset(buf, 0xCC, sizeof buf);
        a.P->Ops->QueryName(a.P, 0, i, 0, buf);
        const size_t n = std::strlen(names[i]);
        EXPECT_EQ(std::string(buf), names[i]);
        EXPECT_LE(n, 31u);
        for (size_t k = n + 1; k < sizeof buf; ++k) ASSERT_EQ(static_cast<uint8_t>(buf[k]), 0xCC) << i;
    }
    // Another first argument than 0 or an index outside 0..6 leaves the buffer as it was, without
    // even a terminator, so a caller has to prepare it beforehand.
    const int untouched[][2] = {{1, 0}, {0, 7}, {0, -1}, {2, 3}};
    for (const auto& c : untouched) {
        char buf[16];
        std::memset(buf, 0x5A, sizeof buf);
        a.P->Ops->QueryName(a.P, c[0], c[1], 0, buf);
        for (char ch : buf) ASSERT_EQ(ch, 0x5A) << c[0] << "," << c[1];
    }
}

// The rows run in order on one instance and build on each other: the 24 that is still stored after
// the mapped-only row comes from the row before it. A fraction of 32768 is about half way, 24 +
// 9576 / 2 = 4812, and on a 0..1 parameter 32767 gives 0 while 32768 gives 1.
TEST(ProcessParameter, FlagsClampsAndFractions) {
    THost host;
    TInstance a(host, 1);
    const struct {
        int32_t Index, Value, Flags, Result, StoredIndex, Stored;
    } cases[] = {
        {7, 5, PP_Store, 5, -1, 0},                        // not a parameter: nothing stored
        {2, 0, PP_Read, 0, 2, 0},                          // the stored scale
        {2, 1, PP_Store | PP_Read, 1, 2, 1},               // both: stores
        {2, 9, PP_Store, 2, 2, 2},                         // clamped
        {1, 32768, PP_Store | PP_FromFraction, 2048, 1, 2048},
        {0, 65535, PP_Store | PP_FromFraction, 9600, 0, 9600},
        {0, 0, PP_Store | PP_FromFraction, 24, 0, 24},
        {0, 32768, PP_FromFraction, 4812, 0, 24},          // mapped, not stored
        {0, 1, PP_Store, 24, 0, 24},
        {0, 99999, PP_Store, 9600, 0, 9600},
        {5, 32767, PP_Store | PP_FromFraction, 0, 5, 0},
        {5, 32768, PP_Store | PP_FromFraction, 1, 5, 1},
        {3, 4, 0, 4, 3, 0},                                // no flags: Value back
    };
    for (const auto& c : cases) {
        // The result is the value after mapping and clamping, so 9 for the scale returns 2. With
        // no flags or an unknown index the input comes back unchanged.
        EXPECT_EQ(a.Param(c.Index, c.Value, c.Flags), c.Result) << c.Index << " " << c.Value << " " << c.Flags;
        if (c.StoredIndex >= 0) {
            EXPECT_EQ(a.Plug().Params[c.StoredIndex], c.Stored) << c.Index;
        }
    }
    EXPECT_EQ(a.Plug().Params[7], 0);
    a.Param(1, 4096, PP_Store);
    EXPECT_EQ(a.Plug().ColumnLength, 8256);
}

// A value that comes from the host must move the control without being reported to the host again,
// or each host change would produce another one. A change made in the editor goes the other way
// and is reported once, as instance tag, parameter index and value.
TEST(ProcessParameter, UpdateControlShowsWithoutEcho) {
    THost host;
    TInstance a(host, 3);
    TSynthEditorForm* form = a.Plug().Editor();
    ASSERT_NE(form, nullptr);
    const size_t before = host.ParamChanges.size();
    a.Param(0, 5000, PP_Store | PP_UpdateControl);
    EXPECT_EQ(form->ParamControls[0]->Value(), 5000);
    EXPECT_EQ(host.ParamChanges.size(), before);
    // A change in the editor reaches the host and then the instance.
    form->ParamControls[2]->ChangeValue(1, true);
    ASSERT_EQ(host.ParamChanges.size(), before + 1);
    EXPECT_EQ(host.ParamChanges.back(), std::make_tuple(3, 2, 1));
    EXPECT_EQ(a.Plug().Params[2], 1);
}

TEST(ProcessParameter, NewInstanceTakesTheControlsDefaults) {
    THost host;
    TInstance a(host, 1);
    const int32_t want[] = {7200, 2048, 0, 0, 0, 1, 1};
    // With PP_Read alone the value argument is ignored, so -1 is neither stored nor clamped.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(a.Param(i, -1, PP_Read), want[i]) << i;
    EXPECT_EQ(a.Plug().ColumnLength, 1279);
    EXPECT_EQ(a.Plug().MaxHeight, 23);
    EXPECT_EQ(a.Plug().Rows, 23);
    // The test program has no Images folder beside it: the picture stays empty.
    EXPECT_EQ(a.Plug().Picture, nullptr);
    EXPECT_EQ(a.Plug().Gain, 1.0f);
}

// Zero is the answer even for an unknown id or a picture that cannot be found. A sample rate of
// zero or below must be ignored, because the rate is a divisor in the step conversions. A valid
// one refreshes both BaseStep and the column length.
TEST(Messages, EveryIdReturnsZero) {
    THost host;
    TInstance a(host, 1);
    EXPECT_EQ(a.Message(99, 5, 7), 0);
    EXPECT_EQ(a.Message(PM_SetSampleRate, 0, 48000), 0);
    EXPECT_EQ(a.Plug().ColumnLength, 1392);
    EXPECT_EQ(a.Plug().BaseStep, BaseStepFor(48000));
    EXPECT_EQ(a.Message(PM_SetSampleRate, 0, 0), 0);  // ignored
    EXPECT_EQ(a.Message(PM_SetSampleRate, 0, -44100), 0);
    EXPECT_EQ(a.Plug().SampleRate, 48000);
    // The message value carries the address of the path text.
    EXPECT_EQ(a.Message(PM_LoadPicture, 0, reinterpret_cast<intptr_t>("Z:\\no\\such\\picture.bmp")), 0);
    EXPECT_EQ(a.Plug().Picture, nullptr);
    EXPECT_EQ(a.Message(PM_SetAnimationInterval, 0, 40), 0);
    EXPECT_EQ(a.P->Ops->SignalVoice(a.P, 3), 0);
    EXPECT_EQ(a.P->Ops->HandleVoiceEvent(a.P, 1, 2, 3, 4), 0);
    EXPECT_EQ(a.P->Ops->HandleEvent(a.P, 1, 77, 0), 0);
    EXPECT_EQ(a.Plug().EventOneValue, 0);  // the synthesizer's slot 5 does nothing
}

// The message value carries the host's window handle. The panel becomes a child of that window,
// and a value of 0 takes it back. Without that, destroying the host window would destroy the panel
// with it, as Windows does with child windows.
TEST(Messages, ShowEditorLendsThePanel) {
    THost host;
    TInstance a(host, 1);
    HWND parent = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(a.Message(PM_ShowEditor, 0, reinterpret_cast<intptr_t>(parent)), 0);
    HWND panel = static_cast<HWND>(a.P->EditorWindow);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetParent(panel), parent);
    EXPECT_EQ(a.Message(PM_ShowEditor, 0, 0), 0);
    EXPECT_NE(GetParent(static_cast<HWND>(a.P->EditorWindow)), parent);
    a.Destroy();
    DestroyWindow(parent);
}

// An application hint handler that was there before any instance.
struct THintListener : TObject {
    int Calls = 0;
    void Hint(TObject*) { ++Calls; }
};

// The application has a single hint handler, so each instance saves the one it finds and puts
// itself in front. Either order of destruction must work. If the older instance goes first, the
// newer one's saved handler points to a deleted object and must not be the one put back.
TEST(HintRouting, FollowsTheLatestLiveInstance) {
    EnsureLoaded();
    THintListener before;
    Application->OnHint = TNotifyEvent(&before, &THintListener::Hint);
    THost host;
    int serial = 0;
    // Sets a hint text that differs from the last one and tells which instance passed it to the
    // host, or -1 if none has. The part after the bar is what the host receives.
    auto hintNow = [&] {
        Application->SetHint("tip|long " + std::to_string(++serial));
        return host.Hints.empty() ? -1 : host.Hints.back().first;
    };
    for (bool destroyAFirst : {true, false}) {
        host.Hints.clear();
        // Created with new so that the loop can choose which instance is destroyed first.
        auto* a = new TInstance(host, 100);
        auto* b = new TInstance(host, 200);
        // Each instance keeps the handler it found.
        EXPECT_TRUE(a->Plug().SavedOnHint == TNotifyEvent(&before, &THintListener::Hint));
        EXPECT_TRUE(b->Plug().SavedOnHint == TNotifyEvent(&a->Plug(), &TTamberPlinkyPlug::AppHintHandler));
        EXPECT_EQ(hintNow(), 200);
        EXPECT_EQ(host.Hints.back().second, "long " + std::to_string(serial));
        if (destroyAFirst) {
            delete a;
            EXPECT_EQ(hintNow(), 200);
            delete b;
        } else {
            delete b;
            EXPECT_EQ(hintNow(), 100);
            delete a;
        }
        // Whatever the order, the application ends with the handler it had before. The next hint
        // reaches that handler once and the host not at all.
        EXPECT_TRUE(Application->OnHint == TNotifyEvent(&before, &THintListener::Hint));
        const int calls = before.Calls;
        const size_t hints = host.Hints.size();
        hintNow();
        EXPECT_EQ(before.Calls, calls + 1);
        EXPECT_EQ(host.Hints.size(), hints);
    }
    // The listener is a local object, while Application lives on into later tests.
    Application->OnHint = nullptr;
}

struct TClickListener : TObject {
    void Click(TObject*) {}
};

// The third argument is the number of entries at the start that belong to the menu itself. Filling
// must first drop what an earlier fill appended: the second round gives 2 + 3 entries again and
// not 8.
TEST(ParamMenu, KeepsItsOwnEntriesAndShowsTheHostsFlags) {
    THost host;
    TInstance a(host, 5);
    TClickListener listener;
    TMenuItem root(nullptr);
    for (const char* caption : {"&Reset", "-"}) {
        auto* mi = new TMenuItem(&root);
        mi->SetCaption(caption);
        root.Add(mi);
    }
    const TNotifyEvent click(&listener, &TClickListener::Click);
    for (int round = 0; round < 2; ++round) {
        a.Plug().FillParamMenu(&root, 3, 2, click);
        ASSERT_EQ(root.Count(), 2 + 3) << round;
    }
    EXPECT_EQ(root.Items(0)->Caption(), "&Reset");
    EXPECT_EQ(root.Items(2)->Caption(), "Automate");
    EXPECT_EQ(root.Items(2)->Tag(), 0);
    EXPECT_FALSE(root.Items(2)->Checked());
    EXPECT_TRUE(root.Items(2)->Enabled());
    EXPECT_TRUE(root.Items(3)->Checked());
    EXPECT_TRUE(root.Items(3)->Enabled());
    // The tag is the host's own entry number counted from 0, not the position in the menu, which
    // here is 3.
    EXPECT_EQ(root.Items(3)->Tag(), 1);
    EXPECT_FALSE(root.Items(4)->Checked());
    EXPECT_FALSE(root.Items(4)->Enabled());
    EXPECT_TRUE(root.Items(4)->OnClick == click);
    // The host is asked afresh: flags 3 show checked and disabled, an empty text an empty caption.
    host.MenuEntries = {{"", 3}};
    // In the flags 1 means checked and 2 disabled, so 3 gives both.
    a.Plug().FillParamMenu(&root, 3, 2, click);
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Items(2)->Caption(), "");
    EXPECT_TRUE(root.Items(2)->Checked());
    EXPECT_FALSE(root.Items(2)->Enabled());
    int asked = 0;
    for (const auto& m : host.Messages)
        if (m.Id == HM_GetParamMenuEntry) {
            EXPECT_EQ(m.Index, 3);
            ++asked;
        }
    // Entries are requested one by one until the host answers 0, so a walk takes one request more
    // than there are entries: three entries cost 4 requests in each of the two rounds, the single
    // entry 2.
    EXPECT_EQ(asked, 4 + 4 + 2);  // each walk ends at the first 0
    host.MenuEntries.clear();
    a.Plug().FillParamMenu(&root, 3, 2, click);
    EXPECT_EQ(root.Count(), 2);
    // The host's texts are plain: "-" makes no separator and "&" no accelerator.
    host.MenuEntries = {{"-", 0}, {"Save & load", 0}};
    a.Plug().FillParamMenu(&root, 3, 2, click);
    ASSERT_EQ(root.Count(), 4);
    for (int i = 2; i < 4; ++i) {
        // A plain menu item would turn "-" into a separator and "&" into an accelerator mark. The
        // derived class carries a flag that keeps the caption literal.
        auto* q = dynamic_cast<pixtone::TQuickMenuItem*>(root.Items(i));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->Flags, pixtone::qmfNormalCaption);
        EXPECT_FALSE(q->IsLine());
    }
}

}  // namespace

namespace {

uint32_t Gradient(int X, int Y) { return static_cast<uint32_t>(X * 3 + Y * 5) & 0xFFFFFF; }

// Fewer than 3 rows are refused and the previous picture stays. From 3 rows up to MaxHeight the
// height is kept, and above it the picture is scaled to MaxHeight rows with the width unchanged:
// 17 x 1000 becomes 17 x 23.
TEST(Picture, SwapRulesForHeights) {
    THost host;
    TInstance a(host, 1);
    TTestPlug& p = a.Plug();
    const struct {
        int Width, Height, MaxHeight, Rows;  // Rows 0: ignored
    } cases[] = {{10, 2, 23, 0}, {10, 3, 23, 3}, {17, 1000, 23, 23}, {5, 30, 5, 5}, {8, 24, 999, 24}};
    for (const auto& c : cases) {
        const int before = p.PicturePixels.Height;
        p.MaxHeight = c.MaxHeight;
        TBitmap* b = MakeBitmap(c.Width, c.Height, Gradient);
        p.SetBitmap(b);
        // Freed before the checks, so the played pixels must be the instance's own and not a view
        // into the source.
        FreeObject(b);
        if (c.Rows == 0) {
            EXPECT_EQ(p.PicturePixels.Height, before) << c.Height;
            continue;
        }
        EXPECT_EQ(p.PicturePixels.Width, c.Width) << c.Height;
        EXPECT_EQ(p.PicturePixels.Height, c.Rows) << c.Height;
        EXPECT_EQ(p.Rows, c.Rows);
        // The gain falls with the square root of the row count, so 23 rows give 1 / (4.796 x 255)
        // = 0.00082. It has to be renewed with each swap.
        EXPECT_EQ(p.Gain, static_cast<float>(1.0 / (std::sqrt(static_cast<double>(c.Rows)) * 255.0)));
        // Scaled rows are blends of their neighbours, so single pixels are compared only when the
        // height was kept.
        if (c.Rows == c.Height) {
            EXPECT_EQ(PicturePixel(p, c.Width - 1, c.Rows - 1), Gradient(c.Width - 1, c.Rows - 1));
        }
    }
}

// What the played picture of a bitmap is: a 24-bit copy of the whole, scaled to Limit rows when
// it has more.
std::vector<uint32_t> ExpectedPicture(TBitmap* Source, int Limit, int& Rows) {
    TBitmap copy;
    // Works on a copy, because the format conversion would otherwise change the bitmap that is
    // about to be tested.
    copy.Assign(Source);
    copy.SetPixelFormat(TPixelFormat::pf24bit);
    const int w = copy.Width(), h = copy.Height();
    Rows = h > Limit ? Limit : h;
    // The rows of the bitmap lie bottom-up in memory. The view starts at the top row and steps
    // backwards, hence the negative stride.
    const pixtone::TConstRows24 whole{static_cast<const uint8_t*>(copy.ScanLine(0)), w, h, -static_cast<std::ptrdiff_t>(copy.RowBytes())};
    // Packed without padding, unlike the bitmap: 37 pixels take 111 bytes here but 112 there, so
    // unscaled rows are copied one at a time.
    std::vector<uint8_t> scaled(static_cast<size_t>(w) * 3 * Rows);
    if (h > Limit) pixtone::ResizeBilinear(whole, pixtone::TRows24{scaled.data(), w, Rows, w * 3});
    else
        for (int y = 0; y < h; ++y) std::memcpy(&scaled[static_cast<size_t>(y) * w * 3], whole.Bits + y * whole.Stride, static_cast<size_t>(w) * 3);
    std::vector<uint32_t> out;
    for (size_t i = 0; i < scaled.size(); i += 3) out.push_back(scaled[i] | scaled[i + 1] << 8 | static_cast<uint32_t>(scaled[i + 2]) << 16);
    return out;
}

// Runs row by row from the top and left to right, the order ExpectedPicture uses, so the two lists
// can be compared whole.
std::vector<uint32_t> PlayedPicture(const TTestPlug& P) {
    std::vector<uint32_t> out;
    for (int y = 0; y < P.PicturePixels.Height; ++y)
        for (int x = 0; x < P.PicturePixels.Width; ++x) out.push_back(PicturePixel(P, x, y));
    return out;
}

TEST(Picture, EveryBitmapFormatGivesItsPixels) {
    // 24 bits are read in place, other formats converted a row at a time (the fourth byte of 32
    // bits plays no part), kept or scaled: the pixels of a 24-bit copy of the whole either way.
    THost host;
    TInstance a(host, 3);
    TTestPlug& p = a.Plug();
    const TPixelFormat formats[] = {TPixelFormat::pf24bit, TPixelFormat::pf32bit, TPixelFormat::pf16bit, TPixelFormat::pf15bit,
                                    TPixelFormat::pf8bit,  TPixelFormat::pf4bit,  TPixelFormat::pf1bit};
    const struct {
        int Height, MaxHeight;
    } heights[] = {{9, 999}, {40, 7}, {1000, 23}, {25, 23}};
    for (const auto& z : heights)
        for (TPixelFormat format : formats) {
            SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(format) << ", " << z.Height << " rows to " << z.MaxHeight);
            TBitmap* b = MakeBitmap(37, z.Height, Gradient);
            b->SetPixelFormat(format);
            // Puts a conspicuous value into the unused byte, which would show up if it were read
            // as colour or blended in while scaling.
            if (format == TPixelFormat::pf32bit)
                for (int y = 0; y < z.Height; ++y)
                    for (int x = 0; x < 37; ++x) static_cast<uint8_t*>(b->ScanLine(y))[4 * x + 3] = 0xAB;
            int rows = 0;
            // Computed after the format change, so colours lost in the low formats are lost on
            // both sides of the comparison.
            const std::vector<uint32_t> expected = ExpectedPicture(b, z.MaxHeight, rows);
            p.MaxHeight = z.MaxHeight;
            p.SetBitmap(b);
            FreeObject(b);
            ASSERT_EQ(p.PicturePixels.Width, 37);
            ASSERT_EQ(p.PicturePixels.Height, rows);
            ASSERT_EQ(PlayedPicture(p), expected);
            // Kept at its height, 24 and 32 bits give the source's own pixels, not only the copy's.
            if (z.Height == 9 && (format == TPixelFormat::pf24bit || format == TPixelFormat::pf32bit))
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < 37; ++x) {
                        ASSERT_EQ(PicturePixel(p, x, y), Gradient(x, y)) << x << ", " << y;
                    }
        }
    p.MaxHeight = 999;
    TBitmap* b = MakeBitmap(37, 9, Gradient);
    p.SetBitmap(b);
    FreeObject(b);
    // And back out: into a bitmap of the screen's format, of 24 bits, and of 16 bits (drawn).
    for (TPixelFormat format : {TPixelFormat::pfDevice, TPixelFormat::pf24bit, TPixelFormat::pf16bit}) {
        TBitmap out;
        out.SetPixelFormat(format);
        p.CopyToBitmap(&out);
        ASSERT_EQ(out.Width(), 37);
        ASSERT_EQ(out.Height(), 9);
        // Read back from the bitmap, since the depth of pfDevice depends on the display.
        const int bytes = out.BitCount() / 8;
        TBitmap drawn;  // what a blit gives
        drawn.SetPixelFormat(format);
        drawn.SetSize(37, 9);
        // Drawing the picture must give the same pixel bytes as CopyToBitmap. Only 37 x bytes per
        // row are compared because the padding behind them has no defined content.
        p.PaintPicture(drawn.Canvas());
        for (int y = 0; y < 9; ++y)
            ASSERT_EQ(0, std::memcmp(out.ScanLine(y), drawn.ScanLine(y), static_cast<size_t>(37 * bytes))) << out.BitCount() << " row " << y;
        if (bytes >= 3) { EXPECT_EQ(static_cast<const uint8_t*>(out.ScanLine(4))[bytes * 5 + 2], Gradient(5, 4) >> 16); }
    }
}

// PNG and JPEG files are played from the graphic's own rows: the pixels of the bitmap the
// graphic becomes, kept or scaled.
TEST(Picture, PngAndJpegFilesPlayAsTheBitmapsTheyBecome) {
    // Each file is read twice: through TPicture and a bitmap for the expected pixels, and through
    // LoadPictureFile for the played ones. The limits 999 and 7 cover the 40 rows both kept and
    // scaled.
    THost host;
    TInstance a(host, 4);
    const int w = 30, h = 40;
    std::vector<uint8_t> rgb, rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The fourth value becomes the alpha channel and varies from pixel to pixel, so an
            // error in treating transparency would not stay hidden behind a constant.
            const uint8_t px[4] = {uint8_t(x * 8), uint8_t(y * 6), uint8_t(x * y), uint8_t(x * 17 + y)};
            rgb.insert(rgb.end(), px, px + 3);
            rgba.insert(rgba.end(), px, px + 4);
        }
    // Colour type 2 is RGB and 6 is RGB with alpha, both with 8 bits per channel. The interlaced
    // file stores the same pixels as the alpha file in a different order.
    codecfix::TPngDesc plain{w, h, 2, 8, false, rgb, {}, {}};
    codecfix::TPngDesc alpha{w, h, 6, 8, false, rgba, {}, {}};
    codecfix::TPngDesc interlaced = alpha;
    interlaced.Interlaced = true;
    const struct {
        const char* Name;
        std::vector<uint8_t> File;
    } files[] = {{"plain.png", codecfix::WritePng(plain)},
                 {"alpha.png", codecfix::WritePng(alpha)},
                 {"interlaced.png", codecfix::WritePng(interlaced)},
                 {"colour.jpg", codecfix::WriteJpeg(w, h, codecfix::TJpegKind::Rgb, rgb)}};
    const std::string dir = testpaths::FromEnv("TEMP").empty() ? "." : testpaths::FromEnv("TEMP");
    for (const auto& f : files)
        for (int limit : {999, 7}) {
            SCOPED_TRACE(testing::Message() << f.Name << " to " << limit << " rows");
            ASSERT_FALSE(f.File.empty());
            // The extension is kept at the end of the name because it decides how the file is
            // read.
            const std::string path = dir + "\\pixtone-test-" + f.Name;
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, f.File.data(), static_cast<DWORD>(f.File.size()), &written, nullptr);
            CloseHandle(file);
            TPicture picture;
            picture.LoadFromFile(path);
            TBitmap bitmap;
            bitmap.Assign(picture.Graphic());
            int rows = 0;
            const std::vector<uint32_t> expected = ExpectedPicture(&bitmap, limit, rows);
            a.Plug().MaxHeight = limit;
            a.Plug().LoadPictureFile(path);
            // Removed before the assertions, since a fatal one would leave the function with the
            // file still on disk.
            DeleteFileA(path.c_str());
            ASSERT_EQ(a.Plug().PicturePixels.Width, w);
            ASSERT_EQ(a.Plug().PicturePixels.Height, rows);
            EXPECT_EQ(PlayedPicture(a.Plug()), expected);
        }
}

// The voices hold one partial per row, and their row count may no longer fit the new picture. They
// are therefore ended before the swap is complete, reported to the host in order of creation, with
// exactly one lock and one unlock around the work.
TEST(Picture, SwapEndsEveryVoiceInsideTheLockAndResizesTheEditor) {
    THost host;
    TInstance a(host, 9);
    TVoiceParams note{};
    a.P->Ops->CreateVoice(a.P, &note, 501);
    a.P->Ops->CreateVoice(a.P, &note, 502);
    // Cleared so that a resize message found below can only come from the swap or what follows it.
    host.Messages.clear();
    TBitmap* b = MakeBitmap(400, 30, Gradient);
    a.Plug().MaxHeight = 30;
    a.Plug().SetBitmap(b);
    FreeObject(b);
    EXPECT_EQ(host.KilledVoices, (std::vector<int32_t>{501, 502}));
    EXPECT_EQ(a.Plug().Voices.Count, 0);
    EXPECT_EQ(host.LockCount, 1);
    EXPECT_EQ(host.UnlockCount, 1);
    TSynthEditorForm* form = a.Plug().Editor();
    EXPECT_EQ(form->BmpDisplay->Width(), 400);
    EXPECT_EQ(form->BmpDisplay->Height(), 30);
    // Wider than the panel: the horizontal scroller adds ScrollerSize - 1 rows.
    EXPECT_EQ(form->SynthPanel->Height(), 30 + 13 + 81);
    bool resized = false;
    for (const auto& m : host.Messages) resized |= m.Id == HM_EditorResized && m.InstanceId == 9;
    EXPECT_TRUE(resized);
    // Destroying the instance ends the voices it still has, reporting each.
    a.P->Ops->CreateVoice(a.P, &note, 503);
    // Voices need not be released first: destroying the instance reports 503 to the host as ended.
    a.Destroy();
    EXPECT_EQ(host.KilledVoices.back(), 503);
}

TEST(Picture, FilesLoadOrLeaveEverythingAsItWas) {
    THost host;
    TInstance a(host, 1);
    const std::string picture = testpaths::DistPath("Images/Default.bmp");
    EXPECT_EQ(a.Message(PM_LoadPicture, 0, reinterpret_cast<intptr_t>(picture.c_str())), 0);
    ASSERT_EQ(a.Plug().PicturePixels.Height, 23);
    const int width = a.Plug().PicturePixels.Width;
    EXPECT_GT(width, 200);
    // An unknown extension, a broken bitmap, PNG and JPEG files that are cut short, too low or
    // too costly to decode change nothing.
    const std::string dir = testpaths::FromEnv("TEMP").empty() ? "." : testpaths::FromEnv("TEMP");
    const std::string odd = dir + "\\pixtone-test.xyz";
    // The content is a valid bitmap, so the extension alone is the reason for refusing it.
    CopyFileA(picture.c_str(), odd.c_str(), FALSE);
    std::vector<uint8_t> rgb(16 * 8 * 3, 90);
    // The cut files begin correctly and fail only near the end. Loading must therefore finish
    // decoding before it touches the current picture.
    const std::vector<uint8_t> png = codecfix::WritePng({16, 8, 2, 8, false, rgb, {}, {}});
    const std::vector<uint8_t> jpeg = codecfix::WriteJpeg(16, 8, codecfix::TJpegKind::Rgb, rgb);
    // Progressive scans: the first sends the DC values without their low ten bits, ten more add
    // one bit each, and 63 single-coefficient scans follow. These 74 passes over a 16 x 8 image
    // make a small file that is costly to decode.
    std::vector<codecfix::TJpegScan> scans;  // DC in eleven steps, then each AC coefficient: over the bound
    for (int al = 10; al >= 0; --al) scans.push_back({0, 0, al == 10 ? 0 : al + 1, al});
    for (int k = 1; k < 64; ++k) scans.push_back({k, k, 0, 0});
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } bad[] = {{"broken.bmp", {'B', 'M', 0x10, 0, 0, 0}},
               {"cut.png", std::vector<uint8_t>(png.begin(), png.end() - 20)},
               {"two-rows.png", codecfix::WritePng({16, 2, 2, 8, false, std::vector<uint8_t>(16 * 2 * 3, 90), {}, {}})},
               {"cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 30)},
               {"scans.jpg", codecfix::WriteGreyJpegScans(16, 8, std::vector<uint8_t>(16 * 8, 90), scans, true)}};
    std::vector<std::string> files = {odd};
    for (const auto& b : bad) {
        files.push_back(dir + "\\pixtone-test-" + b.Name);
        HANDLE h = CreateFileA(files.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(h, b.Bytes.data(), static_cast<DWORD>(b.Bytes.size()), &written, nullptr);
        CloseHandle(h);
    }
    host.LockCount = 0;
    for (const std::string& f : files) {
        a.Plug().LoadPictureFile(f);
        EXPECT_EQ(a.Plug().PicturePixels.Width, width) << f;
        EXPECT_EQ(a.Plug().PicturePixels.Height, 23) << f;
        DeleteFileA(f.c_str());
    }
    // No lock was taken, so a failed load is rejected before the swap begins and playing voices
    // are not interrupted.
    EXPECT_EQ(host.LockCount, 0);
}

}  // namespace

namespace {

struct TReleaseListener : TObject {
    int Count = 0;
    void Release(TObject*) { ++Count; }
};

// SetValue clamps silently, while ChangeValue and ResetValue can report to the host. ResetValue
// raises the release event even if the value stays the same, but the change event only when it
// differs.
TEST(Selector, ValueContractOfTheParameterControls) {
    THost host;
    TInstance a(host, 4);
    TSynthEditorForm* form = a.Plug().Editor();
    TCustomSelector* range = form->ParamControls[0];
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->Tag(), 0);
    // The part before the bar, the short hint, is empty; GetLongHint returns what follows the bar,
    // which equals the parameter's name in the table.
    EXPECT_EQ(range->Hint(), "|^b^aFreq range");
    EXPECT_EQ(GetLongHint(range->Hint()), ParamTable[0].Name);

    range->SetValue(5);  // clamped, no change event
    EXPECT_EQ(range->Value(), 24);
    EXPECT_TRUE(host.ParamChanges.empty());

    TReleaseListener listener;
    range->OnRelease = TNotifyEvent(&listener, &TReleaseListener::Release);
    range->ResetValue();
    EXPECT_EQ(range->Value(), 7200);
    ASSERT_EQ(host.ParamChanges.size(), 1u);
    EXPECT_EQ(host.ParamChanges[0], std::make_tuple(4, 0, 7200));
    EXPECT_EQ(listener.Count, 1);
    range->ResetValue();  // no change: no change event, but the release event again
    EXPECT_EQ(host.ParamChanges.size(), 1u);
    EXPECT_EQ(listener.Count, 2);

    // Converts without storing: the control still holds 7200, as the check after the last reset
    // confirms.
    EXPECT_EQ(range->FractionToValue(0), 24);
    EXPECT_EQ(range->FractionToValue(32768), 4812);
    EXPECT_EQ(range->FractionToValue(65535), 9600);
    TCustomSelector* loop = form->ParamControls[5];
    EXPECT_EQ(loop->FractionToValue(32767), 0);
    EXPECT_EQ(loop->FractionToValue(32768), 1);

    // Repeat starts on, and a reset gives that back.
    EXPECT_EQ(loop->Value(), 1);
    EXPECT_EQ(loop->DefaultValue(), 1);
    loop->ChangeValue(0, true);
    // The control itself does not write the parameter: the change goes to the host, which passes
    // it back to the instance.
    EXPECT_EQ(a.Plug().Params[5], 0);
    loop->ResetValue();
    EXPECT_EQ(loop->Value(), 1);
    EXPECT_EQ(a.Plug().Params[5], 1);

    // Without a default a reset does nothing (the no-value never reaches ChangeValue).
    range->SetDefaultValue(NoValue);
    range->ResetValue();
    EXPECT_EQ(range->Value(), 7200);
    EXPECT_EQ(listener.Count, 2);
    EXPECT_EQ(form->HeightSelect->DefaultValue(), 23);
    EXPECT_EQ(form->HeightSelect->Min(), 3);
    EXPECT_EQ(form->HeightSelect->Max(), 999);
    form->HeightSelect->ChangeValue(5, true);
    EXPECT_EQ(a.Plug().MaxHeight, 5);
}

}  // namespace

namespace {

// OnIdle looks for the control under the real mouse pointer, so the parent window has to be
// visible. The hint it finds goes to Application and from there through the instance's handler to
// the host.
TEST(HintChain, IdleShowsTheHintOfTheControlUnderThePointer) {
    THost host;
    TInstance a(host, 6);
    HWND parent = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    a.Message(PM_ShowEditor, 0, reinterpret_cast<intptr_t>(parent));
    TSynthEditorForm* form = a.Plug().Editor();
    // Moves the pointer to a spot just inside the control and reads the position back, because a
    // session without an interactive display may not move it.
    auto pointAt = [](TControl* C) {
        const TPoint p = C->ClientToScreen(TPoint(3, 3));
        SetCursorPos(p.X, p.Y);
        POINT now{};
        GetCursorPos(&now);
        return now.x == p.X && now.y == p.Y;
    };
    if (!pointAt(form->ParamControls[2])) {
        // Cleaned up by hand because the skip leaves the function at once.
        a.Destroy();
        DestroyWindow(parent);
        GTEST_SKIP() << "the display does not move the pointer";
    }
    a.P->Ops->OnIdle(a.P);
    EXPECT_EQ(Application->Hint(), "|^b^aType of frequency scale");
    ASSERT_FALSE(host.Hints.empty());
    EXPECT_EQ(host.Hints.back(), std::make_pair(6, std::string("^b^aType of frequency scale")));

    // While a control holds the mouse capture the hint stays.
    const size_t hints = host.Hints.size();
    // During a drag the pointer may pass over other controls, so with the capture set the idle
    // call must not replace the hint. Releasing the capture makes the next idle call pick up the
    // control the pointer now rests on.
    SetCaptureControl(form->ParamControls[2]);
    pointAt(form->ParamControls[6]);
    a.P->Ops->OnIdle(a.P);
    EXPECT_EQ(host.Hints.size(), hints);
    SetCaptureControl(nullptr);
    a.P->Ops->OnIdle(a.P);
    EXPECT_EQ(host.Hints.back().second, "^b^aWiden (stereo)");
    a.Destroy();
    DestroyWindow(parent);
}

}  // namespace
