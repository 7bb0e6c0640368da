// The first statement of the scope that holds a stop: the statement at the
// stop's code position (or, when that is no statement of the program, the
// first stop point of the code segment around it), then back along the
// table to the start of its paragraph, section or program.
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/flow_steps/flow_steps.h"
#include "debugger/engine/debug_info/flow_steps/flow_table.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/debug_info/statements/record_lists.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint32_t kNameHead = 8;
constexpr uint16_t kProgramStart = 1005;
constexpr uint16_t kScopeBreak = 473;

bool has_code(const stmt_pos* position) { return position->code_offset != 0 || position->code_section != 0; }

bool has_statements(prg_node* program) {
  int depth = 0;
  for (uint32_t n = rec_begin_number(program) + 1;; ++n) {
    const flow_view entry = rec_flow_entry(program, n);
    if (entry.what == flow_entry::nested_begin) ++depth;
    else if (entry.what == flow_entry::nested_end) --depth;
    else if (entry.what == flow_entry::statement && depth == 0) return true;
    else if (entry.what != flow_entry::marker) return false;
  }
}

// Step 2: from a position already found, the next stop point at depth 0.
int onward(prg_node* program, stmt_pos* position) {
  return rec_flow_forward(program, position->stmt_no + 1, [&](uint32_t n, const flow_view& entry) {
    if (entry.kind == kScopeBreak || entry.kind == kProgramStart) return 1;
    if (!entry.stop_point) return -1;
    rec_get_statement(program, n, position);
    return 0;
  });
}

// Step 3 with mode b: the code position of the first stop point with code,
// at or after the stop's offset, in the segment that holds the stop.
int segment_position(prg_node* program, const stmt_pos* stop, int16_t* section, uint32_t* offset) {
  prg_node* root = prg_root(program);
  segment_record chosen{}, following{};
  bool found = false, has_following = false;
  rec_each_segment(root, [&](const segment_record& segment, uint32_t) {
    if (segment.base > stop->code_offset) {
      following = segment;
      has_following = true;
      return false;
    }
    if (!found || segment.base >= chosen.base) chosen = segment;
    found = true;
    return true;
  });
  if (!found) return 2;
  uint32_t last = has_following ? following.first_stmt : rec_end_number(program);
  int depth = 0;
  for (uint32_t n = chosen.first_stmt; n < last; ++n) {
    const flow_view entry = rec_flow_entry(program, n);
    switch (entry.what) {
      case flow_entry::own_end: return 2;
      case flow_entry::nested_begin:
        ++depth;
        last = rec_end_number(program);
        continue;
      case flow_entry::nested_end: --depth; continue;
      case flow_entry::statement: break;
      default: continue;
    }
    if (depth != 0 || !entry.stop_point) continue;
    const uint8_t* e = rec_stmt_entry(program, n);
    const uint32_t code = chosen.base + rec_entry_offset(e);
    if (rec_offset_valid(root, rec_entry_offset(e), n) == 0 || code < stop->code_offset) continue;
    *section = chosen.section;
    *offset = code;
    return 0;
  }
  return 2;
}

enum class stopped_at { control, scope_break, statement };

// Step 5: back from statement `from` to the scope's first statement (0
// when none was remembered); how the walk stopped in *how.
int backwards(prg_node* program, uint32_t from, uint32_t* first, stopped_at* how) {
  int depth = 0;
  *first = 0;
  for (uint32_t n = from;; --n) {
    const flow_view entry = rec_flow_entry(program, n);
    switch (entry.what) {
      case flow_entry::boundary: return 2;
      case flow_entry::own_begin: *how = stopped_at::control; return 0;
      case flow_entry::own_end:
      case flow_entry::nested_end: ++depth; continue;
      case flow_entry::nested_begin: --depth; continue;
      case flow_entry::marker: continue;
      case flow_entry::statement: break;
    }
    if (depth != 0) continue;
    if (entry.kind == kScopeBreak || entry.kind == kProgramStart) {
      *how = entry.kind == kScopeBreak ? stopped_at::scope_break : stopped_at::statement;
      return 0;
    }
    if (entry.stop_point) *first = n;
    if (n == 1) return 2;
  }
}

// Step 7: the name record of statement n, or of the last one before it.
int name_reference(prg_node* program, uint32_t n, int64_t* reference) {
  if (program->sec4_ref == 0) return 2;
  dbi_ref ref = program->sec4_ref;
  dbi_ref best = 0;
  for (;;) {
    const uint8_t* record = rec_list_record(program, &ref, kNameHead);
    if (record == nullptr || get_u32(record + 4) > n) break;
    best = ref;
    ref += kNameHead + ((get_u16(record + 2) + 3u) & ~3u);
  }
  *reference = best;
  return 0;
}

int walk(prg_node* program, uint16_t mode_a, uint16_t mode_b, const stmt_pos* stop, stmt_pos* position,
         int64_t* reference) {
  int16_t section = stop->code_section;
  uint32_t offset = stop->code_offset;
  if (mode_b != 0) {
    if (int found = segment_position(program, stop, &section, &offset); found != 0) return found;
  }
  stmt_pos start{};
  const int looked = rec_stmt_by_offset(program, section, offset, &start);
  if (looked == 100) return 100;
  if (start.section_name != nullptr) nam_free(start.section_name);
  if (start.paragraph_name != nullptr) nam_free(start.paragraph_name);
  if (looked != 0 || start.program != program) {
    if (mode_a != 0 || mode_b != 0) return 1;
    return walk(program, mode_a, 1, stop, position, reference);
  }
  uint32_t first = 0;
  stopped_at how = stopped_at::statement;
  if (int walked = backwards(program, start.stmt_no, &first, &how); walked != 0) return walked;
  if (mode_a == 0) {
    if (first == 0) return mode_b != 0 ? 1 : walk(program, mode_a, 1, stop, position, reference);
    rec_get_statement(program, first, position);
  }
  if (how == stopped_at::control) *reference = 0;
  else if (how == stopped_at::scope_break) *reference = -1;
  else return name_reference(program, first != 0 ? first : start.stmt_no, reference);
  return 0;
}

}  // namespace

int rec_walk_scopes(prg_node* program, uint16_t mode_a, uint16_t mode_b, const stmt_pos* stop, stmt_pos* position,
                    int64_t* reference) {
  if (!has_statements(program)) return 1;
  if (has_code(position)) return mode_b != 0 ? 2 : onward(program, position);
  return walk(program, mode_a, mode_b, stop, position, reference);
}

}  // namespace debugengine
