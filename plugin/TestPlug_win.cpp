// The class-library side of the synthesizer instance: construction, messages, parameters with
// their editor controls, the saved state on the host's stream, the picture, and the operation
// thunks with the library's export.
#include <windows.h>
#include <objidl.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "controls/MyTransBtn.h"
#include "editor/SynthForm.h"
#include "editor/SynthRes.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Forms.h"
#include "platform/fastdib/FastDIB.h"
#include "platform/pngimage/PngImage.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Pictures.h"
#include "plugin/Relaxed.h"
#include "plugin/TestPlug.h"
#include "plugin/TestPlugState.h"
#include "toolbox/Numeric.h"

namespace pixtone {

namespace {

// The host's COM stream, read with a count so that a short stream is seen as short.
class TIStreamReader final : public TStateReader {
public:
    explicit TIStreamReader(IStream* S) : S_(S) {}
    bool ReadExact(void* Buffer, uint32_t Count) override {
        auto* p = static_cast<uint8_t*>(Buffer);
        while (Count > 0) {
            ULONG got = 0;
            const HRESULT hr = S_->Read(p, Count, &got);
            if (FAILED(hr) || got == 0 || got > Count) return false;
            p += got;
            Count -= got;
        }
        return true;
    }
    int64_t Remaining() override {
        STATSTG st{};
        if (FAILED(S_->Stat(&st, STATFLAG_NONAME))) return -1;
        LARGE_INTEGER zero{};
        ULARGE_INTEGER pos{};
        if (FAILED(S_->Seek(zero, STREAM_SEEK_CUR, &pos))) return -1;
        if (st.cbSize.QuadPart < pos.QuadPart || st.cbSize.QuadPart > static_cast<ULONGLONG>(INT64_MAX)) return -1;
        return static_cast<int64_t>(st.cbSize.QuadPart - pos.QuadPart);
    }

private:
    IStream* S_;
};

class TIStreamWriter final : public TStateWriter {
public:
    explicit TIStreamWriter(IStream* S) : S_(S) {}
    // Each result is ignored, as the host expects.
    void Write(const void* Buffer, uint32_t Count) override { S_->Write(Buffer, Count, nullptr); }

private:
    IStream* S_;
};

constexpr size_t MaxFileNameLength = 32767;

// --- the picture's ties to the class library's bitmaps ---

// A picture of at most Limit rows from Source's rows: the rows themselves, or scaled to Limit.
TFastBmp* PictureOfRows(const TRowSource24& Source, int32_t Limit) {
    const int w = Source.Width, h = Source.Height;
    auto picture = std::make_unique<TFastBmp>();
    picture->SetSize(w, h > Limit ? Limit : h);
    if (h > Limit) {
        ResizeBilinear(Source, picture->Rows());
    } else {
        for (int y = 0; y < h; ++y) std::memcpy(picture->Scanline(y), Source.Row(Source.Context, y), static_cast<size_t>(w) * 3);
    }
    return picture.release();
}

const uint8_t* RowInMemory(void* Context, int Y) {
    const auto* rows = static_cast<const TConstRows24*>(Context);
    return rows->Bits + static_cast<std::ptrdiff_t>(Y) * rows->Stride;
}

TFastBmp* PictureOfRows(TConstRows24 Rows, int32_t Limit) {
    return PictureOfRows(TRowSource24{Rows.Width, Rows.Height, &RowInMemory, &Rows}, Limit);
}

// The rows of a bitmap that is not 24 bits, made one at a time as a 24-bit copy of the whole
// would have them: 32 bits by leaving out the fourth byte, the rest by GDI from the bitmap's
// own colours. Two rows at a time, instead of a second bitmap as large as the first.
class TConvertedRows {
public:
    explicit TConvertedRows(TBitmap* Bitmap) : B_(Bitmap), Is32_(Bitmap->PixelFormat() == TPixelFormat::pf32bit) {
        for (TFastBmp& slot : Slots_) slot.SetSize(Bitmap->Width(), 1);
        if (!Is32_) Source_ = Bitmap->Canvas()->Handle();
    }
    TRowSource24 Source() { return {B_->Width(), B_->Height(), &TConvertedRows::Row, this}; }

private:
    static const uint8_t* Row(void* Context, int Y) {
        auto* self = static_cast<TConvertedRows*>(Context);
        for (int k = 0; k < 2; ++k)
            if (self->Held_[k] == Y) {
                self->Next_ = 1 - k;
                return self->Slots_[k].Scanline(0);
            }
        const int k = self->Next_;
        self->Next_ = 1 - k;
        self->Held_[k] = Y;
        TFastBmp& slot = self->Slots_[k];
        if (self->Is32_) {
            const auto* src = static_cast<const uint8_t*>(self->B_->ScanLine(Y));
            uint8_t* dst = slot.Scanline(0);
            for (int x = 0; x < slot.Width(); ++x, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
        } else {
            BitBlt(slot.DC(), 0, 0, slot.Width(), 1, self->Source_, 0, Y, SRCCOPY);
            GdiFlush();
        }
        return slot.Scanline(0);
    }

    TBitmap* B_;
    bool Is32_;
    HDC Source_ = nullptr;
    TFastBmp Slots_[2];
    int Held_[2] = {-1, -1};
    int Next_ = 0;
};

// A loaded graphic's picture: JPEG and PNG pictures are read in their own rows, a bitmap as
// it is; anything else becomes a bitmap first (or raises).
TFastBmp* PictureOfGraphic(TGraphic* Graphic, int32_t Limit) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) return TTestPlug::MakePicture(bitmap, Limit);
    const int w = Graphic->Width(), h = Graphic->Height();
    const bool own = dynamic_cast<TJPEGImage*>(Graphic) || dynamic_cast<TPNGObject*>(Graphic);
    if (own) {
        if (Graphic->Empty() || h < MinPictureRows) return nullptr;
        const uint8_t* top = nullptr;
        const uint8_t* next = nullptr;
        if (auto* jpeg = dynamic_cast<TJPEGImage*>(Graphic)) {
            top = jpeg->Scanline(0);
            next = jpeg->Scanline(1);
        } else {
            auto* png = static_cast<TPNGObject*>(Graphic);
            top = png->Scanline(0);
            next = png->Scanline(1);
        }
        return PictureOfRows(TConstRows24{top, w, h, next - top}, Limit);
    }
    TBitmap bitmap;
    bitmap.Assign(Graphic);  // icons, metafiles and "dib" files load but cannot become a bitmap
    return TTestPlug::MakePicture(&bitmap, Limit);
}

}  // namespace

