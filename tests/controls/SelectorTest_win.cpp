// The selector base: fractions, reset, the no-clicks control, the parent colour, the stylus
// setting from the registry, the selector cursors and the unit's load step.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "controls/CommonQuickControls.h"
#include "platform/vcl/Forms.h"
#include "tests/common/TestPaths.h"

namespace {

using namespace pixtone;

// A selector clamping like a wheel, logging its events.
class TTestSelector : public TCustomSelector {
public:
    using TCustomSelector::TCustomSelector;
    std::vector<std::string> Log;
    // Holds the raw argument, recorded before clamping, so a test can tell a call that changed
    // nothing from no call at all. After ChangeValue(500) on 0..100 the entry is 500 while FValue
    // is 100.
    std::vector<int> Asked;  // every value handed to ChangeValue
    // Clamps first and compares afterwards, so a value that clamps to the one already held fires
    // nothing. With 100 held in 0..100, 500 becomes 100 and the method returns early.
    void ChangeValue(int V, bool Notify) override {
        Asked.push_back(V);
        if (V < FMin) V = FMin;
        if (V > FMax) V = FMax;
        if (V == FValue) return;
        FValue = V;
        // Comes last, with FValue already stored: the handler reads the new value, and it may free
        // this selector, after which no member may be touched.
        if (Notify && OnChange) OnChange(this);
    }
    void Changed(TObject*) { Log.push_back("change " + std::to_string(FValue)); }
    void Released(TObject*) { Log.push_back("release"); }

protected:
    // Does not call the inherited handler, so a press leaves a single "down" in the log and none
    // of the base's press handling runs.
    void MouseDown(TMouseButton, TShiftState, int, int) override { Log.push_back("down"); }
};

// Builds a selector without an owner, so the caller frees it or hands it over with
// InsertComponent. The range goes in before the value because ChangeValue clamps to it, and the
// handlers are connected last so that the set-up leaves Log empty.
TTestSelector* MakeSelector(int Min, int Max, int Value, int Default) {
    auto* S = new TTestSelector(nullptr);
    S->SetMin(Min);
    S->SetMax(Max);
    S->SetValue(Value);
    S->SetDefaultValue(Default);
    S->OnChange = TNotifyEvent(S, &TTestSelector::Changed);
    S->OnRelease = TNotifyEvent(S, &TTestSelector::Released);
    S->Asked.clear();
    return S;
}

TEST(Selector, FractionToValueMapsSixteenBitFractionsOntoTheRange) {
    struct TCase {
        int Min, Max, F, Want;
    };
    // The expected values fit Min + floor((Max - Min + 1) * F / 65536), held within Min..Max. For
    // 24..9600 at 32768 that is 24 + floor(9577 / 2) = 4812. Multiplying by the count of values,
    // not by Max - Min, is what lets 65535 reach 9600. The full-width range has 2^32 values, so
    // the product needs 64 bits.
    const TCase Cases[] = {
        {24, 9600, 0, 24},
        {24, 9600, 32768, 4812},
        {24, 9600, 65535, 9600},
        {0, 1, 32767, 0},
        {0, 1, 32768, 1},
        {0, 4096, 65536, 4096},        // past the end: Max
        {24, 9600, -1, 24},            // negative: Min, not Min - 1
        {-10, 10, -65536, -10},
        {INT_MIN, INT_MAX, 32768, 0},  // a full-width range does not overflow
        {INT_MIN, INT_MAX, 65535, INT_MAX - 65536 + 1},
        {5, 5, 40000, 5},
    };
    for (const TCase& C : Cases) {
        TTestSelector* S = MakeSelector(C.Min, C.Max, C.Min, NoValue);
        EXPECT_EQ(S->FractionToValue(C.F), C.Want) << C.Min << ".." << C.Max << " at " << C.F;
        S->Free();
    }
}

TEST(Selector, SetValueIsSilentResetNotifiesAndReleasesAndWithoutADefaultDoesNothing) {
    TTestSelector* S = MakeSelector(0, 100, 10, 50);
    EXPECT_EQ(S->DefaultValue(), 50);
    S->SetValue(500);
    EXPECT_EQ(S->Value(), 100);
    EXPECT_TRUE(S->Log.empty());
    // The value goes from 100 to the default 50: OnChange fires inside ChangeValue and OnRelease
    // follows it, which fixes the order of the first two log entries.
    S->ResetValue();
    S->ResetValue();  // no change: only the release
    EXPECT_EQ(S->Log, (std::vector<std::string>{"change 50", "release", "release"}));

    S->Log.clear();
    S->Asked.clear();
    // NoValue marks the lack of a default. Passed on as a number, it would be clamped into 0..100
    // like any other and could move the value away from 50.
    S->SetDefaultValue(NoValue);
    S->ResetValue();
    EXPECT_EQ(S->Value(), 50);
    EXPECT_TRUE(S->Log.empty());
    EXPECT_TRUE(S->Asked.empty());  // the no-value never reaches ChangeValue
    S->Free();
    // A fresh selector has no default.
    auto* Fresh = new TTestSelector(nullptr);
    EXPECT_EQ(Fresh->DefaultValue(), NoValue);
    EXPECT_NE(Fresh->ControlStyle() & csOpaque, 0u);
    Fresh->Free();
}

TEST(Selector, AChangeHandlerThatFreesTheSelectorEndsTheReset) {
    struct TKiller : TObject {
        TTestSelector* Victim = nullptr;
        void Kill(TObject*) { FreeAndNil(Victim); }
    } K;
    // Value and default must differ: with 7 in both, ChangeValue would return early and the
    // killing handler would not run. OnRelease stays bound to the selector itself, so firing it
    // after the handler would write to the Log of a freed object. No Free follows, since
    // FreeAndNil has already done it.
    TTestSelector* S = MakeSelector(0, 10, 3, 7);
    K.Victim = S;
    S->OnChange = TNotifyEvent(&K, &TKiller::Kill);
    S->ResetValue();  // must not fire OnRelease on the freed selector
    EXPECT_EQ(K.Victim, nullptr);
}

// A windowed parent for clicks.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle |= csAcceptsControls; }
};

