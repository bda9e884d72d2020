// The voice engine: voice creation, rendering and freeing, the per-column and per-pitch updates,
// and the inner loops. Runs on the host's audio thread: no allocation but the voice block, no lock.
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/rtl/Random.h"
#include "plugin/Relaxed.h"
#include "plugin/TestPlug.h"
#include "plugin/TestPlugVoicesLoops.h"
#include "toolbox/Numeric.h"

namespace pixtone {

namespace {

// Frequency in hertz that ComputeSteps gets for p = 0, where the exponential is 1.
constexpr double ReferenceHz = 523.251130601197;

int32_t Clamp64(int64_t X, int32_t Lo, int32_t Hi) {
    // Raised to Lo, then lowered to Hi, like IntClamp, without narrowing first.
    if (X < Lo) X = Lo;
    if (X > Hi) X = Hi;
    return static_cast<int32_t>(X);
}

// Tests the bits, not the value: -0.0f counts as nonzero, and the answer does not depend on how
// the processor treats denormals.
bool NonZeroBits(float X) { return std::bit_cast<uint32_t>(X) != 0; }

}  // namespace

// Scales stereo frames in place by a table value. The top 14 bits of Phase index Wave, so
// 0x80000000 reads entry 8192, and unsigned overflow wraps back to entry 0. The caller keeps the
// returned phase for its next block.
uint32_t ApplyGrain(uint32_t Phase, uint32_t Step, int32_t Count, const float* Wave, float* Dest) {
    for (int32_t k = 0; k < Count; ++k) {
        const float w = Wave[Phase >> 18];
        Dest[0] *= w;
        Dest[1] *= w;
        Phase += Step;
        Dest += 2;
    }
    return Phase;
}

void TVoiceList::Append(TVoiceState* V) {
    V->Next = nullptr;
    V->Prev = Last;
    if (Last)
        Last->Next = V;
    else
        First = V;
    Last = V;
    ++Count;
}

// V must be in this list; a missing neighbour is taken to mean that V is the first or last voice.
void TVoiceList::Remove(TVoiceState* V) {
    if (V->Prev)
        V->Prev->Next = V->Next;
    else
        First = V->Next;
    if (V->Next)
        V->Next->Prev = V->Prev;
    else
        Last = V->Prev;
    V->Prev = V->Next = nullptr;
    --Count;
}

// The state and its partials share one block, sized by the row count at this moment; the voice
// keeps that count in its own Rows. Returns null without parameters or memory, before anything is
// linked.
TVoiceState* TTestPlug::CreateVoice(const TVoiceParams* VoiceParams, int32_t HostVoiceTag) {
    if (!VoiceParams) return nullptr;
    const int32_t rows = Rows;
    const size_t bytes = sizeof(TVoiceState) + static_cast<size_t>(rows) * sizeof(TPartial);
    void* block = ::operator new(bytes, std::align_val_t{16}, std::nothrow);
    if (!block) return nullptr;
    std::memset(block, 0, bytes);  // every field starts zeroed; the partials are plain data
    auto* v = new (block) TVoiceState{};
    TPartial* partials = v->Partials();
    v->Tag = HostVoiceTag;
    v->VoiceParams = VoiceParams;
    // Makes the first RenderVoice see a changed pitch, so steps exist before any sample is made.
    v->Pitch = NoPitch;
    // RenderVoice increments Column before calling NextColumn, so the first one played is 0.
    v->Column = -1;
    v->Rows = rows;
    v->StepsEpoch = std::atomic_ref<uint32_t>(StepsEpoch).load(std::memory_order_relaxed);
    const bool widen = LoadRelaxed(Params[6]) != 0;
    // The draws come in this order: phase, then offset, partial after partial.
    for (int32_t i = 0; i < rows; ++i) {
        partials[i].Phase = Random(1u << 24) << 8;
        // With offset 0 both channels read the same table position; no number is drawn then, which
        // shifts all later draws.
        partials[i].RightOffset = widen ? Random(1u << 24) << 8 : 0;
        // The neutral spread, needed here because RenderVoice calls ComputeSteps before the first
        // NextColumn.
        partials[i].Spread = 256;
    }
    Voices.Append(v);
    return v;
}

void TTestPlug::FreeVoice(TVoiceState* Voice) {
    if (!Voice) return;
    Voices.Remove(Voice);
    Voice->~TVoiceState();
    ::operator delete(Voice, std::align_val_t{16});
}

// Takes one copy of the shared settings, so a whole computation works with the same values even if
// another thread stores new ones meanwhile.
TColumnInputs TTestPlug::ReadColumnInputs() const {
    TColumnInputs in;
    in.ColumnLength = LoadRelaxed(ColumnLength);
    in.Range = LoadRelaxed(Params[0]);
    in.Scale = LoadRelaxed(Params[2]);
    in.Blue = LoadRelaxed(Params[3]);
    in.Repeat = LoadRelaxed(Params[5]);
    in.SampleRate = LoadRelaxed(SampleRate);
    in.BaseStep = LoadRelaxed(BaseStep);
    return in;
}

// Derives each Step from Voice->Pitch and the partial's Spread, leaving phases alone. Needs at
// least two rows, since d is 0 with one.
void TTestPlug::ComputeSteps(TVoiceState* Voice, const TColumnInputs& In) const {
    TPartial* partials = Voice->Partials();
    const int32_t rows = Voice->Rows;
    const int64_t r1 = rows - 1;
    const int64_t d = r1 * 512;
    const int64_t range = In.Range;
    const int64_t pitch = Voice->Pitch;
    if (In.Scale == 0) {  // Log
        for (int32_t i = 0; i < rows; ++i) {
            // With 5 rows, Range 1200 and Spread 256, c runs from -600 in row 0 to 600 in row 4:
            // the top row sounds highest.
            const int64_t c = (2 * i - r1) * partials[i].Spread * range / d;
            partials[i].Step = StepForCents(Clamp64(pitch - c, -4800, 4800), In.BaseStep);
        }
    } else if (In.Scale == 1 || In.Scale == 2) {  // Linear, Harmonics
        int32_t q = In.SampleRate / 4;
        const int64_t p = In.Scale == 2 ? pitch - 2400 : pitch;
        // The lower bound of 1 also protects the division below.
        const int32_t f = IntMax(IntMin(RoundInt(std::exp(static_cast<double>(p) * LnCent) * ReferenceHz), q), 1);
        // Lowers the ceiling to a multiple of f: at 44100 Hz with f = 523, 11025 becomes 21 * 523
        // = 10983.
        q = q / f * f;
        if (In.Scale == 1) {
            const int64_t h = range * 3 / 2;
            for (int32_t i = 0; i < rows; ++i) {
                const int64_t freq = f - (2 * i - r1) * partials[i].Spread * h / d;
                partials[i].Frequency = Clamp64(freq, INT_MIN, INT_MAX);
                partials[i].Step = StepForHz(IntClamp(partials[i].Frequency, 40, q), In.SampleRate);
            }
        } else {
            for (int32_t i = 0; i < rows; ++i) {
                // The bottom row gets f and the top one rows * f. Spread 256 multiplies by 1, 128
                // by 5 and 1 by 9.
                const int64_t freq = (9 - partials[i].Spread / 32) * (static_cast<int64_t>(rows - i) * f);
                partials[i].Frequency = Clamp64(freq, INT_MIN, INT_MAX);
                partials[i].Step = StepForHz(IntClamp(partials[i].Frequency, 40, q), In.SampleRate);
            }
        }
    }
    // Any other scale value: the steps stay as they are.
}

void TTestPlug::NextColumn(TVoiceState* Voice, const TColumnInputs& In) const {
    if (ColumnSeam) ColumnSeam(ColumnSeamContext);
    // Keeps the fade below out of the other scales; Log does not even update Frequency.
    int32_t cutOff = INT_MAX;
    if (In.Scale == 2) {
        const float x = AsSingle(In.Range * (1.0 / 9600.0));
        cutOff = RoundInt(static_cast<double>(ExpCurve(x, 10.0f)) * 1102.5);
    }

    const TConstRows24 pic = PicturePixels;
    const int32_t rows = Voice->Rows;
    // Rows from limit on keep zero targets; -1 silences all of them, so the voice fades out over
    // one column.
    int32_t limit = rows;
    if (Voice->Column >= pic.Width) {
        if (In.Repeat > 0)
            Voice->Column = 0;
        else
            limit = -1;
        if (pic.Width == 0) limit = -1;
    }
    // Rows and the picture change together under the host's lock, which ends every voice first.
    if (limit > pic.Height) limit = pic.Height;

    const bool blue = In.Blue > 0;
    const float gain = Gain;
    TPartial* partials = Voice->Partials();
    for (int32_t i = 0; i < rows; ++i) {
        TPartial& p = partials[i];
        KillDenormal(p.LeftAmp);
        KillDenormal(p.RightAmp);
        p.Spread = 256;
        p.LeftTarget = 0.0f;
        p.RightTarget = 0.0f;
        if (i < limit) {
            // Pixels are stored blue, green, red: red drives the left channel, green the right,
            // and blue narrows the spread.
            const uint8_t* px = pic.Bits + i * pic.Stride + static_cast<std::ptrdiff_t>(Voice->Column) * 3;
            p.LeftTarget = static_cast<float>(px[2] * static_cast<double>(gain));
            p.RightTarget = static_cast<float>(px[1] * static_cast<double>(gain));
            if (blue) p.Spread = 256 - px[0];
        }
    }

    // Must follow the new Spread values and precede the cut-off test, which reads Frequency.
    ComputeSteps(Voice, In);

    // The slope and the grain step come from the one length this column runs for (the value
    // that InvColumnLength holds for it, derived here rather than read a second time).
    const double inv = AsSingle(1.0 / In.ColumnLength);
    for (int32_t i = 0; i < rows; ++i) {
        TPartial& p = partials[i];
        if (p.Frequency > cutOff) {
            // A partial fades out over the 480 Hz above the cut-off.
            float k = AsSingle(1.0 - (static_cast<int64_t>(p.Frequency) - cutOff) * (1.0 / 480.0));
            // 120 Hz above the cut-off k is 0.75; beyond 480 Hz it would turn negative and flip
            // the target's sign.
            if (k < 0.0f) k = 0.0f;
            p.LeftTarget = static_cast<float>(static_cast<double>(p.LeftTarget) * k);
            p.RightTarget = static_cast<float>(static_cast<double>(p.RightTarget) * k);
        }
        // The ramp starts from the amplitude actually reached, so rounding left by the last column
        // does not build up.
        p.LeftDelta = static_cast<float>((static_cast<double>(p.LeftTarget) - p.LeftAmp) * inv);
        p.RightDelta = static_cast<float>((static_cast<double>(p.RightTarget) - p.RightAmp) * inv);
        p.Active = (NonZeroBits(p.LeftAmp) || NonZeroBits(p.RightAmp) || NonZeroBits(p.LeftTarget) ||
                    NonZeroBits(p.RightTarget))
                       ? -1
                       : 0;
    }
    Voice->GrainStep = Recip32(static_cast<uint32_t>(In.ColumnLength));
}

// Adds nothing to Dest's old content: the first partial overwrites it. A Length of 0 or less
// renders no frames.
int32_t TTestPlug::RenderVoice(TVoiceState* Voice, float* Dest, int32_t Length) {
    const uint32_t epoch = std::atomic_ref<uint32_t>(StepsEpoch).load(std::memory_order_relaxed);
    if (epoch != Voice->StepsEpoch) {
        // The range changed since this voice's steps were computed.
        Voice->StepsEpoch = epoch;
        Voice->Pitch = NoPitch;
    }
    // The host may glide the pitch of a playing voice from another thread.
    const float hostPitch = LoadRelaxed(Voice->VoiceParams->Pitch);
    const int32_t p = RoundInt(hostPitch);
    if (p != Voice->Pitch) {
        Voice->Pitch = p;
        // Takes effect in mid-column; amplitudes, targets and the cut-off fade wait for the next
        // column.
        ComputeSteps(Voice, ReadColumnInputs());
    }

    const float* wave = WaveTable;
    const TBlockLoop loop = LoadRelaxed(ActiveVoiceLoop);
    const int64_t end = Voice->Position + (Length > 0 ? Length : 0);
    TPartial* partials = Voice->Partials();
    const int32_t rows = Voice->Rows;
    while (Voice->Position < end) {
        // Equality is enough because n never carries Position past NextColumnAt. Both start at 0,
        // so the first render opens a column at once.
        if (Voice->Position == Voice->NextColumnAt) {
            const TColumnInputs in = ReadColumnInputs();
            Voice->NextColumnAt += in.ColumnLength;
            Voice->Column += 1;
            NextColumn(Voice, in);
        }
        // From Position 900 with end 1412 and NextColumnAt 1000, this pass renders 100 frames and
        // leaves 412.
        const int32_t n = static_cast<int32_t>((end < Voice->NextColumnAt ? end : Voice->NextColumnAt) - Voice->Position);
        Voice->Position += n;

        loop(partials, rows, wave, n, Dest);
        if (LoadRelaxed(Params[4]) > 0) Voice->GrainPhase = ApplyGrain(Voice->GrainPhase, Voice->GrainStep, n, wave, Dest);
        Dest += 2 * static_cast<std::ptrdiff_t>(n);
    }
    // Without repeat, a picture 4 wide plays columns 0 to 3, fades during 4 and reports 1 once 5
    // has begun.
    return Voice->Column > PicturePixels.Width ? 1 : 0;
}

}  // namespace pixtone
