// bench/costs: what a host pays around the render loop, in milliseconds (median of several
// runs, the first one given apart where it differs): creating an instance with the default
// picture, loading a 2000 x 999 PNG and BMP (kept at 999 rows, and scaled to 23), saving and
// loading a state that holds the 999-row picture, and storing each parameter; then the peak
// private memory and time of loading pictures that declare the largest size the readers accept
// (each in a process of its own, since a peak only grows), and the time of decoding JPEG files
// that are costly by their scans. Not a test: no target. Run under a
// display: xvfb-run -a scripts/with-wine scripts/wine-run build/win32/bench/costs.exe [dist]
#include <windows.h>
#include <objidl.h>
#include <psapi.h>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/HostCore.h"
#include "platform/pngimage/PngDecode.h"
#include "plugin/KN_TamberPlug.h"
#include "plugin/LoadSteps.h"
#include "plugin/TestPlug.h"
#include "plugin/TestPlugState.h"
#include "platform/fastdib/FastDIB.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/JpegDecode.h"
#include "platform/vcl/Pictures.h"
#include "tests/graphics/BmpFixtures.h"
#include "tests/graphics/CodecFixtures.h"

using namespace pixtone;

namespace {

// The performance counter: the runtime's steady clock ticks in milliseconds here.
struct TClock {
    static int64_t now() {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return t.QuadPart;
    }
};

double Ms(int64_t Since) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(TClock::now() - Since) * 1000.0 / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> X) {
    std::sort(X.begin(), X.end());
    const size_t n = X.size();
    return n % 2 ? X[n / 2] : 0.5 * (X[n / 2 - 1] + X[n / 2]);
}

void Report(const char* What, const std::vector<double>& Ms, double Scale = 1.0, const char* Unit = "ms") {
    std::printf("%-52s first %8.3f   median %8.3f %s   (%zu runs)\n", What, Ms.front() * Scale, Median(Ms) * Scale, Unit,
                Ms.size());
}

// The steps of a picture load, one by one: the file into its graphic, the graphic into a
// bitmap, the bitmap into the played picture.
void LoadSteps(const std::string& File, int MaxHeight) {
    std::vector<double> read, assign, make;
    for (int i = 0; i < 5; ++i) {
        auto t = TClock::now();
        TPicture picture;
        picture.LoadFromFile(File);
        read.push_back(Ms(t));
        t = TClock::now();
        TBitmap bitmap;
        bitmap.Assign(picture.Graphic());
        assign.push_back(Ms(t));
        t = TClock::now();
        delete TTestPlug::MakePicture(&bitmap, MaxHeight);
        make.push_back(Ms(t));
    }
    const std::string ext = File.substr(File.size() - 3);
    Report(("  of which: read the " + ext + " file").c_str(), read);
    Report("  of which: the graphic into a bitmap", assign);
    Report(("  of which: the bitmap into the picture (" + std::to_string(MaxHeight) + " rows)").c_str(), make);
}

