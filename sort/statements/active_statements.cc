// The run unit's active statements. A run unit that ends (STOP RUN) inside
// an INPUT or OUTPUT procedure must not keep lock 22 or its sort session:
// the core calls the routine recorded in the RCB, which closes the session
// and releases the lock of every statement still active.
#include "sort/statements/statement_context.h"

namespace sortstatements {
namespace {

struct ActiveStatements {
  RUN_UNIT_END_HEAD head;
  SortWorkArea* first;
};

void end_run_unit(RCB* rcb) {
  auto* active = reinterpret_cast<ActiveStatements*>(rcb->sort_statements);
  PCB* pcb = rcb->pcb;
  auto* binding = static_cast<SortLibraryBinding*>(pcb->sort_library);
  for (SortWorkArea* work = active->first; work != nullptr; work = work->next_active) {
    if (!(work->flags & kSortNotOpen) && binding != nullptr) {
      binding->close(work->interface_word, &work->entries, &work->parameters, &work->result);
      work->flags |= kSortNotOpen;
    }
    if (work->lock_held) {
      work->lock_held = 0;
      uint32_t error = 0;
      release_statement_lock(pcb, &error);
    }
  }
  // The list and the work areas go with the run unit's memory; the statement
  // blocks went with the programs' work areas before.
  rcb->sort_statements = nullptr;
}

}  // namespace

void enlist_active(const Statement& s) {
  RCB* rcb = s.rcb();
  auto* active = reinterpret_cast<ActiveStatements*>(rcb->sort_statements);
  if (active == nullptr) {
    active = static_cast<ActiveStatements*>(run_unit_memory(rcb, sizeof(ActiveStatements)));
    if (active == nullptr) return;  // the statement still runs; only its clean-up at STOP RUN is lost
    active->head.end_routine = &end_run_unit;
    rcb->sort_statements = &active->head;
  }
  s.work()->next_active = active->first;
  active->first = s.work();
}

void delist_active(RCB* rcb, SortWorkArea* work) {
  auto* active = reinterpret_cast<ActiveStatements*>(rcb->sort_statements);
  if (active == nullptr) return;
  for (SortWorkArea** link = &active->first; *link != nullptr; link = &(*link)->next_active) {
    if (*link == work) {
      *link = work->next_active;
      return;
    }
  }
}

}  // namespace sortstatements
