// The kit's shared auto-repeat timer (the wheels' hot sides, the slider's arrow buttons: one
// control repeats at a time) and the registry class the stylus setting is read with.
#pragma once

#include "controls/QuickTimers.h"
#include "platform/vcl/Registry.h"

namespace pixtone {

// Created on first use, freed at unload.
extern TQuickTimer* RepeatTimer;

// Runs RepeatTimer (NoOverflow) every Interval milliseconds with Handler; a running timer with
// another period restarts.
void StartRepeatTimer(int Interval, const TNotifyEvent& Handler);
void StopRepeatTimer();
// StopRepeatTimer, but only while RepeatTimer runs Handler (same method of the same object).
void StopRepeatTimerFor(const TNotifyEvent& Handler);

// The class library's registry INI class on HKEY_CURRENT_USER.
class TQuickRegIniFile : public TRegIniFile {
public:
    using TRegIniFile::TRegIniFile;
};

void QuickRegistryInit();
void QuickRegistryDone();

}  // namespace pixtone