// A picture with detail everywhere, so neither format gets it for nothing.
TPngPixels TestPicture(int W, int H) {
    TPngPixels p;
    p.Header.Width = static_cast<uint32_t>(W);
    p.Header.Height = static_cast<uint32_t>(H);
    p.Pixels.resize(static_cast<size_t>(W) * H * 3);
    uint32_t seed = 12345;
    for (size_t i = 0; i < p.Pixels.size(); ++i) {
        seed = seed * 134775813u + 1;
        const size_t x = (i / 3) % W, y = i / 3 / W;
        p.Pixels[i] = static_cast<uint8_t>((x * (i % 3 + 1) + y * 3) / 8 + (seed >> 29));
    }
    return p;
}

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream out(Path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

std::vector<uint8_t> Bmp24(const TPngPixels& P) {
    const int w = static_cast<int>(P.Header.Width), h = static_cast<int>(P.Header.Height);
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t size = 54 + stride * static_cast<uint32_t>(h);
    std::vector<uint8_t> f(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) f[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < h; ++y) std::copy_n(P.Row(static_cast<uint32_t>(h - 1 - y)), static_cast<size_t>(w) * 3, &f[54 + stride * y]);
    return f;
}

std::vector<uint8_t> SaveState(TPlinkyPlug* P) {
    IStream* s = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &s);
    P->Ops->SaveLoadState(P, s, 1);
    STATSTG st{};
    s->Stat(&st, STATFLAG_NONAME);
    std::vector<uint8_t> bytes(static_cast<size_t>(st.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    if (!bytes.empty()) s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    s->Release();
    return bytes;
}

void LoadState(TPlinkyPlug* P, const std::vector<uint8_t>& Bytes) {
    IStream* s = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &s);
    s->Write(Bytes.data(), static_cast<ULONG>(Bytes.size()), nullptr);
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    P->Ops->SaveLoadState(P, s, 0);
    s->Release();
}

TTestPlug& Plug(TPlinkyPlug* P) { return *static_cast<TTestPlug*>(P); }

// --- the peak of one picture load ---

void PutBe32(std::vector<uint8_t>& F, uint32_t V) {
    for (int k = 3; k >= 0; --k) F.push_back(static_cast<uint8_t>(V >> (8 * k)));
}

// An RLE8 bitmap of two colours whose data is one end-of-bitmap: 64 bytes.
std::vector<uint8_t> BmpRle8Empty(uint32_t W, uint32_t H) {
    bmpfix::TBmpBuilder b;
    b.Width = static_cast<int32_t>(W);
    b.Height = static_cast<int32_t>(H);
    b.BitCount = 8;
    b.Compression = 1;  // BI_RLE8
    b.SizeImage = 2;
    b.ClrUsed = 2;
    b.Colors = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    b.Pixels = {0, 1};
    return b.File();
}

// A 1-bit palette PNG with a transparent colour (so it is read with alpha) unless Opaque, all
// one colour; Interlaced, its rows in the seven passes of Adam7.
std::vector<uint8_t> Png1BitTrns(uint32_t W, uint32_t H, bool Interlaced = false, bool Opaque = false) {
    std::vector<uint8_t> f{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&f](const char* Kind, const std::vector<uint8_t>& Data) {
        const std::vector<uint8_t> c = codecfix::PngChunk(Kind, Data);
        f.insert(f.end(), c.begin(), c.end());
    };
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, W);
    PutBe32(ihdr, H);
    ihdr.insert(ihdr.end(), {1, 3, 0, 0, static_cast<uint8_t>(Interlaced ? 1 : 0)});
    chunk("IHDR", ihdr);
    chunk("PLTE", {0, 0, 0, 255, 255, 255});
    if (!Opaque) chunk("tRNS", {0});
    size_t rawBytes = (1 + (W + 7) / 8) * size_t(H);
    if (Interlaced) {
        // Each pass: its columns from X0 every DX, its rows from Y0 every DY.
        const uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
        const uint32_t y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
        rawBytes = 0;
        for (int p = 0; p < 7; ++p) {
            const uint32_t w = W > x0[p] ? (W - x0[p] + dx[p] - 1) / dx[p] : 0;
            const uint32_t h = H > y0[p] ? (H - y0[p] + dy[p] - 1) / dy[p] : 0;
            if (w && h) rawBytes += size_t(h) * (1 + (w + 7) / 8);
        }
    }
    std::vector<uint8_t> raw(rawBytes, 0);
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> idat(packed);
    compress2(idat.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 9);
    idat.resize(packed);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return f;
}

