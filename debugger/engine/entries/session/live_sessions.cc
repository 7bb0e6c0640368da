#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/entries/session/session_block.h"

#include <set>

namespace debugengine {
namespace {

std::set<const dbq_session*>& live() {
  static std::set<const dbq_session*> sessions;
  return sessions;
}

}  // namespace

void ses_add_live(dbq_session* session) { live().insert(session); }
void ses_remove_live(dbq_session* session) { live().erase(session); }
bool ses_is_live(const dbq_session* handle) { return live().count(handle) != 0; }

std::recursive_mutex& engine_entry_lock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace debugengine
