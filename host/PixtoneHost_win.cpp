// pixtone-host: loads Pixtone.dll by its export and drives it like a music host: renders
// notes to WAV files, saves and loads states, describes the instance. `pixtone-host --help`
// lists the commands and options; the command table below is the dispatcher.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/HostArgs.h"
#include "host/HostCore.h"
#include "host/HostEditor.h"
#include "host/HostFiles.h"
#include "host/HostSession.h"
#include "host/Stress.h"
#include "platform/rtl/ByteCursor.h"

using namespace pixhost;

namespace {

constexpr int ExitFailed = 1;  // the work could not be done
constexpr int ExitUsage = 2;   // the command line is wrong
constexpr int ExitInterrupted = 130;  // Ctrl-C, as shells report it
constexpr int ExitClosed = 143;       // the console closed, or the system shuts down

// Returns the code it was given, so a caller can report and leave in a single return statement.
int Fail(const std::string& Text, int Code = ExitFailed) {
    std::fprintf(stderr, "pixtone-host: %s\n", Text.c_str());
    std::fflush(stderr);
    return Code;
}

int Usage(const std::string& Text) {
    return Fail(Text + " (see pixtone-host --help)", ExitUsage);
}

// Gives 12.5 as "12.50 s", 65 as "1 min 05.0 s" and 3700 as "1 h 01 min"; from an hour up the odd
// seconds are dropped.
std::string Seconds(double S) {
    char buf[64];
    if (S < 60) std::snprintf(buf, sizeof buf, "%.2f s", S);
    else if (S < 3600) std::snprintf(buf, sizeof buf, "%d min %04.1f s", static_cast<int>(S / 60), std::fmod(S, 60.0));
    else std::snprintf(buf, sizeof buf, "%d h %02d min", static_cast<int>(S / 3600), static_cast<int>(std::fmod(S, 3600.0) / 60));
    return buf;
}

// Both CheckRender and RenderTo build their notes here, so the length checked beforehand is the
// length rendered.
std::vector<TNote> NotesOf(const TArgs& A) {
    std::vector<TNote> notes;
    for (const TNoteSpec& n : A.Notes)
        notes.push_back({n.Start, n.Length, static_cast<float>(n.Pitch), static_cast<float>(n.EndPitch)});
    // Without any note option, one two-second note at pitch 0 is played, so the list is never
    // empty.
    if (notes.empty()) notes.push_back({0.0, 2.0, 0.0f, 0.0f});
    return notes;
}

// Normalize is not passed on: the gain acts during the render, while normalizing is a second pass
// in RenderTo.
TRenderOptions RenderOptionsOf(const TArgs& A) {
    TRenderOptions o;
    o.SampleRate = A.Rate;
    o.Block = A.Block;
    o.Gain = A.Gain;
    return o;
}

TWavFormat WavFormatOf(const TArgs& A) {
    TWavFormat f;
    f.SampleRate = A.Rate;
    f.Float = A.Float;
    return f;
}

// The instance as the options ask: saved state, picture height, picture, parameters.
// Picture describes what plays, for the messages.
int PrepareSteps(const TArgs& A, TSession& S, std::string& Picture, std::string& Error) {
    // Everything below acts on the running instance, so it has to start first. The later steps go
    // from height to picture to parameters.
    if (!S.Start(A, Error)) return ExitFailed;
    Picture = "the default picture";
    if (A.Command == "state load") {
        const TFileFacts file = FileFacts(A.In);
        if (!file.Exists || file.Folder || file.Device) {
            Error = "cannot read state " + A.In + ": " +
                    (file.Folder ? "it is a folder" : file.Device ? "it is a device, not a file" : "file not found");
            return ExitFailed;
        }
        // 512 MiB. The size is compared before reading so that a wrong file is not pulled into
        // memory, and the same limit bounds the read itself.
        constexpr uint64_t kMaxState = 512ull << 20;
        if (file.Size > kMaxState) {
            Error = "state " + A.In + " is too large to be a saved state (" + std::to_string(file.Size) + " bytes)";
            return ExitFailed;
        }
        std::vector<uint8_t> bytes;
        std::string why;
        if (!ReadFileHead(A.In, kMaxState, bytes, why)) {
            Error = "cannot read state " + A.In + ": " + why;
            return ExitFailed;
        }
        // Has to come before the write at byte 60 below, which does not test the length of bytes
        // itself.
        if (const std::string problem = StateFramingProblem(bytes); !problem.empty()) {
            Error = "state " + A.In + " " + problem;
            return ExitFailed;
        }
        // Rows of 0 means the option was not given. The height is changed in the copy in memory;
        // the state file stays as it is.
        if (A.Rows) {
            // The state's own picture is scaled to the new height as it is applied.
            pixtone::PutLe32(bytes.data() + 60, static_cast<uint32_t>(A.Rows));
        }
        // Reported apart from the return value, because a state can be accepted while its picture
        // is not.
        bool pictureTaken = false;
        if (!S.ApplyState(bytes, pictureTaken, Error)) {
            Error = "state " + A.In + " " + Error;
            return ExitFailed;
        }
        // Reads the facts from the bytes just applied, not from the instance, to learn whether the
        // state carried a picture at all.
        TStateFacts f;
        ReadStateFacts(bytes, f);
        if (f.PictureBytes > 0 && !pictureTaken) {
            // Its parameters were taken but not its picture: what would play is not the state.
            Error = "state " + A.In + " was only partly applied: its picture has " + std::to_string(f.Height) +
                    " rows, and the plug-in plays pictures of at least 3";
            return ExitFailed;
        }
        // For a state without a picture the description set at the start stays in place.
        if (pictureTaken) Picture = "the picture of state " + A.In;
        std::printf("state %s applied\n", A.In.c_str());
    } else if (A.Rows) {
        // A state brings its height in its own bytes, so this path is for the other commands.
        if (!S.SetMaxRows(A.Rows, Error)) return ExitFailed;
        // The height applies to the next picture: the default one again when no other is given.
        if (A.Picture.empty()) {
            std::string why;
            // Failure text goes to a separate string so that the message can name --rows, the
            // option that caused this load. With --picture given, the load further down picks up
            // the new height instead.
            if (!S.LoadPicture(S.DefaultPicturePath(), why)) {
                Error = "--rows: " + why;
                return ExitFailed;
            }
        }
    }
    // Runs after the height is set, since a height applies to the next picture loaded.
    if (!A.Picture.empty()) {
        if (!S.LoadPicture(A.Picture, Error)) return ExitFailed;
        Picture = A.Picture;
    }
    // A value the plug-in's range refuses is a wrong command line.
    for (const auto& [key, value] : A.Params)
        if (!S.SetParam(key, value, Error)) return ExitUsage;
    return 0;
}

// Prepare's steps; a failure is reported, and its exit code returned.
int Prepare(const TArgs& A, TSession& S, std::string& Picture) {
    std::string error;
    const int rc = PrepareSteps(A, S, Picture, error);
    // Usage adds the pointer to --help, which helps with a wrong option but not with a file that
    // cannot be read.
    if (rc == ExitUsage) return Usage(error);
    if (rc != 0) return Fail(error, rc);
    return 0;
}



// Expects a started session, as it asks the instance for its current values.
void PrintParams(TSession& S) {
    std::printf("Parameters:\n  #  %-9s %6s  %-13s %-8s %s\n", "alias", "value", "range", "default", "name");
    for (size_t i = 0; i < S.Params.size(); ++i) {
        const TPlugParam& p = S.Params[i];
        // The range is formatted on its own so that the table can pad it as one column. The
        // longest text, two 11-character numbers with " to " between them, is 26 characters and
        // fits.
        char range[32];
        std::snprintf(range, sizeof range, "%d to %d", p.Min, p.Max);
        std::printf("  %zu  %-9s %6d  %-13s %-8d %s\n", i, i < std::size(ParamDocs) ? ParamDocs[i].Alias : "-",
                    S.ParamValue(static_cast<int>(i)), range, p.Default, p.Name.c_str());
    }
}

void PrintPicture(TSession& S, const std::string& Picture) {
    const TStateFacts f = S.Facts();
    // Returning here also keeps the column and timing figures from being worked out for a picture
    // that does not exist.
    if (f.PictureBytes == 0 || f.Width <= 0) {
        std::printf("Picture: none (every voice is silent)\n");
        return;
    }
    const int32_t column = ColumnSamples(S.ParamValue(1), S.Rate);
    // Width times samples per column, over the rate: 640 columns of 441 samples at 44100 Hz make
    // 282240 samples, or 6.4 s.
    const double pass = static_cast<double>(f.Width) * column / S.Rate;
    std::printf("Picture: %s, %lld x %lld pixels: %lld partials (pictures keep at most %d rows)\n", Picture.c_str(),
                static_cast<long long>(f.Width), static_cast<long long>(f.Height), static_cast<long long>(f.Height),
                f.MaxHeight);
    std::printf("Timing:  %d samples per column at %d Hz (%.1f ms); one pass of the picture takes %s\n", column,
                S.Rate, 1000.0 * column / S.Rate, Seconds(pass).c_str());
}

// Asks the instance rather than the options, so it also covers a default picture or one that came
// from a state.
bool HasPicture(TSession& S) { return S.Facts().PictureBytes > 0; }

// Progress on standard error once a render has taken a couple of seconds.
class TProgressLine {
public:
    explicit TProgressLine(int32_t Rate) : Rate(Rate), Began(GetTickCount()) {
        DWORD mode = 0;
        // The mode itself is not used; a successful query shows that this is a console. Other
        // character devices count as terminals too.
        Console = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) ||
                  GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR;
    }
    void Show(int64_t Done, int64_t Total, const char* What) {
        const DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps around to 0. The Total test
        // also guards the division below.
        if (now - Began < 2000 || Total <= 0) return;
        // On a terminal the line is rewritten twice a second; into a file or pipe, every 5 s.
        if (Shown && now - Last < (Console ? 500u : 5000u) && Done < Total) return;
        // The finished line is shown once, however often the render reports completion.
        if (Done >= Total && LastDone >= Total) return;
        Last = now;
        LastDone = Done;
        Shown = true;
        // Integer division rounds down, so 999 of 1000 shows 99 % and 100 % appears only when the
        // work is done. Done and Total are frames; dividing by Rate gives seconds.
        std::fprintf(stderr, "%s%s: %3d %% (%s of %s)%s", Console ? "\r" : "", What,
                     static_cast<int>(100 * Done / Total), Seconds(static_cast<double>(Done) / Rate).c_str(),
                     Seconds(static_cast<double>(Total) / Rate).c_str(), Console ? "" : "\n");
        std::fflush(stderr);
    }
    // Ends a rewritten line, so what follows starts on a line of its own.
    void End() {
        if (Shown && Console) std::fprintf(stderr, "\n");
        // Clearing the flag makes a second call harmless, so the destructor can call End again
        // after RenderTo has done so.
        Shown = false;
    }
    ~TProgressLine() { End(); }

private:
    int32_t Rate;
    DWORD Began, Last = 0;
    // Starts below any real count, so that the first finished line is not taken for a repeat.
    int64_t LastDone = -1;
    bool Console = false, Shown = false;
};

