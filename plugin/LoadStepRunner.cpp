// Runs an ordered list of load steps and unwinds it; kept apart from the library's
// own table so the runner can be tested on its own.
#include "plugin/LoadSteps.h"

namespace pixtone {

void UnwindSteps(const TLoadStep* steps, int& loaded) {
    while (loaded > 0) {
        const TLoadStep& s = steps[--loaded];
        try {
            if (s.Done) s.Done();
        } catch (...) {
            // Unload goes on: the remaining units still have to let go of their resources.
        }
    }
}

bool RunSteps(const TLoadStep* steps, int count, int& loaded) {
    for (int i = loaded; i < count; ++i) {
        try {
            if (steps[i].Init) steps[i].Init();
        } catch (...) {
            UnwindSteps(steps, loaded);
            return false;
        }
        loaded = i + 1;
    }
    return true;
}

}  // namespace pixtone
