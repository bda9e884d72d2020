// pixtone-host's command line: strict number and note parsing, the option and command tables,
// and the help text built from them. Windows-free, so it is tested under the sanitizers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pixhost {

// Sample rates the host offers the synthesizer.
constexpr int32_t MinSampleRate = 8000;
constexpr int32_t MaxSampleRate = 192000;
// Pitches are cents from the reference 523.251130601197 Hz (the C above middle C).
constexpr double MaxPitchCents = 9600;
constexpr double MaxNoteSeconds = 86400;
constexpr int32_t MinRows = 3, MaxRows = 999;
constexpr int32_t MaxStressInstances = 4;

// Whole string, finite, within [Lo, Hi]. Why says what is wrong, for the user.
// Unit, when given, follows the range in the message: "(8000 to 192000 Hz)".
bool ParseReal(const std::string& Text, double Lo, double Hi, double& Out, std::string& Why, const char* Unit = "");
bool ParseWhole(const std::string& Text, int64_t Lo, int64_t Hi, int64_t& Out, std::string& Why,
                const char* Unit = "");

struct TNoteSpec {
    double Start = 0;   // seconds
    double Length = 0;  // seconds
    double Pitch = 0;   // cents
    double EndPitch = 0;
};
// START:LENGTH:PITCH[:ENDPITCH]
bool ParseNoteSpec(const std::string& Text, TNoteSpec& Note, std::string& Why);

// The synthesizer's parameters as the host documents them; the plug-in's own answers decide
// at run time.
struct TParamDoc {
    const char* Alias;
    const char* Meaning;
    int32_t Min, Max, Default;
    const char* Words;  // other accepted values, or ""
};
extern const TParamDoc ParamDocs[7];

struct TArgs {
    std::string Command;  // the command table's name, e.g. "state load"
    std::string Dll, Picture, Out, In;
    std::string Screenshot;  // editor: the PNG file to write
    bool Menu = false;       // editor: capture with the parameter menu open
    std::vector<std::pair<std::string, std::string>> Params;  // NAME, VALUE as given
    std::vector<TNoteSpec> Notes;
    int32_t Rate = 44100;
    int32_t Block = 256;
    int32_t Rows = 0;  // 0: the plug-in's own (23)
    double Gain = 1.0;
    double Normalize = 0;  // target peak, 0 = off
    std::string Wave = "sine";
    bool Float = false;
    bool Help = false;
    // stress
    uint64_t Seed = 1;
    int64_t Steps = -1;   // -1: as many as --seconds allows, else 2000
    double Seconds = 0;   // 0: no time limit
    int32_t Instances = MaxStressInstances;
    std::string Corpus;   // a folder of extra pictures
    bool Quiet = false;
    // cycles
    int64_t Cycles = 100;
    int64_t MaxGrowth = 512;  // bytes of heap a cycle may leave
    bool Plain = false, Blocks = false;
};

struct TOption {
    const char* Name;   // without "--"
    const char* Value;  // placeholder of its value, or nullptr for a switch
    const char* Help;   // one line: meaning, unit, range, default
    bool (*Set)(TArgs& Args, const std::string& Value, std::string& Why);
};
extern const std::span<const TOption> Options;

struct TCommand {
    const char* Name;     // one or two words
    const char* Usage;    // arguments after the name
    const char* Summary;  // one line
    const char* Allowed;  // option names (without "--") it takes, separated by blanks
    int (*Run)(TArgs& Args);
};

// Fills Args from the command line (Argv[0] is the program). A request for help sets
// Args.Help. On failure Why is one line naming the problem.
bool ParseCommandLine(const std::vector<std::string>& Argv, std::span<const TCommand> Commands, TArgs& Args,
                      std::string& Why);
const TCommand* FindCommand(std::span<const TCommand> Commands, const std::string& Name);

std::string HelpText(std::span<const TCommand> Commands);
// One command's usage and the options it takes.
std::string CommandHelpText(const TCommand& Command);

}  // namespace pixhost
