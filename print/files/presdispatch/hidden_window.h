// The display destination's hidden window: a class of its own per file,
// thread and process, created, used and destroyed on the thread that runs
// the file's statements.
#pragma once

#include "print/files/presdispatch/dispatch_internal.h"

namespace presdispatch {

// Registers the class (window procedure `procedure`) and creates the hidden
// window into PSCA.window: 0, or -2 with error 18 (class) or 19 (window) and
// the system code kept.
int32_t create_hidden_window(PSCA* psca, ZelvWindowProcedure procedure);
// Destroys the window and unregisters its class; PSCA.window cleared.
void destroy_hidden_window(PSCA* psca);

}  // namespace presdispatch
