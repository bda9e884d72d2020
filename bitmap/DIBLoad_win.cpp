// Loading and saving: BMP files and streams, the clipboard's packed DIB, TGA files, other
// picture formats through the picture loader; the library's load and unload step.
#include <cstring>

#include "bitmap/DIBmp.h"
#include "toolbox/RectMemStr.h"

namespace pixtone {

namespace {

// A read-only stream over a locked global memory block (the clipboard's data); the block's
// own size bounds every read.
class TGlobalMemoryStream : public TMemoryStream {
public:
    explicit TGlobalMemoryStream(HGLOBAL AHandle) : Handle(AHandle) {
        void* p = AHandle ? GlobalLock(AHandle) : nullptr;
        SetPointer(p, p ? int64_t(GlobalSize(AHandle)) : 0);
    }
    ~TGlobalMemoryStream() override {
        if (Memory()) GlobalUnlock(Handle);
        SetPointer(nullptr, 0);  // not ours to free
    }
    HGLOBAL Handle;
};

// The run-time library's input/output errors of the TGA reader.
[[noreturn]] void RaiseInOut(uint32_t Code) { throw EInOutError(SysErrorMessage(Code), int(Code)); }
constexpr int ReadBeyondEnd = 38;

class TFileSource final : public TByteSource {
public:
    explicit TFileSource(const std::string& FileName) {
        FFile = CreateFileA(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (FFile == INVALID_HANDLE_VALUE) RaiseInOut(GetLastError());
    }
    ~TFileSource() override { CloseHandle(FFile); }
    int64_t Read(void* Buffer, int64_t Count) override {
        int64_t done = 0;
        while (done < Count) {
            DWORD got = 0;
            const DWORD want = DWORD(std::min<int64_t>(Count - done, 1 << 30));
            if (!ReadFile(FFile, static_cast<uint8_t*>(Buffer) + done, want, &got, nullptr)) RaiseInOut(GetLastError());
            if (got == 0) break;
            done += got;
        }
        return done;
    }
    int64_t Remaining() override {
        LARGE_INTEGER size{}, pos{}, zero{};
        if (!GetFileSizeEx(FFile, &size) || !SetFilePointerEx(FFile, zero, &pos, FILE_CURRENT)) return 0;
        return std::max<int64_t>(0, size.QuadPart - pos.QuadPart);
    }

private:
    HANDLE FFile;
};

}  // namespace

void TDIB::LoadFromFile(const std::string& FileName) {
    // ".DIB" files are BMP files: handing them to the picture loader would come straight back here.
    static const std::string kExts[] = {".BMP", ".PNG", ".TGA", ".DIB"};
    switch (IndexOfStr(UpperExt(FileName), kExts, 3)) {
        case 0:
        case 3: {
            TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
            LoadFromStream(&stream);
            break;
        }
        case 1: LoadFromPNGFile(FileName); break;
        case 2: LoadFromTGAFile(FileName); break;
        default: LoadFromPictureFile(FileName);
    }
}

void TDIB::LoadFromStream(TStream* Stream) {
    TStreamSource source(Stream);
    uint8_t header[BMPFileHeaderSize];
    const int64_t got = source.Read(header, sizeof header);
    if (got == 0) return;
    // A file header with nothing behind it is no picture either.
    if (!BMPFileHeaderValid(header, got) || source.Remaining() == 0) throw EInvalidGraphic("DIB is invalid");
    ReadData(Stream);
}

void TDIB::SaveToStream(TStream* Stream) {
    if (Size == 0) return;
    uint8_t header[BMPFileHeaderSize];
    FillBMPFileHeader(header, uint32_t(FImage->BitmapInfoSize), uint32_t(Size));
    Stream->WriteBuffer(header, sizeof header);
    WriteData(Stream);
}

void TDIB::LoadFromClipboardFormat(uint16_t, HANDLE AData, HPALETTE) {
    TGlobalMemoryStream stream{HGLOBAL(AData)};
    ReadData(&stream);
}

void TDIB::SaveToClipboardFormat(uint16_t& AFormat, HANDLE& AData, HPALETTE& APalette) {
    AFormat = CF_DIB;
    APalette = nullptr;
    TMemoryStream stream;
    WriteData(&stream);
    HGLOBAL block = GlobalAlloc(GHND, SIZE_T(stream.Size()));
    if (!block) throw EOutOfMemory("Out of memory");
    if (void* p = GlobalLock(block)) {
        if (stream.Size() > 0) std::memcpy(p, stream.Memory(), size_t(stream.Size()));
        GlobalUnlock(block);
    }
    AData = block;
}

void TDIB::LoadFromTGAFile(const std::string& FileName) {
    TFileSource source(FileName);
    TTGAHeader h;
    const TDIBError e = ReadTGAHeader(source, h);
    if (e == TDIBError::ReadError) RaiseInOut(ReadBeyondEnd);
    RaiseDIBError(e, h.PixelDepth);
    if (h.Width < 1 || h.Height < 1) {
        Clear();
        return;
    }
    ReplaceImage([&](TDIBSharedImage* s) {
        s->NewImage(h.Width, h.Height, h.PixelDepth, Layout888(), GetEmptyDIBImage()->ColorTable, true);
        if (ReadTGAPixels(source, h, s->Bits, s->RowBytes) != TDIBError::None) RaiseInOut(ReadBeyondEnd);
    });
    Changed();
}

void TDIB::LoadFromPictureFile(const std::string& FileName) {
    TPicture* picture = new TPicture;
    TDIB* loaded = new TDIB;
    try {
        picture->LoadFromFile(FileName);
        loaded->Assign(picture->Graphic());
        loaded->ConvertToMemoryImage();
        SetImage(loaded->Image());
    } catch (...) {
        FreeObject(loaded);
        FreeObject(picture);
        throw;
    }
    FreeObject(loaded);
    FreeObject(picture);
    Changed();
}

// ---------------------------------------------------------------------------------------

void BitmapLibraryInit() {
    TPicture::RegisterClipboardFormat(CF_DIB, &TDIBmp::ClassInfo);
    TPicture::RegisterFileFormat("dib", "Device Independent Bitmap", &TDIBmp::ClassInfo);
}

void BitmapLibraryDone() {
    TPicture::UnregisterGraphicClass(&TDIBmp::ClassInfo);
    // The stores go before the palette manager, so that none of them makes it anew.
    FreeTempDIB();
    FreeEmptyDIBImage();
    FreePaletteManager();
}

}  // namespace pixtone
