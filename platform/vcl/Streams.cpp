// Streams: the base class, memory and string streams, and the streams over file handles
// (Windows handles on Windows, file descriptors natively).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/vcl/Classes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr const char* SReadError = "Stream read error";
constexpr const char* SWriteError = "Stream write error";
constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";

// Position arithmetic that cannot overflow: the result saturates.
int64_t AddPos(int64_t A, int64_t B) {
    int64_t R;
    // A sum can only overflow upwards when B is positive, so B's sign picks the limit: INT64_MAX +
    // 1 stays INT64_MAX.
    if (__builtin_add_overflow(A, B, &R)) return B > 0 ? INT64_MAX : INT64_MIN;
    return R;
}

// Where a seek by Offset from Origin lands in a stream of Size bytes now at Position.
int64_t SeekTarget(int64_t Position, int64_t Size, int64_t Offset, TSeekOrigin Origin) {
    // The result is not clamped to the stream: it may be negative or past the end, and the Read
    // and Write methods check for that. From the end of a 10-byte stream, -4 lands on 6 and +4 on
    // 14.
    switch (Origin) {
        case TSeekOrigin::soBeginning: return Offset;
        case TSeekOrigin::soCurrent: return AddPos(Position, Offset);
        case TSeekOrigin::soEnd: return AddPos(Size, Offset);
    }
    return Position;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
    if (Count < 0) throw EReadError(SReadError);
    // All or nothing: a short read raises, although the bytes it did get have been consumed. With
    // a count of 0 Read is not called, so Buffer may then be null.
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
    if (Count < 0) throw EWriteError(SWriteError);
    // A short write raises too, but what was written before it stays in the stream.
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(SWriteError);
}

// Finds the size by seeking to the end and back, so a stream that inherits this needs a working
// Seek. When Seek answers -1, so does Size.
int64_t TStream::Size() {
    int64_t Pos = Seek(0, TSeekOrigin::soCurrent);
    int64_t Result = Seek(0, TSeekOrigin::soEnd);
    Seek(Pos, TSeekOrigin::soBeginning);
    return Result;
}

// By default a request to resize is ignored; streams that can change their size override this.
void TStream::SetSize(int64_t NewSize) { (void)NewSize; }

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
    if (Count < 0) throw EReadError(SReadError);
    // Zero means the whole source from its beginning, not "nothing". A positive count copies from
    // the source's current position.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
        // A source that cannot tell its size (a pipe) cannot be copied whole.
        if (Count < 0) throw EReadError(SReadError);
    }
    // Kept because the loop counts Count down to zero.
    const int64_t Result = Count;
    constexpr int32_t BufSize = 0xF000;
    // A small copy gets a buffer of just its own size. Larger ones go in pieces of 61440 bytes:
    // 100000 bytes take one of 61440 and one of 38560.
    std::vector<unsigned char> Buffer(static_cast<size_t>(std::min<int64_t>(Count, BufSize)));
    while (Count > 0) {
        int32_t N = static_cast<int32_t>(std::min<int64_t>(Count, BufSize));
        Source->ReadBuffer(Buffer.data(), N);
        WriteBuffer(Buffer.data(), N);
        Count -= N;
    }
    return Result;
}

// ---------------------------------------------------------------------------------------
// Memory streams

