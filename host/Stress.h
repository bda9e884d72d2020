// pixtone-host's reliability modes: "stress" (a seeded random sequence over several instances
// with an audio thread, checking as it goes) and "cycles" (the library loaded, used and
// unloaded again and again, with its memory, handles and windows counted).
#pragma once

#include <windows.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/HostArgs.h"

namespace pixhost {

int RunStressCommand(TArgs& Args);
int RunCyclesCommand(TArgs& Args);

// --- shared by both modes (StressCommon_win.cpp) ---

// What the process holds, read at quiet moments.
struct TProcessCounts {
    uint32_t Handles = 0;      // kernel handles
    uint32_t GdiObjects = 0;   // as the system reports them (Wine may say 0)
    uint32_t UserObjects = 0;
    uint64_t CommittedBytes = 0;  // private committed memory, from the address space itself
    uint64_t HeapBusyBytes = 0;   // bytes in use in every heap of the process
    uint32_t HeapBusyBlocks = 0;
    uint32_t ThreadWindows = 0;   // top-level and message-only windows of this thread
};
TProcessCounts ReadProcessCounts();

// "crash: exception 0x... at ...", for the modes' unhandled-exception filters.
std::string CrashText(const EXCEPTION_POINTERS* E);

// Calls a __stdcall function with Count 32-bit arguments, the stack misaligned by Misalign
// bytes (0, 4, 8 or 12), and reports what it broke: bit 0 the stack pointer (the callee did
// not pop exactly its arguments), bit 1 EDI, bit 2 ESI, bit 3 EBX (registers it must keep).
uint32_t InvokeStdcall(const void* Fn, const uint32_t* Args, int32_t Count, uint32_t Misalign, uint32_t& Result);

// Files for PM_LoadPicture: good pictures of known height, and bad ones. Written into Dir.
struct TCorpusFile {
    std::string Path;
    int32_t Rows = 0;  // rows the picture can give the synthesizer (0: not a picture it can use)
};
std::vector<TCorpusFile> WritePictureCorpus(const std::string& Dir);
// Every regular file of Dir, with an unknown number of rows.
void AddCorpusDir(const std::string& Dir, std::vector<TCorpusFile>& Files);

// A 24-bit bottom-up BMP file of the given size, filled from Rng.
std::vector<uint8_t> MakeBmp24(int32_t Width, int32_t Height, std::mt19937& Rng);

std::string MakeTempDir(const char* Tag);
void RemoveTree(const std::string& Dir);
bool WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes);

}  // namespace pixhost
