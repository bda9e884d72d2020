// The built pixtone-host.exe through its command line, as a user runs it: exit codes, the
// messages on standard error, and the WAV files it writes (or does not leave behind).
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/common/TestPaths.h"

namespace {

// The first call measures and the second converts. The length is passed explicitly, so no
// terminator is counted; an empty string measures 0 and stays empty. Tests keep names and
// arguments in UTF-8 and widen them just before a Windows call, which lets names outside the ANSI
// code page through.
std::wstring Widen(const std::string& S) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, S.data(), static_cast<int>(S.size()), w.data(), n);
    return w;
}

// The reverse of Widen, used to bring the temporary path back to UTF-8 and to print names in
// failure messages.
std::string Narrow(const std::wstring& W) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, W.data(), static_cast<int>(W.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, W.data(), static_cast<int>(W.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Exit keeps 0xFFFFFFFF when the host could not start, a value that none of the tests expects, so
// a failed start cannot pass for a result.
struct TRun {
    DWORD Exit = 0xFFFFFFFF;
    std::string Out, Err;
    uint64_t PeakBytes = 0;  // the host's peak private memory, as far as it was seen
};

// A file that cannot be opened reads as an empty string. Deleting is the default because captured
// output is read once; pass false for a file that later checks or tests still need.
std::string ReadText(const std::wstring& Path, bool Delete = true) {
    std::string s;
    {
        // The inner scope closes the stream before the file is deleted.
        std::ifstream in(Path.c_str(), std::ios::binary);
        s.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (Delete) DeleteFileW(Path.c_str());
    return s;
}

// Makes one command-line word of an argument. Plain words go as they are; blanks or quotes need
// surrounding quotes, and an inner quote gets a backslash, so a"b becomes "a\"b". An empty
// argument becomes a pair of quotes, since it would otherwise vanish from the line.
std::wstring Quoted(const std::string& Arg) {
    const std::wstring w = Widen(Arg);
    if (!w.empty() && w.find_first_of(L" \t\"") == std::wstring::npos) return w;
    std::wstring q = L"\"";
    for (wchar_t c : w) {
        if (c == L'"') q += L'\\';
        q += c;
    }
    return q + L"\"";
}

// Runs the host in Dir with Args.
TRun RunHost(const std::string& Dir, const std::vector<std::string>& Args) {
    TRun r;
    const std::wstring exe = Widen(testpaths::DistPath("pixtone-host.exe"));
    std::wstring line = L"\"" + exe + L"\"";
    for (const std::string& a : Args) line += L" " + Quoted(a);
    // New names for every run: Wine's console helper of the last run may still hold its files.
    static int runs = 0;
    // The counter is static, so it runs on across all tests of the process: run1, run2 and so on.
    const std::wstring name = Widen(Dir) + L"\\run" + std::to_wstring(++runs);
    const std::wstring outName = name + L".out", errName = name + L".err";
    // The TRUE makes the handles inheritable. Together with the TRUE passed to CreateProcessW, it
    // lets the host write to them.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Output goes to files and not to pipes, so a host that prints a lot cannot block on a full
    // pipe while the loop below waits for it to end.
    HANDLE out = CreateFileW(outName.c_str(), GENERIC_WRITE, share, &sa, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(errName.c_str(), GENERIC_WRITE, share, &sa, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot create " << Narrow(name);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    // Standard input is the null device, so a read from it ends at once and does not wait for a
    // keyboard.
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, share, &sa, OPEN_EXISTING, 0, nullptr);
    si.hStdInput = nul;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, hence the mutable buffer from line.data().
    // Dir is the working directory, which is why the cases can name their files without a path.
    const BOOL started =
        CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, Widen(Dir).c_str(), &si, &pi);
    // The host has its own inherited copies by now; these are the test's.
    CloseHandle(nul);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        ADD_FAILURE() << "cannot start " << Narrow(exe) << " (error " << GetLastError() << ")";
        return r;
    }
    // Peak memory only grows, so the last reading before the end is the run's peak.
    while (WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS pmc{};
        pmc.cb = sizeof pmc;
        // Sampled every 20 ms while the host runs. A run that ends within the first wait leaves
        // PeakBytes at 0, so a test that compares memory must check for that first.
        if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) r.PeakBytes = std::max<uint64_t>(r.PeakBytes, pmc.PeakPagefileUsage);
    }
    GetExitCodeProcess(pi.hProcess, &r.Exit);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Read after the process has ended, when all it wrote is in the files.
    r.Out = ReadText(outName);
    r.Err = ReadText(errName);
    return r;
}

// Appends the bytes as they lie in memory, which on Windows is low byte first, the order BMP files
// use.
void Put32(std::string& S, uint32_t V) { S.append(reinterpret_cast<const char*>(&V), 4); }

// A 24-bit bottom-up BMP file, W x H, with a gradient.
std::string MakeBmp(int W, int H) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and become 16, 64 pixels
    // take 192 and stay so. A 64 x 5 picture thus has 960 bytes of pixels and a file of 1014, the
    // length the cut-short case expects in its message.
    const uint32_t row = (static_cast<uint32_t>(W) * 3 + 3) / 4 * 4, size = row * static_cast<uint32_t>(H);
    std::string s = "BM";
    Put32(s, 54 + size);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(W));
    Put32(s, static_cast<uint32_t>(H));
    // One plane and 24 bits per pixel, two 16-bit fields. The length is given because the text
    // contains zero bytes.
    s += std::string("\x01\x00\x18\x00", 4);
    Put32(s, 0);
    Put32(s, size);
    s += std::string(16, '\0');
    // A positive height means the bottom row is stored first. The gradient depends on x and y
    // alone, so the same size gives the same bytes and a test can rebuild a picture to compare it
    // with the file.
    for (int y = 0; y < H; ++y) {
        std::string r;
        for (int x = 0; x < W; ++x) {
            r += static_cast<char>(x * 5);                // blue
            r += static_cast<char>(255 - (x * 3 + y) % 256);  // green
            r += static_cast<char>((x * 7 + y * 11) % 256);   // red
        }
        // Fills the row up to its padded length.
        r.resize(row, '\0');
        s += r;
    }
    return s;
}

