// The saved state's framing: byte layout, truncation and lengths bounded by the stream.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/Random.h"
#include "plugin/TestPlugState.h"

namespace {

using namespace pixtone;

// Each parameter gets its own value and Params[3] goes below zero, so swapped slots or a lost sign
// show up in a comparison.
TSavedStateHead SampleHead() {
    TSavedStateHead h;
    for (int i = 0; i < StoredParamCount; ++i) h.Params[i] = (i + 1) * 1000 - (i == 3 ? 70000 : 0);
    h.MaxHeight = 57;
    return h;
}

std::vector<uint8_t> SampleState(uint32_t PictureBytes) {
    std::vector<uint8_t> pic(PictureBytes);
    // The pattern runs through all 256 byte values before it repeats, so a lost or shifted byte
    // shows. It starts at 3, and byte 4 is 4 * 7 + 3 = 31.
    for (uint32_t i = 0; i < PictureBytes; ++i) pic[i] = static_cast<uint8_t>(i * 7 + 3);
    TMemoryStateWriter w;
    WriteSavedState(w, SampleHead(), pic.data(), PictureBytes);
    return w.Bytes;
}

TEST(StateFraming, LayoutIsByteExact) {
    const std::vector<uint8_t> s = SampleState(5);
    // The head is 68 bytes: the unused word (4), 14 parameters (56), MaxHeight at offset 60 and
    // the picture length at offset 64. The picture follows at once, without padding.
    ASSERT_EQ(s.size(), 68u + 5u);
    const uint8_t expectHead[] = {
        0, 0, 0, 0,                                  // unused word
        0xE8, 0x03, 0, 0,                            // Params[0] = 1000
        0xD0, 0x07, 0, 0,                            // Params[1] = 2000
        0xB8, 0x0B, 0, 0,                            // Params[2] = 3000
        0x30, 0xFE, 0xFE, 0xFF,                      // Params[3] = 4000 - 70000 = -66000
    };
    EXPECT_EQ(0, std::memcmp(s.data(), expectHead, sizeof expectHead));
    EXPECT_EQ(s[4 + 13 * 4], 0xB0);  // Params[13] = 14000 = 0x36B0
    EXPECT_EQ(s[5 + 13 * 4], 0x36);
    const uint8_t maxHeight[] = {57, 0, 0, 0};
    const uint8_t length[] = {5, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(&s[60], maxHeight, 4));
    EXPECT_EQ(0, std::memcmp(&s[64], length, 4));
    EXPECT_EQ(s[68], 3);
    EXPECT_EQ(s[72], 31);
}

TEST(StateFraming, ReadsBackWhatWasWritten) {
    // The reader runs once with its remaining length known and once without, since the picture has
    // to come back whole either way.
    for (bool knowsSize : {true, false}) {
        const std::vector<uint8_t> s = SampleState(200000);  // more than one unknown-length chunk
        TMemoryStateReader r(s.data(), s.size(), knowsSize);
        TSavedStateHead head;
        std::vector<uint8_t> pic;
        ASSERT_EQ(ReadSavedState(r, head, pic), TStateError::None);
        const TSavedStateHead want = SampleHead();
        EXPECT_EQ(0, std::memcmp(head.Params, want.Params, sizeof want.Params));
        EXPECT_EQ(head.MaxHeight, 57);
        EXPECT_EQ(head.PictureSize, 200000u);
        ASSERT_EQ(pic.size(), 200000u);
        EXPECT_EQ(0, std::memcmp(pic.data(), s.data() + 68, pic.size()));
    }
}

TEST(StateFraming, EmptyPictureIsACompleteState) {
    const std::vector<uint8_t> s = SampleState(0);
    TMemoryStateReader r(s.data(), s.size());
    TSavedStateHead head;
    // The vector starts filled, so the test shows that reading an empty picture clears what the
    // caller had in it.
    std::vector<uint8_t> pic{1, 2, 3};
    EXPECT_EQ(ReadSavedState(r, head, pic), TStateError::None);
    EXPECT_TRUE(pic.empty());
}

TEST(StateFraming, TruncatedAndOverlongStatesAreRejected) {
    const std::vector<uint8_t> good = SampleState(1000);
    // Overwrites only the declared length, low byte first, and leaves the 1000 picture bytes as
    // they are.
    auto withLength = [&](uint32_t n) {
        std::vector<uint8_t> s = good;
        s[64] = static_cast<uint8_t>(n);
        s[65] = static_cast<uint8_t>(n >> 8);
        s[66] = static_cast<uint8_t>(n >> 16);
        s[67] = static_cast<uint8_t>(n >> 24);
        return s;
    };
    // A cut inside the head gives the same error either way. Past the head the two differ: a known
    // stream length exposes a false picture length before the picture is read, while without one
    // the shortage only shows when the bytes run out. Half a picture, cut at 568, has 500 bytes
    // left of the declared 1000.
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        TStateError Known, Unknown;  // with and without a stream length
    } cases[] = {
        {"nothing", {}, TStateError::TruncatedHead, TStateError::TruncatedHead},
        {"inside the unused word", std::vector<uint8_t>(good.begin(), good.begin() + 3), TStateError::TruncatedHead,
         TStateError::TruncatedHead},
        {"inside the parameters", std::vector<uint8_t>(good.begin(), good.begin() + 40), TStateError::TruncatedHead,
         TStateError::TruncatedHead},
        {"inside the length", std::vector<uint8_t>(good.begin(), good.begin() + 66), TStateError::TruncatedHead,
         TStateError::TruncatedHead},
        {"no picture bytes", std::vector<uint8_t>(good.begin(), good.begin() + 68), TStateError::PictureTooLong,
         TStateError::TruncatedPicture},
        {"half a picture", std::vector<uint8_t>(good.begin(), good.begin() + 568), TStateError::PictureTooLong,
         TStateError::TruncatedPicture},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), TStateError::PictureTooLong,
         TStateError::TruncatedPicture},
        {"length 4 GiB - 1", withLength(0xFFFFFFFFu), TStateError::PictureTooLong, TStateError::TruncatedPicture},
        {"length 2 GiB", withLength(0x80000000u), TStateError::PictureTooLong, TStateError::TruncatedPicture},
    };
    for (const auto& c : cases) {
        for (bool knows : {true, false}) {
            TMemoryStateReader r(c.Bytes.data(), c.Bytes.size(), knows);
            TSavedStateHead head;
            std::vector<uint8_t> pic;
            EXPECT_EQ(ReadSavedState(r, head, pic), knows ? c.Known : c.Unknown) << c.Name << (knows ? "" : " (no length)");
            // Picture bytes that did arrive before the failure must not be handed back.
            EXPECT_TRUE(pic.empty()) << c.Name;
            // Without a stream length the buffer only grew by what arrived.
            EXPECT_LE(pic.capacity(), c.Bytes.size() + 64 * 1024) << c.Name;
        }
    }
}

