// Why a picture file cannot be played, told from its name and first bytes: the host asks only
// after the plug-in has refused the file, so this is an explanation, never a gate.
// Windows-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pixhost {

struct TPictureFacts {
    bool Readable = true;   // the extension names a format the plug-in plays
    bool SizeKnown = false;
    int64_t Width = 0, Height = 0;
    std::string Problem;    // empty when nothing is found wrong
};

// The file name's extension in lower case, without its dot; "" when the last part of the name
// has none.
std::string Extension(const std::string& Name);

// Name: the file's name (only its extension is read); Head: its first bytes (a few KiB
// suffice); FileSize: its whole size.
TPictureFacts ProbePicture(const std::string& Name, const uint8_t* Head, size_t Size, uint64_t FileSize);

// The reason to show when the plug-in refused the file: what the probe found, else the
// decoder's own reason (Decoder, "" when it had none), else a guess.
std::string RefusalReason(const TPictureFacts& Facts, const std::string& Decoder = "");

}  // namespace pixhost
