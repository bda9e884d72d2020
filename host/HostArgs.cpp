/*
 * Turns the command line into a TArgs and prints the help from the same tables. ParseCommandLine
 * finds the command, then for each option looks up its row in kOptions, checks that the command
 * allows it, settles its value and calls the row's Set, which parses and stores it. The helpers
 * return false with a reason, and each layer puts its own context in front, so a bad note is
 * reported as "--note: note 1 (0:0:0): LENGTH must be more than 0 seconds". Parsing stops at the
 * first error, with the values of earlier options already in Args.
 */
#include "host/HostArgs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "host/PictureProbe.h"

namespace pixhost {

namespace {

std::string Quote(const std::string& S) { return "'" + S + "'"; }

// Ten significant digits keep the limits readable: 10000000 prints in full, where a plain %g would
// give 1e+07.
std::string Num(double V) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", V);
    return buf;
}

// from_chars takes no leading '+'; a user writing "+700" cents means 700.
std::string_view Unsigned(std::string_view S) {
    // A second sign blocks the stripping: "+-5" cut to "-5" would be accepted, while from_chars
    // refuses it whole. A lone "+" stays and fails the same way. The result points into the
    // caller's string and must not outlive it.
    if (S.size() > 1 && S[0] == '+' && S[1] != '-' && S[1] != '+') S.remove_prefix(1);
    return S;
}

}  // namespace

// Lo and Hi are themselves allowed, and Out is written only on success. Unit may be empty but not
// null, as its first character is read for the range message.
bool ParseReal(const std::string& Text, double Lo, double Hi, double& Out, std::string& Why, const char* Unit) {
    const std::string_view s = Unsigned(Text);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it can't use, so "12x" leaves end before the x and
    // is refused. For a number too big for a double it still moves end past the digits, so "1e999"
    // reaches the next test.
    if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size()) {
        Why = Quote(Text) + " is not a number";
        return false;
    }
    // from_chars also reads "inf" and "nan". They must be stopped before the range test, since a
    // NaN compares false with both limits and would pass it.
    if (ec == std::errc::result_out_of_range || !std::isfinite(v)) {
        Why = Quote(Text) + " is not a finite number";
        return false;
    }
    if (v < Lo || v > Hi) {
        Why = Text + " is out of range (" + Num(Lo) + " to " + Num(Hi) + (*Unit ? " " : "") + Unit + ")";
        return false;
    }
    Out = v;
    return true;
}

bool ParseWhole(const std::string& Text, int64_t Lo, int64_t Hi, int64_t& Out, std::string& Why, const char* Unit) {
    const std::string_view s = Unsigned(Text);
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "2.5" stops at the point and "1e3" at the e, so both are refused instead of being cut to 2
    // or 1.
    if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size()) {
        Why = Quote(Text) + " is not a whole number";
        return false;
    }
    // On overflow v is still 0, which may lie within the limits, so the error code has to be
    // tested as well.
    if (ec == std::errc::result_out_of_range || v < Lo || v > Hi) {
        Why = Text + " is out of range (" + std::to_string(Lo) + " to " + std::to_string(Hi) + (*Unit ? " " : "") +
              Unit + ")";
        return false;
    }
    Out = v;
    return true;
}

// Splits at the colons and keeps empty fields: "0:2:" has three, and ParseReal then refuses the
// empty PITCH. Note is written only after all checks have passed.
bool ParseNoteSpec(const std::string& Text, TNoteSpec& Note, std::string& Why) {
    std::vector<std::string> fields;
    size_t pos = 0;
    for (;;) {
        const size_t colon = Text.find(':', pos);
        fields.push_back(Text.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos));
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    if (fields.size() < 3 || fields.size() > 4) {
        Why = "has " + std::to_string(fields.size()) + " field" + (fields.size() == 1 ? "" : "s") +
              "; a note is START:LENGTH:PITCH or START:LENGTH:PITCH:ENDPITCH";
        return false;
    }
    static const char* const kNames[] = {"START", "LENGTH", "PITCH", "ENDPITCH"};
    const double lo[] = {0, 0, -MaxPitchCents, -MaxPitchCents};
    const double hi[] = {MaxNoteSeconds, MaxNoteSeconds, MaxPitchCents, MaxPitchCents};
    double v[4] = {};
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string why;
        if (!ParseReal(fields[i], lo[i], hi[i], v[i], why, i < 2 ? "seconds" : "cents")) {
            Why = std::string(kNames[i]) + ": " + why;
            return false;
        }
    }
    // ParseReal's limits include 0, so a zero length has to be excluded here.
    if (!(v[1] > 0)) {
        Why = "LENGTH must be more than 0 seconds";
        return false;
    }
    Note.Start = v[0];
    Note.Length = v[1];
    Note.Pitch = v[2];
    // Without ENDPITCH the pitch stays level: "0:4:-1200" gives -1200 for both, while
    // "4:3:0:-1200" goes from 0 to -1200.
    Note.EndPitch = fields.size() == 4 ? v[3] : v[2];
    return true;
}

