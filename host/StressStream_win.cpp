/*
 * Serves a byte vector through IStream, with one method's answer bent to suit the mode, and
 * damages a saved state at random. Read, Write and Seek share Pos, which stays between 0 and
 * Data.size(): Seek refuses a target outside that range, and Write grows the data before it moves
 * on. Read depends on this when it subtracts Pos from the size. Corrupt works apart from the
 * stream and draws its choices from the caller's generator, so the same generator state and input
 * repeat the same damage.
 */
#include "host/StressStream.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/ByteCursor.h"

namespace pixhost {

HRESULT STDMETHODCALLTYPE TStressStream::QueryInterface(REFIID Iid, void** Out) {
    if (!Out) return E_POINTER;
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IStream) || IsEqualIID(Iid, IID_ISequentialStream)) {
        *Out = static_cast<IStream*>(this);
        // The caller now owes a Release; without it the count does not come back to 1.
        AddRef();
        return S_OK;
    }
    *Out = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE TStressStream::Read(void* Buffer, ULONG Count, ULONG* Got) {
    size_t n = std::min<size_t>(Count, Data.size() - Pos);
    // A step of 1 to 7 bytes: Limit 10 gives 1 + 3 = 4. It is never 0, so a caller that loops over
    // short reads still reaches the end.
    if (Mode == TStreamMode::Trickle) n = std::min<size_t>(n, 1 + Limit % 7);
    // A read that would cross Limit fails whole and leaves Pos alone: with Limit 100 and Pos 96, 4
    // bytes succeed and 5 fail.
    if (Mode == TStreamMode::FailAfter && Pos + n > Limit) {
        if (Got) *Got = 0;
        return E_FAIL;
    }
    if (n) std::memcpy(Buffer, Data.data() + Pos, n);
    Pos += n;
    if (Got) *Got = static_cast<ULONG>(n);
    return n == Count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TStressStream::Write(const void* Buffer, ULONG Count, ULONG* Done) {
    if (Mode == TStreamMode::FailWrite) {
        if (Done) *Done = 0;
        return STG_E_MEDIUMFULL;
    }
    const auto* p = static_cast<const uint8_t*>(Buffer);
    try {
        if (Pos + Count > Data.size()) Data.resize(Pos + Count);
    } catch (...) {  // a COM method: nothing may leave it
        if (Done) *Done = 0;
        return E_OUTOFMEMORY;
    }
    std::memcpy(Data.data() + Pos, p, Count);
    Pos += Count;
    if (Done) *Done = Count;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TStressStream::Seek(LARGE_INTEGER Move, DWORD Origin, ULARGE_INTEGER* NewPos) {
    if (Mode == TStreamMode::NoSeek) return E_NOTIMPL;
    int64_t base = Origin == STREAM_SEEK_SET ? 0 : Origin == STREAM_SEEK_CUR ? int64_t(Pos) : int64_t(Data.size());
    const int64_t to = base + Move.QuadPart;
    if (to < 0 || to > int64_t(Data.size())) return STG_E_INVALIDFUNCTION;
    Pos = size_t(to);
    if (NewPos) NewPos->QuadPart = Pos;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TStressStream::Stat(STATSTG* St, DWORD) {
    if (Mode == TStreamMode::NoStat) return E_NOTIMPL;
    std::memset(St, 0, sizeof *St);
    St->type = STGTY_STREAM;
    // The huge size is 4294967313; a caller that keeps just the low 32 bits sees 17.
    St->cbSize.QuadPart = Mode == TStreamMode::HugeStat ? (uint64_t(1) << 32) + 17 : Data.size();
    return S_OK;
}

std::vector<uint8_t> Corrupt(std::vector<uint8_t> B, std::mt19937& R) {
    // A value that would not fit whole is dropped, so short states pass through unharmed.
    auto put32 = [&](size_t At, uint32_t V) {
        if (At + 4 <= B.size()) pixtone::PutLe32(B.data() + At, V);
    };
    switch (R() % 7) {
        // The + 1 allows the full length and keeps the modulus above 0 for an empty state.
        case 0: B.resize(R() % (B.size() + 1)); break;  // truncated anywhere
        case 1: B.resize(R() % 80); break;               // inside or just after the head
        case 2: {
            const int flips = 1 + int(R() % 8);
            for (int i = 0; i < flips && !B.empty(); ++i) B[R() % B.size()] ^= uint8_t(1u << (R() % 8));
            break;
        }
        case 3: {  // the picture length
            const uint32_t n = B.size() >= 68 ? uint32_t(B.size() - 68) : 0;
            const uint32_t lengths[] = {n + 1, n - 1, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0, n / 2, n + 4096};
            put32(64, lengths[R() % 8]);
            break;
        }
        case 4:  // parameters and height
            for (int i = 0; i < 15; ++i) {
                const uint32_t v[] = {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0, 2, 1000, R()};
                // Offsets 4 to 60, which stops short of the picture length at 64.
                if (R() & 1) put32(4 + 4 * size_t(i), v[R() % 7]);
            }
            break;
        case 5:  // the picture's own header (BMP fields from byte 68)
            for (int i = 0; i < 4; ++i)
                if (B.size() > 68 + 54) B[68 + R() % 54] = uint8_t(R());
            break;
        default: {
            B.resize(R() % 400);
            for (auto& x : B) x = uint8_t(R());
            break;
        }
    }
    return B;
}

}  // namespace pixhost
