// Data items of the debug information turned into what the value moves,
// fetches and checks work on: the descriptor chain of an item (one table
// level per OCCURS above it, outermost first, then the item), its numeric
// attributes, the integer value of an item (DEPENDING ON objects, length
// items) and a data reference with its address for a record in a program
// and frame. Records come from work pool 0.
//
// The object context is the object reference value (kind 0x4201) of the
// object whose instance data the item lies in, or null.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

struct frm_frame;
struct scope_entry;

// Results of the descriptor builder. With 1-4 the chain is still given
// (lengths 0); with 100 nothing is.
enum : uint16_t {
  kDescBuilt = 0,
  kDescNotAvailable = 1,      // the item (or a DEPENDING ON object) is not available now
  kDescGroupLength = 2,       // a variable-size group's length cannot be computed
  kDescLengthZero = 3,        // the length item cannot be read or holds 0
  kDescLengthItemMissing = 4, // the length item is not available
  kDescNoMemory = 100,
};

// Item options of the session (operand_state::item_options).
inline constexpr uint8_t kOptionCurrentLength = 0x01;  // variable-size groups get their current length
inline constexpr uint8_t kOptionKeepPartial = 0x02;    // keep operands that could only be partly resolved

// The chain of the item `record` of `program`.
uint16_t cnv_make_item_desc(prg_node* program, const uint8_t* record, const value_object_ref* object,
                            item_desc** chain);
// Digits, scale and the sign, justification and decimal-point forms: 0 or
// 100.
uint16_t cnv_make_num_attr(const uint8_t* record, num_attr** attributes);
// The item's value as a signed 32-bit integer: 0, 1 not available or not
// convertible, 100.
uint16_t cnv_fetch_int_value(prg_node* program, const uint8_t* record, const value_object_ref* object,
                             int32_t* value);
// The item's address, through the runtime for object instance data with
// an object context: 0, 1 not available, 100.
uint16_t cnv_table_item_address(prg_node* program, const frm_frame* frame, const uint8_t* record,
                                const value_object_ref* object, uint64_t* address);
// The chain and a data reference (record copy, program, frame, address)
// of the item in `frame`: 0; 1 no address (no storage or unreadable) and 4
// not available, both with address 0; 100 (nothing given).
uint16_t cnv_resolve_for_frame(const uint8_t* record, prg_node* program, const frm_frame* frame, data_ref** ref,
                               item_desc** chain);

// Whether the session's code switch (start switch 0x400) and its EBCDIC
// switch are both on: texts of code set 0 are then EBCDIC coded.
bool cnv_ebcdic_coded();
// The code class of a text item by the record's code-set byte: 0 and 6
// 0x83 when EBCDIC coded, else 0x81; 1 0x84; 2 and 3 0x85; another byte is
// an internal error.
uint16_t cnv_text_code_class(const uint8_t* record);
// The code class of a non-text item of `program`: 0xF3 when EBCDIC coded,
// else 0x81. A session code-set word other than 0 is an internal error.
uint16_t cnv_plain_code_class(prg_node* program);
// The entry of `program` on the session's scope list, or null.
const scope_entry* cnv_scope_entry(const prg_node* program);
// The session's scope list entry of `program`; its absence is an internal
// error.
const scope_entry& cnv_required_scope_entry(const prg_node* program);

}  // namespace debugengine