// A row's place is the index shown in the help, 0 for range up to 6 for widen, so the order
// matters. Words is empty, not null, where there are no names to list, because HelpText reads its
// first character.
const TParamDoc ParamDocs[7] = {
    {"range", "spread of the rows' pitches (cents in Log, 1.5 x value Hz in Linear)", 24, 9600, 7200, ""},
    {"duration", "time per picture column (0 = 64 samples at 44.1 kHz, 4096 = 8256)", 0, 4096, 2048, ""},
    {"scale", "frequency scale", 0, 2, 0, "log, linear, harmonics"},
    {"blue", "a pixel's blue sets its partial's spread", 0, 1, 0, "on, off"},
    {"grainy", "grainy instead of smooth", 0, 1, 0, "on, off"},
    {"repeat", "start the picture again after its last column", 0, 1, 1, "on, off"},
    {"widen", "own random phase for each right channel", 0, 1, 1, "on, off"},
};

namespace {

bool SetText(std::string& Field, const std::string& V, std::string& Why) {
    // An empty Field stands for "not given yet", so storing an empty value from "--out=" would
    // look as if the option were absent.
    if (V.empty()) {
        Why = "needs a non-empty value";
        return false;
    }
    // A second name would silently replace the first, which may be a typo for another option.
    if (!Field.empty()) {
        Why = "given twice (" + Field + " and " + V + ")";
        return false;
    }
    Field = V;
    return true;
}

// Lo and Hi must fit in T, because the cast doesn't check. Unlike with SetText, repeating an
// option overwrites it: the last --rows counts.
template <typename T>
bool SetWhole(T& Field, const std::string& V, int64_t Lo, int64_t Hi, const char* Unit, std::string& Why) {
    int64_t n = 0;
    if (!ParseWhole(V, Lo, Hi, n, Why, Unit)) return false;
    Field = static_cast<T>(n);
    return true;
}

// Each row is both the parser of one option and its help entry, and HelpText lists the rows in
// this order. A null Value marks a flag, whose setter returns the result of assigning true, which
// doubles as success. The limits quoted in the help strings are typed by hand and have to be
// changed together with those in the setters.
const TOption kOptions[] = {
    {"dll", "PATH", "the plug-in to load (default: Pixtone.dll beside pixtone-host.exe)",
     [](TArgs& A, const std::string& V, std::string& W) { return SetText(A.Dll, V, W); }},
    {"picture", "FILE", "picture to play: .bmp, .png, .jpg or .jpeg, at least 3 rows (default: Images/Default.bmp beside the DLL)",
     [](TArgs& A, const std::string& V, std::string& W) { return SetText(A.Picture, V, W); }},
    {"rows", "N", "most rows a picture keeps, 3 to 999 (default 23); taller pictures are scaled down to N rows",
     [](TArgs& A, const std::string& V, std::string& W) { return SetWhole(A.Rows, V, MinRows, MaxRows, "rows", W); }},
    {"param", "NAME=VALUE", "set a parameter (repeatable; names below)",
     [](TArgs& A, const std::string& V, std::string& W) {
         // Cut at the first "=", so the value may contain more of them. The name isn't looked up
         // here; pairs are kept in the order given, duplicates included.
         const size_t eq = V.find('=');
         if (eq == std::string::npos || eq == 0 || eq + 1 == V.size()) {
             W = Quote(V) + " is not NAME=VALUE";
             return false;
         }
         A.Params.emplace_back(V.substr(0, eq), V.substr(eq + 1));
         return true;
     }},
    {"note", "START:LENGTH:PITCH[:ENDPITCH]",
     "play a note (repeatable): START and LENGTH in seconds (0 to 86400), PITCH in cents from 523.25 Hz\n"
     "      (-9600 to 9600; -1200 is an octave down); with ENDPITCH the note glides there; each note\n"
     "      fades out over 10 ms after its end (default: one note, 0:2:0)",
     [](TArgs& A, const std::string& V, std::string& W) {
         TNoteSpec n;
         if (!ParseNoteSpec(V, n, W)) {
             // A.Notes holds only accepted notes, so its size plus one is the position of the
             // failing note, counted from one.
             W = "note " + std::to_string(A.Notes.size() + 1) + " (" + V + "): " + W;
             return false;
         }
         A.Notes.push_back(n);
         return true;
     }},
    {"rate", "HZ", "sample rate in Hz, 8000 to 192000 (default 44100)",
     [](TArgs& A, const std::string& V, std::string& W) {
         return SetWhole(A.Rate, V, MinSampleRate, MaxSampleRate, "Hz", W);
     }},
    {"gain", "G", "factor on the mix, above 0 up to 1000 (default 1)",
     [](TArgs& A, const std::string& V, std::string& W) {
         // ParseReal lets 0 through and stores it, so A.Gain is a usable factor only when this
         // setter returns true.
         if (!ParseReal(V, 0, 1000, A.Gain, W)) return false;
         if (A.Gain > 0) return true;
         W = "must be more than 0";
         return false;
     }},
    {"normalize", "PEAK", "scale the output so its peak is PEAK, above 0 up to 1 (full scale)",
     [](TArgs& A, const std::string& V, std::string& W) {
         if (!ParseReal(V, 0, 1, A.Normalize, W)) return false;
         if (A.Normalize > 0) return true;
         W = "must be more than 0";
         return false;
     }},
    {"wave", "SHAPE", "waveform every partial plays: sine, saw, square or triangle (default sine)",
     [](TArgs& A, const std::string& V, std::string& W) {
         if (V == "sine" || V == "saw" || V == "square" || V == "triangle") {
             A.Wave = V;
             return true;
         }
         W = Quote(V) + " is not one of sine, saw, square, triangle";
         return false;
     }},
    {"block", "N", "frames per render call, 1 to 65536 (default 256)",
     [](TArgs& A, const std::string& V, std::string& W) { return SetWhole(A.Block, V, 1, 65536, "frames", W); }},
    {"float", nullptr, "write 32-bit float samples instead of 16-bit",
     [](TArgs& A, const std::string&, std::string&) { return A.Float = true; }},
    {"in", "FILE", "the saved state to read",
     [](TArgs& A, const std::string& V, std::string& W) { return SetText(A.In, V, W); }},
    {"out", "FILE", "the file to write (a WAV file for render and state load)",
     [](TArgs& A, const std::string& V, std::string& W) { return SetText(A.Out, V, W); }},
    {"screenshot", "FILE.png", "capture the editor window into a PNG file once it has painted, then close it",
     [](TArgs& A, const std::string& V, std::string& W) {
         // An empty value skips this test so that SetText can report it as empty, not as a wrong
         // file type.
         if (!V.empty() && Extension(V) != "png") {
             W = V + ": a screenshot is a PNG file; give a name ending in .png";
             return false;
         }
         return SetText(A.Screenshot, V, W);
     }},
    {"menu", nullptr, "with --screenshot: capture it with the first wheel's parameter menu open",
     [](TArgs& A, const std::string&, std::string&) { return A.Menu = true; }},
    {"seed", "N", "stress: the random sequence, 0 to 2^63-1 (default 1); a failure names the seed to rerun",
     [](TArgs& A, const std::string& V, std::string& W) { return SetWhole(A.Seed, V, 0, INT64_MAX, "", W); }},
    {"steps", "N", "stress: steps to run, 0 up (default 2000, or unlimited with --seconds)",
     [](TArgs& A, const std::string& V, std::string& W) { return SetWhole(A.Steps, V, 0, INT64_MAX, "steps", W); }},
    {"seconds", "S", "stress: stop after S seconds, 0 to 10000000 (default: no limit)",
     [](TArgs& A, const std::string& V, std::string& W) { return ParseReal(V, 0, 1e7, A.Seconds, W, "seconds"); }},
    {"instances", "N", "stress: instances alive at once, 1 to 4 (default 4)",
     [](TArgs& A, const std::string& V, std::string& W) {
         return SetWhole(A.Instances, V, 1, MaxStressInstances, "instances", W);
     }},
    {"corpus", "DIR", "stress: a folder whose files are given to the instances as pictures too",
     [](TArgs& A, const std::string& V, std::string& W) { return SetText(A.Corpus, V, W); }},
    {"quiet", nullptr, "stress: no progress lines",
     [](TArgs& A, const std::string&, std::string&) { return A.Quiet = true; }},
    {"cycles", "N", "cycles: how many times to load, use and unload the library, 2 to 1000000 (default 100)",
     [](TArgs& A, const std::string& V, std::string& W) { return SetWhole(A.Cycles, V, 2, 1000000, "cycles", W); }},
    {"max-growth", "BYTES", "cycles: heap a cycle may leave behind on average, 0 to 2147483647 (default 512)",
     [](TArgs& A, const std::string& V, std::string& W) {
         return SetWhole(A.MaxGrowth, V, 0, INT32_MAX, "bytes", W);
     }},
    {"plain", nullptr, "cycles: load and unload only (no instances, editor, voices or states)",
     [](TArgs& A, const std::string&, std::string&) { return A.Plain = true; }},
    {"blocks", nullptr, "cycles: list the heap blocks and handles each late cycle leaves behind",
     [](TArgs& A, const std::string&, std::string&) { return A.Blocks = true; }},
};

const TOption* FindOption(const std::string& Name) {
    for (const TOption& o : kOptions)
        if (Name == o.Name) return &o;
    return nullptr;
}

bool Allows(const TCommand& C, const std::string& Option) {
    // Compares whole words, since a substring search would find "in" inside "instances" and
    // "block" inside "blocks".
    std::istringstream words(C.Allowed);
    std::string w;
    while (words >> w)
        if (w == Option) return true;
    return false;
}

}  // namespace

