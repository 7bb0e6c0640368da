/*
 * Classifies positions as stop points and grows one parsed location into a run of nodes, each with
 * its own copied position.
 */
#include "debugger/engine/debug_info/locations/location_nodes.h"

#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/entries/queries/position_lists.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint8_t kNoStopPoint = 0x04;    // stmt_pos::attr
constexpr uint8_t kSecondStopKind = 0x08;

}  // namespace

int opr_node_kind(const stmt_pos* position) {
  while (position->route_next != nullptr) position = position->route_next;
  // This bit wins over the kind bit: attr 0x0C gives 0, 0x08 gives 2, 0x00 gives 1.
  if ((position->attr & kNoStopPoint) != 0) return 0;
  return (position->attr & kSecondStopKind) != 0 ? 2 : 1;
}

int location_appender::append(const stmt_pos& position) {
  stmt_pos alone = position;
  // Cut on a local copy, so only this position is duplicated and the caller's route stays intact.
  alone.route_next = nullptr;
  stmt_pos* copy = nullptr;
  if (qry_copy_list(&alone, kWorkPool, &copy) != 0) return 100;
  if (count_ == 0) {
    first_->start = copy;
  } else {
    auto* node = static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kWorkPool, 1, 0));
    if (node == nullptr) {
      // No node holds the copy yet, so nothing else could release it.
      pos_free_chain(copy);
      return 100;
    }
    node->kind_code = kLocNodeRecord;
    node->kind = first_->kind;
    node->flags = first_->flags;
    node->start = copy;
    // Keeps whatever followed the location, such as the next one, linked behind the new node.
    node->next = last_->next;
    last_->next = node;
    last_ = node;
  }
  ++count_;
  return 0;
}

}  // namespace debugengine
