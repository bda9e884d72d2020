// pixtone-host's editor window: a top-level window of the host's own to which the plug-in
// lends its editor panel (PM_ShowEditor), sized to the panel and following HM_EditorResized;
// optionally captured into a PNG file, with the parameter menu open.
#pragma once

#include <string>

#include "host/HostSession.h"

namespace pixhost {

struct TEditorOptions {
    std::string Screenshot;  // write the window here and close; empty: run until closed
    bool Menu = false;       // open the first wheel's parameter menu before the capture
};

// 0 when the window ran (and the screenshot was written); otherwise Error says why.
int RunEditor(TSession& Session, const TEditorOptions& Options, std::string& Error);

}  // namespace pixhost
