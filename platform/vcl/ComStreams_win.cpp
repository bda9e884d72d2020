// COM stream adapters.
#include "platform/vcl/ComStreams.h"

#include <algorithm>
#include <climits>
#include <vector>

TStreamAdapter::TStreamAdapter(TStream* Stream, TStreamOwnership Ownership) : FStream(Stream), FOwnership(Ownership) {}

TStreamAdapter::~TStreamAdapter() {
    if (FOwnership == TStreamOwnership::soOwned) FreeObject(FStream);
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::QueryInterface(REFIID Iid, void** Obj) {
    if (!Obj) return E_POINTER;
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_ISequentialStream) || IsEqualIID(Iid, IID_IStream)) {
        *Obj = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *Obj = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TStreamAdapter::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&FRefCount)); }

ULONG STDMETHODCALLTYPE TStreamAdapter::Release() {
    LONG N = InterlockedDecrement(&FRefCount);
    if (N == 0) {
        try {
            delete this;
        } catch (...) {
        }
    }
    return static_cast<ULONG>(N);
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Read(void* Pv, ULONG Cb, ULONG* ReadCount) {
    if (ReadCount) *ReadCount = 0;
    if (!Pv) return STG_E_INVALIDPOINTER;
    try {
        ULONG Total = 0;
        while (Total < Cb) {
            int32_t Want = static_cast<int32_t>(std::min<ULONG>(Cb - Total, INT32_MAX));
            int32_t N = FStream->Read(static_cast<char*>(Pv) + Total, Want);
            if (N <= 0) break;
            Total += static_cast<ULONG>(N);
        }
        if (ReadCount) *ReadCount = Total;
        return Total < Cb ? S_FALSE : S_OK;
    } catch (...) {
        return S_FALSE;
    }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Write(const void* Pv, ULONG Cb, ULONG* Written) {
    if (Written) *Written = 0;
    if (!Pv) return STG_E_INVALIDPOINTER;
    try {
        ULONG Total = 0;
        while (Total < Cb) {
            int32_t Want = static_cast<int32_t>(std::min<ULONG>(Cb - Total, INT32_MAX));
            int32_t N = FStream->Write(static_cast<const char*>(Pv) + Total, Want);
            if (N <= 0) break;
            Total += static_cast<ULONG>(N);
        }
        if (Written) *Written = Total;
        return Total < Cb ? STG_E_CANTSAVE : S_OK;
    } catch (...) {
        return STG_E_CANTSAVE;
    }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Seek(LARGE_INTEGER Move, DWORD Origin, ULARGE_INTEGER* NewPos) {
    TSeekOrigin O;
    switch (Origin) {
        case STREAM_SEEK_SET: O = TSeekOrigin::soBeginning; break;
        case STREAM_SEEK_CUR: O = TSeekOrigin::soCurrent; break;
        case STREAM_SEEK_END: O = TSeekOrigin::soEnd; break;
        default: return STG_E_INVALIDFUNCTION;
    }
    try {
        int64_t P = FStream->Seek(Move.QuadPart, O);
        if (P < 0) return STG_E_INVALIDFUNCTION;
        if (NewPos) NewPos->QuadPart = static_cast<ULONGLONG>(P);
        return S_OK;
    } catch (...) {
        return STG_E_INVALIDPOINTER;
    }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::SetSize(ULARGE_INTEGER NewSize) {
    if (NewSize.QuadPart > static_cast<ULONGLONG>(INT64_MAX)) return STG_E_INVALIDFUNCTION;
    try {
        FStream->SetSize(static_cast<int64_t>(NewSize.QuadPart));
        return FStream->Size() == static_cast<int64_t>(NewSize.QuadPart) ? S_OK : E_FAIL;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::CopyTo(IStream* Dest, ULARGE_INTEGER Cb, ULARGE_INTEGER* ReadOut,
                                                 ULARGE_INTEGER* WrittenOut) {
    if (ReadOut) ReadOut->QuadPart = 0;
    if (WrittenOut) WrittenOut->QuadPart = 0;
    if (!Dest) return STG_E_INVALIDPOINTER;
    try {
        std::vector<char> Buf(0x10000);
        ULONGLONG Left = Cb.QuadPart, TotalRead = 0, TotalWritten = 0;
        HRESULT Hr = S_OK;
        while (Left > 0) {
            int32_t Want = static_cast<int32_t>(std::min<ULONGLONG>(Left, Buf.size()));
            int32_t N = FStream->Read(Buf.data(), Want);
            if (N <= 0) break;
            TotalRead += static_cast<ULONGLONG>(N);
            ULONG W = 0;
            Hr = Dest->Write(Buf.data(), static_cast<ULONG>(N), &W);
            TotalWritten += W;
            if (FAILED(Hr) || W != static_cast<ULONG>(N)) {
                if (SUCCEEDED(Hr)) Hr = STG_E_MEDIUMFULL;
                break;
            }
            Left -= static_cast<ULONGLONG>(N);
        }
        if (ReadOut) ReadOut->QuadPart = TotalRead;
        if (WrittenOut) WrittenOut->QuadPart = TotalWritten;
        return Hr;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Commit(DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE TStreamAdapter::Revert() { return STG_E_REVERTED; }
HRESULT STDMETHODCALLTYPE TStreamAdapter::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT STDMETHODCALLTYPE TStreamAdapter::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT STDMETHODCALLTYPE TStreamAdapter::Stat(STATSTG* St, DWORD) {
    if (!St) return STG_E_INVALIDPOINTER;
    try {
        ZeroMemory(St, sizeof(*St));
        St->type = STGTY_STREAM;
        St->cbSize.QuadPart = static_cast<ULONGLONG>(std::max<int64_t>(FStream->Size(), 0));
        St->grfMode = STGM_READWRITE;
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Clone(IStream** Stm) {
    if (Stm) *Stm = nullptr;
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------------------

TOleStream::TOleStream(IStream* Stream) : FStream(Stream) {
    if (FStream) FStream->AddRef();
}

TOleStream::~TOleStream() {
    if (FStream) FStream->Release();
}

int32_t TOleStream::Read(void* Buffer, int32_t Count) {
    if (!FStream || Count <= 0) return 0;
    ULONG N = 0;
    if (FAILED(FStream->Read(Buffer, static_cast<ULONG>(Count), &N))) return 0;
    return static_cast<int32_t>(std::min<ULONG>(N, static_cast<ULONG>(Count)));
}

int32_t TOleStream::Write(const void* Buffer, int32_t Count) {
    if (!FStream || Count <= 0) return 0;
    ULONG N = 0;
    if (FAILED(FStream->Write(Buffer, static_cast<ULONG>(Count), &N))) return 0;
    return static_cast<int32_t>(std::min<ULONG>(N, static_cast<ULONG>(Count)));
}

int64_t TOleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    if (!FStream) return -1;
    LARGE_INTEGER Move;
    Move.QuadPart = Offset;
    ULARGE_INTEGER NewPos = {};
    DWORD O = Origin == TSeekOrigin::soBeginning ? STREAM_SEEK_SET : Origin == TSeekOrigin::soCurrent ? STREAM_SEEK_CUR : STREAM_SEEK_END;
    if (FAILED(FStream->Seek(Move, O, &NewPos))) throw EStreamError("Stream seek error");
    return static_cast<int64_t>(NewPos.QuadPart);
}

void TOleStream::SetSize(int64_t NewSize) {
    if (!FStream || NewSize < 0) throw EStreamError("Invalid stream size");
    ULARGE_INTEGER S;
    S.QuadPart = static_cast<ULONGLONG>(NewSize);
    if (FAILED(FStream->SetSize(S))) throw EStreamError("Invalid stream size");
}
