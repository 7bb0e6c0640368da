/*
 * Makes the process's one session table on first use, frees session records with their data, and
 * takes a session out once its timeout has run. Readers load the table pointer without a lock; a
 * mutex serialises only its creation. Expiry removes the record from the table before freeing it,
 * while unloading first takes the table pointer away and then frees what the chains still hold.
 */
#include "web/session/session_table.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "platform/os/memory/heap.h"
#include "platform/os/threads/interlocked.h"
#include "web/frame/request_lifecycle.h"
#include "web/services/private_heaps.h"
#include "web/session/session_objects.h"
#include "web/session/session_timer.h"

namespace websub {
namespace {

constexpr uint32_t kSessionChains = 1021;

std::atomic<WBSUB_SHARED_TABLE*> the_table{nullptr};

// The lock of the table's creation (its name carries the process id: a
// lock of this process alone).
std::mutex& creation_lock() {
  static std::mutex lock;
  return lock;
}


}  // namespace

WBSUB_SHARED_TABLE* existing_session_table() { return the_table.load(); }

WBSUB_SHARED_TABLE* session_table() {
  if (WBSUB_SHARED_TABLE* table = the_table.load()) return table;
  std::lock_guard guard(creation_lock());
  // Asked again under the lock: another thread may have made the table since the first load, and a
  // second table would hide the sessions of the first.
  if (WBSUB_SHARED_TABLE* table = the_table.load()) return table;
  char name[64];
  std::snprintf(name, sizeof name, "%s-%09ld", "COBOL-SESSION-TABLE", long(getpid()));
  WBSUB_SHARED_TABLE* table = shared_table_create(name, kSessionChains);
  if (table == nullptr) return nullptr;
  if (WBSUB_PROCESS_BLOCK* block = process_block()) block->session_table = table;
  // Stored last, so a thread that sees the pointer without the lock sees a finished table.
  the_table.store(table);
  return table;
}

void release_session_data(WBSUB_SESSION* session) {
  if (session->data != nullptr && session->data_kind == '1') {
    release_reference(static_cast<OBJECT_REFERENCE*>(session->data));
  }
  session->data = nullptr;
  if (session->data_heap != nullptr) destroy_private_heap(session->data_heap);
  session->data_heap = nullptr;
}

void free_session(WBSUB_SESSION* session) {
  release_session_data(session);
  // The thread must be joined or detached by now, since destroying a joinable std::thread ends the
  // process. The record's own heap goes last because the record is still read until then.
  delete session->timer;
  destroy_private_heap(session->own_heap);
}

void release_session_table() {
  WBSUB_SHARED_TABLE* table = the_table.exchange(nullptr);
  if (table == nullptr) return;
  // The record of the library's heaps may be gone by now: the heaps go directly.
  for (uint32_t chain = 0; chain < table->chain_count; ++chain) {
    for (WBSUB_SHARED_ENTRY* entry = table->chains[chain]; entry; entry = entry->next) {
      auto* session = static_cast<WBSUB_SESSION*>(entry->value);
      // The runtime may be going too: the count drops without deleting.
      if (session->data != nullptr && session->data_kind == '1') {
        auto* reference = static_cast<OBJECT_REFERENCE*>(session->data);
        if (reference->header != nullptr) platform::os::interlocked_decrement(&reference->header->count);
      }
      if (session->data_heap != nullptr) platform::os::Heap::destroy(session->data_heap);
      delete session->timer;
      platform::os::Heap::destroy(session->own_heap);
    }
  }
  shared_table_destroy(table);
}

bool expire_session(WBSUB_SESSION* session) {
  WBSUB_SHARED_TABLE* table = existing_session_table();
  if (table == nullptr || shared_table_find_and_hold(table, session->key) != 0) return false;
  SessionTimer* timer = session->timer;
  bool idle;
  {
    std::lock_guard held(timer->lock);
    // A request may have taken the session while the timeout ran out. All three conditions are
    // tested under the timer's lock, and if one fails the session stays and its thread carries on.
    idle = session->timer_state == kTimerIdle && timer->holders == 0 &&
           shared_table_get(table, session->key) == session;
    if (idle) session->timer_state = kTimerStopping;
  }
  if (idle) shared_table_remove(table, session->key);
  shared_table_release(table, session->key);
  if (!idle) return false;
  // Detaches the calling thread from its std::thread object, which free_session is about to
  // delete.
  forget_session_timer(session);
  if (session->data != nullptr && session->data_kind == '1') {
    sweep_and_release_reference(static_cast<OBJECT_REFERENCE*>(session->data));
  }
  free_session(session);
  return true;
}

}  // namespace websub
