// The picture registry: filters, choice by extension, clipboard formats, and TPicture.
#include <gtest/gtest.h>

#include "platform/pngimage/PngImage.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Pictures.h"
#include "tests/graphics/BmpFixtures.h"
#include "tests/graphics/CodecFixtures.h"
#include "tests/graphics/WinFixtures.h"

namespace {

// A graphic class of the tests' own, derived from TBitmap, to register and unregister.
class TTestBitmap : public TBitmap {
public:
    static const TGraphicClassInfo ClassInfo;
    // The picture tests compare classes by the address of this record, so the override is what
    // tells a TTestBitmap from a plain TBitmap.
    TGraphicClass GraphicClass() const override { return &ClassInfo; }
};
// The second member links to the parent class. Through that link the class counts as a TBitmap, so
// removing TBitmap from a list takes this class with it. The last member is the function that
// creates an instance.
constinit const TGraphicClassInfo TTestBitmap::ClassInfo{"TTestBitmap", &TBitmap::ClassInfo, &NewGraphic<TTestBitmap>};

// The registry as it stands after load: the built-in formats, then PNG.
class Registry : public testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one registry and whatever a
    // test registers it must unregister. PNG goes in last because the filter lists the newest
    // format first and the exact string below starts with *.png.
    static void SetUpTestSuite() {
        pixtone::PicturesDone();
        pixtone::PicturesInit();
        pixtone::PngImageInit();
    }
};

// The width of 3 differs from the PNG's 2 and the JPEG's 4, so a width check also tells which file
// was loaded.
std::vector<uint8_t> SmallBmp() {
    bmpfix::TBmpBuilder B;
    B.Width = 3, B.Height = 2;
    B.PatternPixels();
    return B.File();
}

}  // namespace

TEST(FileFormatsList, FilterOfASmallRegistryIsExact) {
    TFileFormatsList L;
    L.Add("BMP", "Bitmaps", &TBitmap::ClassInfo);
    L.Add("ico", "Icons", &TIcon::ClassInfo);
    // Icons were added second and so come first; "BMP" was added in capitals and is listed as
    // *.bmp.
    EXPECT_EQ(L.Filter(&TGraphic::ClassInfo), "All (*.ico;*.bmp)|*.ico;*.bmp|Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp");
    // The class argument narrows the list to that class and its descendants, so the icon entry
    // drops out.
    EXPECT_EQ(L.Filter(&TBitmap::ClassInfo), "All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp");
    // With no entries the "All" part stays, with an empty mask between its two bars.
    EXPECT_EQ(TFileFormatsList().Filter(&TGraphic::ClassInfo), "All ()||");
}

TEST(FileFormatsList, ExtensionsAreFoundInAnyCaseAndTheNewestWins) {
    TFileFormatsList L;
    L.Add("bmp", "Bitmaps", &TBitmap::ClassInfo);
    // Tied to TIcon on purpose: this entry has to survive the removal of TBitmap below.
    L.Add("dib", "Device Independent Bitmap", &TIcon::ClassInfo);
    EXPECT_EQ(L.FindExt("BMP"), &TBitmap::ClassInfo);
    EXPECT_EQ(L.FindExt("Dib"), &TIcon::ClassInfo);
    EXPECT_EQ(L.FindExt("txt"), nullptr);
    EXPECT_EQ(L.FindExt(""), nullptr);
    L.Add("BMP", "Other bitmaps", &TTestBitmap::ClassInfo);
    EXPECT_EQ(L.FindExt("bmp"), &TTestBitmap::ClassInfo);
    // Removing a class removes the classes derived from it too.
    L.Remove(&TBitmap::ClassInfo);
    // Had only the exact class been removed, the TTestBitmap entry would still answer for bmp.
    EXPECT_EQ(L.FindExt("bmp"), nullptr);
    // Three entries were added and the two bitmap ones are gone, which leaves dib.
    EXPECT_EQ(L.Count(), 1);
}

