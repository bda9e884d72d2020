// The library's load-time set-up and unload, as one explicit ordered list.
#pragma once

namespace pixtone {

struct TLoadStep {
    const char* Name;
    void (*Init)();   // may be null
    void (*Done)();   // may be null; run in reverse order at unload
};

// The ordered table (defined in LoadSteps.cpp).
const TLoadStep* LoadSteps(int& count);

// Runs Init of steps[0..count) in order; on a failure runs the Done of the steps
// already initialised, in reverse, and returns false. `loaded` counts the steps whose
// Init has run. Never throws.
bool RunSteps(const TLoadStep* steps, int count, int& loaded);
// Runs the Done of steps[0..loaded) in reverse order, each once. Never throws.
void UnwindSteps(const TLoadStep* steps, int& loaded);

// The library's own table: runs every Init in order; on a failure runs the Done of the steps already
// initialised, in reverse, and returns false. Never throws.
bool RunLoadSteps();
// Runs every Done of the initialised steps in reverse order. Never throws.
void RunUnloadSteps();

// How many steps have run their Init (for tests and diagnostics).
int LoadedStepCount();

}  // namespace pixtone