int32_t TCustomMemoryStream::Read(void* Buffer, int32_t Count) {
    // Seek can leave the position outside the data; such a read gives 0 bytes, like one at the
    // end.
    if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
    // At position 8 of 10 bytes, a request for 5 returns 2.
    int64_t N = std::min<int64_t>(FSize - FPosition, Count);
    std::memcpy(Buffer, static_cast<const unsigned char*>(FMemory) + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return static_cast<int32_t>(N);
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(FPosition, FSize, Offset, Origin);
    return FPosition;
}

// Only points at the memory: nothing is copied and FPosition stays where it was.
void TCustomMemoryStream::SetPointer(void* Ptr, int64_t ASize) {
    FMemory = Ptr;
    FSize = ASize;
}

// Writes the whole content whatever the position is, and does not move it.
void TCustomMemoryStream::SaveToStream(TStream* Stream) {
    const unsigned char* P = static_cast<const unsigned char*>(FMemory);
    int64_t Left = FSize;
    while (Left > 0) {
        // WriteBuffer takes a 32-bit count, so larger contents go out in several pieces.
        int32_t N = static_cast<int32_t>(std::min<int64_t>(Left, INT32_MAX));
        Stream->WriteBuffer(P, N);
        P += N;
        Left -= N;
    }
}

void TCustomMemoryStream::SaveToFile(const std::string& FileName) {
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
}

TMemoryStream::~TMemoryStream() { Clear(); }

void TMemoryStream::Clear() {
    // Memory handed in through SetPointer belongs to someone else and is only forgotten.
    if (FOwnsMemory) std::free(FMemory);
    FMemory = nullptr;
    FOwnsMemory = false;
    FCapacity = 0;
    FSize = 0;
    FPosition = 0;
}

// Returns the block to use and passes the rounded capacity back through NewCapacity. Storing both
// is left to SetCapacity, so when this throws the stream still has its old memory and size.
void* TMemoryStream::Realloc(int64_t& NewCapacity) {
    constexpr int64_t Delta = 0x2000;
    if (NewCapacity > 0 && NewCapacity != FSize) {
        // Keeps the rounding below from overflowing.
        if (NewCapacity > INT64_MAX - Delta) throw EOutOfMemory(SMemoryStreamError);
        // Rounds up to a multiple of 8 KiB, so that many small writes do not each reallocate:
        // 10000 becomes 16384.
        NewCapacity = (NewCapacity + (Delta - 1)) & ~(Delta - 1);
    }
    // Borrowed memory never takes this shortcut, even at the same capacity, because it has to be
    // replaced by a block of our own.
    if (NewCapacity == FCapacity && FOwnsMemory) return FMemory;
    if (NewCapacity <= 0) {
        if (FOwnsMemory) std::free(FMemory);
        FOwnsMemory = false;
        return nullptr;
    }
    // Matters where size_t is narrower than 64 bits: the casts below would cut the number short.
    if (static_cast<uint64_t>(NewCapacity) > static_cast<uint64_t>(PTRDIFF_MAX)) throw EOutOfMemory(SMemoryStreamError);
    void* P;
    if (FOwnsMemory) {
        P = std::realloc(FMemory, static_cast<size_t>(NewCapacity));
        // A failed realloc leaves the old block valid, and FMemory still points to it.
        if (!P) throw EOutOfMemory(SMemoryStreamError);
    } else {
        // Memory set by SetPointer is not ours: copy out of it.
        P = std::malloc(static_cast<size_t>(NewCapacity));
        if (!P) throw EOutOfMemory(SMemoryStreamError);
        if (FMemory && FSize > 0) std::memcpy(P, FMemory, static_cast<size_t>(std::min(FSize, NewCapacity)));
    }
    FOwnsMemory = true;
    return P;
}

void TMemoryStream::SetCapacity(int64_t NewCapacity) {
    int64_t Cap = NewCapacity;
    void* P = Realloc(Cap);
    // Assigned only after Realloc has returned, so an exception changes nothing.
    FMemory = P;
    FCapacity = P ? Cap : 0;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    if (NewSize < 0) throw EStreamError("Invalid stream size");
    int64_t OldPosition = FPosition;
    SetCapacity(NewSize);
    FSize = NewSize;
    // Pulls a position that is now past the end back to the new end; otherwise the position is
    // kept.
    if (OldPosition > NewSize) Seek(0, TSeekOrigin::soEnd);
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
    // A negative position writes nothing and returns 0, which WriteBuffer turns into an exception.
    if (Count <= 0 || FPosition < 0) return 0;
    int64_t Pos = AddPos(FPosition, Count);
    // Writing inside the existing data overwrites it and leaves the size alone.
    if (Pos > FSize) {
        // A position that AddPos has saturated is refused in Realloc with EOutOfMemory.
        if (Pos > FCapacity) SetCapacity(Pos);
        FSize = Pos;
    }
    std::memcpy(static_cast<unsigned char*>(FMemory) + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = Pos;
    return Count;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    // Takes the source from its start, wherever it stood before.
    Stream->SetPosition(0);
    int64_t Count = Stream->Size();
    // A source that cannot tell its size leaves this stream empty, whereas CopyFrom raises.
    if (Count < 0) Count = 0;
    // Allocates everything up front, so the loop can read straight into the block. The old content
    // is gone even if a read then fails.
    SetSize(Count);
    unsigned char* P = static_cast<unsigned char*>(FMemory);
    while (Count > 0) {
        int32_t N = static_cast<int32_t>(std::min<int64_t>(Count, INT32_MAX));
        Stream->ReadBuffer(P, N);
        P += N;
        Count -= N;
    }
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

// ---------------------------------------------------------------------------------------
// TStringStream

int32_t TStringStream::Read(void* Buffer, int32_t Count) {
    const int64_t Size = static_cast<int64_t>(FData.size());
    if (Count <= 0 || FPosition < 0 || FPosition >= Size) return 0;
    int64_t N = std::min<int64_t>(Size - FPosition, Count);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return static_cast<int32_t>(N);
}

int32_t TStringStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0 || FPosition < 0) return 0;
    int64_t End = AddPos(FPosition, Count);
    // Also catches an End that AddPos has saturated.
    if (static_cast<uint64_t>(End) > FData.max_size()) throw EOutOfMemory("Out of memory");
    // Writing past the end fills the gap with zeros: "x" at position 5 after "abc" gives 6 bytes,
    // with zeros at 3 and 4.
    if (End > static_cast<int64_t>(FData.size())) FData.resize(static_cast<size_t>(End));
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = End;
    return Count;
}

int64_t TStringStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    FPosition = SeekTarget(FPosition, static_cast<int64_t>(FData.size()), Offset, Origin);
    return FPosition;
}

