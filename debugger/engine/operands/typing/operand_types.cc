#include "debugger/engine/operands/typing/operand_types.h"

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/operands/typing/typing_tables.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoTypingGroup = 15811;
constexpr uint16_t kNoOperandClass = 15812;
constexpr uint16_t kNoRightOperand = 15813;
constexpr uint16_t kBadLiteralPoolError = 15814;
constexpr uint8_t kUnarySignClass = 24;
constexpr uint8_t kFigurativeClass = 19;
constexpr uint8_t kIndexClass = 21;
constexpr uint8_t kZonedClass = 11;

enum : uint8_t {
  kGroupArithmetic = 1, kGroupRelational, kGroupAssignment, kGroupLogical, kGroupSubscript,
  kGroupPointer, kGroupQualifier, kGroupRefmodBounds, kGroupRefmod,
};

uint8_t operand_class(const operand_rec* operand) {
  if ((operand->desc->flags_1 & 0x40) != 0) return kUnarySignClass;
  uint8_t found = cnv_move_class(operand->desc->category);
  if (found == kNoMoveClass) svc_abort(kNoOperandClass);
  return found;
}

bool integer_capable(uint8_t category) {
  switch (category) {
    case 1: case 2: case 3: case 4: case 31: case 32: case 42: case 43: case 44: case 45: case 53: case 54:
    case 55: case 56: case 61: case 62: case 63: case 64: case 66: case 68: case 70: case 72: case 74: case 76:
    case 78: case 80: case 82: case 84: case 86:
      return true;
    default:
      return false;
  }
}

bool integer_capable_class(uint8_t c) { return c <= 3 || c == 11 || c == 12 || (c >= 25 && c <= 28); }

bool has_decimals(const operand_rec* operand) { return operand->numeric != nullptr && operand->numeric->scale > 0; }

bool is_literal(const operand_rec* operand) { return operand->form == kOperandValue; }

uint32_t value_kind(const operand_rec* operand) {
  if (!is_literal(operand) || operand->payload == nullptr) return 0;
  return *static_cast<const uint32_t*>(operand->payload);
}

uint16_t figurative_code(const operand_rec* operand) {
  if (value_kind(operand) != kValueFigurative) return kFigurativeCodes;
  return static_cast<const value_figurative*>(operand->payload)->figurative;
}

// The common category of a pair, kFigurative resolved.
uint8_t common_category(const typing_tables& tables, const operand_rec* left, uint8_t left_class,
                        const operand_rec* right, uint8_t right_class) {
  uint8_t found = tables.table[right_class][left_class];
  if (found != kFigurative) return found;
  const bool right_is_figurative = right_class == kFigurativeClass;
  uint16_t code = figurative_code(right_is_figurative ? right : left);
  if (code >= kFigurativeCodes) return kRefused;
  return tables.figurative[code][right_is_figurative ? left_class : right_class];
}

bool text_result(uint8_t category) { return category == 17 || (category >= 35 && category <= 38); }

bool zoned_with_decimals(const operand_rec* operand, uint8_t operand_class) {
  return operand_class == kZonedClass && has_decimals(operand);
}

// The special refusals of a comparison; 0 when it stands.
uint16_t relational_reason(uint8_t op, uint8_t common, bool figurative, const operand_rec* left, uint8_t lc,
                           const operand_rec* right, uint8_t rc) {
  const bool zoned_decimals = zoned_with_decimals(left, lc) || zoned_with_decimals(right, rc);
  if (text_result(common) && zoned_decimals) return kReasonComparison;
  if (figurative && zoned_decimals && figurative_code(lc == kFigurativeClass ? left : right) != 0)
    return kReasonComparison;
  if ((lc == kIndexClass && integer_capable_class(rc) && has_decimals(right)) ||
      (rc == kIndexClass && integer_capable_class(lc) && has_decimals(left)))
    return kReasonComparison;
  const bool equality = op == 11 || op == 12;
  auto either = [&](auto test) { return test(lc) || test(rc); };
  if (!equality && either([](uint8_t c) { return c == 6 || c == 14; })) return kReasonBitComparison;
  if (!equality && either([](uint8_t c) { return c == 9; })) return kReasonPointerComparison;
  if (!equality && either([](uint8_t c) { return c >= 29 && c <= 32; })) return kReasonObjectComparison;
  return 0;
}

bool negative_zoned_literal(const operand_rec* operand) {
  if (value_kind(operand) != kValueZoned) return false;
  const auto* zoned = static_cast<const value_digits*>(operand->payload);
  return zoned->length > 0 && (value_bytes_of(zoned)[zoned->length - 1] >> 4) == 5;
}

