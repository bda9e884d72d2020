// bench/render: partial-frames per second of RenderVoice with each block loop, the plain
// scalar reference among them. Within every repetition the variants take turns (A, B, C, A, B,
// C, ...), so a machine whose speed drifts slows them alike; the table gives each variant's
// median and the median of its per-repetition ratio to the reference. Not a test: nothing is
// asserted. Usage: render.exe [dist folder] (for the default picture; default ../dist).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Random.h"
#include "plugin/TestPlug.h"
#include "plugin/TestPlugVoicesLoops.h"
#include "toolbox/Numeric.h"

using namespace pixtone;

namespace {

constexpr int Repetitions = 11;
constexpr int BlockFrames = 512;
// Work aimed at per turn: Line divides it by frames, voices and rows to get a block count, so
// small and large pictures take similar time.
constexpr double ChunkPartialFrames = 6e6;  // about 10 ms per turn

struct TPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;  // top row first, blue, green, red
};

// The seed is reset on each call, so equal row counts give identical bytes from call to call.
TPicture RandomPicture(int Rows) {
    TPicture p{64, Rows, std::vector<uint8_t>(static_cast<size_t>(64) * Rows * 3)};
    RandSeed = 1;
    for (uint8_t& b : p.Pixels) b = static_cast<uint8_t>(1 + Random(255));  // every partial plays
    return p;
}

TPicture LitPicture(int Rows) { return {64, Rows, std::vector<uint8_t>(static_cast<size_t>(64) * Rows * 3, 255)}; }

// Rows 0, 2, 4 and so on are zeroed, the others keep RandomPicture's bytes. Turn still counts
// every row, so time saved on dark rows shows as a higher rate.
TPicture HalfDarkPicture(int Rows) {
    TPicture p = RandomPicture(Rows);
    for (int y = 0; y < Rows; y += 2) std::fill_n(&p.Pixels[static_cast<size_t>(y) * 64 * 3], 64 * 3, uint8_t{0});
    return p;
}

// The default picture as the build writes it: an uncompressed 24-bit BMP, rows bottom-up.
TPicture ReadDefaultPicture(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The top byte is widened before its shift, because a byte promoted to int could reach the
    // sign bit at 24.
    auto u32 = [&](size_t at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24; };
    // The size test comes first and short-circuits, so a missing file, read as empty, never
    // reaches the header reads. The empty picture returned has height 0, which Line reports as not
    // found.
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M' || (f[28] | f[29] << 8) != 24 || u32(30) != 0) return {};
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const uint32_t offset = u32(10);
    // BMP rows are padded to four bytes: a width of 3 gives 9 bytes, stored as 12.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (w <= 0 || h < MinPictureRows || h > MaxPictureRows || offset + stride * h > f.size()) return {};
    TPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
    // Row 0 is taken from file row h - 1. The source steps by stride and the copy by w * 3, which
    // drops the padding.
    for (int y = 0; y < h; ++y)
        std::copy_n(&f[offset + stride * (h - 1 - y)], static_cast<size_t>(w) * 3, &p.Pixels[static_cast<size_t>(y) * w * 3]);
    return p;
}

// Plug holds pointers into Wave, Host and Pic, so it is declared after them and destroyed before
// them. Notes gets its full size at construction, which keeps the addresses given to CreateVoice
// valid.
struct TSetup {
    std::vector<float> Wave;
    TPicture Pic;
    TPlinkyHost Host{};
    std::unique_ptr<TTestPlug> Plug;
    std::vector<TVoiceParams> Notes;
    std::vector<TVoiceState*> Voices;

    TSetup(TPicture P, int VoiceCount, bool Grainy) : Wave(WaveTableLength), Pic(std::move(P)), Notes(VoiceCount) {
        for (int k = 0; k < WaveTableLength; ++k) Wave[k] = static_cast<float>(std::sin(6.283185307179586 * k / WaveTableLength));
        Host.WaveTable = Wave.data();
        Plug = std::make_unique<TTestPlug>(1, &Host);
        for (int i = 0; i < SynthParamCount; ++i) Plug->StoreParam(i, ParamTable[i].Default);
        // Has to follow the loop over the defaults, which would otherwise overwrite it.
        Plug->StoreParam(4, Grainy ? 1 : 0);
        Plug->PicturePixels = {Pic.Pixels.data(), Pic.Width, Pic.Height, static_cast<std::ptrdiff_t>(Pic.Width) * 3};
        Plug->Rows = Pic.Height;
        // Scales by the square root of the row count and by the largest byte: 256 rows give 1 /
        // (16 * 255), about 0.000245.
        Plug->Gain = static_cast<float>(1.0 / (std::sqrt(static_cast<double>(Pic.Height)) * 255.0));
        for (int i = 0; i < VoiceCount; ++i) {
            // Pitches are 100 apart from -800, so sixteen voices end at 700 and a single voice
            // plays at -800.
            Notes[i].Pitch = static_cast<float>(i * 100 - 800);
            Voices.push_back(Plug->CreateVoice(&Notes[i], i));
        }
    }
    // The body runs before the members are destroyed, so Plug still exists while its voices are
    // freed.
    ~TSetup() {
        for (TVoiceState* v : Voices) Plug->FreeVoice(v);
    }