// Ctrl-C (or the console closing) during a render: the render stops, its files are deleted
// and the exit code says so. Nothing else happens on the handler's thread.
std::atomic<int> gInterrupt{0};
// Signalled once a render has cleaned up. Created by the first TInterruptible and reused by later
// ones.
HANDLE gRenderEnded = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD Event) {
    const bool key = Event == CTRL_C_EVENT || Event == CTRL_BREAK_EVENT;
    // The flag doubles as the exit code: 0 means carry on, and anything else stops the render and
    // becomes the result of Interrupted.
    gInterrupt = key ? ExitInterrupted : ExitClosed;
    // Closing the console ends the process when this returns: let the render clean up first.
    if (!key && gRenderEnded) WaitForSingleObject(gRenderEnded, 5000);
    // TRUE marks the event as handled; for Ctrl-C this keeps the default handler from ending the
    // process before the render has stopped.
    return TRUE;
}

class TInterruptible {
public:
    TInterruptible() {
        // The flag and the event are reset before the handler is installed; the other way round,
        // an event arriving at once could be wiped out.
        gInterrupt = 0;
        // Manual reset, initially unsignalled: once set it stays set, so a handler that starts
        // waiting late still gets through.
        if (!gRenderEnded) gRenderEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (gRenderEnded) ResetEvent(gRenderEnded);
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    }
    ~TInterruptible() {
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        // Releases a handler waiting in OnConsoleEvent, after which the process may end at any
        // moment, so cleanup has to be finished by now.
        if (gRenderEnded) SetEvent(gRenderEnded);
    }
    // A copy's destructor would remove the handler and signal the end while the render is still
    // running.
    TInterruptible(const TInterruptible&) = delete;
    TInterruptible& operator=(const TInterruptible&) = delete;
};