TSynthEditorForm* TTestPlug::Editor() const { return static_cast<TSynthEditorForm*>(EditorForm); }

void TTestPlug::Create() {
    Ops = &OpTable;
    EnsureSynthResModule();
    TTamberPlinkyPlug::Create();
    auto* form = New<TSynthEditorForm>(nullptr);
    EditorForm = form;
    form->Plug = this;
    for (int i = 0; i < SynthParamCount; ++i)
        if (TCustomSelector* c = form->ParamControls[i]) StoreRelaxed(Params[i], c->Value());
    StoreRelaxed(Params[5], 1);
    ProcessAllParams();
    LoadPictureFile(PluginPath + "Images/Default.bmp");
    HostMessage(HM_InitNotice, 0, InitNoticeValue);
}

void TTestPlug::DestroyInstance() {
    KillAllVoices();
    PicturePixels = {};
    delete Picture;
    Picture = nullptr;
    TTamberPlinkyPlug::DestroyInstance();
}

int32_t TTestPlug::HandleMessage(int32_t Id, int32_t, intptr_t Value) {
    switch (Id) {
        case PM_ShowEditor: {
            TSynthEditorForm* form = Editor();
            if (!form) break;
            TWinControl* panel = form->SynthPanel;
            if (Value != 0) {
                panel->SetParent(nullptr);
                panel->SetParentWindow(reinterpret_cast<HWND>(Value));
            } else {
                panel->SetParentWindow(nullptr);
                panel->SetParent(form);
            }
            EditorWindow = panel->Handle();
            break;
        }
        case PM_SetSampleRate:
            // A rate of 0 or less would divide by zero in every step computation.
            if (Value > 0 && Value <= INT_MAX) {
                SetSampleRateFields(static_cast<int32_t>(Value));
                UpdateColumnLength();
            }
            break;
        case PM_LoadPicture:
            if (Value != 0) {
                const char* name = reinterpret_cast<const char*>(Value);
                LoadPictureFile(std::string(name, strnlen(name, MaxFileNameLength)));
            }
            break;
        case PM_SetAnimationInterval:
            // Any value may come: the kit ignores 0 and less and clamps the rest.
            SetAnimationInterval(static_cast<int32_t>(Value));
            break;
        default:
            break;
    }
    return 0;
}

