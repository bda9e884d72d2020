// Run-time library: Format, number conversion and string helpers.
#include <gtest/gtest.h>

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The separator is global state. Saved is initialised before the constructor body runs, so it
// holds the old character, and the destructor restores it even when a test leaves early.
struct TSeparatorScope {
    char Saved = DecimalSeparator();
    explicit TSeparatorScope(char C) { SetDecimalSeparator(C); }
    ~TSeparatorScope() { SetDecimalSeparator(Saved); }
};

TEST(ScopeExit, UndoesOnTheWayOutAlsoWhenAnExceptionLeaves) {
    for (const bool Throw : {false, true}) {
        int Runs = 0;
        std::string Name = "kept";
        try {
            TScopeExit Count([&] { ++Runs; });
            // The result has to be kept in a variable: a temporary would be destroyed at the end
            // of this line and restore Name before it is changed. Keep and Count both end with the
            // try block, ahead of the checks.
            auto Keep = KeepValue(Name);
            Name = "changed";
            if (Throw) throw Exception("leaving");
        } catch (const Exception&) {
        }
        EXPECT_EQ(Runs, 1) << Throw;
        EXPECT_EQ(Name, "kept") << Throw;
    }
}

TEST(Format, ProducesTheLibraryMessagesAndNumberForms) {
    TSeparatorScope Dot('.');
    EXPECT_EQ(Format("Bitcount in invalid (%d)", 7), "Bitcount in invalid (7)");
    EXPECT_EQ(Format("%s cannot be made", std::string("TDIB")), "TDIB cannot be made");
    EXPECT_EQ(Format("List index out of bounds (%d)", -1), "List index out of bounds (-1)");
    // Width 5 pads with spaces, on the left or, with a minus, on the right. A precision on %d is a
    // minimum number of digits, filled with zeros.
    EXPECT_EQ(Format("%5d|%-5d|%.3d", 42, 42, 7), "   42|42   |007");
    EXPECT_EQ(Format("%x %.8x %X", 255, 0xABCu, 255), "FF 00000ABC FF");
    // A negative int is shown as its 32-bit pattern.
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%.2f|%f", 3.14159, 2.5), "3.14|2.50");
    EXPECT_EQ(Format("%n", 1234567.891), "1,234,567.89");
    // An explicit index also moves the position for what follows: after %0:s the plain %s takes
    // argument 1, "b".
    EXPECT_EQ(Format("%1:s-%0:s-%s", std::string("a"), std::string("b")), "b-a-b");
    // The star takes the width from the arguments: 4 is the width and 9 the value.
    EXPECT_EQ(Format("%*d", 4, 9), "   9");
    EXPECT_EQ(Format("%.3s", "abcdef"), "abc");
    EXPECT_EQ(Format("100%%"), "100%");
    EXPECT_EQ(Format("%g", 0.5), "0.5");
}

TEST(Format, BadFormatsAndMismatchedArgumentsRaiseConvertError) {
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%s", 5), EConvertError);
    EXPECT_THROW(Format("%d %d", 5), EConvertError);  // no argument for the second
    EXPECT_THROW(Format("%q", 5), EConvertError);
    EXPECT_THROW(Format("trailing %", 5), EConvertError);
    // The argument type must match the format letter; an integer is not converted for %f.
    EXPECT_THROW(Format("%f", 5), EConvertError);
}

TEST(Format, FloatsFollowTheDecimalSeparator) {
    TSeparatorScope Comma(',');
    // 1.25 is exact in binary and so lies halfway between 1.2 and 1.3. The tie goes to the even
    // digit, 2.
    EXPECT_EQ(Format("%.1f", 1.25), "1,2");
    EXPECT_EQ(FloatToStr(0.75), "0,75");
    EXPECT_DOUBLE_EQ(StrToFloat("2,5"), 2.5);
    // Only the current separator is a point.
    double V;
    EXPECT_FALSE(TryStrToFloat("2.5", V));
    // Can be changed freely inside the scope, because Comma restores the value it saved at the
    // start.
    SetDecimalSeparator('.');
    EXPECT_EQ(FloatToStr(0.75), "0.75");
    EXPECT_DOUBLE_EQ(StrToFloat("2.5"), 2.5);
}