class TLogNoClicks : public TNoClicksGraphicControl {
public:
    using TNoClicksGraphicControl::TNoClicksGraphicControl;
    int Downs = 0;

protected:
    void MouseDown(TMouseButton, TShiftState, int, int) override { ++Downs; }
};

TEST(NoClicks, WithNoStdEventsAClickReachesTheControlBeneath) {
    TForm* Form = New<TForm>(nullptr);
    auto* Panel = new TPanel(Form);
    Panel->SetBounds(0, 0, 100, 100);
    Panel->SetParent(Form);
    Panel->SetColor(static_cast<TColor>(0x00346080));
    TTestSelector* Below = MakeSelector(0, 1, 0, NoValue);
    // MakeSelector gives no owner; from here the form owns the selector, and Form->Free() releases
    // it with the other controls.
    Form->InsertComponent(Below);
    Below->SetBounds(10, 10, 40, 40);
    Below->SetParent(Panel);
    auto* Over = new TLogNoClicks(Form);
    Over->SetBounds(0, 0, 60, 60);
    Over->SetParent(Panel);
    // The messages go to the panel's window, and the panel picks the control that receives them.
    // Point (20, 20) lies inside both Over (0..60) and Below (10..50), and Over, parented later,
    // is in front.
    auto Click = [&] {
        SendMessageA(Panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        SendMessageA(Panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    };
    Click();
    EXPECT_EQ(Over->Downs, 1);
    EXPECT_TRUE(Below->Log.empty());
    Over->SetControlStyle(Over->ControlStyle() | csNoStdEvents);
    Click();
    EXPECT_EQ(Over->Downs, 1);
    EXPECT_EQ(Below->Log, (std::vector<std::string>{"down"}));

    // An explicit colour comes back unchanged, a system colour such as clBtnFace is resolved to
    // its RGB value, and a control without a parent gets clNone.
    EXPECT_EQ(GetParentColor(Below), 0x00346080);
    Panel->SetColor(clBtnFace);
    EXPECT_EQ(GetParentColor(Below), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    auto* Orphan = new TLogNoClicks(Form);
    EXPECT_EQ(GetParentColor(Orphan), clNone);
    Form->Free();
}

// ---------------------------------------------------------------------------------------
// The stylus setting

const char* const kKey = "Software\\Corvane\\Shared\\General";

bool KeyExists() {
    HKEY K;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &K) != ERROR_SUCCESS) return false;
    RegCloseKey(K);
    return true;
}

// Deletes from the innermost key outwards, because RegDeleteKey refuses a key that still has
// subkeys. Results are ignored: a missing key is the wanted state, and an outer key with other
// subkeys stays.
void DeleteSetting() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Corvane\\Shared");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Corvane");
}

