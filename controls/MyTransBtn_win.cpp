/*
 * Keeps one timer for all fading buttons, created by the first AddAnimation and freed by
 * MyTransBtnDone.
 */
#include "controls/MyTransBtn.h"

#include "toolbox/Numeric.h"

namespace pixtone {

TQuickSharedTimer* AnimationTimer = nullptr;
int AnimationInterval = 24;

bool AddAnimation(const TTickMethod& Tick) {
    if (!AnimationTimer) {
        AnimationTimer = New<TQuickSharedTimer>(nullptr);
        AnimationTimer->SetInterval(AnimationInterval);
        AnimationTimer->SetNoOverflow(true);
    }
    // The first step is taken at once, not one interval later.
    Tick();
    return AnimationTimer->AddHandler(Tick);
}

void RemoveAnimation(const void* Obj) {
    if (AnimationTimer) AnimationTimer->RemoveHandler(Obj);
}

void SetAnimationInterval(int Ms) {
    if (Ms <= 0) return;
    // FadeTick scales its step by this value, so the timer and the variable must change together.
    AnimationInterval = IntClamp(Ms, MinAnimationInterval, MaxAnimationInterval);
    if (AnimationTimer) AnimationTimer->SetInterval(AnimationInterval);
}

void MyTransBtnInit() { AnimationInterval = 24; }

void MyTransBtnDone() { FreeAndNil(AnimationTimer); }

}  // namespace pixtone
