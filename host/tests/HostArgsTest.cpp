// The host's command line without the host: numbers, notes and the command table.
#include <gtest/gtest.h>

#include "host/HostArgs.h"

namespace {

using namespace pixhost;

// The text must be a number from its first character to its last, so blanks, hex and trailing
// letters are refused. Syntax, finiteness and range each have their own wording, and callers show
// that wording to the user.
TEST(HostArgs, NumbersAreTakenWholeFiniteAndInRange) {
    struct TCase {
        const char* Text;
        bool Ok;
        double Value;
        const char* Why;
    };
    // 1e999 is well formed but too large for a double, so it is reported as not finite, not as out
    // of range.
    const TCase cases[] = {
        {"1.5", true, 1.5, ""},         {"+2", true, 2, ""},          {"-0.25", true, -0.25, ""},
        {"1e1", true, 10, ""},          {"10", true, 10, ""},         {"", false, 0, "'' is not a number"},
        {"abc", false, 0, "'abc' is not a number"},                   {"1.5x", false, 0, "'1.5x' is not a number"},
        {" 1", false, 0, "' 1' is not a number"},                     {"1 ", false, 0, "'1 ' is not a number"},
        {"0x10", false, 0, "'0x10' is not a number"},                 {"++1", false, 0, "'++1' is not a number"},
        {"nan", false, 0, "'nan' is not a finite number"},            {"-inf", false, 0, "'-inf' is not a finite number"},
        {"1e999", false, 0, "'1e999' is not a finite number"},        {"10.5", false, 0, "10.5 is out of range (-1 to 10 s)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // -99 lies outside the allowed -1 to 10, so a parser that returned true without storing a
        // value would fail the comparison below.
        double v = -99;
        std::string why;
        EXPECT_EQ(ParseReal(c.Text, -1, 10, v, why, "s"), c.Ok);
        if (c.Ok) EXPECT_EQ(v, c.Value);
        else EXPECT_EQ(why, c.Why);
    }
    int64_t n = 0;
    std::string why;
    // The upper bound itself is accepted.
    EXPECT_TRUE(ParseWhole("192000", 8000, 192000, n, why) && n == 192000);
    // The value is whole, but the text is not: a decimal point is refused even before a zero.
    EXPECT_FALSE(ParseWhole("44100.0", 8000, 192000, n, why));
    EXPECT_EQ(why, "'44100.0' is not a whole number");
    // This is more than an int64_t can hold. It must come out as out of range, with the digits as
    // typed, and not as a wrapped number.
    EXPECT_FALSE(ParseWhole("99999999999999999999", 0, 10, n, why));
    EXPECT_EQ(why, "99999999999999999999 is out of range (0 to 10)");
}

// A reason begins with the name of the field at fault, except where the number of fields is wrong
// and no single one can be blamed.
TEST(HostArgs, NotesNameTheFieldAtFault) {
    TNoteSpec n;
    std::string why;
    ASSERT_TRUE(ParseNoteSpec("1.5:2:-1200", n, why));
    EXPECT_EQ(n.Start, 1.5);
    EXPECT_EQ(n.Length, 2);
    EXPECT_EQ(n.Pitch, -1200);
    // Without a fourth field the end pitch is the pitch itself, so the note does not glide.
    EXPECT_EQ(n.EndPitch, -1200);
    ASSERT_TRUE(ParseNoteSpec("0:1:0:700", n, why));
    EXPECT_EQ(n.EndPitch, 700);
    // An empty field still counts as a field: "0::0" has three, so the complaint is about LENGTH
    // and not about the count. 9601 is one cent past the limit.
    const std::pair<const char*, const char*> bad[] = {
        {"0:1", "has 2 fields; a note is START:LENGTH:PITCH or START:LENGTH:PITCH:ENDPITCH"},
        {"0:1:0:0:0", "has 5 fields; a note is START:LENGTH:PITCH or START:LENGTH:PITCH:ENDPITCH"},
        {"-1:1:0", "START: -1 is out of range (0 to 86400 seconds)"},
        {"0::0", "LENGTH: '' is not a number"},
        {"0:0:0", "LENGTH must be more than 0 seconds"},
        {"0:1:inf", "PITCH: 'inf' is not a finite number"},
        {"0:1:0:9601", "ENDPITCH: 9601 is out of range (-9600 to 9600 cents)"},
    };
    for (const auto& [text, reason] : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseNoteSpec(text, n, why));
        EXPECT_EQ(why, reason);
    }
}

int gRan = 0;
int RunOne(TArgs&) { return ++gRan; }

// The fourth string holds the option names a command accepts, without dashes. Two rows share the
// word "state", so that word alone cannot choose a command.
const TCommand kCommands[] = {
    {"render", "", "", "note rate out float", RunOne},
    {"state save", "", "", "out", RunOne},
    {"state load", "", "", "in out", RunOne},
};

TEST(HostArgs, CommandLinesPickTheirCommandAndRefuseWhatItDoesNotTake) {
    struct TCase {
        std::vector<std::string> Argv;
        bool Ok;
        const char* CommandOrWhy;
    };
    // An option's value may follow as the next argument or after an equals sign. Giving an option
    // with a value twice is refused, while repeating a flag such as --float changes nothing and is
    // accepted.
    const TCase cases[] = {
        {{"host", "render", "--note", "0:1:0", "--rate=48000", "--float", "--out", "a.wav"}, true, "render"},
        {{"host", "state", "load", "--in", "x"}, true, "state load"},
        {{"host", "state"}, false, "'state' needs one of: state save, state load"},
        {{"host", "state", "copy"}, false, "'state' needs one of: state save, state load"},
        {{"host", "play"}, false, "unknown command 'play'"},
        {{"host", "render", "--in", "x"}, false, "render takes no --in"},
        {{"host", "render", "--loud"}, false, "unknown option --loud"},
        {{"host", "render", "-x"}, false, "unexpected argument '-x'"},
        {{"host", "render", "stray"}, false, "unexpected argument 'stray'"},
        {{"host", "render", "--out"}, false, "--out needs a value (FILE)"},
        {{"host", "render", "--out="}, false, "--out: needs a non-empty value"},
        {{"host", "render", "--float=1"}, false, "--float takes no value"},
        {{"host", "render", "--rate", "1"}, false, "--rate: 1 is out of range (8000 to 192000 Hz)"},
        {{"host", "render", "--out", "a.wav", "--out=b.wav"}, false, "--out: given twice (a.wav and b.wav)"},
        {{"host", "render", "--float", "--float"}, true, "render"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.CommandOrWhy);
        TArgs a;
        std::string why;
        EXPECT_EQ(ParseCommandLine(c.Argv, kCommands, a, why), c.Ok);
        // One column serves both outcomes: the command's name on success, the reason on failure.
        EXPECT_EQ(c.Ok ? a.Command : why, c.CommandOrWhy);
    }
    TArgs a;
    std::string why;
    ASSERT_TRUE(ParseCommandLine({"host", "render", "--rate=48000", "--float", "--out", "a.wav"}, kCommands, a, why));
    EXPECT_EQ(a.Rate, 48000);
    EXPECT_TRUE(a.Float);
    EXPECT_EQ(a.Out, "a.wav");
    // A bare program name counts as asking for help. Asking is a success with Help set, so the
    // caller must look at Help before it runs a command.
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"host"}, {"host", "--help"}, {"host", "-h"}, {"host", "help"}, {"host", "render", "-h"}}) {
        TArgs h;
        EXPECT_TRUE(ParseCommandLine(help, kCommands, h, why));
        EXPECT_TRUE(h.Help);
    }
}

TEST(HostArgs, HelpComesFromTheTables) {
    const std::string help = HelpText(kCommands);
    // One more command in the table is one more entry in the help.
    EXPECT_NE(help.find("  pixtone-host state load "), std::string::npos);
    EXPECT_NE(help.find("      options: --in --out\n"), std::string::npos);
    // Walking the host's own tables means that an option or parameter added there but left out of
    // the help fails here, with its name in the message.
    for (const TOption& o : Options) EXPECT_NE(help.find(std::string("--") + o.Name), std::string::npos) << o.Name;
    for (const TParamDoc& p : ParamDocs) EXPECT_NE(help.find(p.Alias), std::string::npos) << p.Alias;
}

}  // namespace
