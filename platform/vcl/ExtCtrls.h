// TTimer: a window timer of the user-interface thread.
#pragma once

#include <windows.h>

#include "platform/vcl/Classes.h"

// Runs while Enabled, Interval > 0 and OnTimer is assigned. The system timer is restarted only
// when Interval or Enabled really changes (setting the value it already has changes nothing),
// so setting them again does not postpone the next tick.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds; default 1000.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    void SetOnTimer(const TNotifyEvent& Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    // True while the system timer runs.
    bool Running() const { return FRunning; }

protected:
    // Fires OnTimer.
    virtual void Timer();

private:
    friend struct TTimerAccess;
    void UpdateTimer(bool Restart);
    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FRunning = false;
    UINT_PTR FId = 0;
};