    // Partial-frames per second over one turn of Blocks blocks for every voice.
    double Turn(int Blocks, std::vector<float>& Buf) {
        // Voices are not recreated between turns: each variant carries on from the state the
        // previous one left.
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < Blocks; ++b)
            for (TVoiceState* v : Voices) Plug->RenderVoice(v, Buf.data(), BlockFrames);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return static_cast<double>(Blocks) * BlockFrames * static_cast<double>(Voices.size()) * Pic.Height / s;
    }
};

// Takes a copy, so the caller's order survives the sort. X must not be empty.
double Median(std::vector<double> X) {
    std::sort(X.begin(), X.end());
    const size_t n = X.size();
    return n % 2 ? X[n / 2] : 0.5 * (X[n / 2 - 1] + X[n / 2]);
}

void Line(const char* Name, TPicture Pic, int Voices, bool Grainy, const std::vector<TVoiceLoopKind>& Kinds) {
    if (Pic.Height < MinPictureRows) {
        std::printf("%-22s (picture not found)\n", Name);
        return;
    }
    const int rows = Pic.Height;
    TSetup s(std::move(Pic), Voices, Grainy);
    std::vector<float> buf(2 * BlockFrames);
    // One voice of 23 rows gives 509 blocks; sixteen voices of 999 rows give 0.73, which truncates
    // to 0 and is raised to 1.
    const int blocks = std::max(1, static_cast<int>(ChunkPartialFrames / (static_cast<double>(BlockFrames) * Voices * rows)));
    std::vector<std::vector<double>> rate(Kinds.size()), ratio(Kinds.size());
    for (TVoiceLoopKind k : Kinds) {  // warm-up
        UseVoiceLoop(k);
        s.Turn(blocks, buf);
    }
    for (int rep = 0; rep < Repetitions; ++rep) {
        std::vector<double> r(Kinds.size());
        for (size_t k = 0; k < Kinds.size(); ++k) {
            UseVoiceLoop(Kinds[k]);
            r[k] = s.Turn(blocks, buf);
            rate[k].push_back(r[k]);
        }
        // Divides by the first kind's rate from the same repetition, so Kinds[0] must be the
        // reference. Its own ratio is 1, hence the printing from index 1.
        for (size_t k = 0; k < Kinds.size(); ++k) ratio[k].push_back(r[k] / r[0]);
    }
    std::printf("%-22s %5d %3d %-6s", Name, rows, Voices, Grainy ? "grainy" : "smooth");
    for (size_t k = 0; k < Kinds.size(); ++k) std::printf(" %9.3g", Median(rate[k]));
    for (size_t k = 1; k < Kinds.size(); ++k) {
        std::vector<double> q = ratio[k];
        std::sort(q.begin(), q.end());
        // With 11 repetitions the quartiles are sorted entries 2 and 8.
        std::printf(" %5.2f (%4.2f-%4.2f)", Median(ratio[k]), q[q.size() / 4], q[q.size() * 3 / 4]);
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    InitSoundConstants();
    InitPlugClassUnit();
    std::string dist = argc > 1 ? argv[1] : "";
    if (dist.empty()) {
        const std::string self = argv[0];
        const size_t slash = self.find_last_of("/\\");
        dist = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/../dist";
    }

    std::vector<TVoiceLoopKind> kinds;
    for (int32_t k = 0; k < VoiceLoopKindCount; ++k) kinds.push_back(static_cast<TVoiceLoopKind>(k));
    // The current loop is read before Line starts switching between them.
    std::printf("RenderVoice uses: %s; partial-frames/s (medians of %d turns), ratio to plain (median, quartiles)\n",
                VoiceLoopName(CurrentVoiceLoop()), Repetitions);
    std::printf("%-22s %5s %3s %-6s", "picture", "rows", "vc", "mode");
    for (TVoiceLoopKind k : kinds) std::printf(" %9s", VoiceLoopName(k));
    for (size_t k = 1; k < kinds.size(); ++k) std::printf(" %-17s", (std::string("x ") + VoiceLoopName(kinds[k])).c_str());
    std::printf("\n");
    for (int rows : {23, 256, 999})
        for (int voices : {1, 16})
            for (bool grainy : {false, true}) Line("random, all playing", RandomPicture(rows), voices, grainy, kinds);
    Line("fully lit", LitPicture(256), 16, false, kinds);
    Line("half dark (rows)", HalfDarkPicture(256), 16, false, kinds);
    Line("default picture", ReadDefaultPicture(dist + "/Images/Default.bmp"), 16, false, kinds);
    return 0;
}
