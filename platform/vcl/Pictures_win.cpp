// TGraphic, the registry of picture formats, TPicture, and the canvas's drawing of graphics.
#include "platform/vcl/Pictures.h"

#include <algorithm>
#include <memory>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Jpeg.h"

// The end of each class chain: with no parent and no Create function it serves as an ancestor to
// test against, and TNewGraphic refuses to instantiate it.
constinit const TGraphicClassInfo TGraphic::ClassInfo{"TGraphic", nullptr, nullptr};

// Walks the Parent links starting from the class itself, so a class inherits from itself. Classes
// are compared by address, so each needs exactly one ClassInfo object. A null Ancestor gives
// false, because the loop ends before null is ever compared.
bool TGraphicClassInfo::InheritsFrom(TGraphicClass Ancestor) const {
    for (TGraphicClass c = this; c != nullptr; c = c->Parent)
        if (c == Ancestor) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// TGraphic

void TGraphic::Changed(TObject* Sender) {
    (void)Sender;
    // Set before the event, so a handler already sees the graphic as modified.
    FModified = true;
    if (OnChange) OnChange(this);
}

// Setting true goes through Changed and so raises OnChange; setting false clears the flag
// silently.
void TGraphic::SetModified(bool Value) {
    if (Value) Changed(this);
    else FModified = false;
}

void TGraphic::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::SetSize(int AWidth, int AHeight) {
    SetWidth(AWidth);
    SetHeight(AHeight);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
}

// Compares what the two graphics would save, byte for byte, so both are written to memory in full.
// Only graphics of exactly the same class can be equal; a subclass does not match its parent.
bool TGraphic::Equals(TGraphic* Graphic) {
    if (Graphic == nullptr || Graphic->GraphicClass() != GraphicClass()) return false;
    // Two empty graphics of one class are equal, and an empty one never equals a filled one;
    // neither case needs saving.
    if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
    TMemoryStream Mine, Theirs;
    SaveToStream(&Mine);
    Graphic->SaveToStream(&Theirs);
    return Mine.Size() == Theirs.Size() && std::memcmp(Mine.Memory(), Theirs.Memory(), size_t(Mine.Size())) == 0;
}

// Reads from the stream's current position to its end: size 100 at position 40 gives 60 bytes.
// MaxBytes must fit in 32 bits, since ReadBuffer takes an int32_t count.
std::vector<uint8_t> ReadGraphicData(TStream* Stream, int64_t MaxBytes, const char* Message) {
    const int64_t Remaining = Stream->Size() - Stream->Position();
    // Checked before the allocation, so an oversized stream costs no memory.
    if (Remaining > MaxBytes) throw EInvalidGraphic(Message);
    // A position at or past the end makes Remaining zero or negative and gives an empty vector,
    // not an exception.
    std::vector<uint8_t> Data(static_cast<size_t>(Remaining > 0 ? Remaining : 0));
    if (!Data.empty()) Stream->ReadBuffer(Data.data(), static_cast<int32_t>(Data.size()));
    return Data;
}

// ---------------------------------------------------------------------------------------
// The canvas draws a graphic by letting it draw itself into the target rectangle.

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (Graphic == nullptr || Graphic->Empty()) return;
    Changing();
    // Must come before FHandle is used below.
    RequiredState(CanvasState::HandleValid);
    // Monochrome pictures take these two as their colours.
    SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
    SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
    // Drawn at its natural size: a graphic 32 wide at X = 10 gets a right edge of 42.
    Graphic->Draw(this, TRect(X, Y, X + Graphic->Width(), Y + Graphic->Height()));
    Changed();
}

// Same steps as Draw, but the caller's rectangle sets the size, so the graphic is scaled to R.
void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (Graphic == nullptr || Graphic->Empty()) return;
    Changing();
    RequiredState(CanvasState::HandleValid);
    SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
    SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
    Graphic->Draw(this, R);
    Changed();
}

// ---------------------------------------------------------------------------------------
// The registry.

void TFileFormatsList::Add(std::string_view Extension, std::string_view Description, TGraphicClass GraphicClass) {
    // Extensions are kept without a dot. Duplicates are not rejected; the lookup order decides
    // which one counts.
    FItems.push_back({LowerCase(Extension), std::string(Description), GraphicClass});
}

void TFileFormatsList::Remove(TGraphicClass GraphicClass) {
    // Takes out the formats of derived classes as well, not only those of GraphicClass itself.
    std::erase_if(FItems, [&](const TFormat& F) { return F.GraphicClass->InheritsFrom(GraphicClass); });
}

