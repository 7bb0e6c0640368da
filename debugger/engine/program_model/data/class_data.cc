// The level-01 and level-77 items of a class level.
#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

bool class_item_of(const uint8_t* r, uint8_t class_level) {
  return (dd_level(r) == 1 || dd_level(r) == 77) && dd_class_level(r) == class_level && dd_kind(r) != 8;
}

// Appends the items of one program (visible ones only when `visible_only`)
// at *tail: false when memory ran out.
bool append_items(prg_node* program, uint8_t class_level, bool visible_only, class_item**& tail) {
  dbi_ref ref = 0;
  const uint8_t* record = nullptr;
  while (rec_next_class_item(program, class_level, &ref, &record) == 0) {
    if (visible_only && !dd_visible_nested(record)) continue;
    auto* link = static_cast<class_item*>(svc_alloc(sizeof(class_item), kSessionPool, 1, 0));
    if (link == nullptr) return false;
    *link = {nullptr, record, program};
    *tail = link;
    tail = &link->next;
  }
  return true;
}

}  // namespace

uint16_t rec_next_class_item(prg_node* program, uint8_t class_level, dbi_ref* reference, const uint8_t** record) {
  if (program == nullptr) svc_abort(17070);
  if (class_level < 1 || class_level > 6 || reference == nullptr) return 1;
  dbi_ref ref = *reference;
  const uint8_t* at = nullptr;
  if (ref == 0) {
    at = dd_first(program, &ref);
  } else {
    if (dd_record(program, ref) == nullptr) {
      *reference = 0;
      return 2;
    }
    at = dd_next(program, &ref);
  }
  for (; at != nullptr; at = dd_next(program, &ref)) {
    if (class_item_of(at, class_level)) {
      *reference = ref;
      *record = at;
      return 0;
    }
  }
  *reference = 0;
  return 2;
}

uint16_t rec_class_data(prg_node* program, uint8_t class_level, uint16_t scope, class_item** chain) {
  if (program == nullptr) svc_abort(17070);
  if (chain == nullptr) return 1;
  *chain = nullptr;
  if (program->level == 0 || class_level < 1 || class_level > 6 || scope > 1) return 1;
  class_item** tail = chain;
  bool fed = true;
  if (scope == 0) {
    fed = append_items(program, class_level, false, tail);
  } else {
    for (uint8_t level = 1; fed && level <= program->level; ++level) {
      prg_node* node = program;
      while (node->level > level) node = node->parent;
      fed = append_items(node, class_level, node != program, tail);
    }
  }
  if (!fed) {
    if (*chain != nullptr) svc_free_chain(*chain);
    *chain = nullptr;
    return 100;
  }
  return scope == 0 ? 0 : 2;
}

}  // namespace debugengine
