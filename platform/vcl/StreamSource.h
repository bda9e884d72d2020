// A class-library stream as the bounded cursor the picture readers take.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/rtl/ByteCursor.h"
#include "platform/vcl/Classes.h"

namespace pixtone {

class TStreamSource final : public TByteSource {
public:
    explicit TStreamSource(TStream* Stream) : FStream(Stream) {}
    int64_t Read(void* Buffer, int64_t Count) override {
        int64_t done = 0;
        auto* p = static_cast<uint8_t*>(Buffer);
        while (done < Count) {
            const int32_t n = FStream->Read(p + done, int32_t(std::min<int64_t>(Count - done, int64_t(1) << 30)));
            if (n <= 0) break;
            done += n;
        }
        return done;
    }
    int64_t Remaining() override {
        // A stream that can't seek answers -1 and so can't tell.
        const int64_t size = FStream->Size(), pos = FStream->Position();
        if (size < 0 || pos < 0) return -1;
        return std::max<int64_t>(0, size - pos);
    }

private:
    TStream* FStream;
};

}  // namespace pixtone
