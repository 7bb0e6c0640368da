// The operation evaluator: every binary operator node of an analysed
// expression evaluated against the live debuggee. Both sides are
// evaluated, brought into their common form and converted; then an
// integer or floating-point sum, difference, product, quotient or power is
// computed, a comparison or AND / OR gives a truth value, an assignment
// its converted value, and subscripts, reference modifications and "->"
// go to their own routines. cnv_evaluate_item evaluates one data operand
// for LIST, SET and the conditions. Results are in work pool 0.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

inline constexpr uint16_t kDivisionByZero = 59;
inline constexpr uint16_t kZeroPower = 60;
inline constexpr uint16_t kOperandsNoLongerFit = 4623;

// Working categories of the 128-bit comparison form.
inline constexpr uint8_t kCatWide = 200;

struct eval_request {
  expr_node* node;                 // an operator node (kind 1)
  const value_object_ref* object;  // the object of an enclosing "::", or null
  operand_rec* result;
  msg_rec** message;
  uint8_t flags;                   // passed to the operand evaluation
};

// 0 with the result (form 1), 1 with a message, 100, or the status of a
// delegated routine.
uint16_t cnv_eval_operation(const eval_request& request);

// Integer arithmetic on the data places: `wide` 0 for 8-byte, 1 for 4-byte
// operands; every result wraps around in its width. 0, or 1 with 59 or 60.
uint16_t cnv_arith(uint8_t op, const void* right, const void* left, void* result, msg_rec** message, int width);
// The same in double for the floating-point forms (`single` 1: the data
// places hold floats): 0, or 1 with 59 for a division by zero and 60 for
// zero raised to a zero or negative power.
uint16_t cnv_arith_float(uint8_t op, const void* right, const void* left, void* result, msg_rec** message,
                         int single);

// Compares the converted sides (data places `left`, `right` of the common
// form, `length` bytes for texts) and stores the 16-bit truth value at the
// result's data place: 0, 1-3 the runtime refused an object reference (1,
// 3 the left side, 2 the right), 10 the runtime cannot serve it, 100.
uint16_t cnv_compare_values(operand_rec* left, operand_rec* right, uint8_t op, uint32_t length, void* result);

// AND (15) or OR (16) of two truth values into the result's data place.
void cnv_logical(uint8_t op, const void* left, const void* right, void* result);

// The integer of the smaller scale multiplied by 10 once per missing
// decimal place (128-bit, so nothing is lost).
void cnv_align_scale(int left_scale, int right_scale, __int128* left, __int128* right);

// 4-byte binaries of different scales as 8-byte binaries of the larger
// scale (18 digits): descriptors, attributes and values replaced. 0, 1, 100.
uint16_t cnv_widen_to_64(operand_rec* left, operand_rec* right, msg_rec** message);
// 8-byte binaries as 128-bit integers scaled to 18 decimal places (a
// 16-byte 0x4082 value, low word first; category kCatWide). 0 or 100.
uint16_t cnv_widen_to_128(operand_rec* left, operand_rec* right);
uint16_t cnv_binary8_to_128(operand_rec* operand);

// A zero-filled value record of the kind of the descriptor's category
// (category 16 a 2-byte truth value): 0 or 100. A category without a
// value kind is an internal error.
uint16_t cnv_make_empty_value(const item_desc* desc, void** value);
// Where a value record keeps its data; a kind without one is an internal
// error.
void* cnv_value_data(void* value);

// The qualified data name an operand node stands for, for a message: 0 or
// 100.
uint16_t cnv_operand_name(const expr_node* node, counted_text** name);

// The four mode bytes of cnv_evaluate_item.
struct item_modes {
  uint8_t read_value;     // 1: a data item's value; else the operand as evaluated
  uint8_t describe;       // 1: DAT, DNM and ONM
  uint8_t single;         // 1: a group as one item
  uint8_t flags;          // the evaluation flag
};

struct item_result {
  void* value = nullptr;       // a value record, or the operand's payload
  item_desc* desc = nullptr;
  uint16_t form = 0;
  msg_rec* message = nullptr;  // the failure's, or on 0 a warning (work pool)
  item_records records;
};

// One data operand (an analysed tree whose root stands for its right
// child) of `program` at `level` on `thread`: 0 (a warning of the
// evaluation may come with it), 1 with a message, 100.
uint16_t cnv_evaluate_item(prg_node* program, const level_rec* level, uint32_t thread, expr_node* tree,
                           const item_modes& modes, const counted_text* text, item_result* result);

}  // namespace debugengine
