// pixtone-host's files: names as UTF-8 (converted to Windows' wide names at the edge), the
// ANSI name the plug-in takes, and the WAV output written block by block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/WavFormat.h"

namespace pixhost {

std::wstring Widen(const std::string& Utf8);
std::string Narrow(const std::wstring& Wide);
// The name in the ANSI code page, or false when a character has no place in it.
bool ToAnsiExactly(const std::string& Utf8, std::string& Ansi);
// "file not found", "access denied", ...
std::string SystemErrorText(unsigned long Code);

struct TFileFacts {
    bool Exists = false, Folder = false;
    bool Device = false;  // the null device, a console, a pipe: not a file
    uint64_t Size = 0;
};
TFileFacts FileFacts(const std::string& Path);
// Whether the two names lead to one file (by its identity when both exist, else by the full
// names), whatever way each is written.
bool SameFile(const std::string& A, const std::string& B);

// Reads at most Limit bytes from the start of the file; Error says why it could not.
bool ReadFileHead(const std::string& Path, uint64_t Limit, std::vector<uint8_t>& Out, std::string& Error);
// Writes the whole file through a temporary beside it, so a failure leaves no partial file.
bool WriteWholeFile(const std::string& Path, const void* Data, size_t Size, std::string& Error);

// A WAV file written as the render goes: the data goes to "<Path>.part", whose sizes are
// fixed and which becomes Path by Finish. Until then Path is untouched; a writer destroyed
// unfinished, or a process ended by any means, leaves no part file.
class TWavOutput {
public:
    TWavOutput() = default;
    TWavOutput(const TWavOutput&) = delete;
    TWavOutput& operator=(const TWavOutput&) = delete;
    ~TWavOutput();

    bool Open(const std::string& Path, const TWavFormat& Format, std::string& Error);
    // Count samples (interleaved), each times Scale.
    bool Write(const float* Samples, size_t Count, double Scale, std::string& Error);
    bool Finish(std::string& Error);

    TSampleStats Stats;
    uint64_t DataBytes = 0;

private:
    void Abandon();
    void* File = nullptr;
    std::wstring FinalName, PartName;
    TWavFormat Format;
    std::vector<uint8_t> Buffer;
};

// Float samples kept on disk for a second pass (normalising); deleted when closed.
class TSampleSpill {
public:
    TSampleSpill() = default;
    TSampleSpill(const TSampleSpill&) = delete;
    TSampleSpill& operator=(const TSampleSpill&) = delete;
    ~TSampleSpill();
    bool Open(const std::string& NearPath, std::string& Error);
    bool Append(const float* Samples, size_t Count, std::string& Error);
    bool Rewind(std::string& Error);
    // Reads up to Max samples; 0 at the end.
    size_t Read(float* Samples, size_t Max, std::string& Error);

private:
    void* File = nullptr;
};

}  // namespace pixhost