// A JPEG through libjpeg: grey (one component) or colour, rows from Row; a grey one with the
// given scans (first coefficient, last, and the bit positions before and after) when Scans is set.
template <class RowFn>
std::vector<uint8_t> Jpeg(uint32_t W, uint32_t H, bool Grey, bool Arithmetic, int Quality, RowFn Row,
                          const std::vector<jpeg_scan_info>* Scans = nullptr) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = W;
    c.image_height = H;
    c.input_components = Grey ? 1 : 3;
    c.in_color_space = Grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, Quality, TRUE);
    c.arith_code = Arithmetic ? TRUE : FALSE;
    if (Scans) {
        c.scan_info = Scans->data();
        c.num_scans = static_cast<int>(Scans->size());
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(W) * c.input_components);
    while (c.next_scanline < H) {
        Row(c.next_scanline, row.data());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

std::vector<uint8_t> JpegGrey(uint32_t W, uint32_t H) {
    return Jpeg(W, H, true, true, 75, [&](uint32_t, uint8_t* R) { std::fill_n(R, W, uint8_t(128)); });
}

jpeg_scan_info Scan(int Ss, int Se, int Ah, int Al) {
    jpeg_scan_info i{};
    i.comps_in_scan = 1;
    i.Ss = Ss;
    i.Se = Se;
    i.Ah = Ah;
    i.Al = Al;
    return i;
}

// The time of decoding files whose cost is in their scans: each scan is a pass over every block.
void JpegScans() {
    uint32_t n = 2048;
    auto grey = [&](uint32_t Y, uint8_t* R) {
        for (uint32_t x = 0; x < n; ++x) R[x] = static_cast<uint8_t>(x / 64 * 16 + Y / 128 * 8);
    };
    const std::vector<jpeg_scan_info> usual = {Scan(0, 0, 0, 1), Scan(1, 5, 0, 2), Scan(6, 63, 0, 2),
                                               Scan(1, 63, 2, 1), Scan(0, 0, 1, 0), Scan(1, 63, 1, 0)};
    std::vector<jpeg_scan_info> every;  // each coefficient alone, in eleven steps: legal, 704 scans
    for (int k = 0; k < 64; ++k) {
        every.push_back(Scan(k, k, 0, 10));
        for (int al = 9; al >= 0; --al) every.push_back(Scan(k, k, al + 1, al));
    }
    const std::vector<uint8_t> ordinary = Jpeg(n, n, true, true, 75, grey, &usual);
    const std::vector<uint8_t> legal = Jpeg(n, n, true, true, 75, grey, &every);
    n = 8192;
    const std::vector<uint8_t> large = Jpeg(n, n, true, true, 75, grey, &usual);
    struct TCase {
        const char* Name;
        std::vector<uint8_t> File;
    } cases[] = {{"2048 x 2048 grey, the usual 6 scans", ordinary},
                 {"2048 x 2048 grey, a legal 704 scans", legal},
                 {"2048 x 2048 grey, one scan written 3000 times", codecfix::JpegRepeatingScan(ordinary, 1, 3000)},
                 {"8192 x 8192 grey, the usual 6 scans", large},
                 {"8192 x 8192 grey, one scan written 1000 times", codecfix::JpegRepeatingScan(large, 1, 1000)}};
    std::printf("\ndecoding JPEG files by their scans\n");
    for (const TCase& c : cases) {
        TJpegPixels pixels;
        const auto t = TClock::now();
        const TJpegResult r = DecodeJpeg(c.File.data(), c.File.size(), pixels);
        const double ms = Ms(t);
        std::printf("%-48s %7zu bytes  %9.1f ms  %s\n", c.Name, c.File.size(), ms, r ? "decoded" : r.Message.c_str());
    }
}

std::vector<uint8_t> JpegPhoto(uint32_t W, uint32_t H) {
    const TPngPixels pic = TestPicture(static_cast<int>(W), static_cast<int>(H));
    return Jpeg(W, H, false, false, 90, [&](uint32_t Y, uint8_t* R) {
        const uint8_t* src = pic.Row(Y);
        for (uint32_t x = 0; x < W; ++x) {
            R[x * 3 + 0] = src[x * 3 + 2];
            R[x * 3 + 1] = src[x * 3 + 1];
            R[x * 3 + 2] = src[x * 3 + 0];
        }
    });
}

std::vector<uint8_t> StateHolding(const std::vector<uint8_t>& Picture) {
    std::vector<uint8_t> bytes;
    struct TVectorWriter final : TStateWriter {
        std::vector<uint8_t>* Out;
        void Write(const void* Buffer, uint32_t Count) override {
            const auto* p = static_cast<const uint8_t*>(Buffer);
            Out->insert(Out->end(), p, p + Count);
        }
    } w;
    w.Out = &bytes;
    TSavedStateHead head;
    for (int i = 0; i < SynthParamCount; ++i) head.Params[i] = ParamTable[i].Default;
    head.MaxHeight = DefaultMaxHeight;
    WriteSavedState(w, head, Picture.data(), static_cast<uint32_t>(Picture.size()));
    return bytes;
}

// Wine keeps no peak of the private bytes (its figure is the current one), but it does keep
// the peak of the working set; what a picture allocates it also writes, so that is the peak.
uint64_t WorkingSet(bool Peak) {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof(c);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c))) return 0;
    return Peak ? c.PeakWorkingSetSize : c.WorkingSetSize;
}

