// The move table: for a pair of move classes (source row, target column)
// the routines that bring the source into the target's form, one to three
// of them through intermediate items, or the byte copy of a hexadecimal
// literal, the text fill, or nothing (the dispatcher's default path).
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/moves/move_contract.h"

namespace debugengine {

// The items a step of a chain writes into before the next step reads.
enum class intermediate : uint8_t {
  none,
  packed,      // category 32, the source's descriptor and attributes
  bit_digits,  // category 34
  zoned_digit, // category 31, length 1
  bin4,        // category '7', 10 digits, scale 0, signed
};

enum class move_kind : uint8_t { none, routines, bytes_to_item, text_fill };

struct move_chain {
  move_kind kind;
  move_routine steps[3];
  intermediate between[2];  // after steps 0 and 1
};

inline constexpr uint8_t kMoveClasses = 33;

// The cell of a pair of move classes (each below 33).
const move_chain& cnv_move_cell(uint8_t source_class, uint8_t target_class);

}  // namespace debugengine
