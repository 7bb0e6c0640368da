// The section stream after the program records: a header (a control record
// naming the section kind), the section's records, an end record; the
// stream ends where a header is expected and the record's control class is
// 0, or where the unit's bytes end. Per-program sections hand each of
// their parts to the program named by the last starting program switch.
#include <cstring>
#include <utility>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/reader/unit_reading.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

// How a data record of a section gives its length.
enum class length_form : uint8_t {
  none,       // the section does not occur in this form
  fixed,      // `value` bytes
  u16_at,     // the unsigned 16-bit field at `value`
  s16_at,     // the signed 16-bit field at `value`
  s32_at,     // the signed 32-bit field at `value`
  name_at,    // 8 + pad4(the 16-bit field at `value`)
};
struct length_rule {
  length_form form;
  uint8_t value;
};
struct section_rule {
  uint16_t kind;
  length_rule current, old;
  bool unit_wide;               // one part for the whole unit, up to the first control record
  dbi_ref prg_node::*start;     // where a per-program part's start is recorded
};

constexpr section_rule kSectionRules[] = {
    {kStatements, {length_form::fixed, 24}, {length_form::fixed, 20}, false, nullptr},
    {kSegments, {length_form::fixed, 16}, {length_form::fixed, 16}, true, &prg_node::sec2_ref},
    {kDataDescriptions, {length_form::u16_at, 8}, {length_form::u16_at, 8}, false, &prg_node::sec3_ref},
    {kParagraphNames, {length_form::name_at, 2}, {length_form::name_at, 6}, false, &prg_node::sec4_ref},
    {kSection6, {length_form::u16_at, 2}, {length_form::s16_at, 0}, false, &prg_node::sec6_ref},
    {kStatementRanges, {length_form::u16_at, 2}, {length_form::u16_at, 2}, false, &prg_node::sec7_ref},
    {kSection8, {length_form::fixed, 10}, {length_form::fixed, 10}, false, &prg_node::sec8_ref},
    {kLinkage, {length_form::fixed, 20}, {length_form::fixed, 20}, false, &prg_node::sec9_ref},
    {kSourceFiles, {length_form::u16_at, 8}, {length_form::u16_at, 4}, true, &prg_node::sec10_ref},
    {kNameIndex, {length_form::fixed, 8}, {length_form::fixed, 8}, false, &prg_node::sec11_ref},
    {kFrameData, {length_form::s32_at, 4}, {length_form::s16_at, 2}, false, &prg_node::sec12_ref},
    {kScopes, {length_form::fixed, 16}, {length_form::fixed, 12}, false, &prg_node::sec13_ref},
    {kFileInformation, {length_form::u16_at, 2}, {length_form::u16_at, 2}, false, &prg_node::sec14_ref},
    {kSection15, {length_form::u16_at, 2}, {length_form::none, 0}, true, &prg_node::sec15_ref},
    {kCodeRanges, {length_form::u16_at, 2}, {length_form::none, 0}, false, &prg_node::sec16_ref},
};

const section_rule* rule_of(uint16_t kind) {
  for (const section_rule& rule : kSectionRules)
    if (rule.kind == kind) return &rule;
  return nullptr;
}

uint32_t control_length(const unit_reading& reading, uint8_t first) {
  return !reading.old_form && (first & kLongControlBit) != 0 ? kLongControl : kShortControl;
}

uint32_t length_by(const length_rule& rule, const dbi_cursor& cursor) {
  switch (rule.form) {
    case length_form::none: unit_damaged();
    case length_form::fixed: return rule.value;
    case length_form::u16_at: return get_u16(need(cursor, rule.value + 2u) + rule.value);
    case length_form::s16_at: {
      int16_t length = get_s16(need(cursor, rule.value + 2u) + rule.value);
      return length < 0 ? 0 : static_cast<uint32_t>(length);
    }
    case length_form::s32_at: {
      int32_t length = get_s32(need(cursor, rule.value + 4u) + rule.value);
      return length < 0 ? 0 : static_cast<uint32_t>(length);
    }
    case length_form::name_at: return 8 + pad4(get_u16(need(cursor, rule.value + 2u) + rule.value));
  }
  unit_damaged();
}

