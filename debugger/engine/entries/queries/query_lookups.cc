#include "debugger/engine/entries/queries/query_lookups.h"

#include <cstring>

#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {

uint16_t qry_list_count(size_t count) {
  if (count > 0xFFFF) svc_abort(19075);
  return static_cast<uint16_t>(count);
}

char* qry_caller_copy(const char* bytes, size_t length) {
  auto* copy = static_cast<char*>(alloc_or_leave(static_cast<uint32_t>(length + 1), kCallerPool, 0, 0));
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  return copy;
}

load_module* qry_find_module(uint16_t module_id) {
  load_module* record = lm_find_by_id(module_id);
  if (record == nullptr) svc_add_message(kNoSuchModule, "");
  return record;
}

prg_node* qry_find_unit(uint16_t module_id, uint16_t unit_id) {
  load_module* record = qry_find_module(module_id);
  if (record == nullptr) return nullptr;
  prg_node* root = tu_find_by_id(record, unit_id);
  if (root == nullptr) svc_add_message(kNoSuchUnit, "");
  return root;
}

char* qry_caller_string(const char* text) {
  return text == nullptr ? nullptr : qry_caller_copy(text, std::strlen(text));
}

char* qry_caller_string(const counted_text* text) {
  return text == nullptr ? nullptr : qry_caller_copy(text_bytes(text), text->length);
}

}  // namespace debugengine