TEST(Conversion, StrToIntAcceptsDecimalAndHexAndRejectsTheRest) {
    // Hex covers the full 32 bits, so $FFFFFFFF is -1, while the decimal 2147483648 is out of
    // range. Spaces around a number are accepted, spaces inside it are not.
    struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } Cases[] = {
        {"0", true, 0},          {"  -17 ", true, -17},        {"+5", true, 5},
        {"$FF", true, 255},      {"0x10", true, 16},           {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
        {"", false, 0},          {"12a", false, 0},            {"-", false, 0},
        {"1 2", false, 0},       {"99999999999999999999", false, 0},
    };
    for (const auto& C : Cases) {
        // No case expects 12345, so a call that reports success without writing V is caught.
        int32_t V = 12345;
        EXPECT_EQ(TryStrToInt(C.Text, V), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(V, C.Value) << C.Text;
            EXPECT_EQ(StrToInt(C.Text), C.Value);
        } else {
            EXPECT_THROW(StrToInt(C.Text), EConvertError) << C.Text;
            EXPECT_EQ(StrToIntDef(C.Text, -9), -9);
        }
    }
    try {
        StrToInt("x1");
        // Reached only if StrToInt did not throw.
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "'x1' is not a valid integer value");
    }
}

TEST(Conversion, IntToStrAndHex) {
    EXPECT_EQ(IntToStr(-42), "-42");
    // The smallest value has no positive counterpart in 64 bits, so a conversion that simply
    // negates first would overflow.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToHex(0xC0FFEE, 8), "00C0FFEE");
    // The second argument is a minimum; zero still gives one digit.
    EXPECT_EQ(IntToHex(0, 0), "0");
}

TEST(Strings, CaseAndComparison) {
    EXPECT_EQ(UpperCase("abc-XyZ"), "ABC-XYZ");
    EXPECT_EQ(LowerCase("ABC-xYz"), "abc-xyz");
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_FALSE(SameText("Hello", "Hell"));
    // Shows that case is ignored: by character codes 'a' comes after 'A' and the result would be
    // positive. Here 'c' against 'd' decides.
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareStr("b", "a"), 0);
    EXPECT_EQ(AnsiCompareText("Text", "TEXT"), 0);
    EXPECT_EQ(Trim("  x y \t"), "x y");
    // Positions count from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(Pos("lo", "hello"), 4);
    EXPECT_EQ(Pos("z", "hello"), 0);
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", ReplaceFlags::rfReplaceAll), "a+b+c");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
    EXPECT_EQ(StringReplace("aXbx", "x", "_", ReplaceFlags::rfReplaceAll | ReplaceFlags::rfIgnoreCase), "a_b_");
}

TEST(Strings, FileNameParts) {
    EXPECT_EQ(ExtractFilePath("C:\\Plug\\Pixtone.dll"), "C:\\Plug\\");
    EXPECT_EQ(ExtractFilePath("Images/Default.bmp"), "Images/");
    EXPECT_EQ(ExtractFileName("C:\\Plug\\Pixtone.dll"), "Pixtone.dll");
    // The dot belongs to the folder name, as a backslash follows it, so the file has no extension.
    EXPECT_EQ(ExtractFileExt("a.b\\c"), "");
    EXPECT_EQ(ExtractFileExt("pic.DIB"), ".DIB");
    EXPECT_EQ(ChangeFileExt("x\\pic.bmp", ".png"), "x\\pic.png");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a"), "C:\\a\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\a\\"), "C:\\a");
}

TEST(Exceptions, CarryTheirMessageThroughTheHierarchy) {
    try {
        throw CreateFmt<EReadError>("Stream %s", "read error");
    } catch (const EStreamError& E) {
        EXPECT_EQ(E.Message(), "Stream read error");
        EXPECT_STREQ(E.what(), "Stream read error");
    }
    EXPECT_THROW(Abort(), EAbort);
    // Passes because EOutOfResources derives from EOutOfMemory, so handlers for the latter catch
    // both.
    EXPECT_THROW(throw EOutOfResources("Out of system resources"), EOutOfMemory);
}

}  // namespace