int Interrupted(const std::string& Out) {
    // Read once, so that the message and the exit code agree even if another event arrives. Call
    // it only after gInterrupt was seen set.
    const int code = gInterrupt;
    std::fprintf(stderr, "\npixtone-host: %s: the render stopped, and %s was not written\n",
                 code == ExitInterrupted ? "interrupted" : "the console closed", Out.c_str());
    return code;
}

int RenderTo(const TArgs& A, TSession& S) {
    // Declared first and so destroyed last: the output and the spill are torn down before the
    // event tells the console handler that the render has ended.
    TInterruptible interruptible;
    const std::vector<TNote> notes = NotesOf(A);
    const TRenderOptions options = RenderOptionsOf(A);
    const TWavFormat format = WavFormatOf(A);
    // In frames, of two samples each. It serves as the expected length after normalizing and as
    // the length reported.
    const int64_t frames = RenderLength(notes, options);
    TWavOutput out;
    std::string error;
    if (!out.Open(A.Out, format, error)) return Fail(error);

    // The factor for normalizing is known only when the whole mix has been heard, so the samples
    // go to a temporary file first and reach the WAV file in a second pass. Without --normalize
    // the spill is never opened.
    TSampleSpill spill;
    if (A.Normalize > 0 && !spill.Open(A.Out, error)) return Fail(error);
    double rawPeak = 0;
    // Kept apart from error so that a failed write inside the callback can be told from a render
    // that stopped by itself.
    std::string sinkError;
    TProgressLine progress(A.Rate);
    const bool rendered = RenderNotesTo(
        *S.Host, S.Plug, notes, options,
        [&](const float* Frames, int64_t Count) {
            // Returning false is how the callback stops the render, both for an interruption and
            // for a failed write.
            if (gInterrupt) return false;
            // Count is in stereo frames, so 512 frames are 1024 interleaved floats.
            const size_t n = static_cast<size_t>(Count) * 2;
            if (A.Normalize <= 0) return out.Write(Frames, n, 1.0, sinkError);
            // Values that are not finite are left out of the peak; an infinite one would turn the
            // scale into 0 and silence everything.
            for (size_t i = 0; i < n; ++i)
                if (std::isfinite(Frames[i])) rawPeak = std::max(rawPeak, static_cast<double>(std::fabs(Frames[i])));
            return spill.Append(Frames, n, sinkError);
        },
        [&](int64_t Done, int64_t Total) { progress.Show(Done, Total, "rendering"); });
    // Closes the progress line before any message below is printed.
    progress.End();
    // Tested before rendered, because an interruption also makes the render return false and would
    // otherwise be reported as a plain failure.
    if (gInterrupt) return Interrupted(A.Out);
    if (!rendered) return Fail(sinkError.empty() ? "the render stopped" : sinkError);

    double scale = 1.0;
    if (A.Normalize > 0) {
        // With a target of 0.99 and a peak of 1.65 the scale is 0.6. A silent mix keeps 1.0, which
        // avoids a division by zero.
        if (rawPeak > 0) scale = A.Normalize / rawPeak;
        if (!spill.Rewind(error)) return Fail(error);
        // 65536 floats, or 32768 stereo frames, at a time, so memory use does not grow with the
        // length of the render.
        std::vector<float> block(1 << 16);
        for (;;) {
            // The second pass can be long too, and the render callback no longer looks at the
            // flag.
            if (gInterrupt) return Interrupted(A.Out);
            const size_t n = spill.Read(block.data(), block.size(), error);
            // Zero ends the loop for the end of the data and for a read error alike; the test of
            // error after the loop tells them apart.
            if (n == 0) break;
            if (!out.Write(block.data(), n, scale, error)) return Fail(error);
        }
        if (!error.empty()) return Fail(error);
        // Catches a spill that ended early without an error: 88200 frames have to come back as
        // 176400 samples.
        if (out.Stats.Samples != static_cast<uint64_t>(frames) * 2) return Fail("the temporary file came back short");
    }
    // The file has to be finished before it is reported as written.
    if (!out.Finish(error)) return Fail(error);

    const TSampleStats& st = out.Stats;
    // A peak of 0.5 gives -6.0 dBFS. Silence has no logarithm and is shown as minus infinity.
    const double peakDb = st.Peak > 0 ? 20 * std::log10(st.Peak) : -INFINITY;
    std::printf("wrote %s: %s (%lld frames at %d Hz, %s stereo); peak %.3f (%.1f dBFS), %llu of %llu samples %s\n",
                A.Out.c_str(), Seconds(static_cast<double>(frames) / A.Rate).c_str(), static_cast<long long>(frames),
                A.Rate, A.Float ? "32-bit float" : "16-bit", st.Peak, peakDb,
                static_cast<unsigned long long>(st.Clipped), static_cast<unsigned long long>(st.Samples),
                A.Float ? "beyond full scale" : "clipped");
    if (A.Normalize > 0) {
        if (rawPeak > 0) std::printf("normalized: every sample times %.4f (the mix peaked at %.4f)\n", scale, rawPeak);
        else std::printf("normalized: nothing to scale, the render is silent\n");
    }
    // A render without samples is not called silent.
    if (st.Audible == 0 && st.Samples > 0)
        std::fprintf(stderr, "pixtone-host: warning: %s is silent: every sample is 0 (a black picture, or too small a "
                             "--gain)\n", A.Out.c_str());
    if (st.Clipped > 0) {
        // At least one sample was clipped here, so the count of samples is not zero.
        const double pct = 100.0 * static_cast<double>(st.Clipped) / static_cast<double>(st.Samples);
        // Output level follows the gain in proportion: a gain of 1 that peaked at 1.98 suggests 1
        // * 0.99 / 1.98 = 0.5.
        const double fit = A.Gain * 0.99 / st.Peak;
        if (A.Float)
            std::fprintf(stderr, "pixtone-host: note: %.2f %% of the samples lie beyond full scale; they are kept in "
                                 "the float file, but most players will clip them (try --gain %.3g or --normalize 0.99)\n",
                         pct, fit);
        else
            std::fprintf(stderr, "pixtone-host: warning: %.2f %% of the samples were clipped in 16-bit output (the "
                                 "mix peaked at %.3f); try --gain %.3g, --normalize 0.99 or --float\n",
                         pct, st.Peak, fit);
    }
    return 0;
}