TEST_F(Registry, GraphicFilterListsEveryFormatNewestFirst) {
    EXPECT_EQ(GraphicFilter(&TGraphic::ClassInfo),
              "All (*.png;*.jpeg;*.jpg;*.bmp;*.ico;*.emf;*.wmf)|*.png;*.jpeg;*.jpg;*.bmp;*.ico;*.emf;*.wmf"
              "|Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpeg)|*.jpeg|JPEG Image File (*.jpg)|*.jpg"
              "|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
    TPicture::RegisterFileFormat("DIB", "Device Independent Bitmap", &TTestBitmap::ClassInfo);
    const std::string F = GraphicFilter(&TGraphic::ClassInfo);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(F.rfind("All (*.dib;*.png;", 0), 0u) << F;
    EXPECT_NE(F.find("|Device Independent Bitmap (*.dib)|*.dib|"), std::string::npos);
    TPicture::UnregisterGraphicClass(&TTestBitmap::ClassInfo);
    EXPECT_EQ(GraphicFilter(&TGraphic::ClassInfo).find("dib"), std::string::npos);
    // Removal goes down to descendants, not up: TBitmap, the parent, keeps its entry.
    EXPECT_NE(GraphicFilter(&TGraphic::ClassInfo).find("*.bmp"), std::string::npos);
}

TEST_F(Registry, LoadFromFileChoosesTheClassByExtension) {
    std::vector<uint8_t> Rgb(4 * 4 * 3, 90);
    const std::vector<uint8_t> Jpeg = codecfix::WriteJpeg(4, 4, codecfix::TJpegKind::Rgb, Rgb);
    pixtone::TPngPixels PngIn;
    PngIn.Header.Width = 2, PngIn.Header.Height = 2;
    // 2 x 2 pixels at three bytes each make 12.
    PngIn.Pixels.assign(12, 7);
    pixtone::TPngVectorSink Png;
    ASSERT_TRUE(EncodePng(PngIn, Png));
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TGraphicClass Class;
        int Width;
    } Cases[] = {
        {"a.bmp", SmallBmp(), &TBitmap::ClassInfo, 3},
        {"b.BMP", SmallBmp(), &TBitmap::ClassInfo, 3},
        {"c.Png", Png.Bytes, &TPNGObject::ClassInfo, 2},
        {"d.jpg", Jpeg, &TJPEGImage::ClassInfo, 4},
        {"e.JPEG", Jpeg, &TJPEGImage::ClassInfo, 4},
        {"f.ico", winfix::IconFile(), &TIcon::ClassInfo, 16},
        {"g.emf", winfix::EmfFile(), &TMetafile::ClassInfo, 0},
        {"h.wmf", winfix::WmfFile(), &TMetafile::ClassInfo, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The temporary name ends in C.Name, so the extension and its letter case reach the lookup
        // unchanged.
        winfix::TTempFile File(C.Name, C.Bytes);
        TPicture P;
        P.LoadFromFile(File.Path);
        ASSERT_NE(P.Graphic(), nullptr);
        EXPECT_EQ(P.Graphic()->GraphicClass(), C.Class);
        // A width of 0 in the table marks the metafiles, for which no exact width is expected,
        // just one above zero.
        if (C.Width) {
            EXPECT_EQ(P.Width(), C.Width);
        }
        EXPECT_GT(P.Width(), 0);
        // Only bitmaps, PNG and JPEG pictures become bitmaps.
        TBitmap B;
        const bool Converts = C.Class != &TIcon::ClassInfo && C.Class != &TMetafile::ClassInfo;
        if (Converts) {
            B.Assign(P.Graphic());
            EXPECT_EQ(B.Width(), P.Width());
        } else {
            EXPECT_THROW(B.Assign(P.Graphic()), EConvertError);
        }
    }
}

TEST_F(Registry, FailedLoadsKeepWhatThePictureHeld) {
    winfix::TTempFile Good("keep.bmp", SmallBmp());
    winfix::TTempFile Text("notes.txt", {'h', 'i'});
    // The extension leads to the PNG class, but the signature breaks off after its fourth byte, so
    // the failure comes from reading the contents.
    winfix::TTempFile Broken("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    TPicture P;
    P.LoadFromFile(Good.Path);
    // Kept to compare addresses at the end: the same object must still be held, not an equal one
    // loaded again.
    TGraphic* Held = P.Graphic();
    try {
        P.LoadFromFile(Text.Path);
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& E) {
        EXPECT_EQ(E.Message(), "Unknown picture file extension (.txt)");
    }
    EXPECT_THROW(P.LoadFromFile(Broken.Path), EInvalidGraphic);
    // The name ends in .bmp, so the class is found and the failure comes from opening the file.
    EXPECT_THROW(P.LoadFromFile(Good.Path + ".missing.bmp"), EFOpenError);
    EXPECT_EQ(P.Graphic(), Held);
    EXPECT_EQ(P.Width(), 3);
}

TEST_F(Registry, PictureHoldsCopiesAndReportsChanges) {
    int Changes = 0;
    struct TCounter : TObject {
        int* N;
        void Count(TObject*) { ++*N; }
    } Counter;
    // Counter and Changes are declared before the picture and so outlive it, which keeps the
    // handler valid for as long as P can call it.
    Counter.N = &Changes;
    TPicture P;
    P.OnChange = TNotifyEvent(&Counter, &TCounter::Count);
    TBitmap B;
    winfix::Pattern(&B, TPixelFormat::pf24bit, 2, 2);
    P.SetGraphic(&B);
    EXPECT_EQ(Changes, 1);
    // The picture must hold a copy, as B belongs to the test; resizing the held bitmap to 5 x 5
    // below therefore leaves B at width 2.
    ASSERT_NE(P.Graphic(), &B);
    EXPECT_EQ(P.Graphic()->GraphicClass(), &TBitmap::ClassInfo);
    P.Bitmap()->SetSize(5, 5);  // the held graphic's changes reach the picture
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(B.Width(), 2);
    TPicture Q;
    Q.Assign(&P);
    EXPECT_EQ(Q.Width(), 5);
    TBitmap Out;
    // A bitmap also accepts a picture as its source and takes the graphic held in it.
    Out.Assign(&Q);
    EXPECT_EQ(Out.Width(), 5);
    // Assigning null empties the picture.
    Q.Assign(nullptr);
    EXPECT_EQ(Q.Graphic(), nullptr);
}

TEST_F(Registry, ClipboardFormatsPickTheirClasses) {
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_BITMAP));
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_ENHMETAFILE));
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_DIB));
    TPicture::RegisterClipboardFormat(CF_DIB, &TTestBitmap::ClassInfo);
    EXPECT_EQ(ClipboardFormats().FindFormat(CF_DIB), &TTestBitmap::ClassInfo);
    // Index 0 is the newest registration, the same order as in the file filter.
    EXPECT_EQ(ClipboardFormats().Formats(0), CF_DIB);
    // The same call that drops file formats also drops the clipboard formats of the class, which
    // leaves the shared registry as it was.
    TPicture::UnregisterGraphicClass(&TTestBitmap::ClassInfo);
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_DIB));
    TPicture P;
    try {
        // No class is registered for CF_TEXT, so the call must end in the exception; the catch
        // block is there to check its message too.
        P.LoadFromClipboardFormat(CF_TEXT, nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& E) {
        EXPECT_EQ(E.Message(), "Unsupported clipboard format");
    }
}