name_record* unit_name(uint16_t length, const uint8_t* bytes) {
  name_record* name = svc_make_name(length, 0, bytes, kSessionPool);
  if (name == nullptr) leave_call(100);
  return name;
}

void add_alias(unit_reading& reading, name_record* a, name_record* b, bool repository) {
  auto* pair = static_cast<alias_pair*>(unit_alloc(sizeof(alias_pair)));
  pair->name_a = a;
  pair->name_b = b;
  pair->flags = repository ? kRepositoryAlias : 0;
  if (!repository) {
    pair->next = reading.root->aliases;
    reading.root->aliases = pair;
    return;
  }
  alias_pair** link = &reading.root->aliases;
  while (*link != nullptr) link = &(*link)->next;
  *link = pair;
}

// Section 3: a data description of byte 10 = 25 renames an item in the
// current program; national literals stored high byte first in the file
// are turned into the machine's order.
void data_description(unit_reading& reading, prg_node* program, uint8_t* record, uint32_t length) {
  if (length > 10 && record[10] == 25 && program != nullptr) {
    need_within(58, 2, length);
    uint16_t name_length = get_u16(record + 58);
    need_within(60, name_length, length);
    name_record* a = unit_name(name_length, record + 60);
    name_record* b = nullptr;
    if (svc_copy_name(program->name, kSessionPool, &b) != 0) leave_call(100);
    add_alias(reading, a, b, false);
  }
  if (length < 44 || get_s16(record + 42) == 0 || program == nullptr || reading.old_form) return;
  int16_t at = get_s16(record + 42);
  if (at < 0) unit_damaged();
  need_within(uint32_t(at), 8, length);
  uint8_t* literal = record + at;
  uint16_t literal_kind = get_u16(literal);
  uint16_t text_length = get_u16(literal + 6);
  need_within(uint32_t(at) + 8, text_length, length);
  const uint8_t* info = dbi_area_span(reading.root, program->info_ref, 57);
  if (info == nullptr) unit_damaged();
  if ((literal_kind == 5 || literal_kind == 13) && (info[15] & 0x04) != 0 && (info[56] & 0x40) != 0)
    for (uint32_t i = 0; i + 1 < text_length; i += 2) std::swap(literal[8 + i], literal[8 + i + 1]);
}

// Section 10: a repository entry of kind 0 pairs its two names.
void source_file_record(unit_reading& reading, const uint8_t* record, uint32_t length) {
  if ((record[1] & 0x20) == 0 || (record[0] & 0x60) != 0) return;
  need_within(0, 20, length);
  int16_t skip = get_s16(record + 10);
  if (skip < 0) unit_damaged();
  uint16_t length_a = get_u16(record + 12);
  uint64_t at_a = 20 + uint64_t(pad4(static_cast<uint32_t>(skip)));
  need_within(at_a, length_a, length);
  name_record* a = unit_name(length_a, record + at_a);
  name_record* b = nullptr;
  if ((record[1] & 0x08) != 0) {
    uint64_t at_length = at_a + pad4(length_a);
    need_within(at_length, 2, length);
    int16_t length_b = get_s16(record + at_length);
    if (length_b < 0) unit_damaged();
    uint64_t at_b = at_length + ((record[1] & 0x01) != 0 ? 4 : 2);
    need_within(at_b, uint64_t(length_b), length);
    b = unit_name(static_cast<uint16_t>(length_b), record + at_b);
  } else {
    b = unit_name(length_a, record + at_a);
  }
  add_alias(reading, a, b, true);
}