// Size counts bytes and for REG_SZ includes the terminating zero, so "1" is written with Size 2. A
// failed ASSERT_EQ leaves this helper alone; the calling test goes on.
void WriteSetting(DWORD Type, const void* Data, DWORD Size) {
    HKEY K;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &K, nullptr), ERROR_SUCCESS);
    RegSetValueExA(K, "UseStylus", 0, Type, static_cast<const BYTE*>(Data), Size);
    RegCloseKey(K);
}

TEST(StylusSetting, IsReadFromStringsAndNumbersAndNeverFailsOrCreatesTheKey) {
    struct TCase {
        const char* Name;
        DWORD Type;  // 0: no value at all
        std::string Text;
        DWORD Number;
        bool Want;
    };
    const TCase Cases[] = {
        {"\"1\"", REG_SZ, "1", 0, true},
        {"\"0\"", REG_SZ, "0", 0, false},
        {"\"7\"", REG_SZ, "7", 0, true},
        {"\"abc\"", REG_SZ, "abc", 0, false},
        {"\"\"", REG_SZ, "", 0, false},
        {"missing", 0, "", 0, false},
        {"DWORD 1", REG_DWORD, "", 1, true},
        {"DWORD 0", REG_DWORD, "", 0, false},
        {"binary", REG_BINARY, "\x01\x00\x00\x00", 0, false},
    };
    for (const TCase& C : Cases) {
        // Keeps a case from seeing the previous one's value. Type 0 matches none of the branches
        // below, so for "missing" the key itself stays absent.
        DeleteSetting();
        if (C.Type == REG_SZ) WriteSetting(REG_SZ, C.Text.c_str(), static_cast<DWORD>(C.Text.size() + 1));
        else if (C.Type == REG_DWORD) WriteSetting(REG_DWORD, &C.Number, 4);
        else if (C.Type == REG_BINARY) WriteSetting(REG_BINARY, C.Text.data(), 4);
        SetStylusMode(false);
        EXPECT_NO_THROW(ReadStylusSetting()) << C.Name;
        EXPECT_EQ(StylusMode, C.Want) << C.Name;
    }
    DeleteSetting();
    SetStylusMode(false);
    ReadStylusSetting();
    EXPECT_FALSE(KeyExists());  // read-only: a missing key stays missing
}

// ---------------------------------------------------------------------------------------
// Cursors

// The cursor's two masks as rows of characters: '#' black, '.' white, ' ' transparent.
std::vector<std::string> CursorPicture(HCURSOR C, POINT& Hot) {
    ICONINFO Info = {};
    // On failure the result is empty and Hot stays untouched; the caller checks the row count
    // before it looks at either.
    if (!GetIconInfo(C, &Info)) return {};
    Hot = POINT{static_cast<LONG>(Info.xHotspot), static_cast<LONG>(Info.yHotspot)};
    // Monochrome: one bitmap, the AND mask above the XOR mask.
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, Info.hbmMask);
    std::vector<std::string> Rows;
    for (int Y = 0; Y < 32; ++Y) {
        std::string Row;
        for (int X = 0; X < 32; ++X) {
            bool And = GetPixel(DC, X, Y) != 0;
            bool Xor = GetPixel(DC, X, Y + 32) != 0;
            // AND 0 gives black or white by the XOR bit, and AND 1 with XOR 0 leaves the screen as
            // it is. AND 1 with XOR 1 would invert the screen; it shows as a space here too.
            Row += And ? ' ' : (Xor ? '.' : '#');
        }
        Rows.push_back(Row);
    }
    // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
    // GetIconInfo hands over copies of the bitmaps, which would leak without the deletes.
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Info.hbmMask);
    if (Info.hbmColor) DeleteObject(Info.hbmColor);
    return Rows;
}

