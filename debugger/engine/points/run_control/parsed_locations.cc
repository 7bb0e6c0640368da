/*
 * Follows a location's route to its last position and hands back a copy of it that stands apart
 * from the chain.
 */
#include "debugger/engine/points/run_control/parsed_locations.h"

#include "debugger/engine/services/internal_error.h"

namespace debugengine {

int rcl_start_statement(const parsed_cmd*, const loc_node* location, stmt_pos* statement) {
  const stmt_pos* last = location != nullptr ? location->start : nullptr;
  if (last == nullptr) svc_abort(26501);
  while (last->route_next != nullptr) last = last->route_next;
  if (last->program != nullptr) {
    *statement = *last;
    // The link and the names still belong to the location, so the copy must not carry them.
    statement->route_next = nullptr;
    statement->section_name = statement->paragraph_name = nullptr;
    return 0;
  }
  // The analysis resolves every start position it hands on.
  svc_abort(26502);
}

}  // namespace debugengine