void TTestPlug::QueryName(int32_t Section, int32_t Index, int32_t, char* Dest) const {
    if (Section != 0 || Index < 0 || Index >= SynthParamCount || !Dest) return;
    const char* name = ParamTable[Index].Name;
    std::memcpy(Dest, name, std::strlen(name) + 1);
}

int32_t TTestPlug::ProcessParameter(int32_t Index, int32_t Value, int32_t Flags) {
    if (Index < 0 || Index >= SynthParamCount) return Value;
    TSynthEditorForm* form = Editor();
    TCustomSelector* control = form ? form->ParamControls[Index] : nullptr;
    if (Flags & PP_FromFraction) {
        const TParamInfo& info = ParamTable[Index];
        Value = control ? control->FractionToValue(Value)
                        : IntMin(info.Min + FixMul16(Value, info.Max - info.Min + 1), info.Max);
    }
    if (Flags & PP_Store) {
        StoreParam(Index, Value);
        Value = LoadRelaxed(Params[Index]);
    } else if (Flags & PP_Read) {
        Value = LoadRelaxed(Params[Index]);
    }
    if ((Flags & PP_UpdateControl) && control) control->SetValue(Value);
    return Value;
}

void TTestPlug::SaveLoadState(TStreamHandle Stream, int32_t Save) {
    auto* stream = static_cast<IStream*>(Stream);
    if (!stream) return;
    if (Save != 0) {
        TSavedStateHead head;
        for (int i = 0; i < StoredParamCount; ++i) head.Params[i] = LoadRelaxed(Params[i]);
        head.MaxHeight = MaxHeight;
        // An empty picture travels as an empty picture part. The BMP goes to the host from
        // where it was written, without another copy.
        TMemoryStream ms;
        if (Picture) {
            TBitmap bitmap;
            CopyToBitmap(&bitmap);
            bitmap.SaveToStream(&ms);
        }
        TIStreamWriter w(stream);
        WriteSavedState(w, head, static_cast<const uint8_t*>(ms.Memory()), static_cast<uint32_t>(ms.Size()));
        return;
    }

    // A state applies whole or not at all: it must be complete, and its picture part empty
    // or decodable. Anything else leaves parameters, height and picture as they were.
    TIStreamReader r(stream);
    TSavedStateHead head;
    if (ReadSavedStateHead(r, head) != TStateError::None) return;
    const int32_t maxHeight = IntClamp(head.MaxHeight, MinPictureRows, MaxPictureRows);
    TFastBmp* picture = nullptr;
    if (head.PictureSize > 0) {
        // Decoded from the host's stream as it is read: the picture's bytes are never held
        // beside its pixels. The whole part is still read before anything applies.
        TStatePictureSource source(r, head.PictureSize);
        try {
            TBitmap bitmap;
            bitmap.LoadFromSource(source);
            if (source.Finish() != TStateError::None) return;
            picture = MakePicture(&bitmap, maxHeight);
        } catch (...) {
            return;
        }
    }
    MaxHeight = maxHeight;
    // The voices may read parameters at any moment: they only ever see values in range.
    for (int i = 0; i < SynthParamCount; ++i)
        StoreRelaxed(Params[i], IntClamp(head.Params[i], ParamTable[i].Min, ParamTable[i].Max));
    for (int i = SynthParamCount; i < StoredParamCount; ++i) StoreRelaxed(Params[i], head.Params[i]);
    if (picture) AdoptPicture(picture);
    ProcessAllParams();
    if (TSynthEditorForm* form = Editor())
        if (form->HeightSelect) form->HeightSelect->SetValue(MaxHeight);
}

