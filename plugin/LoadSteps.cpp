// Unit initialisation and finalisation, in dependency order: every unit after
// the units it uses. Each subsystem contributes one line to the table.
#include "plugin/LoadSteps.h"

namespace pixtone {

// --- step functions of each subsystem (declared here, defined in their units) ---

namespace {

const TLoadStep kSteps[] = {
    // {"name", Init, Done},
    {"none", nullptr, nullptr},
};

int gLoaded = 0;

}  // namespace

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

const TLoadStep* LoadSteps(int& count) {
    count = static_cast<int>(sizeof(kSteps) / sizeof(kSteps[0]));
    return kSteps;
}

int LoadedStepCount() { return gLoaded; }

bool RunLoadSteps() {
    int count = 0;
    const TLoadStep* steps = LoadSteps(count);
    return RunSteps(steps, count, gLoaded);
}

void RunUnloadSteps() { UnwindSteps(kSteps, gLoaded); }

}  // namespace pixtone