TGraphicClass TFileFormatsList::FindExt(std::string_view Extension) const {
    // Searches from the back, so the latest registration of an extension wins over earlier ones,
    // built-in ones included.
    for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
        if (SameText(It->Extension, Extension)) return It->GraphicClass;
    return nullptr;
}

// Builds a file dialog filter of "text|pattern" pairs, newest format first, led by an entry that
// matches all of them. For TMetafile with the built-in list: "All
// (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf".
std::string TFileFormatsList::Filter(TGraphicClass GraphicClass) const {
    std::string Patterns, Entries;
    for (auto It = FItems.rbegin(); It != FItems.rend(); ++It) {
        if (!It->GraphicClass->InheritsFrom(GraphicClass)) continue;
        if (!Patterns.empty()) Patterns += ';';
        Patterns += "*." + It->Extension;
        // "%2:s" takes the argument with index 2, the extension, a second time.
        Entries += Format("%s%s (*.%s)|*.%2:s", Entries.empty() ? "" : "|", It->Description, It->Extension);
    }
    return Format("%s (%s)|%1:s|%s", "All", Patterns, Entries);
}

void TClipboardFormatsList::Add(uint16_t Format, TGraphicClass GraphicClass) { FItems.emplace_back(Format, GraphicClass); }

void TClipboardFormatsList::Remove(TGraphicClass GraphicClass) {
    std::erase_if(FItems, [&](const auto& F) { return F.second->InheritsFrom(GraphicClass); });
}

TGraphicClass TClipboardFormatsList::FindFormat(uint16_t Format) const {
    // The latest registration wins here too.
    for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
        if (It->first == Format) return It->second;
    return nullptr;
}

namespace {

TFileFormatsList* gFileFormats = nullptr;
TClipboardFormatsList* gClipboardFormats = nullptr;

}  // namespace

// Built on first use, so a format can be registered before PicturesInit has run. The unique_ptr
// holds the list until every Add has succeeded; if one throws, gFileFormats stays null and the
// next call starts again.
TFileFormatsList& FileFormats() {
    if (gFileFormats == nullptr) {
        auto List = std::make_unique<TFileFormatsList>();
        List->Add("wmf", "Metafiles", &TMetafile::ClassInfo);
        List->Add("emf", "Enhanced Metafiles", &TMetafile::ClassInfo);
        List->Add("ico", "Icons", &TIcon::ClassInfo);
        List->Add("bmp", "Bitmaps", &TBitmap::ClassInfo);
        List->Add("jpg", "JPEG Image File", &TJPEGImage::ClassInfo);
        List->Add("jpeg", "JPEG Image File", &TJPEGImage::ClassInfo);
        gFileFormats = List.release();
    }
    return *gFileFormats;
}

TClipboardFormatsList& ClipboardFormats() {
    if (gClipboardFormats == nullptr) {
        auto List = std::make_unique<TClipboardFormatsList>();
        List->Add(CF_ENHMETAFILE, &TMetafile::ClassInfo);
        List->Add(CF_BITMAP, &TBitmap::ClassInfo);
        gClipboardFormats = List.release();
    }
    return *gClipboardFormats;
}

std::string GraphicFilter(TGraphicClass GraphicClass) { return FileFormats().Filter(GraphicClass); }

namespace pixtone {

void PicturesInit() {
    // Called only to have the list built; the returned reference is not needed.
    FileFormats();
    ClipboardFormats();
}

void PicturesDone() {
    // Runs while both format lists still exist.
    FreeClipboard();
    delete gFileFormats;
    // Back to null, so that a later PicturesInit builds a new list instead of using the deleted
    // one.
    gFileFormats = nullptr;
    delete gClipboardFormats;
    gClipboardFormats = nullptr;
}

}  // namespace pixtone

// ---------------------------------------------------------------------------------------
// TPicture

namespace {

// A new graphic of a registered class; freed again if what follows fails.
struct TNewGraphic {
    explicit TNewGraphic(TGraphicClass Class) {
        // Throws before anything is created, so there is nothing to free.
        if (Class == nullptr || Class->Create == nullptr)
            throw EInvalidGraphicOperation("Cannot create an abstract graphic");
        Graphic = Class->Create();
    }
    ~TNewGraphic() { FreeObject(Graphic); }
    // Hands ownership to the caller and leaves null behind, so the destructor no longer frees the
    // graphic.
    TGraphic* Release() { return std::exchange(Graphic, nullptr); }
    TGraphic* Graphic = nullptr;
};

}  // namespace

TPicture::~TPicture() { FreeAndNil(FGraphic); }

