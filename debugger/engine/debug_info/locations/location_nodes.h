// Statements attached to the location nodes of a subcommand: one allocated
// position per node, the first in the node the parse made, each further one
// in a node of its own that takes the location's attribute word (kind and
// flags) and follows the last one appended. Nodes and positions live in the
// subcommand's work pool, as the parsed location does.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// loc_node::flags: the location resolved to no statement.
inline constexpr uint8_t kLocNoStatement = 0x40;

// 0 when the last position of the route (the statement itself) is no stop
// point (attr bit 2), else 1 + its attr bit 3: the two kinds of stop point.
int opr_node_kind(const stmt_pos* position);

// Appends positions to one location. The first replaces the node's start
// (what the start held stays its holder's); a copy is made of every
// position (its names too, no route).
class location_appender {
 public:
  explicit location_appender(loc_node* first) : first_(first), last_(first) {}
  // 0, or 100 with nothing linked for this position.
  int append(const stmt_pos& position);
  uint32_t appended() const { return count_; }

 private:
  loc_node* first_;
  loc_node* last_;
  uint32_t count_ = 0;
};

}  // namespace debugengine
