/*
 * Manages a bottom-up 24-bit DIB section selected into its own memory DC, and copies, stretches
 * and scales it. SetSize builds section and DC together and Clear takes them down, so a picture
 * has both or neither. GDI calls go through the DC while scaling reads the bits directly, which is
 * why GDI is flushed in between.
 */
#include "platform/fastdib/FastDIB.h"

#include "platform/rtl/SysUtils.h"

namespace {

constexpr int64_t kMaxPixels = int64_t(64) << 20;

}  // namespace

TFastDIB::~TFastDIB() { Clear(); }

void TFastDIB::Clear() {
    // The old bitmap goes back into the DC first, because GDI will not delete a bitmap that is
    // still selected.
    if (FDC) {
        SelectObject(FDC, FOldBitmap);
        DeleteDC(FDC);
    }
    if (FHandle) DeleteObject(FHandle);
    FHandle = nullptr;
    FDC = nullptr;
    FOldBitmap = nullptr;
    FBits = nullptr;
    FWidth = FHeight = FRowBytes = 0;
}

void TFastDIB::SetSize(int AWidth, int AHeight) {
    // Clearing first means that both exceptions leave an empty picture, and that old pixels are
    // lost even at an unchanged size.
    Clear();
    if (AWidth < 1 || AHeight < 1) return;
    // Widened before multiplying: 65536 x 65536 would overflow an int. 8192 x 8192 is exactly the
    // limit and passes.
    if (int64_t(AWidth) * AHeight > kMaxPixels) throw EInvalidGraphicOperation("Bitmap too large");
    BITMAPINFOHEADER Info{};
    Info.biSize = sizeof(Info);
    Info.biWidth = AWidth;
    Info.biHeight = AHeight;
    Info.biPlanes = 1;
    Info.biBitCount = 24;
    Info.biCompression = BI_RGB;
    void* Bits = nullptr;
    HBITMAP Section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&Info), DIB_RGB_COLORS, &Bits, nullptr, 0);
    HDC DC = Section ? CreateCompatibleDC(nullptr) : nullptr;
    if (Section == nullptr || Bits == nullptr || DC == nullptr) {
        if (DC) DeleteDC(DC);
        if (Section) DeleteObject(Section);
        throw EOutOfResources("Out of system resources");
    }
    FOldBitmap = SelectObject(DC, Section);
    FHandle = Section;
    FDC = DC;
    FBits = static_cast<uint8_t*>(Bits);
    FWidth = AWidth;
    FHeight = AHeight;
    // Rows are padded to 4 bytes: width 5 needs 15, and (15 + 3) & ~3 gives 16.
    FRowBytes = (AWidth * 3 + 3) & ~3;
}

pixtone::TRows24 TFastDIB::Rows() const {
    if (Empty()) return {};
    // The top row lies last in memory, hence the negative step: with 3 rows of 16 bytes they start
    // at 32, 16 and 0.
    return {Scanline(0), FWidth, FHeight, -static_cast<std::ptrdiff_t>(FRowBytes)};
}

pixtone::TConstRows24 TFastDIB::ConstRows() const {
    if (Empty()) return {};
    return {Scanline(0), FWidth, FHeight, -static_cast<std::ptrdiff_t>(FRowBytes)};
}

void TFastDIB::Draw(HDC Target, int X, int Y) const {
    if (FDC) BitBlt(Target, X, Y, FWidth, FHeight, FDC, 0, 0, SRCCOPY);
}

void TFastDIB::Stretch(HDC Target, int X, int Y, int AWidth, int AHeight) const {
    if (FDC == nullptr) return;
    const int OldMode = SetStretchBltMode(Target, COLORONCOLOR);
    StretchBlt(Target, X, Y, AWidth, AHeight, FDC, 0, 0, FWidth, FHeight, SRCCOPY);
    SetStretchBltMode(Target, OldMode);
}

void TFastDIB::CopyFrom(HDC Source, int X, int Y, int AWidth, int AHeight) {
    // This destroys the present DC, so Source must not be this picture's own.
    SetSize(AWidth, AHeight);
    if (FDC == nullptr) return;
    BitBlt(FDC, 0, 0, FWidth, FHeight, Source, X, Y, SRCCOPY);
    GdiFlush();
}

void TFastDIB::ResizeTo(TFastDIB& Target) const {
    GdiFlush();
    pixtone::ResizeBilinear(ConstRows(), Target.Rows());
}
