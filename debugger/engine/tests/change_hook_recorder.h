// Recording change hooks: each call as (slot, code, unit name or "-").
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "debugger/engine/debuginfo/debug_units.h"
#include "debugger/engine/records/counted_texts.h"

namespace debugengine::testing {

struct hook_call {
  int slot;
  uint16_t code;
  std::string unit;
  bool operator==(const hook_call&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const hook_call& c) {
  return out << c.slot << ":" << c.code << ":" << c.unit;
}

struct hooks {
  static inline std::vector<hook_call> calls;
  template <int Slot>
  static void record(uint16_t code, prg_node* root) {
    calls.push_back({Slot, code, root == nullptr || root->name == nullptr
                                     ? std::string("-")
                                     : std::string(name_bytes(root->name), root->name->length)});
  }
};

}  // namespace debugengine::testing
