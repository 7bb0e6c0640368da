// The session's data of the current stop: where the thread stands, and,
// once the program tree knows the place, its program, positions and
// generation.
#include "debugger/engine/records/target_locations.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/stops/api_threads.h"
#include "debugger/engine/threads/thread_table.h"

namespace debugengine {

void ses_clear_stop_data(uint16_t) {
  dbq_session* session = current_session();
  if (session->stop_address != nullptr) svc_free(session->stop_address);
  if (session->stop_location != nullptr) loc_free(session->stop_location);
  session->stop_address = nullptr;
  session->stop_location = nullptr;
  session->stop_positions = nullptr;
  session->stop_program = nullptr;
  session->stop_module_id = session->stop_unit_ordinal = session->stop_language = 0;
  session->stop_item_flags = 0;
  session->stop_generation = 0;
}

void ses_load_stop_data(uint32_t thread, uint16_t scope_flag) {
  ses_clear_stop_data(scope_flag);
  thr_node* node = thr_table_find(current_session()->threads, thread);
  if (node == nullptr || node->entry.state == nullptr) return;
  const tgt_location& location = node->entry.state->stop_location;
  if (location.address != 0) {
    auto* cell = static_cast<uint64_t*>(alloc_or_leave(sizeof(uint64_t), 3, 0, 0));
    *cell = location.address;
    current_session()->stop_address = cell;
  }
  // The stop program, its positions and generation come from the program
  // tree; a place without a known program keeps only its address.
}

}  // namespace debugengine
