// The definition reading API of formdefs: a program walks a form definition
// that a read in mode 1 left in memory (the output header, whose offset
// slots hold each section's distance from the header) through records that
// it owns, one element a call: the definition's constants, its groups and
// their members, each with its comment text from the text lists.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

struct FrmdConstants {
  uint8_t code;          // header byte 32
  uint8_t version;       // byte 13
  uint8_t flags;         // byte 28
  uint8_t flags2;        // byte 29 bits 0 and 1, 0x80 when byte 13 has bit 7
  uint32_t total_length; // byte 16
  uint16_t values[3];    // header offsets 20, 22, 24
  uint8_t pair[2];       // header bytes 158 and 159
  uint8_t bytes[10];     // header bytes 36 to 45
  uint16_t value46;      // header offset 46
  uint8_t zero[2];
};
static_assert(sizeof(FrmdConstants) == 32);

struct FrmdGroup {
  char name[8];           // the first 6 set
  uint16_t member_count;
  uint8_t a;              // group body byte 2
  uint8_t b, c, d, e;     // body bytes 4 to 7 (header byte 28 bit 7)
  uint8_t f;              // body byte 3
  uint16_t g;             // body offset 10 (header byte 28 bit 7)
  uint16_t h;             // body offset 8 (header byte 28 bit 7)
  char member_name[8];    // the first 6 set
  uint16_t group_counter;
  uint16_t member_counter;
  uint8_t reserved[4];
};
static_assert(sizeof(FrmdGroup) == 36);

struct FrmdAttrName {
  uint8_t code;
  uint8_t flags;
  uint8_t source_kind;
  uint8_t where;
  char name[4];
  uint16_t named_end;
  uint8_t state;
  uint8_t spare;
  uint16_t section1_counter;
  uint16_t section21_position;
  uint16_t section17_position;
  uint8_t reserved[6];
};
static_assert(sizeof(FrmdAttrName) == 24);

// The element an item reading returns (cleared at every call).
struct FrmdItemElement {
  char name[8];              // the first 6 set
  uint16_t position1, position2;
  uint16_t width1, width2;
  uint8_t kind;              // class in the high 4 bits, type in the low 4
  uint8_t attribute1, attribute2;
  uint8_t item_flags;
  uint16_t order;
  uint8_t zero1[2];
  uint16_t value_a;
  uint8_t value_b, value_x;
  uint16_t value_d;
  uint8_t value_e, value_f;
  uint16_t value_g;
  uint8_t value_h, value_i;
  uint16_t value_j;
  uint16_t value_flags;
  uint8_t text1, zero2;
  uint16_t text2;
  uint8_t text3, text4;
  uint16_t text5;
  uint8_t record1, record2, record3;
  uint8_t zero3[5];
  uint8_t line_kind, zero4;
  uint16_t line_value;
  uint8_t line_class, line_flags;
  uint16_t line_extra;
  uint8_t zero5[4];
};
static_assert(sizeof(FrmdItemElement) == 68);

// Where an item reading stands. The waiting section 13 record is kept as
// the index of its name table entry and its distance into section 13.
struct FrmdItemState {
  uint16_t section7_counter, section8_counter, section68_counter;
  uint8_t spare;
  uint8_t break_given;
  uint8_t record_pending;
  uint8_t section8_done;
  uint16_t pending_order;
  uint32_t pending_name;
  uint32_t pending_record;
  uint8_t reserved[4];
};
static_assert(sizeof(FrmdItemState) == 24);

// The item record: the element returned, then the reading state.
struct FrmdItem {
  FrmdItemElement element;
  FrmdItemState reading_state;
};
static_assert(sizeof(FrmdItem) == 92);

struct FrmdHandle {
  const uint8_t* definition;  // the output header
  FrmdConstants* constants;
  FrmdItem* item;
  FrmdGroup* group;
  FrmdAttrName* attribute_name;
};

// Clears the records of the handle that are present; the definition's total
// length, 0 when the handle or its definition is null.
FORMDEFS_API int32_t frmdinit(FrmdHandle* handle);
// 1 usable; -2 header byte 28 bit 5 set; -3 version out of range; 0 null.
FORMDEFS_API int32_t frmedchk(const uint8_t* const* definition);
// 1 when 1 <= level <= the kind's highest level; -4 above it; 0 for level 0
// or an unknown kind (1 constants, 2 items, 3 groups, 4 attribute names,
// 5 reading resets).
FORMDEFS_API int32_t frflvchk(uint8_t kind, uint8_t level);
// The constants record and the definition's own text: 1, -4 bad level, 0
// a missing argument.
FORMDEFS_API int32_t frmdcst(uint8_t level, FrmdHandle* handle, uint8_t* text);
// Type 1 the next group, 2 the next member of the last group, 3 the name of
// member `index` (from 1) of the group `name` into `name_out`: 1 found, -1
// no more, 0 a missing argument or an unknown name, -4 bad level, -5 other
// type.
FORMDEFS_API int32_t frmdgrp(uint8_t level, FrmdHandle* handle, uint8_t type, uint8_t* text, const char* name,
                             uint16_t index, char* name_out);
// The next attribute name; level 2 gives the records of section 1 as they
// are, level 1 every distinct name of sections 1, 21 and 17 once: 1, -1 no
// more, -4 bad level, 0 a missing argument.
FORMDEFS_API int32_t frmdatmn(uint8_t level, FrmdHandle* handle, uint8_t* text);
// The next item (order 1: by section 68, or items and section 13 records
// merged by order value with the page-break entry; order 2: the items, then
// the records), its text from list 1: 1 an element, in order 2 an item's
// repeat status (1 to 3), -1 no more, -4 bad level, -5 other order, 0 a
// missing argument.
FORMDEFS_API int32_t frmditm(uint8_t level, FrmdHandle* handle, uint8_t* text, uint8_t order);
// Restarts the reading of items (kind 2) or attribute names (kind 4): 1,
// -6 another kind, 0 its record missing, -4 bad level.
FORMDEFS_API int32_t frreadinit(uint8_t level, FrmdHandle* handle, uint8_t kind);
