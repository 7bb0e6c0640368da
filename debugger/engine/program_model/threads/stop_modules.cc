/*
 * Turns the library's module table into a linked list that owns its texts, and takes such a list
 * apart again. Building appends at the tail to keep the table's order and makes each text in the
 * caller's pool. Freeing accepts null and half-filled records, which lets the builder use it for
 * its own cleanup.
 */
#include "debugger/engine/program_model/threads/stop_modules.h"

#include <initializer_list>

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {

stop_module* stop_modules_build(uint32_t count, lmntxt* const* table, uint16_t pool) {
  stop_module* first = nullptr;
  stop_module** tail = &first;
  for (uint32_t i = 0; i < count; ++i) {
    const lmntxt* module = table[i];
    auto* record = static_cast<stop_module*>(svc_alloc(sizeof(stop_module), pool, 1, 0));
    if (record != nullptr) {
      record->load_name = svc_cstr_to_text(module->loadname, pool);
      record->load_name_copy = svc_cstr_to_text(module->loadname, pool);
      if (module->pathname != nullptr) record->path_name = svc_cstr_to_text(module->pathname, pool);
      record->text_start = module->dwTextStart;
      record->text_end = module->dwTextEnd;
    }
    // A missing path name is no failure, but a path that could not be copied is. The record is not
    // linked yet, so it is freed apart from the list.
    if (record == nullptr || record->load_name == nullptr || record->load_name_copy == nullptr ||
        (module->pathname != nullptr && record->path_name == nullptr)) {
      stop_modules_free(record);
      stop_modules_free(first);
      leave_call(-3);
    }
    *tail = record;
    tail = &record->next;
  }
  return first;
}

void stop_modules_free(stop_module* first) {
  while (first != nullptr) {
    stop_module* next = first->next;
    for (counted_text* text : {first->load_name, first->load_name_copy, first->path_name})
      if (text != nullptr) txt_free(text);
    svc_free(first);
    first = next;
  }
}

}  // namespace debugengine