void TStringStream::SetSize(int64_t NewSize) {
    if (NewSize < 0) throw EStreamError("Invalid stream size");
    if (static_cast<uint64_t>(NewSize) > FData.max_size()) throw EOutOfMemory("Out of memory");
    FData.resize(static_cast<size_t>(NewSize));
    // Unlike Seek, shrinking does not leave the position past the end.
    if (FPosition > NewSize) FPosition = NewSize;
}

// Reads as Read does: it moves the position and returns fewer characters near the end, or "" at
// the end.
std::string TStringStream::ReadString(int32_t Count) {
    const int64_t Size = static_cast<int64_t>(FData.size());
    if (Count <= 0 || FPosition < 0 || FPosition >= Size) return std::string();
    int64_t N = std::min<int64_t>(Size - FPosition, Count);
    std::string R = FData.substr(static_cast<size_t>(FPosition), static_cast<size_t>(N));
    FPosition += N;
    return R;
}

void TStringStream::WriteString(std::string_view S) {
    // Tested before the cast, which would otherwise change the length.
    if (S.size() > INT32_MAX) throw EWriteError(SWriteError);
    Write(S.data(), static_cast<int32_t>(S.size()));
}

// ---------------------------------------------------------------------------------------
// Handle and file streams

#ifdef _WIN32

namespace {
HANDLE H(THandle V) { return reinterpret_cast<HANDLE>(V); }
}  // namespace

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    DWORD Got = 0;
    // A failure looks the same as the end of the file, 0 bytes; ReadBuffer turns either into an
    // exception.
    if (!ReadFile(H(FHandle), Buffer, static_cast<DWORD>(Count), &Got, nullptr)) return 0;
    return static_cast<int32_t>(Got);
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    DWORD Done = 0;
    if (!WriteFile(H(FHandle), Buffer, static_cast<DWORD>(Count), &Done, nullptr)) return 0;
    return static_cast<int32_t>(Done);
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    LARGE_INTEGER Dist, NewPos;
    Dist.QuadPart = Offset;
    DWORD Method = Origin == TSeekOrigin::soBeginning ? FILE_BEGIN : Origin == TSeekOrigin::soCurrent ? FILE_CURRENT : FILE_END;
    // The -1 is what Size passes on and CopyFrom recognises as a stream without a size.
    if (!SetFilePointerEx(H(FHandle), Dist, &NewPos, Method)) return -1;
    return NewPos.QuadPart;
}