// A typo such as --out photo.bmp must not overwrite the picture: no output may be an input.
int CheckOutputs(const TArgs& A) {
    // Pointers to the strings in A, paired with their option names for the message; each output is
    // compared with each input.
    const std::pair<const char*, const std::string*> outputs[] = {{"out", &A.Out}, {"screenshot", &A.Screenshot}};
    const std::pair<const char*, const std::string*> inputs[] = {{"picture", &A.Picture}, {"in", &A.In}, {"dll", &A.Dll}};
    for (const auto& [outName, out] : outputs)
        for (const auto& [inName, in] : inputs)
            if (SameFile(*out, *in))
                return Usage("--" + std::string(outName) + " " + *out + " is the same file as --" + inName + " " + *in +
                             "; writing it would destroy it");
    return 0;
}

// Checks that do not need the plug-in, so a wrong command line fails before anything loads.
int CheckRender(const TArgs& A) {
    if (A.Out.empty()) return Usage(A.Command + " needs --out FILE.wav");
    const TWavFormat format = WavFormatOf(A);
    const int64_t frames = RenderLength(NotesOf(A), RenderOptionsOf(A));
    // Measured from the notes alone, so a render that would be too long is refused before the
    // output file is opened.
    if (!WavFits(format, static_cast<uint64_t>(frames))) {
        const double gib = static_cast<double>(WavFileBytes(format, static_cast<uint64_t>(frames))) / (1u << 30);
        // The longest time that fits, in whole frames. In 16-bit stereo a frame is 4 bytes, so 4
        // GiB at 44100 Hz hold about 6 h 45 min, and float half of that.
        const double most = static_cast<double>((MaxWavFileBytes - format.HeaderBytes()) / format.FrameBytes()) / A.Rate;
        char text[320];
        std::snprintf(text, sizeof text,
                      "the notes last %s, %.2f GiB as WAV; a WAV file holds at most 4 GiB (%s at %d Hz%s)",
                      Seconds(static_cast<double>(frames) / A.Rate).c_str(), gib, Seconds(most).c_str(), A.Rate,
                      A.Float ? ", twice that without --float" : "");
        // Uses Fail with the usage code rather than Usage, as the text already says what the limit
        // is and --help would add nothing.
        return Fail(text,
                    ExitUsage);
    }
    return 0;
}

