// The state of reading one translation unit, shared by the readers of its
// program records and sections. Damage in the unit's bytes (a length,
// count, offset or reference that leaves its area, a length of 0, an
// unknown language, section or record kind, a bad character-set
// combination) ends the unit's reading by throwing unit_damage, which the
// unit reader catches: the unit is then dropped, never the API call.
// Inconsistencies the format describes (an unknown program in a section,
// unbalanced program switches, open scopes, a call point outside its range)
// mark the unit as failing and reading goes on as far as the format says.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/dbi_cursor.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct unit_damage {
  bool id_known;
  int16_t id;
};
[[noreturn]] inline void unit_damaged() { throw unit_damage{false, 0}; }
[[noreturn]] inline void unit_damaged_in(int16_t id) { throw unit_damage{true, id}; }

struct unit_reading {
  prg_node* root;
  uint32_t version;  // the file's (its first header's)
  bool old_form;
  uint8_t language;
  bool build_scopes = true;  // the chain of statement scopes is built and checked
  bool failed = false;
  bool id_known = false;
  int16_t failing_id = 0;
  dbi_cursor cursor{};

  void fail() { failed = true; }
  void fail_in(int16_t id) {
    if (!id_known) failing_id = id;
    id_known = true;
    failed = true;
  }
};

// The `n` bytes at the cursor, or damage when the area holds fewer.
inline uint8_t* need(const dbi_cursor& cursor, uint32_t n) {
  if (!dbi_cursor_holds(cursor, n)) unit_damaged();
  return cursor.position;
}
// Damage unless [offset, offset + length) lies in the `left` bytes.
inline void need_within(uint64_t offset, uint64_t length, uint64_t left) {
  if (offset + length > left) unit_damaged();
}

// A zero-filled block of pool 3 (no memory: the call ends with -3).
void* unit_alloc(uint32_t size);

// Reads the program record at the cursor into `node` (its fields, name and
// code ranges); its length, by which the caller steps over it.
uint32_t read_program_record(unit_reading& reading, prg_node* node);

// Builds `node`'s code range table from the program record at `record`
// (`left` bytes of the area from it); false when a call point of the third
// range list lies outside the list's range.
bool build_code_ranges(unit_reading& reading, prg_node* node, const uint8_t* record, uint32_t left);

// Reads the section stream at the cursor up to its end (or the first
// failing section).
void read_sections(unit_reading& reading);

// The statement section whose header is at the cursor; the cursor is left
// at its end record.
void read_statement_section(unit_reading& reading);

// The program of the unit with program ID `id`, among the root's children
// in reading order; null when there is none.
prg_node* unit_program(unit_reading& reading, int16_t id);

// Converts a successfully read old-form unit into the current form in its
// upgraded area.
void upgrade_unit(unit_reading& reading);

// Upgraded size of an old-form data record of section `kind` of `length`
// bytes at `record`, and of a control record of the section.
uint32_t upgraded_record_size(uint16_t kind, const uint8_t* record, uint32_t length);
// Old-form sections that the upgrade rewrites into the upgraded area; the
// others stay in the old area.
constexpr bool converted_in_upgrade(uint16_t kind) {
  return kind == 1 || kind == 2 || kind == 4 || kind == 9 || kind == 10 || kind == 12 || kind == 13;
}
inline uint32_t upgraded_control_size(uint16_t kind) { return kind == 1 ? 24 : 20; }

// The data-record length of section `kind` for the record at the cursor
// (old or current form); damage when the length field does not fit or is 0.
uint32_t data_record_length(const unit_reading& reading, uint16_t kind);

}  // namespace debugengine