void TPicture::Changed(TObject* Sender) {
    (void)Sender;
    // Passes the picture as the sender, even when the change came from the graphic inside it.
    if (OnChange) OnChange(this);
}

// Takes ownership of NewGraphic and frees the old graphic, so pointers obtained earlier from
// Bitmap() become invalid. NewGraphic must not be the current graphic, which is freed first.
void TPicture::Replace(TGraphic* NewGraphic) {
    FreeObject(FGraphic);
    FGraphic = NewGraphic;
    // Routes later edits of the graphic to the picture's own OnChange; a handler already set on
    // the graphic is overwritten.
    if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
    Changed(this);
}

// Stores a copy of the same class, so the caller keeps ownership of Value.
void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == nullptr) {
        Replace(nullptr);
        return;
    }
    // Assigning the picture's own graphic changes nothing and raises no event.
    if (Value == FGraphic) return;
    TNewGraphic Copy(Value->GraphicClass());
    // If this throws, Copy frees the half-made graphic and the picture keeps its old one.
    Copy.Graphic->Assign(Value);
    Replace(Copy.Release());
}

// Reading this can change the picture: anything other than a bitmap, or nothing at all, is
// replaced by a new TBitmap and OnChange fires.
TBitmap* TPicture::Bitmap() {
    if (dynamic_cast<TBitmap*>(FGraphic) == nullptr) Replace(New<TBitmap>());
    return static_cast<TBitmap*>(FGraphic);
}

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const std::string& FileName) {
    std::string Ext = ExtractFileExt(FileName);
    // The registry holds extensions without the dot: "photo.JPG" gives ".JPG", then "JPG", which
    // matches "jpg" because case is ignored.
    if (!Ext.empty() && Ext[0] == '.') Ext.erase(0, 1);
    // The class is chosen by the extension alone; the file's content plays no part.
    TGraphicClass Class = FileFormats().FindExt(Ext);
    if (Class == nullptr) throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", Ext));
    TNewGraphic Loaded(Class);
    // Loads into a separate object, so a failed load leaves the current picture untouched.
    Loaded.Graphic->LoadFromFile(FileName);
    Replace(Loaded.Release());
}

void TPicture::SaveToFile(const std::string& FileName) {
    // Without a graphic no file is created. The graphic's class decides the format written, not
    // the extension in FileName.
    if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromClipboardFormat(uint16_t AFormat, HANDLE AData, HPALETTE APalette) {
    TGraphicClass Class = ClipboardFormats().FindFormat(AFormat);
    if (Class == nullptr) throw EInvalidGraphic("Unsupported clipboard format");
    TNewGraphic Loaded(Class);
    Loaded.Graphic->LoadFromClipboardFormat(AFormat, AData, APalette);
    Replace(Loaded.Release());
}

void TPicture::SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) {
    // Without a graphic the three output arguments are left as they were.
    if (FGraphic) FGraphic->SaveToClipboardFormat(AFormat, AData, APalette);
}

bool TPicture::SupportsClipboardFormat(uint16_t AFormat) { return ClipboardFormats().FindFormat(AFormat) != nullptr; }

void TPicture::Assign(TPersistent* Source) {
    // A null source clears the picture, as does a TPicture that holds no graphic.
    if (Source == nullptr) SetGraphic(nullptr);
    else if (auto* P = dynamic_cast<TPicture*>(Source)) SetGraphic(P->FGraphic);
    else if (auto* G = dynamic_cast<TGraphic*>(Source)) SetGraphic(G);
    else TPersistent::Assign(Source);
}

// The opposite direction of Assign: gives this picture's graphic to a TGraphic destination, which
// lets a graphic be assigned from a picture.
void TPicture::AssignTo(TPersistent* Dest) {
    if (FGraphic != nullptr && dynamic_cast<TGraphic*>(Dest) != nullptr) Dest->Assign(FGraphic);
    else TPersistent::AssignTo(Dest);
}

void TPicture::RegisterFileFormat(const std::string& AExtension, const std::string& ADescription,
                                  TGraphicClass AGraphicClass) {
    FileFormats().Add(AExtension, ADescription, AGraphicClass);
}

void TPicture::RegisterClipboardFormat(uint16_t AFormat, TGraphicClass AGraphicClass) {
    ClipboardFormats().Add(AFormat, AGraphicClass);
}

// Clears the class and its descendants from both lists. Pictures already holding such a graphic
// are not affected.
void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
    FileFormats().Remove(AClass);
    ClipboardFormats().Remove(AClass);
}
