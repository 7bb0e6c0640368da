#include "debugger/engine/entries/queries/statement_files.h"

#include <utility>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

constexpr uint8_t kInIncludedText = 0x01;  // stmt_pos::attr

bool opens_text(uint16_t kind) { return kind == 450 || kind == 478 || kind == 1010; }

// The include statement just before the statement itself along a route.
const stmt_pos* innermost_include(const stmt_pos* route) {
  const stmt_pos* innermost = nullptr;
  for (const stmt_pos* at = route; at != nullptr && at->route_next != nullptr; at = at->route_next) innermost = at;
  return innermost;
}

// A copy of a route position standing alone (no route, no names).
stmt_pos alone(const stmt_pos& position) {
  stmt_pos own = position;
  own.route_next = nullptr;
  own.section_name = own.paragraph_name = nullptr;
  return own;
}

}  // namespace

qry_route_hold::~qry_route_hold() { pos_free_chain(first); }

qry_entry_copy::~qry_entry_copy() {
  if (record != nullptr) svc_free(record);
}

uint8_t qry_entry_kind(const uint8_t* entry) { return static_cast<uint8_t>((entry[0] >> 5) & 3); }
bool qry_is_repository(const uint8_t* entry) { return (entry[1] & 0x20) != 0; }
uint32_t qry_entry_statement(const uint8_t* entry) { return get_u32(entry + 4); }

int16_t qry_included_file(const stmt_pos* include) {
  if (!opens_scope(include->kind)) svc_abort(19001);
  auto* program = static_cast<prg_node*>(include->program);
  int depth = 0;
  for (uint32_t n = include->stmt_no + 1;; ++n) {
    const uint8_t* e = rec_stmt_entry(program, n);
    if (e == nullptr) svc_abort(19003);
    if (rec_is_control(e)) continue;
    const uint16_t kind = rec_entry_kind(e);
    if (kind == 476) svc_abort(19002);
    if (opens_text(kind)) {
      ++depth;
    } else if (kind == kClosesScope) {
      if (depth == 0) return rec_entry_file(e);
      --depth;
    }
  }
}

int qry_statement_names(const stmt_pos* position, int16_t* value, stmt_pos** list) {
  *value = 0;
  *list = nullptr;
  if ((position->attr & kInIncludedText) == 0) return 1;
  const stmt_pos own = alone(*position);
  qry_route_hold route;
  if (rec_copy_position(&own, &route.first) == 100) return 100;
  // The route runs outermost first and ends with the statement itself.
  const stmt_pos* innermost = innermost_include(route.first);
  if (innermost == nullptr) svc_abort(19004);
  const stmt_pos include = alone(*innermost);
  *value = qry_included_file(&include);
  *list = std::exchange(route.first, nullptr);
  return 0;
}

int qry_statement_file(const stmt_pos* position, int16_t* file, stmt_pos* include) {
  qry_route_hold route;
  const int found = qry_statement_names(position, file, &route.first);
  if (found == 0 && include != nullptr) *include = alone(*innermost_include(route.first));
  return found;
}

int16_t qry_entry_file_number(const uint8_t* entry, prg_node* root) {
  switch (qry_entry_kind(entry)) {
    case 0: return 0;
    case 2: svc_abort(19005);
    default: break;
  }
  const uint32_t n = qry_entry_statement(entry);
  prg_node* program = rec_program_of_stmt(root, n);
  stmt_pos include{};
  if (program == nullptr || rec_get_statement(program, n, &include) == 0) svc_abort(19006);
  return qry_included_file(&include);
}

int qry_find_source_file(prg_node* root, int16_t file_number, uint32_t statement_number, uint8_t** entry) {
  *entry = nullptr;
  for (int32_t n = 1;; ++n) {
    qry_entry_copy copy;
    const int found = rec_source_file(root, n, &copy.record);
    if (found != 0) return found;
    const uint8_t* record = copy.record;
    const bool match = !qry_is_repository(record) &&
                       (statement_number != 0 ? qry_entry_statement(record) == statement_number
                                              : qry_entry_file_number(record, root) == file_number);
    if (match) {
      *entry = copy.keep();
      return 0;
    }
  }
}

}  // namespace debugengine
