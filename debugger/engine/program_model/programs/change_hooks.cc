/*
 * Holds one procedure per category slot and, when a module pass closes, tells it about each
 * affected unit and then about the pass itself. What a unit is reported as comes from the
 * unit_state mark that the life cycle left on it, so notification has to run while those marks are
 * still set.
 */
#include "debugger/engine/program_model/programs/change_hooks.h"

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/modules/module_list.h"

namespace debugengine {
namespace {

int slot_of(uint16_t category) {
  // Categories 11 to 17 take slots 1 to 7, behind category 1 in slot 0.
  if (category == 1) return 0;
  if (category >= 11 && category <= 17) return category - 10;
  return -1;
}

// The code a unit gets in the pass `notification` closes; 0 for none.
uint16_t unit_code(uint16_t notification, const prg_node* root) {
  switch (notification) {
    case kLoadPassEnd:
      return root->unit_state == 2 ? kUnitNew : root->unit_state == 3 ? kUnitKept
                                              : root->unit_state == 1 ? kUnitDropped : 0;
    case kUnloadPassEnd: return root->unit_state == 1 ? kUnitUnloaded : 0;
    case kTargetEndPassEnd: return kUnitTargetEnded;
    default: return 0;
  }
}

}  // namespace

void dbi_set_hook(uint16_t category, dbi_hook procedure) {
  int slot = slot_of(category);
  if (slot >= 0) ses_modules().hooks[slot] = procedure;
}

void dbi_notify_hooks(uint16_t notification) {
  for (dbi_hook hook : ses_modules().hooks) {
    if (hook == nullptr) continue;
    for (load_module* record = ses_modules().first; record != nullptr; record = record->next) {
      // root->next is read after the hook returns, so a hook must leave the unit linked and
      // allocated.
      for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr; root = root->next) {
        uint16_t code = unit_code(notification, root);
        if (code != 0) hook(code, root);
      }
    }
    hook(notification, nullptr);
  }
}

}  // namespace debugengine