int RunRender(TArgs& A) {
    if (const int rc = CheckRender(A)) return rc;
    TSession s;
    std::string picture, error;
    if (const int rc = Prepare(A, s, picture)) return rc;
    // Preparing can succeed without a picture, so this has to be asked before the output file is
    // created.
    if (!HasPicture(s))
        return Fail("no picture to play: " + s.DefaultPicturePath() + " is missing; give one with --picture FILE");
    return RenderTo(A, s);
}

int RunStateSave(TArgs& A) {
    if (A.Out.empty()) return Usage("state save needs --out FILE");
    TSession s;
    std::string picture, error;
    // The options are applied first, so the saved state contains the height, picture and
    // parameters they ask for.
    if (const int rc = Prepare(A, s, picture)) return rc;
    const std::vector<uint8_t> state = s.SaveState();
    if (state.empty()) return Fail("the plug-in saved no state");
    if (!WriteWholeFile(A.Out, state.data(), state.size(), error)) return Fail(error);
    std::printf("wrote %s (%zu bytes)\n", A.Out.c_str(), state.size());
    PrintPicture(s, picture);
    return 0;
}

int RunStateLoad(TArgs& A) {
    if (A.In.empty()) return Usage("state load needs --in FILE");
    // Only --out leads to a render; without it the state is just applied and shown.
    if (!A.Out.empty())
        if (const int rc = CheckRender(A)) return rc;
    TSession s;
    std::string picture, error;
    if (const int rc = Prepare(A, s, picture)) return rc;
    // Shown before the render, so the facts are printed even if the render then fails.
    PrintPicture(s, picture);
    PrintParams(s);
    if (A.Out.empty()) return 0;
    if (!HasPicture(s)) return Fail("no picture to play: the state has none, and the default picture is missing");
    return RenderTo(A, s);
}