// Committed memory that is not an image of a module: what the picture's allocations take,
// touched or not, out of a 32-bit host's address space. Wine keeps no peak of it, so a thread
// samples it while the load runs.
uint64_t CommittedBytes() {
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION m{};
    for (uintptr_t at = 0; VirtualQuery(reinterpret_cast<void*>(at), &m, sizeof(m)) == sizeof(m);) {
        if (m.State == MEM_COMMIT && m.Type != MEM_IMAGE) total += m.RegionSize;
        const uintptr_t next = reinterpret_cast<uintptr_t>(m.BaseAddress) + m.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return total;
}

class TCommitSampler {
public:
    TCommitSampler() : Peak_(CommittedBytes()) {
        Thread_ = CreateThread(nullptr, 0, &TCommitSampler::Run, this, 0, nullptr);
    }
    ~TCommitSampler() { Stop(); }
    uint64_t Stop() {
        if (Thread_) {
            InterlockedExchange(&Stop_, 1);
            WaitForSingleObject(Thread_, INFINITE);
            CloseHandle(Thread_);
            Thread_ = nullptr;
        }
        return Peak_;
    }

private:
    static DWORD WINAPI Run(void* Self) {
        auto* s = static_cast<TCommitSampler*>(Self);
        while (InterlockedCompareExchange(&s->Stop_, 0, 0) == 0) {
            s->Peak_ = std::max(s->Peak_, CommittedBytes());
            Sleep(1);
        }
        s->Peak_ = std::max(s->Peak_, CommittedBytes());
        return 0;
    }
    uint64_t Peak_;
    LONG Stop_ = 0;
    HANDLE Thread_ = nullptr;
};

double MiB(uint64_t Bytes) { return static_cast<double>(Bytes) / (1024.0 * 1024.0); }

// In a process of its own: an instance, then one picture file or state (or, for "default",
// only the instance); the peaks of committed memory and of the working set beyond what the
// instance took, and the time of the load.
int PeakChild(const std::string& Kind, const std::string& File, const std::string& Dist) {
    PluginPath = Dist + "\\";
    pixhost::THost host;
    // Each reading is taken with the sampling thread running, so its stack is in both.
    TCommitSampler* sampler = new TCommitSampler;
    const uint64_t start = WorkingSet(false), startCommitted = CommittedBytes();
    auto t = TClock::now();
    TPlinkyPlug* p = CreatePlugInstance(host.Plinky(), 1);
    double ms = Ms(t);
    // The host's stream of a state is the host's memory: filled before the figures start.
    IStream* state = nullptr;
    if (Kind == "state") {
        CreateStreamOnHGlobal(nullptr, TRUE, &state);
        std::ifstream in(File, std::ios::binary);
        std::vector<char> chunk(1 << 20);
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
            state->Write(chunk.data(), static_cast<ULONG>(in.gcount()), nullptr);
        LARGE_INTEGER zero{};
        state->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    if (Kind != "default") {
        delete sampler;
        sampler = new TCommitSampler;
    }
    const uint64_t instance = WorkingSet(false), instanceCommitted = CommittedBytes();
    if (Kind != "default") {
        Plug(p).Rows = 0;  // a refusal leaves this as it is
        t = TClock::now();
        if (state) p->Ops->SaveLoadState(p, state, 0);
        else p->Ops->HandleMessage(p, PM_LoadPicture, 0, reinterpret_cast<intptr_t>(File.c_str()));
        ms = Ms(t);
    }
    const uint64_t peak = WorkingSet(true), peakCommitted = sampler->Stop();
    delete sampler;
    const bool isDefault = Kind == "default";
    const std::string what = isDefault ? "the default picture (creating the instance)" : File.substr(File.find_last_of("\\/") + 1);
    std::printf("%-44s committed %6.1f MiB, working set %6.1f MiB over the %s  %7.1f ms  %s\n", what.c_str(),
                MiB(peakCommitted - (isDefault ? startCommitted : instanceCommitted)), MiB(peak - (isDefault ? start : instance)),
                isDefault ? "start" : "instance", ms, Plug(p).Rows ? ("rows " + std::to_string(Plug(p).Rows)).c_str() : "refused");
    std::fflush(stdout);
    if (state) state->Release();
    p->Ops->DestroyInstance(p);
    return 0;
}

void RunChild(const std::string& Self, const std::string& Kind, const std::string& File, const std::string& Dist) {
    std::string cmd = "\"" + Self + "\" --peak " + Kind + " \"" + File + "\" \"" + Dist + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("(could not start %s)\n", cmd.c_str());
        return;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// Peak committed memory beyond the instance, and time, on a 15-core machine under Wine, before
// each picture was read into its destination and after (rows kept: 23):
//   rle8-8192x8192.bmp (64 B)                512.0 MiB  722 ms  ->  64.6 MiB    5 ms
//   trns-1bit-8192x8192.png (8.3 KB)         512.2 MiB 1429 ms  -> 256.7 MiB  588 ms  (24-bit + alpha plane)
//   trns-1bit-interlaced-8192x8192.png       512.3 MiB 1007 ms  -> 256.7 MiB 1035 ms
//   1bit-interlaced-8192x8192.png            384.2 MiB  751 ms  -> 192.7 MiB  578 ms
//   grey-arith-8192x8192.jpg (125 B)         384.6 MiB  898 ms  -> 192.7 MiB  264 ms
//   state-rle8-8192x8192.state               512.0 MiB  701 ms  ->  64.6 MiB    5 ms
//   bmp24-8192x8192.bmp (192 MiB)            384.5 MiB  650 ms  -> 192.5 MiB  327 ms
//   state-bmp24-8192x8192.state              768.2 MiB  838 ms  -> 192.5 MiB  157 ms
//   photo-1920x1080.jpg                       12.4 MiB   32 ms  ->   6.4 MiB   14 ms
//   the default picture                        0.0 MiB  6.3 ms  ->   0.0 MiB  6.2 ms
//   each file one column over the cap: refused, about 0 MiB
void PeakMemory(const std::string& Self, const std::string& Dist, const std::string& Tmp) {
    std::printf("\npeaks of one load (the rows kept: 23)\n");
    struct TCase {
        const char* Name;
        const char* Kind;
        std::vector<uint8_t> Bytes;
    };
    const uint32_t n = 8192;
    std::vector<TCase> cases;
    cases.push_back({"", "default", {}});
    cases.push_back({"rle8-8192x8192.bmp", "file", BmpRle8Empty(n, n)});
    cases.push_back({"rle8-8193x8192.bmp", "file", BmpRle8Empty(n + 1, n)});
    cases.push_back({"trns-1bit-8192x8192.png", "file", Png1BitTrns(n, n)});
    cases.push_back({"trns-1bit-8193x8192.png", "file", Png1BitTrns(n + 1, n)});
    cases.push_back({"trns-1bit-interlaced-8192x8192.png", "file", Png1BitTrns(n, n, true)});
    cases.push_back({"1bit-interlaced-8192x8192.png", "file", Png1BitTrns(n, n, true, true)});
    cases.push_back({"grey-arith-8192x8192.jpg", "file", JpegGrey(n, n)});
    cases.push_back({"grey-arith-8193x8192.jpg", "file", JpegGrey(n + 1, n)});
    cases.push_back({"state-rle8-8192x8192.state", "state", StateHolding(BmpRle8Empty(n, n))});
    {
        TPngPixels flat;  // an uncompressed 24-bit file is as large as its pixels
        flat.Header.Width = flat.Header.Height = n;
        flat.Pixels.assign(size_t(n) * n * 3, 77);
        cases.push_back({"bmp24-8192x8192.bmp", "file", Bmp24(flat)});
        cases.push_back({"state-bmp24-8192x8192.state", "state", StateHolding(cases.back().Bytes)});
    }
    cases.push_back({"photo-1920x1080.jpg", "file", JpegPhoto(1920, 1080)});
    for (const TCase& c : cases) {
        const std::string path = Tmp + (*c.Name ? c.Name : "none");
        if (*c.Name) {
            WriteFile(path, c.Bytes);
            std::printf("(%s: %zu bytes)\n", c.Name, c.Bytes.size());
        }
        RunChild(Self, c.Kind, path, Dist);
        if (*c.Name) DeleteFileA(path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!RunLoadSteps()) {
        std::printf("load steps failed\n");
        return 1;
    }
    if (argc == 5 && std::string(argv[1]) == "--peak") {
        const int rc = PeakChild(argv[2], argv[3], argv[4]);
        RunUnloadSteps();
        return rc;
    }
    // "--peaks [dist]": only the peaks.
    const bool peaksOnly = argc > 1 && std::string(argv[1]) == "--peaks";
    if (peaksOnly) {
        --argc;
        ++argv;
    }
    std::string dist = argc > 1 ? argv[1] : "";
    if (dist.empty()) {
        const std::string self = argv[0];
        const size_t slash = self.find_last_of("/\\");
        dist = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "\\..\\dist";
    }
    // The library would find its pictures beside itself; this program is not beside them.
    PluginPath = dist + "\\";
    if (peaksOnly) {
        char tmp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, tmp);
        PeakMemory(argv[-1], dist, tmp);
        JpegScans();
        RunUnloadSteps();
        return 0;
    }
    pixhost::THost host;

    {
        std::vector<double> create, destroy;
        for (int i = 0; i < 9; ++i) {
            const auto t = TClock::now();
            TPlinkyPlug* p = CreatePlugInstance(host.Plinky(), i + 1);
            create.push_back(Ms(t));
            if (i == 0 && Plug(p).PicturePixels.Height == 0) std::printf("(default picture not found under %s)\n", dist.c_str());
            const auto u = TClock::now();
            p->Ops->DestroyInstance(p);
            destroy.push_back(Ms(u));
        }
        Report("create an instance (default picture)", create);
        Report("destroy it", destroy);
    }

    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    const std::string png = std::string(tmp) + "pixtone-bench.png", bmp = std::string(tmp) + "pixtone-bench.bmp";
    {
        const TPngPixels pic = TestPicture(2000, 999);
        TPngVectorSink sink;
        const auto t = TClock::now();
        EncodePng(pic, sink);
        std::printf("(encoding the 2000 x 999 PNG for the test: %.1f ms, %zu bytes; BMP %zu bytes)\n", Ms(t), sink.Bytes.size(),
                    Bmp24(pic).size());
        WriteFile(png, sink.Bytes);
        WriteFile(bmp, Bmp24(pic));
    }

    TPlinkyPlug* p = CreatePlugInstance(host.Plinky(), 100);
    for (int maxHeight : {999, 23}) {
        for (const std::string* file : {&png, &bmp}) {
            std::vector<double> ms;
            for (int i = 0; i < 7; ++i) {
                Plug(p).MaxHeight = maxHeight;
                const auto t = TClock::now();
                p->Ops->HandleMessage(p, PM_LoadPicture, 0, reinterpret_cast<intptr_t>(file->c_str()));
                ms.push_back(Ms(t));
            }
            const std::string what = std::string("load 2000 x 999 ") + (file == &png ? "PNG" : "BMP") + " to " +
                                     std::to_string(Plug(p).Rows) + " rows";
            Report(what.c_str(), ms);
            LoadSteps(*file, maxHeight);
        }
    }

    // The state of the 999-row picture.
    Plug(p).MaxHeight = 999;
    p->Ops->HandleMessage(p, PM_LoadPicture, 0, reinterpret_cast<intptr_t>(bmp.c_str()));
    {
        std::vector<double> save, load;
        std::vector<uint8_t> state;
        for (int i = 0; i < 7; ++i) {
            const auto t = TClock::now();
            state = SaveState(p);
            save.push_back(Ms(t));
            const auto u = TClock::now();
            LoadState(p, state);
            load.push_back(Ms(u));
        }
        std::printf("(state of %d x %d: %zu bytes)\n", Plug(p).PicturePixels.Width, Plug(p).Rows, state.size());
        Report("save a state holding it", save);
        Report("load that state", load);
        std::vector<double> copy, write, decode, make;
        for (int i = 0; i < 5; ++i) {
            auto t = TClock::now();
            TBitmap bitmap;
            Plug(p).CopyToBitmap(&bitmap);
            copy.push_back(Ms(t));
            t = TClock::now();
            TMemoryStream ms;
            bitmap.SaveToStream(&ms);
            write.push_back(Ms(t));
            t = TClock::now();
            ms.SetPosition(0);
            TBitmap back;
            back.LoadFromStream(&ms);
            decode.push_back(Ms(t));
            t = TClock::now();
            delete TTestPlug::MakePicture(&back, 999);
            make.push_back(Ms(t));
        }
        Report("  of which: the picture drawn into a bitmap", copy);
        Report("  of which: the bitmap written as BMP", write);
        Report("  of which: the BMP read back into a bitmap", decode);
        Report("  of which: the bitmap into the picture", make);
    }

    // Parameters: each turn stores 100 values alternating between the ends of the range.
    for (int i = 0; i < SynthParamCount; ++i) {
        for (int flags : {PP_Store, PP_Store | PP_UpdateControl}) {
            std::vector<double> ms;
            for (int turn = 0; turn < 9; ++turn) {
                const auto t = TClock::now();
                for (int k = 0; k < 100; ++k) p->Ops->ProcessParameter(p, i, k % 2 ? ParamTable[i].Min : ParamTable[i].Max, flags);
                ms.push_back(Ms(t) / 100);
            }
            const std::string what = "store parameter " + std::to_string(i) + (flags & PP_UpdateControl ? " and show it" : "");
            Report(what.c_str(), ms, 1000.0, "us");
        }
    }
    p->Ops->DestroyInstance(p);
    DeleteFileA(png.c_str());
    DeleteFileA(bmp.c_str());
    PeakMemory(argv[0], dist, tmp);
    JpegScans();
    RunUnloadSteps();
    return 0;
}
