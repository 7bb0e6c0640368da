// DBQ_GPST, DBQ_GREP, DBQ_GBST: the program tree of a unit with the first
// and last statement of each program, the repository paragraph of its first
// program, and its breakable statements.
#include <cstring>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/entries/queries/statement_files.h"
#include "debugger/engine/entries/queries/statement_position.h"
#include "debugger/engine/entries/queries/unit_query.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

// ---- program structure ----

uint32_t node_count(prg_node* root) {
  uint32_t count = 0;
  for (prg_node* node = prg_walk_next(root, nullptr); node != nullptr; node = prg_walk_next(root, node)) ++count;
  return count;
}

void fill_group(const stmt_pos& position, pst_position* group) {
  if (qry_statement_file(&position, &group->file, nullptr) == 100) leave_call(-3);
  group->line = position.line;
  group->number = position.file_line;
  group->unit_line = position.stmt_id;
  group->ordinal = static_cast<uint16_t>(position.in_line);
  group->column = position.column;
  group->file_field = position.file_no;
}

void fill_node(prg_node* root, prg_node* node, pst_entry* entry) {
  const uint8_t kind = node->prg_kind;
  if (kind < kProgram || kind > 12) svc_abort(19040);
  // Kinds 1 and 2 stand alone; 3-12 come in pairs, the even one separately compiled.
  entry->kind = kind <= kNestedProgram ? kind : static_cast<uint16_t>((kind - 3) / 2 + 3);
  entry->variant = kind <= kNestedProgram ? 0 : static_cast<uint16_t>((kind - 3) % 2);
  entry->level = node->level;
  if (entry->kind != 4 && entry->kind != 5 && node->name != nullptr)
    entry->name = qry_caller_copy(name_bytes(node->name), node->name->length);
  if (entry->variant != 0 && entry->kind != 6) return;
  stmt_pos first{}, last{};
  if (rec_following_statement(node, &first) != 1) return;
  if (root->language != kCobolLanguage) svc_abort(19041);
  if (rec_prev_statement(node, &last) != 1) svc_abort(19042);
  fill_group(first, &entry->begin);
  fill_group(last, &entry->end);
}

PST* program_structure(prg_node* root) {
  const uint32_t count = node_count(root);
  auto* pst = static_cast<PST*>(alloc_or_leave(static_cast<uint32_t>(list_size<PST>(count)), kCallerPool, 1, 0));
  pst->count = static_cast<uint16_t>(count);
  uint32_t at = 0;
  for (prg_node* node = prg_walk_next(root, nullptr); node != nullptr; node = prg_walk_next(root, node))
    fill_node(root, node, &pst->entries[at++]);
  return pst;
}

// ---- repository ----

// Repository records: a 20-byte head (the statement number at 4, the
// lengths of the first and second texts at 10 and 12), the texts from byte
// 20, each padded to 4; with flag bit 2 a third text follows, after its
// own 16-bit length (and two more bytes with flag bit 0).
constexpr uint32_t kRecordHead = 20;

struct text_span {
  const char* bytes;
  uint16_t length;
};

text_span span_of(const uint8_t* record, uint64_t at, uint64_t length, uint32_t record_length) {
  if (at + length > record_length) svc_abort(19050);
  return {reinterpret_cast<const char*>(record) + at, static_cast<uint16_t>(length)};
}

// The node whose statements the records name: the unit's first program
// when it is a program or a class, else the first method below it.
prg_node* statement_holder(prg_node* first) {
  if (first->prg_kind == kProgram || first->prg_kind == kClass) return first;
  for (prg_node* at = first->first_child; at != nullptr; at = at->first_child)
    if (at->prg_kind == kMethod) return at;
  svc_abort(19051);
}

void qry_fill_rep_entry(prg_node* first, const uint8_t* record, rep_entry* entry) {
  const uint32_t length = get_u16(record + 8);
  if (length < kRecordHead) svc_abort(19050);
  const uint8_t flags = record[1];
  entry->defined = (flags & 0x20) == 0 || (record[0] & 0x60) != 0 ? 1 : 0;
  entry->kind_bits = static_cast<uint16_t>(((flags >> 1) & 3) * 0x2000);
  const uint16_t first_length = get_u16(record + 10), second_length = get_u16(record + 12);
  const text_span first_text = span_of(record, kRecordHead, first_length, length);
  const uint64_t second_at = kRecordHead + uint64_t{pad4(first_length)};
  const text_span second_text = span_of(record, second_at, second_length, length);
  entry->second_text = qry_caller_copy(second_text.bytes, second_text.length);
  if ((flags & 0x04) != 0) {
    const uint64_t length_at = second_at + pad4(second_length);
    span_of(record, length_at, 2, length);
    const int16_t third_length = get_s16(record + length_at);
    if (third_length < 0) svc_abort(19050);
    const text_span third = span_of(record, length_at + ((flags & 0x01) != 0 ? 4 : 2),
                                    static_cast<uint16_t>(third_length), length);
    entry->third_text = qry_caller_copy(third.bytes, third.length);
  }
  if (first_length != 0) entry->first_text = qry_caller_copy(first_text.bytes, first_text.length);
  const uint32_t statement = get_u32(record + 4);
  if (statement == 0) return;  // the record names no statement
  prg_node* holder = statement_holder(first);
  stmt_pos position{};
  if (rec_get_statement(holder, statement, &position) == 0) svc_abort(19052);
  qry_stmt_position(&position, &entry->position);
}

