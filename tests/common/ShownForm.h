// The shown form of a class, for tests that drive a modal form from its loop's idle step.
#pragma once

#include <windows.h>

#include "platform/vcl/Forms.h"

namespace pixtone::test {

// The first form of class T with a shown window, or null.
template <class T>
T* ShownForm() {
    for (int I = 0; Screen && I < Screen->FormCount(); ++I)
        if (auto* F = dynamic_cast<T*>(Screen->Forms(I)))
            if (F->HandleAllocated() && IsWindowVisible(F->WindowHandle())) return F;
    return nullptr;
}

}  // namespace pixtone::test
