// Streams over Windows handles and COM: files, pipes and the IStream adapters.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/ComStreams.h"
#include "tests/vcl/TrickleStream.h"

namespace {

// Runs the stream classes against real Windows objects: a temporary file, an anonymous pipe and a
// COM IStream. The first test sends memory, string, file and trickle streams through the same
// reads, so they must agree on short counts and errors. The others cover a source without a size,
// files that cannot be opened or created, and a round trip in which one adapter presents a stream
// as an IStream and another reads it back. Handles, files and references are released by the tests
// themselves.
std::string TempFile(const char* Name) {
    char Dir[MAX_PATH];
    GetTempPathA(MAX_PATH, Dir);
    return std::string(Dir) + Name;
}

TEST(Streams, ShortReadsReturnTheCountAndReadBufferRaises) {
    const char Data[] = "12345";
    std::string Path = TempFile("pt_vcl_short.bin");
    {
        // The inner scope closes the written file before it is opened again for reading.
        TFileStream F(Path, fmCreate);
        F.WriteBuffer(Data, 5);
    }
    TMemoryStream Mem;
    Mem.WriteBuffer(Data, 5);
    TStringStream Str("12345");
    auto File = std::make_unique<TFileStream>(Path, fmOpenRead);
    TTrickleStream Trickle(3);
    Trickle.FData = "12345";
    struct {
        const char* Name;
        TStream* S;
    } Cases[] = {{"memory", &Mem}, {"string", &Str}, {"file", File.get()}, {"trickle", &Trickle}};
    for (auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.S->SetPosition(0);
        char Buf[16] = {};
        int32_t First = C.S->Read(Buf, 16);
        // Only the range is checked, because a stream may return fewer bytes than it holds.
        EXPECT_GT(First, 0);
        EXPECT_LE(First, 5);
        C.S->SetPosition(2);
        // The trickle stream may stop before all three remaining bytes, so the exact count is not
        // asked of it.
        if (C.S != &Trickle) {
            EXPECT_EQ(C.S->Read(Buf, 16), 3);
            EXPECT_EQ(std::string(Buf, 3), "345");
        }
        C.S->SetPosition(0);
        try {
            // Eight bytes are wanted and five exist. Where a failed read leaves the position is
            // not relied on: it is set again before the next step.
            C.S->ReadBuffer(Buf, 8);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Message(), "Stream read error");
        }
        C.S->SetPosition(5);
        EXPECT_EQ(C.S->Read(Buf, 1), 0);  // at the end
        C.S->SetPosition(0);
        EXPECT_NO_THROW(C.S->ReadBuffer(Buf, 0));
        EXPECT_THROW(C.S->ReadBuffer(Buf, -1), EReadError);
    }
    // The file has to be closed first, or the delete below could fail.
    File.reset();
    EXPECT_TRUE(DeleteFileA(Path.c_str()));
}

TEST(Streams, CopyingAWholeSourceWithoutASizeRaisesReadError) {
    // A pipe cannot seek, so its stream has no size (-1).
    HANDLE ReadEnd = nullptr, WriteEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&ReadEnd, &WriteEnd, nullptr, 0));
    DWORD Done = 0;
    // Three bytes are waiting in the pipe, so the copy fails for want of a size and not for want
    // of data.
    WriteFile(WriteEnd, "abc", 3, &Done, nullptr);
    THandleStream Pipe(reinterpret_cast<THandle>(ReadEnd));
    ASSERT_EQ(Pipe.Size(), -1);
    TMemoryStream Dst;
    try {
        Dst.CopyFrom(&Pipe, 0);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), "Stream read error");
    }
    EXPECT_EQ(Dst.Size(), 0);
    CloseHandle(ReadEnd);
    CloseHandle(WriteEnd);
}

TEST(Streams, FileStreamOpenAndCreateErrors) {
    try {
        TFileStream F("Z:\\no\\such\\dir\\file.bin", fmOpenRead);
        FAIL();
    } catch (const EFOpenError& E) {
        // Searching backwards from position 0 matches only at the start, so whatever follows the
        // file name in the message is left open.
        EXPECT_EQ(E.Message().rfind("Cannot open file \"Z:\\no\\such\\dir\\file.bin\".", 0), 0u) << E.Message();
    }
    EXPECT_THROW(TFileStream("Z:\\no\\such\\dir\\file.bin", fmCreate), EFCreateError);
}

TEST(Streams, IStreamAdapterReportsShortReadsAndOwnsWhenAsked) {
    auto* Mem = new TMemoryStream;
    Mem->WriteBuffer("abc", 3);
    Mem->SetPosition(0);
    IStream* S = new TStreamAdapter(Mem, TStreamOwnership::soOwned);
    char Buf[8];
    ULONG N = 0;
    // A short read still succeeds in COM terms: S_FALSE with the count 3 tells it from a full
    // read.
    EXPECT_EQ(S->Read(Buf, 8, &N), S_FALSE);
    EXPECT_EQ(N, 3u);
    LARGE_INTEGER Zero = {};
    ULARGE_INTEGER Pos;
    EXPECT_EQ(S->Seek(Zero, STREAM_SEEK_END, &Pos), S_OK);
    EXPECT_EQ(Pos.QuadPart, 3u);
    EXPECT_EQ(S->Write("de", 2, &N), S_OK);
    STATSTG St;
    // STATFLAG_NONAME asks for no name, so there is no string to free afterwards.
    EXPECT_EQ(S->Stat(&St, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(St.cbSize.QuadPart, 5u);
    IUnknown* U = nullptr;
    EXPECT_EQ(S->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&U)), S_OK);
    // Gives back the reference QueryInterface added; otherwise the final Release could not return
    // 0.
    U->Release();
    // Reading it back through the other adapter.
    {
        // The block ends this adapter's life before the last Release, while the IStream it uses
        // still exists.
        TOleStream O(S);
        O.SetPosition(0);
        char Back[5];
        O.ReadBuffer(Back, 5);
        EXPECT_EQ(std::string(Back, 5), "abcde");
        EXPECT_THROW(O.ReadBuffer(Back, 1), EReadError);
    }
    EXPECT_EQ(S->Release(), 0u);  // frees the adapter and the owned stream
}

}  // namespace
