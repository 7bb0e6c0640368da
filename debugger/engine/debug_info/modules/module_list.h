// The session's load modules with their change hooks.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct load_module;
struct prg_node;

// A debug-information change hook: called with a change code and a
// translation-unit root (or null for the closing call of a pass).
using dbi_hook = void (*)(uint16_t code, prg_node* root);
inline constexpr int kHookSlots = 8;  // categories 1, 11, 12, 13, 14, 15, 16, 17

struct module_list {
  load_module* first;          // newest first
  dbi_hook hooks[kHookSlots];  // the change hooks of the load-module life cycle
  uint16_t last_id;            // the last ID handed out; only grows
};
// The current session's.
module_list& ses_modules();

}  // namespace debugengine