const std::span<const TOption> Options{kOptions};

// The result points into Commands, so it lasts only as long as the caller's array.
const TCommand* FindCommand(std::span<const TCommand> Commands, const std::string& Name) {
    for (const TCommand& c : Commands)
        if (Name == c.Name) return &c;
    return nullptr;
}

// True means that either Help is set or the command and its options are stored. Help asked for in
// place of a command leaves Args.Command untouched; after a command, Args.Command names it. On
// false, Why holds the reason and Args may be partly filled.
bool ParseCommandLine(const std::vector<std::string>& Argv, std::span<const TCommand> Commands, TArgs& Args,
                      std::string& Why) {
    size_t i = 1;
    auto isHelp = [](const std::string& S) { return S == "--help" || S == "-h" || S == "help"; };
    // Argv[0] is the program, so a size of 1 means no arguments; testing that first keeps Argv[1]
    // in bounds.
    if (Argv.size() <= 1 || isHelp(Argv[1])) {
        Args.Help = true;
        return true;
    }
    const TCommand* command = nullptr;
    // Two-word commands ("state save") are matched before one-word ones.
    if (Argv.size() > 2) command = FindCommand(Commands, Argv[1] + " " + Argv[2]);
    // i becomes the index of the first argument after the command. For "state save --out x" that
    // is 3; for "render --out x" the pair "render --out" matches nothing, so the single word is
    // tried and i is 2.
    if (command) {
        i = 3;
    } else {
        command = FindCommand(Commands, Argv[1]);
        i = 2;
    }
    if (!command) {
        // Collects the two-word commands that begin with this word. The added space demands the
        // whole word: "state" would list "state save", while "sta" is reported as unknown.
        std::string known;
        for (const TCommand& c : Commands)
            if (std::string(c.Name).starts_with(Argv[1] + " ")) known += (known.empty() ? "" : ", ") + std::string(c.Name);
        Why = known.empty() ? "unknown command " + Quote(Argv[1])
                            : Quote(Argv[1]) + " needs one of: " + known;
        return false;
    }
    Args.Command = command->Name;
    for (; i < Argv.size(); ++i) {
        const std::string& a = Argv[i];
        // Help wins over whatever follows, which stays unread. An option's separate value is
        // consumed further down and never gets here, so "--out help" names a file.
        if (isHelp(a)) {
            Args.Help = true;
            return true;
        }
        if (!a.starts_with("--")) {
            Why = "unexpected argument " + Quote(a);
            return false;
        }
        std::string name = a.substr(2), value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--param=scale=harmonics" gives the name "param" and the
        // value "scale=harmonics". The value must be copied before name is shortened.
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const TOption* o = FindOption(name);
        if (!o) {
            Why = "unknown option --" + name;
            return false;
        }
        if (!Allows(*command, name)) {
            Why = std::string(command->Name) + " takes no --" + name;
            return false;
        }
        // inlineValue decides, not whether value is empty: "--out=" already has its value and must
        // not swallow the next argument.
        if (o->Value && !inlineValue) {
            if (i + 1 >= Argv.size()) {
                Why = "--" + name + " needs a value (" + o->Value + ")";
                return false;
            }
            // Stepping i here keeps the loop from reading the value as an option.
            value = Argv[++i];
        } else if (!o->Value && inlineValue) {
            Why = "--" + name + " takes no value";
            return false;
        }
        std::string why;
        if (!o->Set(Args, value, why)) {
            Why = "--" + name + ": " + why;
            return false;
        }
    }
    return true;
}

