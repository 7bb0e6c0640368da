// The item of a class as a whole: served to each method of its class that
// has no item of its own, and kept until the class and all its methods
// compiled apart are loaded and handed out.
#include "debugger/engine/points/deferred/deferred_lists.h"

namespace debugengine {
namespace {

// The hooks are told of a load's new units module by module and unit by
// unit, before the unit states are reset: a unit after `root` that is still
// new has not had its hand-out yet.
constexpr uint8_t kNewUnit = 2;

bool new_unit_from(const prg_node* root) {
  for (; root != nullptr; root = root->next)
    if (root->unit_state == kNewUnit) return true;
  return false;
}

bool hand_out_waits(prg_node* walked) {
  if (new_unit_from(walked->next)) return true;
  for (const load_module* module = prg_load_module(walked)->next; module != nullptr; module = module->next)
    if (new_unit_from(static_cast<const prg_node*>(module->first_unit))) return true;
  return false;
}

// 1 the class is loaded and each of its methods compiled apart has its
// owner, 0 not yet, 100 no memory.
int class_complete(const name_record* class_name) {
  prg_node* found = nullptr;
  switch (prg_find_by_name(class_name, nullptr, 1u << kClass, &found)) {
    case kNameFound: break;
    case kNameShortOfMemory: return 100;
    default: return 0;  // not found, or only a class compiled apart
  }
  for (prg_node* at = prg_walk_next(found, nullptr); at != nullptr; at = prg_walk_next(found, at))
    if (at->prg_kind == kMethod + 1 && prg_owner(at) == nullptr) return 0;
  return 1;
}

}  // namespace

bool dfr_whole_class(const dfr_item* item) { return (item->flags & kItemClass) != 0 && item->second == nullptr; }

dfr_item* dfr_class_item(uint16_t list, const name_record* class_name) {
  const dfr_key whole{kClass, const_cast<name_record*>(class_name), nullptr, nullptr};
  for (dfr_item* item = *dfr_main_head(list); item != nullptr; item = item->next)
    if (dfr_matches(item, whole, false)) return item;
  return nullptr;
}

int dfr_release_classes(uint16_t list, prg_node* walked) {
  if (walked != nullptr && hand_out_waits(walked)) return 0;
  for (dfr_item** at = dfr_main_head(list); *at != nullptr;) {
    dfr_item* item = *at;
    const int complete = dfr_whole_class(item) ? class_complete(item->program) : 0;
    if (complete == 100) return 100;
    if (complete == 1) {
      *at = item->next;
      dfr_free_item(item);
    } else {
      at = &item->next;
    }
  }
  return 0;
}

}  // namespace debugengine
