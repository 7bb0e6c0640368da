#include "debugger/engine/debug_info/flow_steps/flow_table.h"

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint8_t kScopeMarker = 5;
constexpr uint8_t kNoStopPoint = 0x04;  // stmt_pos::attr

}  // namespace

uint32_t rec_begin_number(prg_node* program) { return rec_entry_index(prg_root(program)->stmt_ref, program->stmt_ref); }
uint32_t rec_end_number(prg_node* program) {
  return rec_entry_index(prg_root(program)->stmt_ref, program->stmt_end_ref);
}

flow_view rec_flow_entry(prg_node* program, uint32_t n) {
  const uint8_t* e = rec_stmt_entry(program, n);
  if (e == nullptr) return {flow_entry::boundary, 0, false};
  if (rec_is_control(e)) {
    const uint8_t control = rec_control_kind(e);
    if (control == kScopeMarker) return {flow_entry::marker, 0, false};
    if (control != kProgramSwitch) return {flow_entry::boundary, 0, false};
    const bool end = (e[0] & kEndFlag) != 0;
    if (n == rec_begin_number(program)) return {flow_entry::own_begin, 0, false};
    if (n == rec_end_number(program)) return {flow_entry::own_end, 0, false};
    return {end ? flow_entry::nested_end : flow_entry::nested_begin, 0, false};
  }
  stmt_pos position{};
  rec_get_statement(program, n, &position);
  return {flow_entry::statement, position.kind, (position.attr & kNoStopPoint) == 0};
}

}  // namespace debugengine