// A stream that claims far more bytes than it has: only the head is really there.
class TBoastingReader final : public TStateReader {
public:
    explicit TBoastingReader(std::vector<uint8_t> Head) : Head_(std::move(Head)) {}
    bool ReadExact(void* Buffer, uint32_t Count) override {
        // Pos_ never passes the end, so the subtraction can't wrap, while Pos_ + Count could in 32
        // bits. A refused read copies nothing and leaves the position where it was.
        if (Count > Head_.size() - Pos_) return false;
        std::memcpy(Buffer, Head_.data() + Pos_, Count);
        Pos_ += Count;
        return true;
    }
    // 2^40 is more than any 32-bit length, so a check against the remaining bytes passes and the
    // reader gets as far as making room for the picture.
    int64_t Remaining() override { return int64_t{1} << 40; }

private:
    std::vector<uint8_t> Head_;
    size_t Pos_ = 0;
};

TEST(StateFraming, LengthBeyondWhatMemoryCanHoldFailsWithoutThrowing) {
    std::vector<uint8_t> head = SampleState(0);
    // Where max_size is below 4 GiB - 1, the vector refuses that size however much memory is free,
    // so the outcome doesn't depend on the machine's load.
    if (std::vector<uint8_t>().max_size() >= 0xFFFFFFFFu)
        GTEST_SKIP() << "a vector holds 4 GiB here: the case needs a 32-bit process";
    head[64] = head[65] = head[66] = head[67] = 0xFF;
    TBoastingReader r(head);
    TSavedStateHead h;
    std::vector<uint8_t> pic;
    // Stays None if the call throws, so the check for OutOfMemory fails as well.
    TStateError e = TStateError::None;
    EXPECT_NO_THROW(e = ReadSavedState(r, h, pic));
    EXPECT_EQ(e, TStateError::OutOfMemory);
    EXPECT_TRUE(pic.empty());
}

TEST(StateFraming, MutatedStatesNeverReadOutsideTheirBytes) {
    // Bounded random mutations and cuts; the sanitizer build checks every access.
    const std::vector<uint8_t> good = SampleState(300);
    // The fixed seed gives the same 2000 trials on each run, so a failure can be repeated.
    RandSeed = 99;
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<uint8_t> s = good;
        const int flips = 1 + static_cast<int>(Random(8));
        for (int f = 0; f < flips; ++f) s[Random(static_cast<uint32_t>(s.size()))] = static_cast<uint8_t>(Random(256));
        // The state is 368 bytes and the cut leaves 0 to 368 of them, so both an empty and an
        // uncut stream can occur.
        s.resize(Random(static_cast<uint32_t>(s.size()) + 1));
        // Odd trials know the stream's length, even ones don't.
        TMemoryStateReader r(s.data(), s.size(), (trial & 1) != 0);
        TSavedStateHead head;
        std::vector<uint8_t> pic;
        const TStateError e = ReadSavedState(r, head, pic);
        // A changed state may still load, as the framing can't notice a changed parameter or a
        // smaller length. With byte 65 turned from 1 to 0, the length 300 becomes 44, and 68 + 44
        // = 112 bytes are enough. What must hold then is that the picture has exactly the declared
        // size and fits in the bytes given.
        if (e == TStateError::None) {
            ASSERT_EQ(pic.size(), head.PictureSize);
            ASSERT_LE(68u + pic.size(), s.size());
        } else {
            ASSERT_TRUE(pic.empty());
        }
    }
}

}  // namespace