// Calls visit(record) for each repository record of `first`.
template <typename Visit>
uint32_t each_repository_record(prg_node* first, Visit&& visit) {
  uint32_t count = 0;
  dbi_ref ref = 0;
  for (;;) {
    const uint8_t* record = nullptr;
    const int result = rec_repository(first, &ref, &record);
    if (result == 2) return count;
    if (result != 0) svc_abort(19053);
    visit(record);
    ++count;
  }
}

REP* repository(prg_node* root) {
  prg_node* first = root->first_child;
  if (first == nullptr) return nullptr;
  const uint32_t count = each_repository_record(first, [](const uint8_t*) {});
  if (count == 0) return nullptr;
  auto* rep = static_cast<REP*>(alloc_or_leave(static_cast<uint32_t>(list_size<REP>(count)), kCallerPool, 1, 0));
  rep->count = static_cast<uint16_t>(count);
  uint32_t at = 0;
  each_repository_record(first, [&](const uint8_t* record) {
    if (at == count) svc_abort(19053);
    qry_fill_rep_entry(first, record, &rep->entries[at++]);
  });
  return rep;
}

// ---- breakable statements ----

// Calls visit(position) for each breakable statement of the unit, first to
// last; the number visited.
template <typename Visit>
uint32_t each_breakable(prg_node* root, Visit&& visit) {
  stmt_pos first{}, last{};
  const bool has_first = rec_has_statements(root, &first) == 1;
  const bool has_last = rec_first_statement(root, &last) == 1;
  if (!has_first && !has_last) return 0;
  if (!has_first || !has_last || (first.stmt_no == last.stmt_no && first.program == last.program)) {
    visit(has_first ? first : last);
    return 1;
  }
  visit(first);
  uint32_t count = 1;
  stmt_pos previous = first;
  for (;;) {
    stmt_pos next{};
    const int result = rec_next_statement(root, &previous, &last, kAnyProgram, &next);
    if (result == 8) break;
    if (result != 0 && result != 4) svc_abort(19060);
    if (result == 4) break;
    visit(next);
    ++count;
    previous = next;
  }
  visit(last);
  return count + 1;
}

STU* breakable_statements(const load_module* module, prg_node* root) {
  const uint32_t count = each_breakable(root, [](const stmt_pos&) {});
  auto* stu = static_cast<STU*>(alloc_or_leave(static_cast<uint32_t>(stu_size(count)), kCallerPool, 1, 0));
  stu->module_id = module->id;
  stu->unit_id = root->unit.tu_ordinal;
  stu->language = root->language;
  stu->count = static_cast<uint16_t>(count);
  uint32_t at = 0;
  each_breakable(root, [&](const stmt_pos& position) {
    if (at == count) svc_abort(19061);
    qry_stmt_position(&position, &stu->positions[at++]);
  });
  return stu;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GPST(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    PST** pst) {
  return run_unit_query(
      kQueryProgramStructure, handle, err, pst != nullptr, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        *pst = program_structure(root);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTracePst, *pst, "ProgramStructure"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GREP(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    REP** rep) {
  if (rep != nullptr) *rep = nullptr;
  return run_unit_query(
      kQueryRepository, handle, err, rep != nullptr, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        *rep = repository(root);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceRep, *rep, "Repository"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GBST(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    STU** stu) {
  return run_unit_query(
      kQueryBreakableStatements, handle, err, stu != nullptr, module_slot, unit_slot,
      [&](load_module* module, prg_node* unit) -> int16_t {
        if (unit != nullptr) {
          *stu = breakable_statements(module, unit);
          return 0;
        }
        STU* first = nullptr;
        STU** link = &first;
        for (auto* root = static_cast<prg_node*>(module->first_unit); root != nullptr; root = root->next) {
          *link = breakable_statements(module, root);
          link = &(*link)->next;
        }
        *stu = first;
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceStu, *stu, "ブレーク可能文情報"); }, no_more_inputs, true);
}

}  // namespace debugengine
