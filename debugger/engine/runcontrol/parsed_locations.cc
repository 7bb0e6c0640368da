#include "debugger/engine/runcontrol/parsed_locations.h"

#include "debugger/engine/operands/location_operands.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/statements/statement_search.h"

namespace debugengine {

int rcl_start_statement(const parsed_cmd* command, const loc_node* location, stmt_pos* statement) {
  const stmt_pos* last = location != nullptr ? location->start : nullptr;
  if (last == nullptr) svc_abort(26501);
  while (last->route_next != nullptr) last = last->route_next;
  if (last->program != nullptr) {
    *statement = *last;
    statement->route_next = nullptr;
    statement->section_name = statement->paragraph_name = nullptr;
    return 0;
  }
  // The line form in the IN program, by default the scope (its statement
  // of that line, or the one with the given ordinal among them).
  const dbq_session* session = current_session();
  prg_node* program = command->in_qual != nullptr ? command->in_qual->program : nullptr;
  if (program == nullptr && (command->in_qual == nullptr || command->in_qual->name == nullptr))
    program = session->scope != nullptr ? session->scope->program : static_cast<prg_node*>(session->stop_program);
  if (program == nullptr || last->line == 0) svc_abort(26502);
  const int32_t ordinal = (last->request & kPosVerb) != 0 ? last->in_line : 1;
  stmt_pos at{};
  int status = rec_next_statement(program, nullptr, nullptr, 0, &at);
  while (status == 0 || status == 4) {
    if (at.line == last->line && at.in_line == ordinal) {
      *statement = at;
      return 0;
    }
    if (status == 4) break;
    const stmt_pos from = at;
    status = rec_next_statement(program, &from, nullptr, 0, &at);
  }
  return 1;
}

}  // namespace debugengine
