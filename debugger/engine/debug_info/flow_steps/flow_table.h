// The statement table as the flow-step walks read it: each entry seen from
// one program as its own begin or end, a nested program's switch, a scope
// marker, a boundary of the table, or a statement with its kind.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

enum class flow_entry : uint8_t { own_begin, own_end, nested_begin, nested_end, marker, boundary, statement };

struct flow_view {
  flow_entry what;
  uint16_t kind;     // statements
  bool stop_point;   // statements
};

// Entry n of the table seen from `program` (a missing entry is a boundary).
flow_view rec_flow_entry(prg_node* program, uint32_t n);
uint32_t rec_begin_number(prg_node* program);
uint32_t rec_end_number(prg_node* program);

// Reads the table forward from entry `from`, handing each statement of the
// program's own part (nested programs passed) to visit(n, entry), which
// answers -1 to go on or the walk's result: 1 at the program's own end, 2
// at a boundary of the table.
template <typename Visit>
int rec_flow_forward(prg_node* program, uint32_t from, Visit&& visit) {
  int depth = 0;
  for (uint32_t n = from;; ++n) {
    const flow_view entry = rec_flow_entry(program, n);
    switch (entry.what) {
      case flow_entry::own_end: return 1;
      case flow_entry::boundary:
      case flow_entry::own_begin: return 2;
      case flow_entry::nested_begin: ++depth; continue;
      case flow_entry::nested_end: --depth; continue;
      case flow_entry::marker: continue;
      case flow_entry::statement: break;
    }
    if (depth != 0) continue;
    if (const int result = visit(n, entry); result >= 0) return result;
  }
}

}  // namespace debugengine
