// Building a program node's switch points from its debug information, in
// this order: entries, exits, call points, in-program calls (language 3,
// switch 1536 on), statement ranges, scopes (switch 384 on). Switches 384
// and 1536 thus decide at load time whether kinds 6-9 exist at all.
#include "debugger/engine/debug_info/reader/program_record.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/debug_info/statements/record_lists.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint32_t kFixedEntry = 12;
constexpr uint32_t kNamedEntryHead = 16;
constexpr uint32_t kExitEntry = 16;
constexpr uint32_t kThirdHead = 12;
constexpr uint32_t kCallPointEntry = 8;
constexpr uint32_t kRangeRecord = 16;
constexpr uint32_t kScopeRecord = 16;

// Appends in building order.
struct builder {
  prg_node* program;
  sw_point** tail;
  void add(int16_t section, uint32_t offset, uint16_t kind, int32_t value, uint16_t flags = 0) {
    sw_point* point = sw_create(section, offset, kind, value, flags);
    *tail = point;
    tail = &point->next;
  }
};

// The program record and its decoded head; null when it is not all there.
const uint8_t* program_record(prg_node* program, program_fields* fields) {
  const uint8_t* head = program->info_ref == 0 ? nullptr : dbi_area_span(program, program->info_ref, kProgramHead);
  if (head == nullptr) return nullptr;
  *fields = decode_program_record(head, false);
  if (fields->length < kProgramHead) return nullptr;
  return dbi_area_span(program, program->info_ref, static_cast<uint32_t>(fields->length));
}

// Every list must lie inside the record: damage gives no points.
bool inside(const program_fields& f, uint64_t at, uint64_t length) {
  return at != 0 && at + length <= static_cast<uint64_t>(f.length);
}

void entry_points(builder& out, const program_fields& f, const uint8_t* record) {
  if (f.entries.count <= 0 || !inside(f, f.entries.offset, 4)) return;
  const int16_t fixed = get_s16(record + f.entries.offset);
  if (fixed < 0) return;
  uint64_t at = f.entries.offset + 4ull + static_cast<uint64_t>(fixed) * kFixedEntry;
  for (int32_t i = 0; i < f.entries.count; ++i) {
    if (!inside(f, at, kNamedEntryHead)) return;
    const uint8_t* e = record + at;
    const int16_t name_length = get_s16(e + 14);
    if (name_length < 0) return;
    out.add(get_s16(e + 2), get_u32(e + 8), kSwitchEntry, i + 1);
    at += kNamedEntryHead + pad4(static_cast<uint32_t>(name_length));
  }
}

void exit_points(builder& out, const program_fields& f, const uint8_t* record, uint32_t version) {
  if (f.second.count <= 0 || !inside(f, f.second.offset, uint64_t(f.second.count) * kExitEntry)) return;
  const bool wide = version >= kWideExitRangesVersion;
  for (int32_t i = 0; i < f.second.count; ++i) {
    const uint8_t* e = record + f.second.offset + uint64_t(i) * kExitEntry;
    out.add(get_s16(e + (wide ? 14 : 10)), get_u32(e + (wide ? 8 : 4)), kSwitchExit, 0);
  }
}

void call_points(builder& out, const program_fields& f, const uint8_t* record) {
  const int32_t count = f.third.count < 0 ? 0 : f.third.count;
  if (!inside(f, f.third.offset, kThirdHead + uint64_t(count) * kCallPointEntry)) return;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = record + f.third.offset + kThirdHead + uint64_t(i) * kCallPointEntry;
    out.add(get_s16(e), get_u32(e + 4), kCallPoint, 0);
  }
}

bool same_name(const prg_node* a, const prg_node* b) {
  if (a == nullptr || b == nullptr || a->name == nullptr || b->name == nullptr) return false;
  return nam_compare(a->name, b->name) == 0;
}

void in_program_calls(builder& out, prg_node* program) {
  static constexpr uint16_t kOpening[] = {1, 471};
  static constexpr uint16_t kCalls[] = {5, 473, 378, 404, 405, 382};
  static constexpr uint16_t kCallEnds[] = {2, 1007, 473};
  stmt_pos at{};
  if (rec_find_kind(program, nullptr, kOpening, &at) != 0) return;
  // A table that ends before the program's 473 is damaged: the calls found
  // up to there keep their points, and a call whose end never comes gets
  // none (it would leave an in-program level that nothing ends).
  while (same_name(static_cast<prg_node*>(at.program), program)) {
    stmt_pos call{};
    if (rec_find_kind(program, &at, kCalls, &call) != 0 || call.kind == 473) return;
    stmt_pos end{};
    if (rec_find_kind(program, &call, kCallEnds, &end) != 0) return;
    out.add(call.code_section, call.code_offset, kInProgramCall, static_cast<int32_t>(call.stmt_no),
            call.kind == 382 ? kSwitchKind382 : 0);
    if (end.kind == 473) return;
    out.add(end.code_section, end.code_offset, kInProgramEnd, 0);
    at = end;
  }
}

void statement_ranges(builder& out, prg_node* program) {
  dbi_ref ref = program->sec7_ref;
  while (const uint8_t* record = rec_list_record(program, &ref, kRangeRecord)) {
    const uint16_t length = get_u16(record + 2);
    if (length < kRangeRecord) return;  // damage: a record must hold its fields and move on
    const int32_t kind = (record[0] >> 4) & 0x7;
    const int16_t start_section = get_s16(record + 4), end_section = get_s16(record + 6);
    const uint32_t start = get_u32(record + 8), end = get_u32(record + 12);
    if (start_section != end_section || start != end) {
      out.add(start_section, start, kRangeStart, kind);
      out.add(end_section, end, kRangeEnd, kind);
    }
    ref += length;
  }
}

void scopes(builder& out, prg_node* program) {
  dbi_ref ref = program->sec13_ref;
  while (const uint8_t* record = rec_list_record(program, &ref, kScopeRecord)) {
    if (record[1] == 0) {
      const uint32_t first = get_u32(record + 4);
      stmt_pos statement{};
      if (rec_get_statement(program, first, &statement) != 0) {
        out.add(statement.code_section, statement.code_offset, kScopeStart, static_cast<int32_t>(first));
        out.add(get_s16(record + 2), get_u32(record + 12), kScopeEnd, static_cast<int32_t>(first));
      }
    }
    ref += kScopeRecord;
  }
}

void build_program(prg_node* program) {
  sw_free_chain(sw_list(program));
  program->switch_points = nullptr;
  program->switch_bits = 0;
  builder out{program, reinterpret_cast<sw_point**>(&program->switch_points)};
  program_fields f{};
  const uint8_t* record = program_record(program, &f);
  const bool cobol_kind = program->language == kCobolLanguage && program->kind_flag != 0;
  if (record != nullptr) {
    entry_points(out, f, record);
    if (!cobol_kind) exit_points(out, f, record, program->version);
    call_points(out, f, record);
  }
  const uint8_t switches = ses_switches().stop;
  if (program->language == kCobolLanguage && (switches & 0x10) != 0) in_program_calls(out, program);
  statement_ranges(out, program);
  if ((switches & 0x08) != 0) scopes(out, program);
}

}  // namespace

void ses_build_switch_points(prg_node* root) {
  for (prg_node* at = prg_walk_next(root, nullptr); at != nullptr; at = prg_walk_next(root, at)) build_program(at);
}

}  // namespace debugengine
