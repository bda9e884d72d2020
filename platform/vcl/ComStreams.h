// COM stream adapters: TStreamAdapter shows a TStream as an IStream; TOleStream reads and
// writes an IStream as a TStream. No exception leaves a COM method: failures become HRESULTs.
#pragma once

#include <windows.h>
#include <objidl.h>

#include "platform/vcl/Classes.h"

enum class TStreamOwnership { soReference, soOwned };

class TStreamAdapter : public IStream {
public:
    // Starts with one reference held by the caller; soOwned frees the stream with the adapter.
    explicit TStreamAdapter(TStream* Stream, TStreamOwnership Ownership = TStreamOwnership::soReference);
    virtual ~TStreamAdapter();
    TStream* Stream() const { return FStream; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Obj) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* Pv, ULONG Cb, ULONG* Read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* Pv, ULONG Cb, ULONG* Written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER Move, DWORD Origin, ULARGE_INTEGER* NewPos) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER NewSize) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* Dest, ULARGE_INTEGER Cb, ULARGE_INTEGER* Read, ULARGE_INTEGER* Written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER Offset, ULARGE_INTEGER Cb, DWORD Type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER Offset, ULARGE_INTEGER Cb, DWORD Type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* Stat, DWORD Flag) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** Stm) override;

private:
    TStream* FStream;
    TStreamOwnership FOwnership;
    LONG FRefCount = 1;
};

// Holds one reference to the IStream while it lives. A failing call reads or writes nothing.
class TOleStream : public TStream {
public:
    explicit TOleStream(IStream* Stream);
    ~TOleStream() override;
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    IStream* GetIStream() const { return FStream; }

private:
    IStream* FStream;
};
