// bench/costs: what a host pays around the render loop, in milliseconds (median of several
// runs, the first one given apart where it differs): creating an instance with the default
// picture, loading a 2000 x 999 PNG and BMP (kept at 999 rows, and scaled to 23), saving and
// loading a state that holds the 999-row picture, and storing each parameter. Not a test: no
// target. Run under a display: xvfb-run -a scripts/with-wine scripts/wine-run build/win32/bench/costs.exe [dist]
#include <windows.h>
#include <objidl.h>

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
#include "platform/fastdib/FastDIB.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Pictures.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (!RunLoadSteps()) {
        std::printf("load steps failed\n");
        return 1;
    }
    std::string dist = argc > 1 ? argv[1] : "";
    if (dist.empty()) {
        const std::string self = argv[0];
        const size_t slash = self.find_last_of("/\\");
        dist = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "\\..\\dist";
    }
    // The library would find its pictures beside itself; this program is not beside them.
    PluginPath = dist + "\\";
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
    RunUnloadSteps();
    return 0;
}