// Valid is set last, after the samples are read. On an early return it stays false even though
// some other fields may already be filled, so check it before using them.
struct TWavFacts {
    bool Valid = false;
    uint16_t Format = 0, Bits = 0;
    uint32_t Rate = 0;
    uint64_t Frames = 0;
    double Peak = 0;         // largest magnitude, full scale 1
    uint64_t FullScale = 0;  // samples at full scale (where 16-bit output clips)
};

// Reads a WAV file the host wrote as a strict reader does: chunks walked by their sizes, the
// RIFF size and the data's size against the file's length, the format chunk first, and for
// float data its extension size and a fact chunk before the data that counts its frames.
TWavFacts ReadWav(const std::string& Path) {
    TWavFacts f;
    std::ifstream in(Widen(Path).c_str(), std::ios::binary);
    if (!in) return f;
    // The chunk headers must lie within the first 4096 bytes; samples are read separately
    // afterwards.
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    // A file shorter than 4096 bytes leaves the stream at its end and failed, and the seeks below
    // would not work without this.
    in.clear();
    auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, head.data() + at, 4); return v; };
    auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, head.data() + at, 2); return v; };
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    // The length test comes first, so u32(4) reads bytes that are there. The RIFF size leaves out
    // the 8 bytes of its own id and size field.
    if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0 || u32(4) != size - 8)
        return f;
    size_t at = 12, dataAt = 0;
    uint32_t fmtBytes = 0, factFrames = 0;
    bool fact = false;
    // Stops at the data chunk or when no full chunk header is left in the part read. Chunks with
    // other ids are stepped over.
    while (at + 8 <= head.size() && !dataAt) {
        const std::string id = head.substr(at, 4);
        const uint32_t n = u32(at + 4);
        if (id == "fmt ") {
            // A second format chunk, or one that runs past the part read, makes the file invalid.
            if (fmtBytes || at + 8 + n > head.size()) return f;
            fmtBytes = n;
            f.Format = u16(at + 8);
            f.Rate = u32(at + 12);
            f.Bits = u16(at + 22);
            // The extension size must account for the rest of the chunk: 18 bytes leave an
            // extension of 0.
            if (n >= 18 && u16(at + 24) != n - 18) return f;
        } else if (id == "fact") {
            if (!fmtBytes || n != 4) return f;
            fact = true;
            factFrames = u32(at + 8);
        } else if (id == "data") {
            // The data must reach exactly to the end of the file, so neither a size left
            // unfinished nor bytes after the data would pass.
            if (!fmtBytes || n != size - at - 8) return f;
            dataAt = at + 8;
        }
        // Chunks start at even offsets: an odd size is followed by one padding byte that the size
        // does not count.
        at += 8 + n + (n & 1);
    }
    if (!dataAt || f.Bits == 0) return f;
    const uint32_t bytes = f.Bits / 8;
    // The 2 stands for stereo; the channel count in the header is not looked at. In 16 bits a
    // frame is 4 bytes, so 88641 frames are 354564 bytes of data.
    f.Frames = (size - dataAt) / (2 * bytes);
    // Anything but PCM, format 1, needs the longer format chunk and a fact chunk whose count
    // agrees with the data's length.
    if (f.Format != 1 && (fmtBytes < 18 || !fact || factFrames != f.Frames)) return f;
    in.seekg(static_cast<std::streamoff>(dataAt));
    // A block of 1 MiB keeps long files out of memory. It is a multiple of both sample sizes, so
    // no sample is split between two blocks.
    std::vector<char> buf(1 << 20);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        // The last read usually comes up short and fails the stream; gcount still covers what
        // arrived, and the loop ends after it has been handled.
        const size_t n = static_cast<size_t>(in.gcount()) / bytes;
        for (size_t i = 0; i < n; ++i) {
            double v;
            if (bytes == 2) {
                int16_t s;
                std::memcpy(&s, buf.data() + 2 * i, 2);
                v = s / 32767.0;
                // The writer scales by 32767, so full scale is 32767 either way. A sample at this
                // value may have been cut or may just have rounded to it; the file cannot tell
                // which.
                if (s >= 32767 || s <= -32767) ++f.FullScale;
            } else {
                float s;
                std::memcpy(&s, buf.data() + 4 * i, 4);
                v = s;
                // Float data is not cut, so here just values beyond 1 count, and exactly 1 does
                // not.
                if (std::fabs(s) > 1.0f) ++f.FullScale;
            }
            f.Peak = std::max(f.Peak, std::fabs(v));
        }
    }
    f.Valid = true;
    return f;
}

