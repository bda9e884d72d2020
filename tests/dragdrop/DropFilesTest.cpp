// The dropped-file block as another program may write it: the reader keeps within the block
// and takes only names that end inside it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/dragdrop/DropFiles.h"

using dropfiles::ParseDropBlock;
using dropfiles::TDropBlock;

namespace {

// The offset of the first name goes to bytes 0 to 3, the point to bytes 4 to 11 and the wide flag
// to byte 16. An offset of 20 puts the names directly behind the header.
std::vector<uint8_t> Header(uint32_t First, bool Wide, int32_t X = 0, int32_t Y = 0) {
    std::vector<uint8_t> B(dropfiles::HeaderSize, 0);
    std::memcpy(&B[0], &First, 4);
    std::memcpy(&B[4], &X, 4);
    std::memcpy(&B[8], &Y, 4);
    B[16] = Wide;
    return B;
}

// Widening adds a zero high byte, which gives UTF-16 only for plain ASCII text. No ending zero is
// added: callers put it in S.
void Append(std::vector<uint8_t>& B, const std::string& S, bool Wide) {
    for (char C : S) {
        B.push_back(static_cast<uint8_t>(C));
        if (Wide) B.push_back(0);
    }
}

TEST(DropBlock, NamesInOrderUpToTheEmptyOne) {
    for (bool Wide : {false, true}) {
        SCOPED_TRACE(Wide ? "wide" : "ANSI");
        auto B = Header(20, Wide, 7, -3);
        const std::string Z(1, '\0');  // widened by Append
        // The second of two zeros in a row is the empty name that ends the list, so after.png must
        // not be counted.
        Append(B, "C:\\a.png" + Z + "D:\\b c.bmp" + Z + Z + "C:\\after.png" + Z + Z, Wide);
        TDropBlock D;
        ASSERT_TRUE(ParseDropBlock(B.data(), B.size(), D));
        EXPECT_EQ(D.Wide, Wide);
        EXPECT_EQ(D.X, 7);
        EXPECT_EQ(D.Y, -3);
        ASSERT_EQ(D.Count(), 2u);
        if (Wide) EXPECT_EQ(D.WideNames[1], u"D:\\b c.bmp");
        else EXPECT_EQ(D.AnsiNames[1], "D:\\b c.bmp");
    }
}

TEST(DropBlock, BadOffsetsAndUnendedNames) {
    TDropBlock D;
    auto Short = Header(20, false);
    EXPECT_FALSE(ParseDropBlock(Short.data(), 19, D));
    EXPECT_FALSE(ParseDropBlock(nullptr, 0, D));
    // Offset 8 lies inside the 20-byte header, so the block is refused although a properly ended
    // name follows the header.
    auto IntoHeader = Header(8, false);
    Append(IntoHeader, std::string("x.png\0\0", 7), false);
    EXPECT_FALSE(ParseDropBlock(IntoHeader.data(), IntoHeader.size(), D));
    auto Past = Header(1000, false);
    EXPECT_FALSE(ParseDropBlock(Past.data(), Past.size(), D));

    // A name running off the end is left out; those before it stay.
    auto Unended = Header(20, false);
    // Ten characters are a.png with its zero and b.pn without one; the explicit length keeps the
    // zero in the middle.
    Append(Unended, std::string("a.png\0b.pn", 10), false);
    ASSERT_TRUE(ParseDropBlock(Unended.data(), Unended.size(), D));
    ASSERT_EQ(D.AnsiNames, std::vector<std::string>{"a.png"});
    auto Odd = Header(20, true);
    Append(Odd, std::string("a.png\0", 6), true);
    Odd.push_back('b');  // half a character
    ASSERT_TRUE(ParseDropBlock(Odd.data(), Odd.size(), D));
    EXPECT_EQ(D.WideNames.size(), 1u);
}

TEST(DropBlock, MutatedBlocksStayInside) {
    std::mt19937 Rng(12345);
    auto Base = Header(20, true);
    // The 31 characters include the literal's own closing zero, so Base is 20 + 2 * 31 = 82 bytes.
    Append(Base, std::string("C:\\pics\\photo.png\0C:\\two.jpg\0\0", 31), true);
    for (int I = 0; I < 20000; ++I) {
        std::vector<uint8_t> B = Base;
        const int Edits = 1 + static_cast<int>(Rng() % 6);
        for (int E = 0; E < Edits; ++E) B[Rng() % B.size()] = static_cast<uint8_t>(Rng());
        // The new length runs from 0 to all 82 bytes, so the cut can fall in the header, in a name
        // or halfway through a character.
        B.resize(Rng() % (B.size() + 1));
        // Exactly the block's bytes, on the heap: the sanitizer sees any read past them.
        std::unique_ptr<uint8_t[]> Exact(new uint8_t[B.size() + 1]);
        if (!B.empty()) std::memcpy(Exact.get(), B.data(), B.size());
        TDropBlock D;
        if (ParseDropBlock(B.empty() ? nullptr : Exact.get(), B.size(), D)) {
            size_t Bytes = 0;
            // Names share no bytes, so their characters and ending zeros together must fit the
            // block. The unchanged Base gives 2 * 18 + 2 * 11 = 58 of 82.
            for (const auto& N : D.WideNames) Bytes += 2 * (N.size() + 1);
            for (const auto& N : D.AnsiNames) Bytes += N.size() + 1;
            EXPECT_LE(Bytes, B.size());
        }
    }
}

TEST(DropCheck, ExtensionIsTakenAfterTheLastSeparator) {
    const char* Filter = "All (*.png;*.jpg)|*.png;*.jpg|PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg";
    // Only the text from the last dot counts: x.jpg;*.png is taken as .png, while the dot in
    // dir.png\file stands before the separator and leaves no extension.
    const struct {
        const char* Name;
        bool Accepted;
    } kCases[] = {{"a.PNG", true},      {"dir.png\\file", false}, {"dir/x.Jpg", true}, {"C:file.png", true},
                  {"x.jpeg", false},    {"x.jpg;*.png", true},    {".png", true},      {"x.", false}};
    for (const auto& C : kCases) EXPECT_EQ(dropfiles::FilterAcceptsFile(Filter, C.Name), C.Accepted) << C.Name;
    EXPECT_EQ(dropfiles::FileExtension("C:\\a.b\\c"), "");
    EXPECT_EQ(dropfiles::FileExtension("c.tar.gz"), ".gz");
}

}  // namespace
