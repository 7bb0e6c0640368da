// The sessions the engine has handed out and not yet ended, and the lock
// that keeps calls into the engine from overlapping. A handle is checked
// against the set before anything reads through it: a stale or foreign
// pointer is refused without being touched.
#pragma once

#include <mutex>

#include "debugger/engine/debugengine.h"

namespace debugengine {

void ses_add_live(dbq_session* session);
void ses_remove_live(dbq_session* session);
bool ses_is_live(const dbq_session* handle);

// Held by every DBQ_ entry for its whole call: a second caller waits. The
// front end's procedures the engine calls may call back into it on the
// same thread.
std::recursive_mutex& engine_entry_lock();

}  // namespace debugengine