void TTestPlug::LoadPictureFile(const std::string& FileName) {
    std::unique_ptr<TFastBmp> made;
    try {
        // The file's graphic is gone before the swap: at most it and the new picture at once.
        TPicture picture;
        picture.LoadFromFile(FileName);
        made.reset(PictureOfGraphic(picture.Graphic(), IntClamp(MaxHeight, MinPictureRows, MaxPictureRows)));
    } catch (...) {
        // A missing, unreadable or unconvertible file leaves everything as it was.
        return;
    }
    try {
        if (made) AdoptPicture(made.release());
    } catch (...) {
        // The picture is swapped; only the editor's following of its size failed.
    }
}

TFastBmp* TTestPlug::MakePicture(TBitmap* Bitmap, int32_t Limit) {
    if (!Bitmap || Bitmap->Empty() || Bitmap->Height() < MinPictureRows) return nullptr;
    const int w = Bitmap->Width(), h = Bitmap->Height();
    if (Bitmap->PixelFormat() == TPixelFormat::pf24bit) {
        // Files, states and pastes mostly come as 24 bits: read in place (bottom-up rows).
        const auto* top = static_cast<const uint8_t*>(Bitmap->ScanLine(0));
        return PictureOfRows(TConstRows24{top, w, h, -static_cast<std::ptrdiff_t>(Bitmap->RowBytes())}, Limit);
    }
    TConvertedRows rows(Bitmap);
    return PictureOfRows(rows.Source(), Limit);
}

void TTestPlug::SetBitmap(TBitmap* Bitmap) {
    // Made before the lock, so the audio thread waits only for the swap itself; when making it
    // fails the old picture, Rows and Gain stay and no voice ends.
    TFastBmp* made = MakePicture(Bitmap, IntClamp(MaxHeight, MinPictureRows, MaxPictureRows));
    if (made) AdoptPicture(made);
}

void TTestPlug::AdoptPicture(TFastBmp* NewPicture) {
    const TConstRows24 rows = NewPicture->ConstRows();
    TFastBmp* old = Picture;
    HostLock();
    Picture = NewPicture;
    PicturePixels = rows;
    Rows = rows.Height;
    Gain = static_cast<float>(1.0 / (std::sqrt(static_cast<double>(rows.Height)) * 255.0));
    try {
        KillAllVoices();
    } catch (...) {
        // The host's voice-killed call must not keep the lock.
    }
    HostUnlock();
    delete old;

    // The editor follows the picture's size.
    if (TSynthEditorForm* form = Editor()) {
        TQuickPaintBox* display = form->BmpDisplay;
        TQuickScrollBox* box = form->BmpPanel;
        display->SetBounds(display->Left(), display->Top(), rows.Width, rows.Height);
        display->Invalidate();
        box->SetHMax(display->Width());
        box->SetVMax(display->Height());
        TNumBar* h = box->HScroller();
        box->SetHeight(display->Height() + (h && h->Visible() ? box->ScrollerSize - 1 : 0));
        form->SynthPanel->SetHeight(box->Height() + 81);
    }
}

void TTestPlug::CopyToBitmap(TBitmap* Bitmap) const {
    if (!Picture) {
        Bitmap->SetSize(0, 0);
        return;
    }
    const int w = Picture->Width(), h = Picture->Height();
    Bitmap->SetSize(w, h);
    const TPixelFormat format = Bitmap->PixelFormat();
    if (format != TPixelFormat::pf24bit && format != TPixelFormat::pf32bit) {
        Picture->Draw(Bitmap->Canvas()->Handle(), 0, 0);
        return;
    }
    // The usual screen formats are filled row by row, as a blit would (the fourth byte 0),
    // without a trip through GDI for a picture that may hold millions of pixels.
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = Picture->Scanline(y);
        auto* dst = static_cast<uint8_t*>(Bitmap->ScanLine(y));
        if (format == TPixelFormat::pf24bit) {
            std::memcpy(dst, src, static_cast<size_t>(w) * 3);
        } else {
            for (int x = 0; x < w; ++x, src += 3, dst += 4) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 0;
            }
        }
    }
    Bitmap->SetModified(true);
}

