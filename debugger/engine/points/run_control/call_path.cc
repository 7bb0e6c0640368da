// Building the call path from the selected thread's frames.
#include "debugger/engine/points/run_control/call_path.h"

#include <vector>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/statement_position.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint8_t kHiddenKind = 100;

// One entry of the work chain: kind 1 with a program, 2 a placeholder, 3 a
// frame of another kind or a mark (by its code).
struct path_entry {
  uint16_t kind;
  uint16_t sub_kind;  // 1 the activation's statement, 2 where control stands
  uint16_t code;
  prg_node* program = nullptr;
  uint32_t generation = 0;
  stmt_pos position{};
};

class path_builder {
 public:
  ~path_builder() {
    for (path_entry& entry : entries_) svc_free_position(&entry.position);
  }
  void placeholders() {
    entries_.push_back({2, 2, 0});
    entries_.push_back({2, 1, 0});
  }
  void other(uint16_t code) { entries_.push_back({3, 0, code}); }
  path_entry& program_entry(uint16_t sub_kind, const frm_frame* frame) {
    path_entry& entry = entries_.emplace_back(path_entry{1, sub_kind, 0});
    entry.program = frame->program;
    entry.generation = frm_count_generation(frame, nullptr);
    return entry;
  }
  const std::vector<path_entry>& entries() const { return entries_; }

 private:
  std::vector<path_entry> entries_;
};

// A lookup that finds no statement leaves the position empty.
void statement_or_none(int found, stmt_pos* position) {
  if (found == 100) leave_call(-3);
  if (found != 0) svc_clear_position(position);
}

// The statement holding the frame's current position.
void current_statement(const frm_frame* frame, stmt_pos* position) {
  const code_position& at = frame->to.section == 0 && frame->to.offset == 0 ? frame->from : frame->to;
  statement_or_none(rec_stmt_by_offset(frame->program, at.section, at.offset, position), position);
}

// The statement the frame records for its activation: the calling
// statement of an in-program call level, else the entry point it was
// entered by.
void activation_statement(const frm_frame* frame, stmt_pos* position) {
  if ((frame->flags & kHidden) != 0)
    statement_or_none(rec_stmt_by_number(frame->program, frame->entry_ordinal, position), position);
  else
    statement_or_none(rec_find_entry_point(frame->program, frame->entry_ordinal, nullptr, position), position);
}

uint16_t other_code(uint8_t kind) {
  if (kind >= 2 && kind <= 5) return static_cast<uint16_t>(8 + kind);
  if (kind == 10) return 14;
  if (kind >= 11 && kind <= 16) return static_cast<uint16_t>(89 + kind);
  svc_abort(26301);
}

uint16_t entry_kind(const path_entry& entry) {
  if (entry.kind != 3) return entry.sub_kind;
  if (entry.code == 200) return 300;
  return static_cast<uint16_t>(entry.code < 100 ? 90 + entry.code : 100 + entry.code);
}

void walk(path_builder& path) {
  frm_frame* first = frm_first(0);
  while (first != nullptr && first->kind == kHiddenKind) first = first->next;
  if (first == nullptr) return;
  bool skip = false;
  if (first->kind == kProgramFrame) {
    path_entry& entry = path.program_entry(2, first);
    if (ses_stop().positions != nullptr) {
      entry.position = *ses_stop().positions;
      entry.position.route_next = nullptr;
      entry.position.section_name = entry.position.paragraph_name = nullptr;
    }
    skip = first->state == 1;
  } else {
    path.placeholders();
  }
  for (frm_frame* frame = first; frame != nullptr; frame = frame->next) {
    if (frame->kind == kHiddenKind) continue;
    const bool program = frame->kind == kProgramFrame;
    if (program && frame->state > 7) svc_abort(26302);
    const uint16_t code = program ? 0 : other_code(frame->kind);
    if (skip) {
      skip = false;
    } else if (!program) {
      path.other(code);
    } else if (frame->state != 0) {
      current_statement(frame, &path.program_entry(2, frame).position);
    }
    if (!program) {
      skip = true;
      continue;
    }
    activation_statement(frame, &path.program_entry(1, frame).position);
    if ((frame->flags & kDirectCaller) == 0) {
      if ((frame->flags & kHidden) != 0)
        path.other(200);
      else
        path.placeholders();
    }
  }
}

// The generation field: the generation when it is not 1; for 1, whether
// the path holds the same program with a generation above 1.
uint32_t generation_field(const std::vector<path_entry>& entries, const path_entry& entry) {
  if (entry.generation != 1) return entry.generation & 0xFFFF;
  for (const path_entry& other : entries)
    if (other.kind == 1 && other.program == entry.program && other.generation > 1) return 1;
  return 0;
}

}  // namespace

int cals_build(CLS** out) {
  *out = nullptr;
  path_builder path;
  walk(path);
  const std::vector<path_entry>& entries = path.entries();
  if (entries.empty()) return 1;
  auto* list = static_cast<CLS*>(svc_alloc(static_cast<uint32_t>(list_size<CLS>(entries.size())), kCallerPool, 1, 0));
  list->count = static_cast<uint16_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const path_entry& entry = entries[i];
    CLS_ENTRY& made = list->entries[i];
    made.kind = entry_kind(entry);
    if (entry.kind != 1) continue;
    prg_node* root = prg_root(entry.program);
    if (root->parent != nullptr) made.module_id = reinterpret_cast<const load_module*>(root->parent)->id;
    made.unit_id = root->unit.tu_ordinal;
    made.language = root->language;
    if (entry.position.tag != 0) qry_stmt_position(&entry.position, &made.statement);
    made.generation = generation_field(entries, entry);
  }
  *out = list;
  return 1;
}

}  // namespace debugengine
