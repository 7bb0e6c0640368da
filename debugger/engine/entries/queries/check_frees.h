// Frees of the chains the pending data traces and checks are kept in, and
// of chains of plain records.
#pragma once

#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

// A chain of records that own nothing, linked through `next`.
template <typename Record>
void qry_free_records(Record* list) {
  while (list != nullptr) {
    Record* next = list->next;
    svc_free(list);
    list = next;
  }
}

// A chain of operand nodes, each with its parsed operand.
void qry_free_chain(chk_node* list);
// A chain of pending items, each with its two names and its operand nodes.
void qry_free_nodes(chk_item* list);

}  // namespace debugengine