// A section whose records hang from one program at a time, or, for the
// unit-wide ones, from the unit's first program record.
void plain_section(unit_reading& reading, const section_rule& rule) {
  dbi_cursor& cursor = reading.cursor;
  prg_node* program = nullptr;
  bool take_next = false;
  if (rule.unit_wide) {
    prg_node* first = reading.root->first_child;
    if (first == nullptr) unit_damaged();
    first->*rule.start = dbi_cursor_ref(cursor);
  }
  for (;;) {
    uint8_t* record = need(cursor, 1);
    if ((record[0] & kControlBit) != 0) {
      uint8_t klass = control_class(record[0]);
      if (rule.unit_wide || klass == kEndOfSection) return;
      uint32_t length = control_length(reading, record[0]);
      need(cursor, length);
      if (reading.old_form && converted_in_upgrade(rule.kind))
        reading.root->upgrade_size += static_cast<int32_t>(upgraded_control_size(rule.kind));
      if (klass == kProgramSwitch && (record[0] & kEndFlag) == 0) {
        program = unit_program(reading, get_s16(record + 2));
        if (program == nullptr) {
          reading.fail();
          return;
        }
        take_next = true;
      }
      dbi_cursor_advance(cursor, length);
      if (take_next) {
        program->*rule.start = dbi_cursor_ref(cursor);
        take_next = false;
      }
      continue;
    }
    uint32_t length = length_by(reading.old_form ? rule.old : rule.current, cursor);
    if (length == 0) unit_damaged();
    need(cursor, length);
    if (rule.kind == kDataDescriptions) data_description(reading, program, record, length);
    if (rule.kind == kSourceFiles && !reading.old_form) source_file_record(reading, record, length);
    if (reading.old_form) reading.root->upgrade_size += static_cast<int32_t>(upgraded_record_size(rule.kind, record, length));
    dbi_cursor_advance(cursor, length);
  }
}

}  // namespace

prg_node* unit_program(unit_reading& reading, int16_t id) { return prg_find_id_in_tree(id, reading.root->first_child); }

uint32_t data_record_length(const unit_reading& reading, uint16_t kind) {
  const section_rule* rule = rule_of(kind);
  if (rule == nullptr) unit_damaged();
  uint32_t length = length_by(reading.old_form ? rule->old : rule->current, reading.cursor);
  if (length == 0) unit_damaged();
  return length;
}

uint32_t upgraded_record_size(uint16_t kind, const uint8_t* record, uint32_t length) {
  switch (kind) {
    case kStatements: return 24;
    case kSegments:
    case kScopes: return 16;
    case kParagraphNames: return 8 + pad4(static_cast<uint16_t>(get_s16(record + 6)));
    case kLinkage: return 20;
    case kSourceFiles: return length + 4;
    case kFrameData: {
      if (length < 10) unit_damaged();
      int16_t n = get_s16(record + 8);
      if (n < 0) unit_damaged();
      return 4u * static_cast<uint32_t>(n) + (n % 2 != 0 ? 16u : 20u);
    }
    default: return 0;  // stays in the old area
  }
}

void read_sections(unit_reading& reading) {
  dbi_cursor& cursor = reading.cursor;
  while (!reading.failed && dbi_cursor_holds(cursor, 1) && control_class(cursor.position[0]) != 0) {
    uint8_t* header = need(cursor, 4);
    uint16_t kind = get_u16(header + 2);
    const section_rule* rule = rule_of(kind);
    if (rule == nullptr || (reading.old_form && rule->old.form == length_form::none)) unit_damaged();
    uint32_t header_length = control_length(reading, header[0]);
    need(cursor, header_length);
    if (reading.old_form && converted_in_upgrade(kind))
      reading.root->upgrade_size += 2 * static_cast<int32_t>(upgraded_control_size(kind));
    dbi_cursor_advance(cursor, header_length);
    if (kind == kStatements) read_statement_section(reading);
    else plain_section(reading, *rule);
    if (reading.failed) return;
    // The end record (unit-wide sections end at their first control record).
    uint8_t* end = need(cursor, 1);
    uint32_t end_length = control_length(reading, end[0]);
    need(cursor, end_length);
    dbi_cursor_advance(cursor, end_length);
  }
}

}  // namespace debugengine
