#include "debugger/engine/queries/position_lists.h"

#include "debugger/engine/modules/statement_positions.h"
#include "debugger/engine/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

int qry_copy_list(const stmt_pos* list, uint16_t pool, stmt_pos** copy) {
  *copy = nullptr;
  stmt_pos** link = copy;
  for (const stmt_pos* at = list; at != nullptr; at = at->route_next) {
    auto* position = static_cast<stmt_pos*>(svc_alloc(sizeof(stmt_pos), pool, 0, 0));
    if (position == nullptr) {
      qry_free_list(*copy);
      *copy = nullptr;
      return 100;
    }
    *position = *at;
    position->route_next = nullptr;
    position->section_name = position->paragraph_name = nullptr;
    *link = position;
    link = &position->route_next;
    if ((at->section_name != nullptr && svc_copy_name(at->section_name, pool, &position->section_name) != 0) ||
        (at->paragraph_name != nullptr && svc_copy_name(at->paragraph_name, pool, &position->paragraph_name) != 0)) {
      qry_free_list(*copy);
      *copy = nullptr;
      return 100;
    }
  }
  return 0;
}

}  // namespace debugengine
