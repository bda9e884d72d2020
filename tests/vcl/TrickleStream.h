// A stream that moves at most Limit bytes per call, like a pipe.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/vcl/Classes.h"

// A stream that moves at most Limit bytes per call, like a pipe.
class TTrickleStream : public TStream {
public:
    explicit TTrickleStream(int32_t Limit) : FLimit(Limit) {}
    int32_t Read(void* Buffer, int32_t Count) override {
        int32_t N = std::min<int32_t>({Count, FLimit, static_cast<int32_t>(FData.size() - FPos)});
        if (N <= 0) return 0;
        std::memcpy(Buffer, FData.data() + FPos, N);
        FPos += N;
        return N;
    }
    int32_t Write(const void* Buffer, int32_t Count) override {
        int32_t N = std::min(Count, FLimit);
        FData.append(static_cast<const char*>(Buffer), N);
        return N;
    }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
        if (Origin == TSeekOrigin::soBeginning) FPos = static_cast<size_t>(Offset);
        else if (Origin == TSeekOrigin::soCurrent) FPos = static_cast<size_t>(FPos + Offset);
        else FPos = static_cast<size_t>(FData.size() + Offset);
        return static_cast<int64_t>(FPos);
    }
    std::string FData = "0123456789";
    size_t FPos = 0;
    int32_t FLimit;
};