// The special refusals of an assignment (left receives); 0 when it stands.
bool assignment_refused(uint8_t common, const operand_rec* left, uint8_t lc, const operand_rec* right, uint8_t rc) {
  if ((common == 17 || common == 35 || common == 61) && integer_capable(right->desc->category) && has_decimals(right))
    return true;
  if (rc == kIndexClass && integer_capable(left->desc->category) && has_decimals(left)) return true;
  if (lc == kIndexClass && negative_zoned_literal(right)) return true;
  if ((lc == 6 || lc == 14) && rc == 7 && is_literal(right)) return true;
  const uint8_t receiving = left->desc->category;
  return (receiving == 36 || receiving == 38) && rc == 7 && !is_literal(right);
}

uint8_t native_category(uint8_t category) {
  switch (category) {
    case 1: return 53;
    case 2: return 54;
    case 3: return 55;
    case 4: return 56;
    case 64: return 68;
    case 70: return 74;
    case 76: return 80;
    case 82: return 86;
    default: return category;
  }
}

// The length a binary or floating-point category fixes, 0 for the others.
uint32_t category_length(uint8_t category) {
  switch (category) {
    case 42: case 53: return 1;
    case 43: case 54: return 2;
    case 66: case 68: return 3;
    case 9: case 44: case 55: return 4;
    case 72: case 74: return 5;
    case 78: case 80: return 6;
    case 84: case 86: return 7;
    case 10: case 45: case 56: return 8;
    default: return 0;
  }
}

uint16_t copy_desc(const item_desc* source, item_desc** copy) {
  return opr_copy_item_desc(source, kWorkPool, nullptr, copy) == 0 ? 0 : kMoveShortage;
}

uint16_t copy_with_category(const item_desc* source, uint8_t category, uint32_t length, item_desc** copy) {
  if (copy_desc(source, copy) != 0) return kMoveShortage;
  (*copy)->category = category;
  (*copy)->length = length != 0 ? length : source->length;
  return 0;
}

// NULL as the null object reference it stands for beside an object.
void fit_null_desc(item_desc* desc) {
  if (desc == nullptr) return;
  desc->category = kCatNullRef;
  desc->code_class = 240;
  desc->length = 8;
  desc->declared_length = 8;
}

}  // namespace

uint8_t opr_typing_group(uint8_t op) {
  switch (op) {
    case 2: case 4: case 30: case 31: case 64: return kGroupArithmetic;
    case 7: case 8: case 9: case 10: case 11: case 12: return kGroupRelational;
    case 19: return kGroupAssignment;
    case 15: case 16: return kGroupLogical;
    case 49: return kGroupSubscript;
    case 17: return kGroupPointer;
    case 69: return kGroupQualifier;
    case 43: return kGroupRefmodBounds;
    case 68: return kGroupRefmod;
    default: return 0;
  }
}

uint16_t opr_result_kind(uint8_t op) {
  if ((op >= 7 && op <= 12) || op == 15 || op == 16) return 2;
  return op == 19 ? 1 : 0;
}

