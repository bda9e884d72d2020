// The stress mode's hostile states: an IStream over bytes that is honest or awkward in one
// way (no size, no seek, a trickle, a failure part-way, a size over 4 GiB, writes refused),
// and the ways a saved state is corrupted before it is loaded again.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pixhost {

enum class TStreamMode { Honest, NoStat, NoSeek, Trickle, FailAfter, HugeStat, FailWrite, Count };

class TStressStream : public IStream {
public:
    TStressStream(std::vector<uint8_t> Bytes, TStreamMode Mode, uint32_t Limit)
        : Data(std::move(Bytes)), Mode(Mode), Limit(Limit) {}
    std::vector<uint8_t> Data;
    TStreamMode Mode;
    uint32_t Limit;  // FailAfter: the byte reads fail at; Trickle: sets the step
    size_t Pos = 0;
    LONG Refs = 1;  // never frees itself: the run checks the count comes back to 1

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&Refs)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&Refs)); }
    HRESULT STDMETHODCALLTYPE Read(void* Buffer, ULONG Count, ULONG* Got) override;
    HRESULT STDMETHODCALLTYPE Write(const void* Buffer, ULONG Count, ULONG* Done) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER Move, DWORD Origin, ULARGE_INTEGER* NewPos) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* St, DWORD) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** Out) override {
        if (Out) *Out = nullptr;
        return E_NOTIMPL;
    }
};

// A saved state damaged in one of seven ways: cut anywhere or inside its head, bits flipped,
// its picture length, parameters or picture header overwritten, or noise.
std::vector<uint8_t> Corrupt(std::vector<uint8_t> B, std::mt19937& R);

}  // namespace pixhost