// The tests share one folder, filled once before the first and removed after the last. A test may
// add files, but it must leave the inputs made in SetUpTestSuite as they are, because later tests
// read them again.
class HostCli : public ::testing::Test {
protected:
    static std::string Dir;

    static void SetUpTestSuite() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW returns a path that ends in a backslash, so the name follows directly. The
        // process id keeps two test runs at the same time apart.
        Dir = Narrow(temp) + "pixtone-host-test-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryW(Widen(Dir).c_str(), nullptr);
        Write("good.bmp", MakeBmp(64, 5));
        Write("two-rows.bmp", MakeBmp(64, 2));
        Write("tall.bmp", MakeBmp(8, 999));
        // The header still promises 1014 bytes while 300 are there.
        Write("cut-short.bmp", MakeBmp(64, 5).substr(0, 300));
        Write("words.bmp", std::string(300, 'x'));
        Write("picture.tga", std::string("\0\0\x02", 3) + std::string(9, '\0') + "\x04\0\x04\0\x18\0" + std::string(48, '\0'));
        Write("\xE2\x98\x83.bmp", MakeBmp(64, 5));  // a snowman: in no ANSI code page
        Write("not-a-dll.dll", "MZ? not really");
        // A JPEG of 12-bit samples (the header up to its scan: the decoder refuses it there),
        // and a PNG whose header chunk fails its check.
        Write("twelve-bit.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x0B\x0C\x00\x10\x00\x40\x01\x01\x11\x00"
                                            "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 25) +
                                    std::string(64, '\x55') + "\xFF\xD9");
        Write("bad-crc.png", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x40\x00\x00\x00\x10"
                                         "\x08\x02\x00\x00\x00\xDE\xAD\xBE\xEF", 33) +
                                 std::string(40, '\0'));
        Write("empty.state", "");
        // A fixed seed gives the same noise on every run, so a failure can be repeated.
        std::mt19937 random(7);
        std::string noise(500, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        noise[0] = 1;
        Write("noise.state", noise);
        // A folder with a picture's name: it serves as a bad --picture and as a bad --out.
        CreateDirectoryW(Widen(Path("folder.bmp")).c_str(), nullptr);
        // The library alone, without the default picture beside it.
        CreateDirectoryW(Widen(Path("lonely")).c_str(), nullptr);
        CopyFileW(Widen(testpaths::DistPath("Pixtone.dll")).c_str(), Widen(Path("lonely\\Pixtone.dll")).c_str(), FALSE);
    }

    static void TearDownTestSuite() {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(Widen(Dir + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring p = Widen(Dir) + L"\\" + fd.cFileName;
                // Removes whatever files the tests left, including the run files of a host that
                // did not start. Folders are skipped here and follow below.
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(p.c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        // The library copy goes first, since RemoveDirectoryW removes only empty folders; the
        // subfolders go before Dir for the same reason.
        DeleteFileW(Widen(Path("lonely\\Pixtone.dll")).c_str());
        for (const char* sub : {"lonely", "folder.bmp", ""}) RemoveDirectoryW(Widen(Path(sub)).c_str());
        RemoveDirectoryW(Widen(Dir).c_str());
    }

    static std::string Path(const std::string& Name) { return Dir + "\\" + Name; }
    // Binary mode keeps line-feed bytes from being expanded, and the string's own length is
    // written, so zero bytes inside it survive.
    static void Write(const std::string& Name, const std::string& Bytes) {
        std::ofstream out(Widen(Path(Name)).c_str(), std::ios::binary);
        out << Bytes;
    }
    // True for folders as well as files.
    static bool Exists(const std::string& Name) { return GetFileAttributesW(Widen(Path(Name)).c_str()) != INVALID_FILE_ATTRIBUTES; }
    static void Remove(const std::string& Name) { DeleteFileW(Widen(Path(Name)).c_str()); }
};
std::string HostCli::Dir;

// Message need only occur somewhere in the error text, so a case can leave out parts such as the
// program's own prefix.
struct TBadCase {
    const char* What;
    std::vector<std::string> Args;  // "--out out.wav" is added for render cases
    DWORD Exit;
    std::string Message;  // expected on standard error
};

// Runs the host once for each bad input and checks the exit code, the reason, that the reason is a
// single line, and that no output file stays behind. Exit 2 goes with the number and command-line
// cases, and 1 with picture, state and library files that cannot be used.
TEST_F(HostCli, BadInputFailsWithItsReasonAndLeavesNoOutput) {
    // A saved state cut inside its picture, and one whose picture part is not a bitmap.
    ASSERT_EQ(RunHost(Dir, {"state", "save", "--out", "whole.state"}).Exit, 0u);
    std::ifstream in(Widen(Path("whole.state")).c_str(), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The picture starts at byte 68, with its length in the 4 bytes before it. The states built
    // below depend on that layout and on there being a picture at all.
    ASSERT_GT(whole.size(), 68u);
    // The stored length is unchanged, so it now promises 10 bytes more than there are.
    Write("cut.state", whole.substr(0, whole.size() - 10));
    std::string garbled = whole;
    // The length still fits here; it is the content that is no longer a bitmap. This reaches the
    // refusal that comes after the length check.
    for (size_t i = 68; i < garbled.size(); ++i) garbled[i] = static_cast<char>(i * 13);
    Write("garbled.state", garbled);
    std::string small = whole.substr(0, 68);
    // A sound head with a sound picture of 54 + 2 * 192 = 438 bytes and the matching length, so
    // the row count is the one thing left to object to.
    const std::string twoRows = MakeBmp(64, 2);
    const uint32_t n = static_cast<uint32_t>(twoRows.size());
    std::memcpy(&small[64], &n, 4);
    Write("two-rows.state", small + twoRows);

    // The numbers sit just outside a limit or are badly malformed. For the 4 GiB case, 30000 s at
    // 44100 Hz and 4 bytes a frame come to 5292000000 bytes, over the 4294967303 a WAV file can
    // have.
    const TBadCase cases[] = {
        // pictures
        {"missing picture", {"render", "--picture", "nothere.png"}, 1, "cannot play nothere.png: file not found"},
        {"folder", {"render", "--picture", "folder.bmp"}, 1, "it is a folder, not a picture"},
        {"not a picture", {"render", "--picture", "words.bmp"}, 1, "it is not a BMP file"},
        {"cut short", {"render", "--picture", "cut-short.bmp"}, 1, "it is cut short (300 bytes; its header promises 1014)"},
        {"TGA", {"render", "--picture", "picture.tga"}, 1, "it is a TGA picture, which the plug-in does not read"},
        {"two rows", {"render", "--picture", "two-rows.bmp"}, 1, "it has 2 rows; the plug-in plays pictures of at least 3 rows"},
        {"name outside ANSI", {"render", "--picture", "\xE2\x98\x83.bmp"}, 1, "outside the ANSI code page"},
        {"12-bit JPEG", {"render", "--picture", "twelve-bit.jpg"}, 1,
         "cannot play twelve-bit.jpg: the JPEG decoder refused it: Unsupported JPEG data precision 12"},
        {"PNG failing its check", {"render", "--picture", "bad-crc.png"}, 1, "the PNG decoder refused it: IHDR: CRC error"},
        {"null device", {"render", "--picture", "NUL"}, 1, "cannot play NUL: it is a device, not a picture file"},
        {"null device as state", {"state", "load", "--in", "NUL"}, 1, "cannot read state NUL: it is a device, not a file"},
        // numbers
        {"gain not a number", {"render", "--gain", "abc"}, 2, "--gain: 'abc' is not a number"},
        {"gain nan", {"render", "--gain", "nan"}, 2, "--gain: 'nan' is not a finite number"},
        {"gain 0", {"render", "--gain", "0"}, 2, "--gain: must be more than 0"},
        {"rate with letters", {"render", "--rate", "44100abc"}, 2, "--rate: '44100abc' is not a whole number"},
        {"rate 1", {"render", "--rate", "1"}, 2, "--rate: 1 is out of range (8000 to 192000 Hz)"},
        {"rate 10000000", {"render", "--rate", "10000000"}, 2, "--rate: 10000000 is out of range (8000 to 192000 Hz)"},
        {"rows 2", {"render", "--rows", "2"}, 2, "--rows: 2 is out of range (3 to 999 rows)"},
        {"normalize 2", {"render", "--normalize", "2"}, 2, "--normalize: 2 is out of range (0 to 1)"},
        {"fifth note field", {"render", "--note", "0:1:0", "--note", "0:1:0:0:0"}, 2,
         "--note: note 2 (0:1:0:0:0): has 5 fields"},
        {"infinite pitch", {"render", "--note", "0:1:inf"}, 2, "note 1 (0:1:inf): PITCH: 'inf' is not a finite number"},
        {"nan start", {"render", "--note", "nan:1:0"}, 2, "note 1 (nan:1:0): START: 'nan' is not a finite number"},
        {"zero length", {"render", "--note", "0:0:0"}, 2, "note 1 (0:0:0): LENGTH must be more than 0 seconds"},
        {"pitch too high", {"render", "--note", "0:1:20000"}, 2, "PITCH: 20000 is out of range (-9600 to 9600 cents)"},
        {"parameter out of range", {"render", "--param", "range=10"}, 2, "--param range=10: 10 is out of range (24 to 9600)"},
        {"parameter unknown", {"render", "--param", "loudness=3"}, 2, "unknown parameter 'loudness'"},
        {"parameter word", {"render", "--param", "scale=loud"}, 2, "--param scale=loud: 'loud' is not a whole number"},
        // the command line itself
        {"unknown command", {"play"}, 2, "unknown command 'play' (see pixtone-host --help)"},
        {"state alone", {"state"}, 2, "'state' needs one of: state save, state load"},
        {"unknown option", {"render", "--volume", "3"}, 2, "unknown option --volume (see pixtone-host --help)"},
        {"option of another command", {"info", "--note", "0:1:0"}, 2, "info takes no --note"},
        {"missing value", {"render", "--out", "out.wav", "--rate"}, 2, "--rate needs a value (HZ)"},
        {"no output", {"render", "--note", "0:1:0"}, 2, "render needs --out FILE.wav"},
        {"second output", {"render", "--out", "a.wav", "--out", "b.wav"}, 2, "--out: given twice (a.wav and b.wav)"},
        {"second picture", {"render", "--picture", "good.bmp", "--picture", "tall.bmp"}, 2,
         "--picture: given twice (good.bmp and tall.bmp)"},
        {"screenshot not named .png", {"editor", "--screenshot", "shot.bmp"}, 2,
         "--screenshot: shot.bmp: a screenshot is a PNG file; give a name ending in .png"},
        // the reliability modes' options, parsed like every other
        {"stress instances", {"stress", "--instances", "5"}, 2, "--instances: 5 is out of range (1 to 4 instances)"},
        {"stress seed", {"stress", "--seed", "abc"}, 2, "--seed: 'abc' is not a whole number"},
        {"stress corpus missing", {"stress", "--corpus", "no-such-folder"}, 2, "--corpus no-such-folder: folder not found"},
        {"stress option of cycles", {"stress", "--plain"}, 2, "stress takes no --plain"},
        {"cycles count", {"cycles", "--cycles", "-1"}, 2, "--cycles: -1 is out of range (2 to 1000000 cycles)"},
        {"over 4 GiB", {"render", "--note", "0:30000:0"}, 2, "a WAV file holds at most 4 GiB"},
        {"unwritable output", {"render", "--out", "no-such-folder\\out.wav"}, 1, "cannot create no-such-folder\\out.wav: folder not found"},
        {"output is a folder", {"render", "--out", "folder.bmp"}, 1, "cannot write folder.bmp: it is a folder"},
        // an output that is an input, however it is written
        {"output is the picture", {"render", "--picture", "good.bmp", "--out", "good.bmp"}, 2,
         "--out good.bmp is the same file as --picture good.bmp"},
        {"output is the picture, written otherwise", {"state", "save", "--picture", "good.bmp", "--out", ".\\GOOD.BMP"}, 2,
         "--out .\\GOOD.BMP is the same file as --picture good.bmp"},
        {"output is the state", {"state", "load", "--in", "whole.state", "--out", Dir + "\\whole.state"}, 2,
         "is the same file as --in whole.state"},
        // states
        {"empty state", {"state", "load", "--in", "empty.state"}, 1, "state empty.state is empty"},
        {"random bytes", {"state", "load", "--in", "noise.state"}, 1, "is not a saved state"},
        {"BMP as state", {"state", "load", "--in", "good.bmp"}, 1, "is a BMP picture, not a saved state"},
        {"state cut short", {"state", "load", "--in", "cut.state"}, 1, "is cut short: its picture part should have"},
        {"state refused", {"state", "load", "--in", "garbled.state", "--out", "out.wav"}, 1,
         "was refused by the plug-in: its picture part is not a bitmap"},
        {"missing state", {"state", "load", "--in", "nothere.state"}, 1, "file not found"},
        {"state picture of two rows", {"state", "load", "--in", "two-rows.state"}, 1,
         "was only partly applied: its picture has 2 rows"},
        // the library
        {"missing library", {"info", "--dll", "nothere.dll"}, 1, "nothere.dll: file not found"},
        {"not a library", {"info", "--dll", "not-a-dll.dll"}, 1, "not-a-dll.dll: not a 32-bit Windows DLL"},
        {"no default picture", {"render", "--dll", "lonely\\Pixtone.dll"}, 1,
         "no picture to play: " + Dir + "\\lonely\\Images\\Default.bmp is missing; give one with --picture FILE"},
    };
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> args = c.Args;
        // Render cases get an output unless they name their own, so that they fail for their own
        // reason and not for a missing --out. The case about the missing output is recognised by
        // its What text; changing that text would hand it an output and break it.
        const bool render = args[0] == "render" && std::find(args.begin(), args.end(), "--out") == args.end() &&
                            std::string(c.What) != "no output";
        if (render) args.insert(args.end(), {"--out", "out.wav"});
        // Clears any file left by an earlier case, so what is found afterwards comes from this
        // run.
        Remove("out.wav");
        const TRun r = RunHost(Dir, args);
        EXPECT_EQ(r.Exit, c.Exit) << r.Err;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err << "/" << r.Out;
        // The text of a C++ exception, such as std::bad_alloc, must not reach the user in place of
        // a reason.
        EXPECT_EQ(r.Err.find("std::"), std::string::npos) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << "one line: " << r.Err;
        EXPECT_FALSE(Exists("out.wav"));
        // Neither the output nor its .part companion may remain after a failure.
        EXPECT_FALSE(Exists("out.wav.part"));
    }
    // The inputs named as outputs are untouched.
    EXPECT_EQ(ReadText(Widen(Path("good.bmp")), false), MakeBmp(64, 5));
    EXPECT_EQ(ReadText(Widen(Path("whole.state")), false), whole);
}

// Help goes to standard output with exit code 0 and nothing on standard error, however it is asked
// for.
TEST_F(HostCli, HelpListsEveryCommandOptionAndParameter) {
    for (const char* ask : {"--help", "-h", "help", ""}) {
        SCOPED_TRACE(ask);
        // The empty entry means no argument at all; passed on as it is, it would reach the host as
        // an empty argument.
        const TRun r = RunHost(Dir, *ask ? std::vector<std::string>{ask} : std::vector<std::string>{});
        EXPECT_EQ(r.Exit, 0u);
        EXPECT_TRUE(r.Err.empty()) << r.Err;
        // These are literal pieces of the help, runs of spaces included, so a change to its column
        // widths must be made here too.
        for (const char* want : {"render", "state save", "state load", "info", "--picture FILE", "--rows N",
                                 "--normalize PEAK", "--note START:LENGTH:PITCH[:ENDPITCH]", "8000 to 192000",
                                 "cents from 523.25 Hz", "range        24 to 9600  default 7200",
                                 "scale         0 to 2     default 0", "log, linear, harmonics", "Examples:",
                                 "Transparency is not read", "130 stopped by Ctrl-C"})
            EXPECT_NE(r.Out.find(want), std::string::npos) << want;
    }
    // Each command shows its own options, and only those.
    struct TOwnHelp {
        std::vector<std::string> Args;
        std::vector<const char*> Shows, Hides;
    };
    // Hides lists options of other commands. It guards against a command's help falling back to
    // the full list, which would still satisfy every entry in Shows.
    const TOwnHelp own[] = {
        {{"render", "--help"}, {"Usage: pixtone-host render", "--note START", "--float"}, {"--seed", "--in FILE"}},
        {{"stress", "--help"}, {"Usage: pixtone-host stress", "--seed N", "--instances N", "--corpus DIR"}, {"--note", "--cycles"}},
        {{"cycles", "-h"}, {"Usage: pixtone-host cycles", "--cycles N", "--max-growth BYTES", "--plain"}, {"--seed", "--out"}},
    };
    for (const TOwnHelp& h : own) {
        SCOPED_TRACE(h.Args[0]);
        const TRun r = RunHost(Dir, h.Args);
        EXPECT_EQ(r.Exit, 0u) << r.Err;
        for (const char* want : h.Shows) EXPECT_NE(r.Out.find(want), std::string::npos) << want << "\n" << r.Out;
        for (const char* other : h.Hides) EXPECT_EQ(r.Out.find(other), std::string::npos) << other;
    }
}

// What a successful render should give. Peak limits refer to the samples in the file, so a clipped
// 16-bit render has a peak of exactly 1.
struct TGoodCase {
    const char* What;
    std::vector<std::string> Args;
    uint64_t Frames;
    uint16_t Format, Bits;
    double PeakAtLeast, PeakAtMost;
    bool Clips;
};

// Compares three things: the expected values, the file as ReadWav finds it, and the summary the
// host prints.
TEST_F(HostCli, GoodInputWritesTheWavItReports) {
    // Frames are the end of the note plus 10 ms: 2 s at 44100 Hz give 88200 + 441 = 88641, and a
    // note from 0.5 s lasting 1 s at 48000 Hz gives 72000 + 480 = 72480. The last two cases share
    // a gain of 20, and normalizing must bring the second back below clipping.
    const TGoodCase cases[] = {
        {"default note", {"render"}, 88641, 1, 16, 0.05, 0.9, false},
        {"picture, float, 48 kHz", {"render", "--picture", "good.bmp", "--float", "--rate", "48000", "--note", "0.5:1:-1200", "--gain", "0.4"},
         72480, 3, 32, 0.05, 1.0, false},
        {"glide and parameters", {"render", "--note", "0:1:0:-700", "--param", "scale=harmonics", "--param", "grainy=on",
                                  "--param", "0=2400", "--wave", "saw"}, 44541, 1, 16, 0.01, 1.0, false},
        {"too loud for 16 bits", {"render", "--gain", "20"}, 88641, 1, 16, 1.0, 1.0, true},
        {"normalized", {"render", "--gain", "20", "--normalize", "0.5"}, 88641, 1, 16, 0.49, 0.5001, false},
    };
    for (const TGoodCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"--out", "good.wav"});
        const TRun r = RunHost(Dir, args);
        // Stops the test on failure, as all that follows reads the file or the summary.
        ASSERT_EQ(r.Exit, 0u) << r.Err;
        const TWavFacts w = ReadWav(Path("good.wav"));
        ASSERT_TRUE(w.Valid);
        EXPECT_EQ(w.Frames, c.Frames);
        EXPECT_EQ(w.Format, c.Format);
        EXPECT_EQ(w.Bits, c.Bits);
        EXPECT_GE(w.Peak, c.PeakAtLeast);
        EXPECT_LE(w.Peak, c.PeakAtMost + 1e-6);
        // The summary's length, peak and clip count are those of the file.
        EXPECT_NE(r.Out.find("(" + std::to_string(c.Frames) + " frames at "), std::string::npos) << r.Out;
        double peak = -1;
        unsigned long long clipped = 0, samples = 0;
        const size_t at = r.Out.find("peak ");
        ASSERT_NE(at, std::string::npos) << r.Out;
        // The %*[^)] steps over the text in brackets after the peak without storing it, so a full
        // match counts three values.
        ASSERT_EQ(std::sscanf(r.Out.c_str() + at, "peak %lf (%*[^)]), %llu of %llu samples", &peak, &clipped, &samples), 3)
            << r.Out;
        // The host counts samples, not frames, and there are two to a stereo frame.
        EXPECT_EQ(samples, 2 * c.Frames);
        if (c.Clips) {
            // The host counts samples beyond full scale; the file also has those that round to it.
            EXPECT_GT(peak, 1.0);
            // A sample beyond 1 is cut to 32767 and is therefore in FullScale too. From about
            // 0.99998 upward a sample also rounds to 32767 without being cut, which makes
            // FullScale the larger count; the next line allows 1 % for that.
            EXPECT_LE(clipped, w.FullScale);
            EXPECT_GE(clipped, w.FullScale * 99 / 100);
        } else {
            // The tolerance covers the digits printed and the 16-bit steps of 1/32767.
            EXPECT_NEAR(peak, w.Peak, 1e-3);
            EXPECT_EQ(clipped, 0u);
        }
        // Clipping must show in the samples and in the warning when expected, and in neither when
        // not.
        EXPECT_EQ(w.FullScale > 0, c.Clips);
        EXPECT_EQ(r.Err.find("clipped in 16-bit output") != std::string::npos, c.Clips) << r.Err;
        EXPECT_FALSE(Exists("good.wav.part"));
        EXPECT_FALSE(Exists("good.wav.part.f32"));
    }
}