void THandleStream::SetSize(int64_t NewSize) {
    // SetEndOfFile cuts or extends the file at its current position, so the seek has to come
    // first. The position stays at NewSize.
    Seek(NewSize, TSeekOrigin::soBeginning);
    if (!SetEndOfFile(H(FHandle))) RaiseLastOSError();
}

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : THandleStream(InvalidHandle), FFileName(FileName) {
    HANDLE File;
    if (Mode == fmCreate) {
        // Empties an existing file, and shares it with nobody while it is open.
        File = CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File == INVALID_HANDLE_VALUE)
            throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName, SysErrorMessage(GetLastError())));
    } else {
        static const DWORD Access[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
        static const DWORD Share[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
        // The low two bits select the access and bits 4 to 7 the sharing. Mode 0x20 gives A = 0
        // and S = 2: read access, with others allowed to read but not write.
        unsigned A = Mode & 3, S = (Mode & 0xF0) >> 4;
        File = INVALID_HANDLE_VALUE;
        // Modes outside the tables must not index them; File stays invalid and EFOpenError
        // follows.
        if (A <= 2 && S <= 4)
            File = CreateFileA(FileName.c_str(), Access[A], Share[S], nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File == INVALID_HANDLE_VALUE)
            throw EFOpenError(Format("Cannot open file \"%s\". %s", FileName, SysErrorMessage(GetLastError())));
    }
    FHandle = reinterpret_cast<THandle>(File);
}

TFileStream::~TFileStream() {
    if (FHandle != InvalidHandle) CloseHandle(H(FHandle));
}

#else

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    ssize_t Total = 0;
    // One read may return less than asked for, so this goes on until Count is reached, the data
    // ends or an error occurs. The Windows version makes a single call.
    while (Total < Count) {
        ssize_t N = ::read(static_cast<int>(FHandle), static_cast<char*>(Buffer) + Total, static_cast<size_t>(Count - Total));
        // Interrupted by a signal before any data came: try again.
        if (N < 0 && errno == EINTR) continue;
        // An error after some data still returns the bytes already read.
        if (N <= 0) break;
        Total += N;
    }
    return static_cast<int32_t>(Total);
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
    if (Count <= 0) return 0;
    ssize_t Total = 0;
    while (Total < Count) {
        // Continues behind what a partial write has already stored.
        ssize_t N = ::write(static_cast<int>(FHandle), static_cast<const char*>(Buffer) + Total, static_cast<size_t>(Count - Total));
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) break;
        Total += N;
    }
    return static_cast<int32_t>(Total);
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    off_t R = ::lseek(static_cast<int>(FHandle), static_cast<off_t>(Offset), Whence);
    return R < 0 ? -1 : static_cast<int64_t>(R);
}

void THandleStream::SetSize(int64_t NewSize) {
    if (::ftruncate(static_cast<int>(FHandle), static_cast<off_t>(NewSize)) != 0) RaiseLastOSError();
    // ftruncate does not move the position, so one past the new end is brought back. A position
    // before it is kept, while the Windows version moves it to NewSize.
    if (Position() > NewSize) Seek(NewSize, TSeekOrigin::soBeginning);
}

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : THandleStream(InvalidHandle), FFileName(FileName) {
    int Fd;
    if (Mode == fmCreate) {
        // Empties an existing file; a new one is writable by its owner and readable by others,
        // subject to the umask.
        Fd = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (Fd < 0) throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName, SysErrorMessage(errno)));
    } else {
        static const int Access[3] = {O_RDONLY, O_WRONLY, O_RDWR};
        // Only the access bits are used here; the sharing bits have no effect on this platform.
        unsigned A = Mode & 3;
        Fd = A <= 2 ? ::open(FileName.c_str(), Access[A]) : -1;
        if (Fd < 0) throw EFOpenError(Format("Cannot open file \"%s\". %s", FileName, SysErrorMessage(errno)));
    }
    FHandle = Fd;
}

TFileStream::~TFileStream() {
    if (FHandle != InvalidHandle) ::close(static_cast<int>(FHandle));
}

#endif
