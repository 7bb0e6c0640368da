// COB_KVDB_START, END, CHG, TRAN and AUTH: named sessions of the database
// ISAM library. Process lock 5 serializes the table and every call into the
// library. The session made current is recorded for the process and for
// the calling thread's run unit; ending a session clears it wherever a run
// unit still holds it, before its context is freed.

#include <cstring>
#include <optional>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/entries/extfunctions/database_sessions.h"
#include "runtime/entries/extfunctions/runtime_calls.h"

namespace extfunctions {
namespace {

constexpr int32_t kSessionLock = 5;  // shared with the library binding
constexpr int32_t kAuthorization = 100;

void* allocate(PCB* pcb, size_t size) {
  void* where = nullptr;
  pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL, &where, static_cast<uint32_t>(size));
  return where;
}

void release(PCB* pcb, void* block) { pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0); }

// The frame of every subroutine: the runtime-active check, the calling
// thread's run unit and process lock 5 while the call lasts.
class SessionCall {
 public:
  SessionCall() : pcb_(active_pcb()) {
    if (pcb_ == nullptr) return;
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_QUERY);
    lock_.emplace(pcb_, kSessionLock);
  }
  bool active() const { return pcb_ != nullptr; }
  PCB* pcb() const { return pcb_; }
  DatabaseSessionTable* table() const { return static_cast<DatabaseSessionTable*>(pcb_->database_sessions); }

  // The slot of a started session of that name; free slots hold none.
  DatabaseSessionSlot* find(const char* name) const {
    DatabaseSessionTable* sessions = table();
    if (sessions == nullptr) return nullptr;
    for (DatabaseSessionSlot& slot : sessions->slots) {
      if (slot.context != nullptr && std::memcmp(slot.name, name, kSessionNameBytes) == 0) return &slot;
    }
    return nullptr;
  }

  void make_current(DatabaseSessionContext* context) const {
    pcb_->database_session = context;
    if (rcb_ != nullptr) rcb_->database_session = context;
  }

  // Clears the process's and the caller's current session, and the ended
  // context wherever another run unit still holds it.
  void forget(DatabaseSessionContext* context) const {
    make_current(nullptr);
    cobrt_visit_run_units(
        pcb_,
        [](RCB* rcb, void* ended) {
          if (rcb->database_session == ended) rcb->database_session = nullptr;
        },
        context);
  }

 private:
  PCB* pcb_;
  RCB* rcb_ = nullptr;
  std::optional<ProcessLock> lock_;
};

// The table with isamlib loaded; null when the library or one of its
// entries cannot be had (the table is not kept then).
DatabaseSessionTable* open_table(PCB* pcb) {
  if (pcb->database_sessions != nullptr) return static_cast<DatabaseSessionTable*>(pcb->database_sessions);
  auto* table = static_cast<DatabaseSessionTable*>(allocate(pcb, sizeof(DatabaseSessionTable)));
  table->module = platform::os::load_library("isamlib.DLL", reinterpret_cast<const void*>(&open_table));
  if (table->module != nullptr) {
    table->start = platform::os::find_entry<KvdbStartEntry>(table->module, "kvdb_start");
    table->end = platform::os::find_entry<KvdbEndEntry>(table->module, "kvdb_end");
    table->sub = platform::os::find_entry<KvdbSubEntry>(table->module, "kvdb_sub");
  }
  if (table->start == nullptr || table->end == nullptr || table->sub == nullptr) {
    if (table->module != nullptr) platform::os::free_library(table->module);
    release(pcb, table);
    return nullptr;
  }
  pcb->database_sessions = table;
  return table;
}

int32_t start_new(const SessionCall& call, DatabaseSessionTable* table, const char* name) {
  if (table->active >= kSessionSlots) return COB_KVDB_NO_SESSION;
  auto* context = static_cast<DatabaseSessionContext*>(allocate(call.pcb(), sizeof(DatabaseSessionContext)));
  int32_t answer = table->start(context);
  if (answer != 0) {
    release(call.pcb(), context);
    return answer;
  }
  for (DatabaseSessionSlot& slot : table->slots) {
    if (slot.context != nullptr) continue;
    std::memcpy(slot.name, name, kSessionNameBytes);
    slot.context = context;
    break;
  }
  ++table->active;
  call.make_current(context);
  return 0;
}

// Runs `work` with the call's frame and the slot of the named session, or
// answers -203 or -201.
template <typename Work>
int32_t on_session(const char* name, Work work) {
  SessionCall call;
  if (!call.active()) return COB_KVDB_NOT_ACTIVE;
  DatabaseSessionSlot* slot = call.find(name);
  if (slot == nullptr) return COB_KVDB_NO_SESSION;
  return work(call, slot);
}

enum class RequestKind { kTransaction, kAuthorization };

int32_t request(const char* name, RequestKind kind, int32_t code, int32_t first, int32_t second) {
  return on_session(name, [&](const SessionCall& call, DatabaseSessionSlot* slot) {
    bool in_range = static_cast<uint32_t>(code) >= 1 && static_cast<uint32_t>(code) <= 99;
    if (kind == RequestKind::kTransaction && !in_range) return COB_KVDB_BAD_REQUEST;
    DatabaseRequestBlock block{};
    block.code = code;
    return call.table()->sub(slot->context, &block, first, second);
  });
}

}  // namespace
}  // namespace extfunctions

int32_t COB_KVDB_START(const char* name) {
  using namespace extfunctions;
  SessionCall call;
  if (!call.active()) return COB_KVDB_NOT_ACTIVE;
  DatabaseSessionTable* table = open_table(call.pcb());
  if (table == nullptr) return COB_KVDB_NO_LIBRARY;
  DatabaseSessionSlot* slot = call.find(name);
  if (slot == nullptr) return start_new(call, table, name);
  // A started session: the library starts it again in its own context, and
  // it becomes current; it keeps its one slot.
  int32_t answer = table->start(slot->context);
  if (answer == 0) call.make_current(slot->context);
  return answer;
}

int32_t COB_KVDB_END(const char* name) {
  using namespace extfunctions;
  return on_session(name, [](const SessionCall& call, DatabaseSessionSlot* slot) {
    DatabaseSessionContext* context = slot->context;
    int32_t answer = call.table()->end(context);
    if (answer != 0) return answer;
    std::memset(slot->name, ' ', kSessionNameBytes);
    slot->context = nullptr;
    call.forget(context);
    release(call.pcb(), context);
    --call.table()->active;
    return 0;
  });
}

int32_t COB_KVDB_CHG(const char* name) {
  using namespace extfunctions;
  return on_session(name, [](const SessionCall& call, DatabaseSessionSlot* slot) {
    call.make_current(slot->context);
    return 0;
  });
}

int32_t COB_KVDB_TRAN(const char* name, int32_t code) {
  using namespace extfunctions;
  return request(name, RequestKind::kTransaction, code, 0, 0);
}

int32_t COB_KVDB_AUTH(const char* name, int32_t first, int32_t second) {
  using namespace extfunctions;
  return request(name, RequestKind::kAuthorization, kAuthorization, first, second);
}
