// Program records: a prg_node's flags, kind, name and code ranges. The
// record's length, its name and every list it points to must lie in the
// record's area.
#include <cstring>

#include "debugger/engine/debug_info/reader/program_record.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/reader/unit_reading.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

struct kind_rule {
  uint8_t record_kind;
  uint8_t program_kind;  // the variant bit adds 1 for classes, factories, objects and methods
  bool has_variant;
  // When set, this text replaces whatever name the record itself carries.
  const char* fixed_name;
};

constexpr kind_rule kKindRules[] = {
    {11, kCompilationUnit, false, nullptr}, {1, kProgram, false, nullptr},  {21, kProgram, false, nullptr},
    {22, kNestedProgram, false, nullptr},   {23, kClass, true, nullptr},    {24, kFactory, true, "FACTORY"},
    {25, kObject, true, "OBJECT"},          {26, kMethod, true, nullptr},
};
// Has no row above on purpose: such a record still gets its name from its own bytes, then
// read_program_record refuses the unit.
constexpr uint8_t kRefusedKind = 27;

// A null answer does not stop the reading: the name then comes from the record and prg_kind keeps
// its earlier value. An old-form record of kind 24, for example, gets its stored name, not
// "FACTORY".
const kind_rule* rule_of(uint8_t record_kind, bool old_form) {
  for (const kind_rule& rule : kKindRules) {
    if (rule.record_kind != record_kind) continue;
    if (old_form && record_kind > 22) return nullptr;  // the old form knows kinds 1, 11, 21 and 22 only
    return &rule;
  }
  return nullptr;
}

// Whether the character-set class agrees with the group, the national-data
// bit and the national form; sets national_form. Classes 6-15 are not
// checked.
bool character_set_agrees(const program_fields& f, prg_node* node) {
  uint8_t klass = f.charset & 0x0F;
  uint8_t group = (f.national >> 3) & 7;
  bool national = (f.state & 0x04) != 0;
  uint8_t form = f.national >> 6;
  struct row {
    uint8_t group;
    bool national;
    int lowest_form, highest_form;
  };
  // Indexed by class. Class 4, for example, wants group 1, the national bit set and form 0 or 1: a
  // national byte of 0x48 gives group 1 and form 1 and passes, while 0x88 gives form 2 and fails.
  constexpr row kRows[6] = {{0, false, 0, 3}, {0, true, 0, 1}, {0, true, 2, 3},
                            {1, false, 0, 3}, {1, true, 0, 1}, {1, true, 2, 3}};
  // Must come before the lookup, since kRows has rows for classes 0 to 5 only; national_form is
  // then left as it was.
  if (klass > 5) return true;
  const row& r = kRows[klass];
  if (group != r.group || national != r.national || form < r.lowest_form || form > r.highest_form) return false;
  node->national_form = national ? 1 : 0;
  return true;
}

name_record* program_name(const program_fields& f, const uint8_t* record, const kind_rule* rule) {
  uint8_t flag = (f.flags & 0x40) != 0 ? 0x40 : 0;
  name_record* name = nullptr;
  if (rule != nullptr && rule->fixed_name != nullptr) {
    const char* fixed = rule->fixed_name;
    uint16_t length = static_cast<uint16_t>(std::strlen(fixed));
    name = svc_make_name(length, flag, fixed, kSessionPool);
  } else {
    name = svc_make_name(static_cast<uint16_t>(f.name_length), flag, record + f.name_offset, kSessionPool);
  }
  if (name == nullptr) leave_call(-3);
  return name;
}

}  // namespace

void* unit_alloc(uint32_t size) { return alloc_or_leave(size, kSessionPool, 1, 0); }

// Answers the record's length, even when the code ranges fail, so a caller has to look at the
// reading itself to learn of that failure.
uint32_t read_program_record(unit_reading& reading, prg_node* node) {
  const uint32_t head = reading.old_form ? kOldProgramHead : kProgramHead;
  const uint8_t* record = need(reading.cursor, head);
  program_fields f = decode_program_record(record, reading.old_form);
  // The sum is taken in 64 bits because offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in
  // 32 bits and pass. A negative name length is refused first, as its conversion to unsigned would
  // make the sum wrap too.
  if (f.length < head || f.name_length < 0 || f.name_offset + uint64_t(f.name_length) > uint64_t(f.length))
    unit_damaged();
  // The first check covered the head only. The name was measured against f.length, so its bytes
  // may be read only once the whole length is known to be there.
  need(reading.cursor, static_cast<uint32_t>(f.length));

  const kind_rule* rule = rule_of(f.kind, reading.old_form);
  node->id = f.id;
  node->name = program_name(f, record, rule);  // first: a message may name the program
  if (f.kind == kRefusedKind) unit_damaged_in(f.id);
  node->language = reading.language;
  node->version = reading.version;
  node->recursive = (f.flags & 0x80) != 0;
  node->kind_flag = f.kind == 1 || f.kind == 12;
  node->attr_c = (f.attributes & 0x80) != 0;
  node->attr_d = (f.attributes & 0x40) != 0;
  node->attr_e = (f.attr_e_byte & 0x01) != 0;
  node->sequence_numbers = (f.attr_e_byte & 0x02) != 0;
  // Old-form records leave these three fields of the node, and national_form, untouched.
  if (!reading.old_form) {
    node->not_debuggable = (f.state & 0x10) != 0;
    node->multithread = (f.state & 0x40) != 0;
    if (!character_set_agrees(f, node)) unit_damaged_in(f.id);
  }
  // Kind 23 with charset bit 7 set gives kClass + 1; for kinds without a variant the bit is
  // ignored.
  if (rule != nullptr) node->prg_kind = rule->program_kind + (rule->has_variant && (f.charset & 0x80) != 0 ? 1 : 0);

  // The limit handed over is what is left at the cursor, not f.length, because the lists may lie
  // behind the record.
  if (!build_code_ranges(reading, node, record, dbi_cursor_left(reading.cursor))) {
    if (reading.old_form) reading.fail();
    else reading.fail_in(f.id);
  }
  return static_cast<uint32_t>(f.length);
}

}  // namespace debugengine