uint16_t cnv_check_operands(uint8_t op, const operand_rec* left, const operand_rec* right, item_desc** left_target,
                            item_desc** right_target, item_desc** result, uint16_t* result_kind) {
  *left_target = *right_target = *result = nullptr;
  const uint8_t group = opr_typing_group(op);
  if (group == 0) svc_abort(kNoTypingGroup);
  *result_kind = opr_result_kind(op);
  if (right == nullptr && group != kGroupRefmodBounds && group != kGroupRefmod) svc_abort(kNoRightOperand);

  auto edited = [](const operand_rec* operand) { return operand != nullptr && (operand->desc->flags_2 & 0x10) != 0; };
  if (edited(left) || edited(right)) {
    if (group == kGroupRelational || group == kGroupLogical) return kReasonComparison;
    if (group == kGroupAssignment && (edited(right) || right->desc->category != kCatBytes)) return kReasonAssignment;
    if (group == kGroupRefmod) return kReasonNotModifiable;
  }
  const uint8_t lc = operand_class(left);
  const uint8_t rc = right != nullptr ? operand_class(right) : 2;

  uint8_t common = kRefused;
  switch (group) {
    case kGroupArithmetic:
      common = common_category(arithmetic_tables(), left, lc, right, rc);
      if (common == kRefused) return kReasonArithmetic;
      break;
    case kGroupRelational: {
      const bool figurative = relational_tables().table[rc][lc] == kFigurative;
      common = common_category(relational_tables(), left, lc, right, rc);
      if (common == kRefused) return kReasonComparison;
      if (uint16_t reason = relational_reason(op, common, figurative, left, lc, right, rc)) return reason;
      break;
    }
    case kGroupAssignment:
      if (lc == kFigurativeClass) return kReasonFigurativeReceives;
      common = common_category(assignment_tables(), left, lc, right, rc);
      if (common == kRefused || assignment_refused(common, left, lc, right, rc)) return kReasonAssignment;
      break;
    case kGroupLogical:
      if (lc != 6 || rc != 6) return kReasonComparison;
      common = 16;
      break;
    case kGroupSubscript:
      if (lc != 23) return kReasonNotTable;
      if (!integer_capable(right->desc->category) || has_decimals(right)) return kReasonSubscriptDecimals;
      return copy_desc(left->desc->next, result);
    case kGroupPointer:
      if (lc != 9) return kReasonNotPointer;
      return copy_desc(right->desc, result);
    case kGroupQualifier:
      return copy_desc(right->desc, result);
    case kGroupRefmodBounds: {
      if (!integer_capable(left->desc->category) || has_decimals(left)) return kReasonLeftBound;
      if (right != nullptr && (!integer_capable(right->desc->category) || has_decimals(right)))
        return kReasonRightBound;
      auto* made = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 1, 0));
      if (made == nullptr) return kMoveShortage;
      made->kind_code = kItemDescRecord;
      made->category = 55;
      made->length = 4;
      *result = made;
      return 0;
    }
    case kGroupRefmod: {
      switch (lc) {
        case 6: case 7: case 8: case 11: case 14: case 15: case 16: case 17: case 18: case 20: break;
        default: return kReasonNotModifiable;
      }
      const uint8_t category = lc == 8 || lc == 20 ? 18 : lc == 6 ? 16 : 17;
      return copy_with_category(left->desc, category, left->desc->length, result);
    }
  }

  common = native_category(common);
  const bool truth = group == kGroupRelational || group == kGroupLogical;
  const uint32_t fixed = group != kGroupLogical ? category_length(common) : 0;
  if (copy_with_category(left->desc, common, fixed, left_target) != 0 ||
      copy_with_category(right->desc, common, fixed, right_target) != 0 ||
      copy_with_category(right->desc, truth ? 16 : common, truth ? 2 : fixed, result) != 0)
    return kMoveShortage;
  if (group == kGroupRelational) {
    // A literal compared takes on the item's national space.
    auto take_space = [](item_desc* target, const item_desc* other) {
      target->flags_2 = static_cast<uint8_t>((target->flags_2 & ~0x04) | (other->flags_2 & 0x04));
    };
    if (is_literal(left)) take_space(*left_target, right->desc);
    if (is_literal(right)) take_space(*right_target, left->desc);
  }
  if (group == kGroupRelational || group == kGroupAssignment) {
    if ((left->desc->flags_1 & 0x80) != 0 || (right->desc->flags_1 & 0x80) != 0) return kReasonGroupItem;
  }
  return 0;
}

uint16_t cnv_fit_literal(expr_node* left, expr_node* right, uint16_t pool) {
  if (pool > 1) svc_abort(kBadLiteralPoolError);
  auto object = [](const expr_node* node) {
    return node->desc != nullptr && (node->desc->category == kCatObjectRef || node->desc->category == kCatObjectItem);
  };
  auto null_constant = [](const expr_node* node) {
    return node->desc != nullptr && node->desc->category == kCatFigurative && node->operand != nullptr &&
           figurative_code(node->operand) == 5;
  };
  expr_node* null_side = object(left) && null_constant(right) ? right : object(right) && null_constant(left) ? left
                                                                                                           : nullptr;
  if (null_side == nullptr) return 0;
  auto* node_value = static_cast<value_object_ref*>(svc_alloc(sizeof(value_object_ref), pool, 1, 0));
  auto* operand_value = static_cast<value_object_ref*>(svc_alloc(sizeof(value_object_ref), kWorkPool, 1, 0));
  if (node_value == nullptr || operand_value == nullptr) return kMoveShortage;
  node_value->kind = operand_value->kind = kValueObjectRef;
  for (item_desc* desc : {null_side->desc, null_side->operand->desc}) fit_null_desc(desc);
  null_side->payload = node_value;
  null_side->operand->payload = operand_value;
  return 0;
}

uint16_t cnv_fit_null_operand(operand_rec* left, operand_rec* right) {
  auto object = [](const operand_rec* operand) {
    return operand->desc != nullptr &&
           (operand->desc->category == kCatObjectRef || operand->desc->category == kCatObjectItem);
  };
  auto null_constant = [](const operand_rec* operand) {
    return operand->desc != nullptr && operand->desc->category == kCatFigurative && figurative_code(operand) == 5;
  };
  operand_rec* null_side = object(left) && null_constant(right)   ? right
                           : object(right) && null_constant(left) ? left
                                                                  : nullptr;
  if (null_side == nullptr) return 0;
  auto* value = static_cast<value_object_ref*>(svc_alloc(sizeof(value_object_ref), kWorkPool, 1, 0));
  if (value == nullptr) return kMoveShortage;
  value->kind = kValueObjectRef;
  fit_null_desc(null_side->desc);
  if (null_side->payload != nullptr) svc_free(null_side->payload);
  null_side->payload = value;
  return 0;
}

}  // namespace debugengine
