#include "debugger/engine/debug_info/modules/statement_positions.h"

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

void free_names(stmt_pos* position) {
  if (position->section_name != nullptr) nam_free(position->section_name);
  if (position->paragraph_name != nullptr) nam_free(position->paragraph_name);
}

}  // namespace

void svc_clear_position(stmt_pos* position) { *position = stmt_pos{}; }

void pos_free_chain(stmt_pos* first) {
  for (stmt_pos* position = first; position != nullptr;) {
    stmt_pos* next = position->route_next;
    free_names(position);
    svc_free(position);
    position = next;
  }
}

void svc_free_position(stmt_pos* position) {
  pos_free_chain(position->route_next);
  free_names(position);
  svc_clear_position(position);
}

}  // namespace debugengine
