// ENTRY locations and the stop point after a secondary entry.
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/locations/location_nodes.h"
#include "debugger/engine/debug_info/locations/location_statements.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

constexpr uint32_t kEntryCountAt = 24;  // program information record: u32 number of entry names
// A kind list leads with its count, so this one holds a single kind, 471.
constexpr uint16_t kPrologueStart[] = {1, 471};
constexpr uint16_t kPrologueEnd[] = {1, 473};

uint32_t entry_count(prg_node* program) {
  // The span has to cover the field itself, 24 + 4 = 28 bytes; with no record or no span the count
  // is 0.
  const uint8_t* record = program->info_ref == 0 ? nullptr : dbi_area_span(program, program->info_ref, kEntryCountAt + 4);
  return record == nullptr ? 0 : get_u32(record + kEntryCountAt);
}

prg_node* program_of(const stmt_pos& position) { return static_cast<prg_node*>(position.program); }

// A main entry with a prologue in its own program stands for the
// prologue's end: the program's code begins after it.
void past_prologue(prg_node* program, stmt_pos* entry) {
  if (entry->kind != 475 && entry->kind != 1011) return;
  stmt_pos prologue{};
  // The search can end in another program; a prologue found there is not taken and the entry stays
  // as it was.
  if (rec_find_kind(program, entry, kPrologueStart, &prologue) != 0 || prologue.program != entry->program) return;
  stmt_pos end{};
  if (rec_find_kind(program, &prologue, kPrologueEnd, &end) == 0) *entry = end;
}

bool found(int result) { return result == 0 || result == 4; }

}  // namespace

int rec_entry_statements(prg_node* program, loc_node* node) {
  location_appender list(node);
  const uint32_t count = entry_count(program);
  stmt_pos entry{};
  // The first pass runs even when the count is 0, so one search is made in any case; a count of 3
  // allows three passes.
  for (uint32_t i = 0; i == 0 || i < count; ++i) {
    stmt_pos next{};
    // Later searches go on from the previous entry, which past_prologue may have moved to the
    // prologue's end. A failure ends the loop but keeps the stops already appended.
    if (rec_find_entry_point(program, 0, i == 0 ? nullptr : &entry, &next) != 0 ||
        rec_within_program(program, &next) != 0)
      break;
    entry = next;
    past_prologue(program, &entry);
    stmt_pos stop{};
    if (!found(rec_next_statement(program, &entry, nullptr, kOwnStatements, &stop))) break;
    if (list.append(stop) != 0) return 100;
  }
  return list.appended() != 0 ? 0 : 8;
}

int rec_nested_entry(prg_node* program, uint32_t n, loc_node* node) {
  if (n < 2) svc_abort(17100);
  stmt_pos entry{};
  // An entry whose program has a lower level than this one gives 8, like a failed search; an equal
  // or deeper level passes.
  if (rec_find_entry_point(program, n, nullptr, &entry) != 0 || program_of(entry)->level < program->level) return 8;
  stmt_pos stop{};
  if (!found(rec_next_statement(program, &entry, nullptr, kOwnStatements, &stop))) return 8;
  location_appender list(node);
  return list.append(stop) != 0 ? 100 : 0;
}

}  // namespace debugengine
