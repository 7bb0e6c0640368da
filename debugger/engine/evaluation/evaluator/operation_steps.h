// The steps of an operation after both sides are evaluated, fetched and
// found to fit: the arithmetic, relational, assignment and logical groups.
#pragma once

#include <cstdint>

#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"

namespace debugengine {

// The common forms the type rules gave: each side's target and the result.
struct evaluation_forms {
  item_desc* left = nullptr;
  item_desc* right = nullptr;
  item_desc* result = nullptr;
};

uint16_t cnv_eval_arithmetic(const eval_request& r, operand_rec* left, operand_rec* right,
                             const evaluation_forms& forms);
uint16_t cnv_eval_relation(const eval_request& r, operand_rec* left, operand_rec* right,
                           const evaluation_forms& forms);
uint16_t cnv_eval_assignment(const eval_request& r, operand_rec* left, operand_rec* right);
uint16_t cnv_eval_logical(const eval_request& r, operand_rec* left, operand_rec* right,
                          const evaluation_forms& forms);

// The digits a result of the category holds (0: the larger of the two).
uint8_t cnv_result_digits(uint8_t category);

}  // namespace debugengine