TEST(SelectorCursors, AreScreenCursors128To130WithTheirHotSpotAndShape) {
    struct TCase {
        TCursor Index;
        int First, Last;  // rows covered with the outline
        bool Up, Down;
    };
    for (const TCase& C : {TCase{crSelDown, 7, 18, false, true}, TCase{crSelUpDown, 0, 18, true, true},
                           TCase{crSelUp, 0, 11, true, false}}) {
        SCOPED_TRACE(C.Index);
        HCURSOR H = Screen->Cursors(C.Index);
        ASSERT_NE(H, nullptr);
        EXPECT_NE(H, Screen->Cursors(crDefault));
        POINT Hot = {};
        std::vector<std::string> Rows = CursorPicture(H, Hot);
        ASSERT_EQ(Rows.size(), 32u);
        EXPECT_EQ(Hot.x, 9);
        EXPECT_EQ(Hot.y, 9);
        for (int Y = 0; Y < 32; ++Y) {
            bool Inside = Y >= C.First && Y <= C.Last;
            EXPECT_EQ(Rows[Y].find_first_not_of(' ') != std::string::npos, Inside) << "row " << Y;
        }
        // The shaft: black on column 10, white on either side.
        EXPECT_EQ(Rows[C.Up ? C.First + 8 : C.First + 5].substr(8, 5), " .#. ");
        // Heads seven pixels wide, outlined: the widest row sits 3 rows inside the tip, which
        // has the outline's row beyond it.
        if (C.Up) {
            // Columns 6 to 14 hold outline, seven black pixels, outline, centred on the shaft's
            // column 10.
            EXPECT_EQ(Rows[C.First + 4].substr(6, 9), ".#######.");
            EXPECT_EQ(Rows[C.First].substr(8, 5), " ... ");
        }
        if (C.Down) {
            EXPECT_EQ(Rows[C.Last - 4].substr(6, 9), ".#######.");
            EXPECT_EQ(Rows[C.Last].substr(8, 5), " ... ");
        }
    }
}

TEST(SelectorCursors, TravelInsideTheLibrary) {
    std::string Dll = testpaths::DistPath("Pixtone.dll");
    HMODULE M = LoadLibraryA(Dll.c_str());
    ASSERT_NE(M, nullptr) << Dll;
    for (const char* Name : {"SELDOWN", "SELUPDOWN", "SELUP"}) {
        // Looks the cursor up by resource name in the loaded library itself, not through Screen,
        // so it fails if the resource is not in the DLL.
        HCURSOR C = LoadCursorA(M, Name);
        ASSERT_NE(C, nullptr) << Name;
        ICONINFO Info = {};
        ASSERT_TRUE(GetIconInfo(C, &Info)) << Name;
        EXPECT_EQ(Info.xHotspot, 9u) << Name;
        EXPECT_EQ(Info.yHotspot, 9u) << Name;
        DeleteObject(Info.hbmMask);
        if (Info.hbmColor) DeleteObject(Info.hbmColor);
    }
    FreeLibrary(M);
}

// ---------------------------------------------------------------------------------------
// The load step

struct TPointerLog {
    std::vector<std::string> Calls;
};
// Global because TCursorApi takes plain function pointers, which carry no object. Nothing clears
// it, so another test using it has to empty Calls first.
TPointerLog gPointer;
bool LogGetPos(TPoint& P) {
    P = TPoint(300, 300);
    return true;
}
void LogSetPos(int X, int Y) { gPointer.Calls.push_back("set " + std::to_string(X) + "," + std::to_string(Y)); }
void LogShow(bool V) { gPointer.Calls.push_back(V ? "show" : "hide"); }
bool LogGetClip(TRect& R) {
    R = TRect(0, 0, 640, 480);
    return true;
}
const TCursorApi kLogPointer = {LogGetPos, LogSetPos, LogShow, LogGetClip};

TEST(CommonQuickControlsStep, TakesTheDragAreaFromTheClipAndUnloadingEndsADrag) {
    RECT Clip;
    GetClipCursor(&Clip);
    CommonQuickControlsInit();
    EXPECT_EQ(DragArea, TRect(Clip.left + 32, Clip.top + 32, Clip.right - 32, Clip.bottom - 32));
    EXPECT_FALSE(RelocationPending());
    SetCursorApi(&kLogPointer);
    BeginMouseRelocation(TPoint(300, 300));
    // Starting a relocation takes the clip afresh, now from LogGetClip: 0,0,640,480 less 32 pixels
    // on each side.
    EXPECT_EQ(DragArea, TRect(32, 32, 608, 448));
    CommonQuickControlsDone();
    EXPECT_FALSE(RelocationPending());
    // The pointer is back at the press point before it is shown again, and the one show balances
    // the one hide.
    EXPECT_EQ(gPointer.Calls, (std::vector<std::string>{"hide", "set 300,300", "show"}));
    SetCursorApi(nullptr);
    CommonQuickControlsInit();  // the environment's unload step runs once more at the end
}

}  // namespace
