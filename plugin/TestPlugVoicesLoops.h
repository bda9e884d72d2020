// The voice engine's block loops: every partial of a voice over one block. Windows-free.
//
// All variants give the bits of the plain one on every input: each partial's running amplitudes
// are doubles advanced once per frame, every sample is the double product of the table value and
// the amplitude before its increment, and each frame's sum is formed in row order with one
// rounding to single per add. The faster ones only change which work runs side by side.
#pragma once

#include <cstdint>

#include "plugin/TestPlug.h"

namespace pixtone {

// Count >= 1 frames: the first partial stores into Dest, every further active partial adds in
// row order, an inactive one only advances its phase. Phases and amplitudes are stored back.
using TBlockLoop = void (*)(TPartial* Partials, int32_t Rows, const float* Wave, int32_t Count, float* Dest);

enum class TVoiceLoopKind : int32_t {
    vlPlain,      // scalar, one partial after the other: the reference
    vlSse2,       // one partial after the other, left and right side by side
    vlSse2Pairs,  // two consecutive active partials interleaved: what RenderVoice uses
};
constexpr int32_t VoiceLoopKindCount = 3;

const char* VoiceLoopName(TVoiceLoopKind Kind);
TBlockLoop VoiceLoop(TVoiceLoopKind Kind);

// The loop RenderVoice uses (the SSE2 pairs), read once per render; tests and benchmarks
// switch it.
extern TBlockLoop ActiveVoiceLoop;
void UseVoiceLoop(TVoiceLoopKind Kind);
TVoiceLoopKind CurrentVoiceLoop();

}  // namespace pixtone