int RunInfo(TArgs& A) {
    TSession s;
    std::string picture, error;
    if (const int rc = Prepare(A, s, picture)) return rc;
    // The record belongs to the plug-in and is read while the session s is still alive.
    const TPlinkyPlugInfo* info = s.Plug->InfoRecord;
    std::printf("Plug-in: %s, version %d, %d parameters (%s)\n", info->LongName ? info->LongName : "?", info->Version,
                info->ParamCount, s.DllPath.c_str());
    PrintPicture(s, picture);
    PrintParams(s);
    return 0;
}

int RunEditorCommand(TArgs& A) {
    // Refused before the session starts, because the menu option applies to a screenshot, not to
    // an open window.
    if (A.Menu && A.Screenshot.empty()) return Usage("--menu needs --screenshot FILE.png");
    TSession s;
    std::string picture, error;
    if (const int rc = Prepare(A, s, picture)) return rc;
    TEditorOptions options;
    options.Screenshot = A.Screenshot;
    options.Menu = A.Menu;
    if (RunEditor(s, options, error) != 0) return Fail(error);
    if (!A.Screenshot.empty())
        std::printf("wrote %s (the editor with %s%s)\n", A.Screenshot.c_str(), picture.c_str(),
                    A.Menu ? ", its parameter menu open" : "");
    return 0;
}