// A file of zeros is written as asked, but not without a word.
TEST_F(HostCli, SilentOutputIsSaidSo) {
    // 1e-300 is below the smallest float, so even float output becomes exact zeros. 0.001 is quiet
    // but still leaves samples that are not 0, and must not bring the message.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"--gain", "1e-300"}, true}, {{"--gain", "1e-300", "--float"}, true}, {{"--gain", "0.001"}, false}};
    for (const auto& [options, silent] : cases) {
        SCOPED_TRACE(options.size());
        std::vector<std::string> args{"render", "--out", "quiet.wav"};
        args.insert(args.end(), options.begin(), options.end());
        const TRun r = RunHost(Dir, args);
        EXPECT_EQ(r.Exit, 0u) << r.Err;
        EXPECT_TRUE(ReadWav(Path("quiet.wav")).Valid);
        // Compared with silent, not just searched for, so a warning about an audible file fails as
        // well.
        EXPECT_EQ(r.Err.find("quiet.wav is silent: every sample is 0 (a black picture, or too small a --gain)") !=
                      std::string::npos,
                  silent)
            << r.Err;
    }
}

// A picture of 999 rows is reduced to 23 unless --rows allows more. The limit also works downward,
// on the default picture, whose width of 384 stays as it is.
TEST_F(HostCli, RowsLetTallPicturesKeepTheirHeight) {
    const TRun plain = RunHost(Dir, {"info", "--picture", "tall.bmp"});
    EXPECT_NE(plain.Out.find("8 x 23 pixels: 23 partials"), std::string::npos) << plain.Out;
    const TRun tall = RunHost(Dir, {"info", "--picture", "tall.bmp", "--rows", "999"});
    EXPECT_NE(tall.Out.find("8 x 999 pixels: 999 partials (pictures keep at most 999 rows)"), std::string::npos)
        << tall.Out;
    const TRun fewer = RunHost(Dir, {"info", "--rows", "5"});
    EXPECT_NE(fewer.Out.find("384 x 5 pixels: 5 partials"), std::string::npos) << fewer.Out;
    // The seconds per pass follow the picture's width and the pixel duration.
    EXPECT_NE(plain.Out.find("1279 samples per column at 44100 Hz (29.0 ms); one pass of the picture takes 0.23 s"),
              std::string::npos)
        << plain.Out;
    EXPECT_NE(plain.Out.find("0  range       7200  24 to 9600    7200"), std::string::npos) << plain.Out;
}

