// One started plug-in as pixtone-host drives it: the library, the host object, the instance,
// what the instance answers about its parameters, and the steps that change it (saved
// state, picture height, picture file, parameters), each of which checks that the plug-in
// really took the change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/HostArgs.h"
#include "host/HostCore.h"

namespace pixhost {

struct TPlugParam {
    std::string Name;   // as the plug-in gives it, without the host's markup
    std::string Plain;  // the same in lower case
    int32_t Min = 0, Max = 0, Default = 0;
};

// What a saved state holds in its head, and the picture part's size.
struct TStateFacts {
    int32_t Params[14] = {};
    int32_t MaxHeight = 0;
    uint32_t PictureBytes = 0;
    int64_t Width = 0, Height = 0;  // of the picture part, 0 when empty
};
bool ReadStateFacts(const std::vector<uint8_t>& Bytes, TStateFacts& Facts);
// Why Bytes cannot be a saved state, or "" when its framing is sound.
std::string StateFramingProblem(const std::vector<uint8_t>& Bytes);

// Samples per picture column for a pixel-duration value at a sample rate.
int32_t ColumnSamples(int32_t PixelDuration, int32_t SampleRate);

class TSession {
    TPlugLibrary Lib;  // first in, last out: the instance and host go before the library

public:
    TSession() = default;
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;
    ~TSession();

    // Loads the library, makes the host and one instance at Args.Rate.
    bool Start(const TArgs& Args, std::string& Error);

    std::vector<uint8_t> SaveState();
    // Hands the state to the plug-in and tells from its answers whether it was applied;
    // PictureTaken says whether its picture part became the picture.
    bool ApplyState(const std::vector<uint8_t>& Bytes, bool& PictureTaken, std::string& Error);
    // The most rows a picture keeps; applies from the next picture on.
    bool SetMaxRows(int32_t Rows, std::string& Error);
    // Loads a picture file; Error gives the reason when the plug-in did not take it.
    bool LoadPicture(const std::string& Path, std::string& Error);
    bool SetParam(const std::string& Key, const std::string& Value, std::string& Error);

    int32_t ParamValue(int Index);
    TStateFacts Facts();
    std::string DefaultPicturePath() const;

    std::string DllPath;
    std::vector<TPlugParam> Params;
    std::unique_ptr<THost> Host;
    TPlinkyPlug* Plug = nullptr;
    int32_t Rate = 44100;
};

}  // namespace pixhost