namespace {

void PutOption(std::ostringstream& S, const TOption& O) {
    S << "  --" << O.Name << (O.Value ? std::string(" ") + O.Value : "") << "\n      " << O.Help << "\n";
}

}  // namespace

std::string CommandHelpText(const TCommand& Command) {
    std::ostringstream s;
    s << "Usage: pixtone-host " << Command.Name << " " << Command.Usage << "\n  " << Command.Summary << "\n\nOptions:\n";
    // Options appear in the order of the Allowed list; a word with no row in kOptions is skipped
    // silently.
    std::istringstream words(Command.Allowed);
    std::string w;
    while (words >> w)
        if (const TOption* o = FindOption(w)) PutOption(s, *o);
    s << "\nEverything else: pixtone-host --help\n";
    return s.str();
}

std::string HelpText(std::span<const TCommand> Commands) {
    std::ostringstream s;
    s << "pixtone-host: plays the Pixtone synthesizer (Pixtone.dll) like a music host does.\n\n"
         "Usage:\n";
    for (const TCommand& c : Commands) s << "  pixtone-host " << c.Name << " " << c.Usage << "\n";
    s << "  pixtone-host --help\n\nCommands:\n";
    for (const TCommand& c : Commands) {
        s << "  " << c.Name << "\n      " << c.Summary << "\n      options:";
        std::istringstream words(c.Allowed);
        std::string w;
        while (words >> w) s << " --" << w;
        s << "\n";
    }
    s << "\nOptions:\n";
    for (const TOption& o : kOptions) PutOption(s, o);
    s << "\nParameters for --param (NAME is the alias, the index 0-6, or the plug-in's own name\n"
         "without its markup, e.g. \"freq range\"):\n";
    for (int i = 0; i < 7; ++i) {
        const TParamDoc& p = ParamDocs[i];
        char line[256];
        // A line is cut at 255 characters, which would lose its newline too, so a longer Meaning
        // or Words needs a larger buffer. An empty Words drops the "; also" with it.
        std::snprintf(line, sizeof line, "  %d %-9s %5d to %-5d default %-5d %s%s%s\n", i, p.Alias, p.Min, p.Max,
                      p.Default, p.Meaning, *p.Words ? "; also " : "", p.Words);
        s << line;
    }
    // Fixed text, not built from the tables: the scale values and the options used in the examples
    // have to be kept in step by hand.
    s << "  Values out of range are refused. Scale: 0 log, 1 linear, 2 harmonics.\n"
         "\nPictures: each row is one partial, read column by column; red is its left amplitude, green its\n"
         "right, blue (with blue=on) its spread. Transparency is not read: a transparent pixel plays the\n"
         "colour stored under it, so an icon's transparent white margin sounds at full level (flatten the\n"
         "picture onto black to silence it).\n"
         "\nPitch: cents relative to 523.251130601197 Hz (0); 100 cents are a semitone, 1200 an octave.\n"
         "\nExamples:\n"
         "  pixtone-host render --picture photo.png --note 0:4:-1200 --out photo.wav\n"
         "  pixtone-host render --picture tall.bmp --rows 200 --param scale=harmonics --normalize 0.9 --out tall.wav\n"
         "  pixtone-host render --note 0:2:0 --note 2:2:700 --note 4:3:0:-1200 --float --out phrase.wav\n"
         "  pixtone-host state save --picture photo.png --param repeat=off --out photo.state\n"
         "  pixtone-host state load --in photo.state --out photo.wav\n"
         "  pixtone-host info --picture photo.png\n"
         "\nFile names: under Wine, /home/me/photo.png, Z:\\home\\me\\photo.png and relative names all work.\n"
         "Exit status: 0 done, 1 the work failed (a file refused, a write error), 2 bad command line,\n"
         "130 stopped by Ctrl-C (a render then leaves no file behind).\n";
    return s.str();
}

}  // namespace pixhost