void TTestPlug::PaintPicture(TCanvas* Canvas) const {
    if (Picture) Picture->Draw(Canvas->Handle(), 0, 0);
}

void TTestPlug::KillAllVoices() {
    while (TVoiceState* v = Voices.First) {
        HostVoiceKilled(v->Tag);
        Ops->FreeVoice(this, v);
    }
}

// --- operation thunks ---

void PT_STDCALL TTestPlug::OpDestroyInstance(TPlinkyPlug* Self) {
    auto* p = static_cast<TTestPlug*>(Self);
    try {
        p->DestroyInstance();
    } catch (...) {
    }
    try {
        delete p;
    } catch (...) {
    }
}

int32_t PT_STDCALL TTestPlug::OpHandleMessage(TPlinkyPlug* Self, int32_t Id, int32_t Index, intptr_t Value) {
    try {
        return static_cast<TTestPlug*>(Self)->HandleMessage(Id, Index, Value);
    } catch (...) {
        return 0;
    }
}

void PT_STDCALL TTestPlug::OpSaveLoadState(TPlinkyPlug* Self, TStreamHandle Stream, int32_t Save) {
    try {
        static_cast<TTestPlug*>(Self)->SaveLoadState(Stream, Save);
    } catch (...) {
    }
}

void PT_STDCALL TTestPlug::OpQueryName(TPlinkyPlug* Self, int32_t Section, int32_t Index, int32_t Value, char* Dest) {
    try {
        static_cast<TTestPlug*>(Self)->QueryName(Section, Index, Value, Dest);
    } catch (...) {
    }
}

int32_t PT_STDCALL TTestPlug::OpHandleEvent(TPlinkyPlug*, int32_t, int32_t, int32_t) { return 0; }

int32_t PT_STDCALL TTestPlug::OpProcessParameter(TPlinkyPlug* Self, int32_t Index, int32_t Value, int32_t Flags) {
    try {
        return static_cast<TTestPlug*>(Self)->ProcessParameter(Index, Value, Flags);
    } catch (...) {
        return Value;
    }
}

TVoiceHandle PT_STDCALL TTestPlug::OpCreateVoice(TPlinkyPlug* Self, TVoiceParams* VoiceParams, int32_t HostVoiceTag) {
    try {
        return static_cast<TTestPlug*>(Self)->CreateVoice(VoiceParams, HostVoiceTag);
    } catch (...) {
        return nullptr;
    }
}

int32_t PT_STDCALL TTestPlug::OpSignalVoice(TPlinkyPlug*, int32_t) { return 0; }

void PT_STDCALL TTestPlug::OpFreeVoice(TPlinkyPlug* Self, TVoiceHandle Voice) {
    try {
        static_cast<TTestPlug*>(Self)->FreeVoice(static_cast<TVoiceState*>(Voice));
    } catch (...) {
    }
}

int32_t PT_STDCALL TTestPlug::OpHandleVoiceEvent(TPlinkyPlug*, int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t PT_STDCALL TTestPlug::OpRenderVoice(TPlinkyPlug* Self, TVoiceHandle Voice, float* Dest, int32_t* Length) {
    try {
        if (!Voice || !Dest || !Length) return 0;
        return static_cast<TTestPlug*>(Self)->RenderVoice(static_cast<TVoiceState*>(Voice), Dest, *Length);
    } catch (...) {
        return 0;
    }
}

constinit const TPlinkyPlugOps TTestPlug::OpTable = TTestPlug::MakeOps();

extern "C" TPlinkyPlug* PT_STDCALL CreatePlugInstance(TPlinkyHost* Host, int32_t InstanceId) {
    if (!Host || !Host->Ops) return nullptr;
    TTestPlug* p = nullptr;
    try {
        p = new TTestPlug(InstanceId, Host);
        p->Create();
        return p;
    } catch (...) {
        if (p) {
            try {
                p->DestroyInstance();
            } catch (...) {
            }
            delete p;
        }
        return nullptr;
    }
}

}  // namespace pixtone