// The dispatcher: one entry per command; --help is built from this table and the options'.
const TCommand kCommands[] = {
    {"render", "[options] --out FILE.wav", "plays notes from the picture into a WAV file",
     "dll picture rows param rate note wave gain normalize block float out", RunRender},
    {"state save", "[options] --out FILE.state", "writes the instance's saved state (parameters, height, picture)",
     "dll picture rows param rate out", RunStateSave},
    {"state load", "--in FILE.state [options] [--out FILE.wav]",
     "applies a saved state, shows it, and with --out plays notes from it",
     "in dll rows param rate note wave gain normalize block float out", RunStateLoad},
    {"info", "[options]", "shows the plug-in, its picture (size, partials, seconds per pass) and its parameters",
     "dll picture rows param rate", RunInfo},
    {"editor", "[options] [--screenshot FILE.png [--menu]]",
     "opens the plug-in's editor in a window until it is closed, or writes a screenshot of it",
     "dll picture rows param screenshot menu", RunEditorCommand},
    // The reliability modes drive the library, not one instance.
    {"stress", "[options]",
     "a reproducible random sequence of every entry point over up to four instances, with an audio\n"
     "      thread, checking samples, states, parameters, locks and calling convention as it goes",
     "seed steps seconds instances dll corpus quiet", RunStressCommand},
    {"cycles", "[options]", "loads, uses and unloads the library N times, counting memory, handles and windows",
     "cycles dll plain max-growth blocks", RunCyclesCommand},
};

std::vector<std::string> CommandLine() {
    std::vector<std::string> args;
    int count = 0;
    // Takes the wide command line instead of main's arguments, whose conversion to the ANSI code
    // page can lose characters in file names. The program's own name comes first in the list, and
    // a failed split gives an empty one.
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) args.push_back(Narrow(argv[i]));
        // The array and its strings are one block, freed with a single call once they have been
        // copied.
        LocalFree(argv);
    }
    return args;
}

int Main() {
    const std::vector<std::string> line = CommandLine();
    TArgs args;
    std::string error;
    if (!ParseCommandLine(line, kCommands, args, error)) return Usage(error);
    // Help comes before the checks on files, so it works whatever the other options say. Without a
    // known command the general help is printed.
    if (args.Help) {
        const TCommand* command = FindCommand(kCommands, args.Command);
        // The temporary string lives until the call ends, so the pointer into it stays valid for
        // fputs.
        std::fputs((command ? CommandHelpText(*command) : HelpText(kCommands)).c_str(), stdout);
        return 0;
    }
    // Done here for all commands, before one of them can open an output.
    if (const int rc = CheckOutputs(args)) return rc;
    return FindCommand(kCommands, args.Command)->Run(args);
}

}  // namespace

int main() {
    // A failing picture or library must not stop the program with an error dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Written at once: the runtime's buffers are not always flushed when the process ends
    // (seen under Wine when the output is a file).
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // Catching here makes the stack unwind, so sessions, output files and the console handler are
    // released by their destructors before the exit code is returned.
    try {
        const int rc = Main();
        // Standard output is still buffered, unlike stderr, so the result lines are pushed out
        // here.
        std::fflush(stdout);
        std::fflush(stderr);
        return rc;
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    } catch (const std::length_error&) {
        // A container asked for more than its maximum size throws this instead of bad_alloc; to
        // the user it is the same condition.
        return Fail("out of memory");
    } catch (const std::exception& e) {
        return Fail(std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail("internal error");
    }
}
