/*
 * Maps handles to live sessions in a fixed table, and passes a session's four blocks to the
 * engine's request routine. A slot with handle 0 is free; adding takes the first free one, and
 * removing clears it and destroys the session. One mutex guards the table but not the sessions,
 * whose pointers are used after it is released.
 */
#include "sort/collator/sort_session.h"

#include <mutex>
#include <new>

#include "sort/collator/sort_engine.h"

namespace recordcollator {
namespace {

struct SessionSlot {
  uint32_t handle = 0;  // 0: free
  std::unique_ptr<SortSession> session;
};

struct SessionTable {
  std::mutex mutex;
  SessionSlot slots[kSessionSlots];
  uint32_t last_handle = 0;
};

// An object, not a leaked pointer: the library may be unloaded and loaded
// again, and its sessions go with it.
SessionTable& table() {
  static SessionTable sessions;
  return sessions;
}

}  // namespace

int SortSession::engine_request_of(SortSession& session) {
  return engine_request(&session.io, &session.master, &session.file, &session.keys);
}

SortSession* add_session(uint32_t* handle) {
  SessionTable& sessions = table();
  std::lock_guard<std::mutex> guard(sessions.mutex);
  for (SessionSlot& slot : sessions.slots) {
    if (slot.handle != 0) continue;
    slot.session.reset(new (std::nothrow) SortSession());
    if (!slot.session) return nullptr;
    // When the counter wraps to 0 it moves on to 1, since 0 marks a free slot.
    if (++sessions.last_handle == 0) ++sessions.last_handle;
    slot.handle = *handle = sessions.last_handle;
    return slot.session.get();
  }
  return nullptr;
}

SortSession* find_session(uint32_t handle) {
  if (handle == 0) return nullptr;
  SessionTable& sessions = table();
  std::lock_guard<std::mutex> guard(sessions.mutex);
  for (SessionSlot& slot : sessions.slots) {
    if (slot.handle == handle) return slot.session.get();
  }
  return nullptr;
}

void remove_session(uint32_t handle) {
  SessionTable& sessions = table();
  // Declared before the guard, so it is destroyed after it: the session's destructor runs with the
  // mutex already released.
  std::unique_ptr<SortSession> gone;
  std::lock_guard<std::mutex> guard(sessions.mutex);
  for (SessionSlot& slot : sessions.slots) {
    if (slot.handle != handle) continue;
    slot.handle = 0;
    gone = std::move(slot.session);
  }
}

}  // namespace recordcollator
