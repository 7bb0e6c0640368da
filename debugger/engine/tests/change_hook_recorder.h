// Recording change hooks: each call as (slot, code, unit name or "-"); the
// dropped-unit chain of a stop event record as plain values.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/program_model/programs/module_life_cycle.h"
#include "debugger/engine/entries/records/counted_texts.h"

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

// The calls of one pass with slots 1 and 11 set: the same in each, in slot
// order.
inline std::vector<hook_call> in_slots_1_and_11(const std::vector<std::pair<uint16_t, std::string>>& pass) {
  std::vector<hook_call> calls;
  for (int slot : {1, 11})
    for (const auto& [code, unit] : pass) calls.push_back({slot, code, unit});
  return calls;
}

struct dropped_block {
  uint16_t module_id;
  std::vector<uint16_t> ordinals;
  bool operator==(const dropped_block&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const dropped_block& b) {
  out << b.module_id << ":";
  for (uint16_t ordinal : b.ordinals) out << " " << ordinal;
  return out;
}

// The event record's dropped-unit chain, newest block first.
inline std::vector<dropped_block> dropped_chain(const EVT& event) {
  std::vector<dropped_block> chain;
  for (auto* block = static_cast<const dropped_units*>(event.dropped_units); block != nullptr;
       block = block->previous)
    chain.push_back({block->module_id, {block->ordinals, block->ordinals + block->count}});
  return chain;
}

}  // namespace debugengine::testing
