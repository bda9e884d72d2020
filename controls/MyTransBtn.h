// The kit's buttons and the shared animation timer that paces their fades and the slider's
// smoothing.
#pragma once

#include "controls/QuickTimers.h"

namespace pixtone {

// Created on first use, freed at unload.
extern TQuickSharedTimer* AnimationTimer;
// Milliseconds between animation ticks: 24 after load.
extern int AnimationInterval;

// The intervals the multimedia timer accepts on Windows and under Wine.
constexpr int MinAnimationInterval = 1;
constexpr int MaxAnimationInterval = 65535;

// Calls Tick once at once, then on every tick of AnimationTimer (NoOverflow). False when the
// timer cannot run: the caller then jumps to the end of its animation.
bool AddAnimation(const TTickMethod& Tick);
// The first animation of Obj leaves the timer.
void RemoveAnimation(const void* Obj);
// Ms <= 0 is ignored (the interval divides the animations' steps); other values are clamped
// to MinAnimationInterval..MaxAnimationInterval.
void SetAnimationInterval(int Ms);

void MyTransBtnInit();
void MyTransBtnDone();

}  // namespace pixtone