// Saves a state with settings that differ from what a fresh load would show, then loads it without
// naming a picture, a height or a parameter, so what the second run reports can only have come
// from the state.
TEST_F(HostCli, StateRoundTripCarriesPictureParametersAndHeight) {
    ASSERT_EQ(RunHost(Dir, {"state", "save", "--picture", "tall.bmp", "--rows", "40", "--param", "repeat=off",
                            "--param", "duration=0", "--out", "tall.state"})
                  .Exit,
              0u);
    const TRun r = RunHost(Dir, {"state", "load", "--in", "tall.state", "--out", "from-state.wav"});
    ASSERT_EQ(r.Exit, 0u) << r.Err;
    EXPECT_NE(r.Out.find("state tall.state applied"), std::string::npos);
    // 40 is neither the picture's own 999 rows nor the 23 that apply without --rows, so this shows
    // that the height limit itself was stored.
    EXPECT_NE(r.Out.find("8 x 40 pixels: 40 partials (pictures keep at most 40 rows)"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("5  repeat         0"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("1  duration       0"), std::string::npos) << r.Out;
    EXPECT_TRUE(ReadWav(Path("from-state.wav")).Valid);
}

// Renders one minute and forty minutes and compares the host's peak memory, which must not grow
// with the length. One minute is the baseline because it already includes the library, the picture
// and the buffers.
TEST_F(HostCli, FortyMinuteNoteStreamsInConstantMemory) {
    const TRun minute = RunHost(Dir, {"render", "--note", "0:60:0", "--out", "minute.wav"});
    ASSERT_EQ(minute.Exit, 0u) << minute.Err;
    Remove("minute.wav");
    const TRun forty = RunHost(Dir, {"render", "--note", "0:2400:0", "--out", "forty.wav"});
    ASSERT_EQ(forty.Exit, 0u) << forty.Err;
    const TWavFacts w = ReadWav(Path("forty.wav"));
    // The file is about 400 MiB, so it goes as soon as it has been read and before any check can
    // end the test.
    Remove("forty.wav");
    EXPECT_TRUE(w.Valid);
    // 105840441 frames: the note and its 10 ms of tail, the same rule as for short notes.
    EXPECT_EQ(w.Frames, 2400ull * 44100 + 441);
    EXPECT_NE(forty.Out.find("40 min 00.0 s"), std::string::npos) << forty.Out;
    // A baseline of 0 would mean that no reading was taken, and the comparison below would say
    // nothing about growth.
    ASSERT_GT(minute.PeakBytes, 0u);
    // Forty times the length, the same memory (the whole mix would be 800 MiB).
    EXPECT_LT(forty.PeakBytes, minute.PeakBytes + (8u << 20))
        << "peak " << (minute.PeakBytes >> 20) << " MiB for 1 min, " << (forty.PeakBytes >> 20) << " MiB for 40 min";
    std::printf("[ peak memory ] 1 min: %.1f MiB, 40 min: %.1f MiB\n", minute.PeakBytes / 1048576.0,
                forty.PeakBytes / 1048576.0);
}

// Times a slow and a quick render and expects progress from the first and none from the second.
// How long they take depends on the machine, so each check applies only when the measured time
// leaves no doubt about which side of two seconds the render fell on.
TEST_F(HostCli, LongRendersReportProgress) {
    // Progress shows once a render has run for two seconds: 999 partials make a minute of
    // sound take about four here, the default note a fraction of one.
    const ULONGLONG t0 = GetTickCount64();
    const TRun slow = RunHost(Dir, {"render", "--picture", "tall.bmp", "--rows", "999", "--note", "0:60:0", "--float",
                                    "--out", "slow.wav"});
    const ULONGLONG t1 = GetTickCount64();
    const TRun quick = RunHost(Dir, {"render", "--out", "quick.wav"});
    const ULONGLONG t2 = GetTickCount64();
    // Removed before the assertions, so a failed run does not leave the large file for the tests
    // that follow.
    Remove("slow.wav");
    Remove("quick.wav");
    ASSERT_EQ(slow.Exit, 0u) << slow.Err;
    ASSERT_EQ(quick.Exit, 0u) << quick.Err;
    // The time includes starting the host and loading its library, so a second is added to the two
    // before progress is demanded.
    if (t1 - t0 >= 3000) {
        EXPECT_NE(slow.Err.find("rendering: 100 % (1 min 00.0 s of 1 min 00.0 s)"), std::string::npos) << slow.Err;
    } else {
        // On a fast machine there is nothing to check; the note records that the test passed
        // without this part.
        std::printf("[ note ] the slow render took only %llu ms\n", t1 - t0);
    }
    // Half a second below the threshold. Between 1500 ms and two seconds the quick render is not
    // judged.
    if (t2 - t1 < 1500) {
        EXPECT_EQ(quick.Err.find("rendering"), std::string::npos) << quick.Err;
    }
}

}  // namespace
