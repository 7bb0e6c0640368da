// The arithmetic, relational, assignment and logical groups on sides that
// were evaluated, fetched and found to fit.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/evaluation/access/value_places.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/evaluation/evaluator/operation_steps.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/evaluation/moves/code_class_compat.h"
#include "debugger/engine/evaluation/moves/code_conversion.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint8_t kSigned = 0x04;             // num_attr flags 1
constexpr uint8_t kSeparateSign = 0x10;       // num_attr flags 1
constexpr uint8_t kUnsignedDigits = 0x01;     // num_attr flags 2: zoned met as unsigned digits
constexpr uint8_t kZonedAsDigits = 0x04;      // scope list header byte 2
constexpr uint8_t kSecondOrder = 0x80;        // descriptor flags 2

bool is_text(uint8_t category) { return category == 17 || (category >= 36 && category <= 39); }
bool is_float(uint8_t category) { return category == 9 || category == 10; }
bool is_number(uint8_t category) {
  return is_float(category) || category == 22 || category == 61 || category == 62 ||
         (category >= 42 && category <= 45) || (category >= 53 && category <= 56) ||
         (category >= 64 && category <= 87);
}

int8_t scale_of(const operand_rec* side) { return side->numeric != nullptr ? side->numeric->scale : 0; }
uint8_t digits_of(const operand_rec* side) { return side->numeric != nullptr ? side->numeric->digits : 0; }

// The move's message slot: a refusal is handed on; a truncation warning is
// dropped (a move into a common form) or, with `keep_warning`, handed on
// with result 0.
uint16_t move_into(operand_rec* source, operand_rec* target, msg_rec** message, bool keep_warning = false) {
  msg_rec* slot = nullptr;
  const uint16_t moved = cnv_move_value(source, target, &slot);
  if (moved == 1 || (moved == 0 && keep_warning && slot != nullptr)) {
    *message = slot;
    return moved;
  }
  if (slot != nullptr) svc_free_msg_rec(slot);
  return moved;
}

// The target operand of a side in the common form `desc`: numbers keep
// the side's scale, with the digits the form holds.
uint16_t target_of(item_desc* desc, const operand_rec* side, int8_t scale, uint8_t digits, operand_rec* target) {
  *target = operand_rec{};
  target->kind_code = kOperandRecord;
  target->form = kOperandValue;
  target->desc = desc;
  if (!is_number(desc->category)) return 0;
  // A pointer or index has no digits of its own: its form's.
  if (digits == 0) digits = desc->length > 4 ? 18 : 10;
  target->numeric = opr_new_num_attr(digits, scale);
  if (target->numeric == nullptr) return 100;
  target->numeric->flags_1 = kSigned;
  if (side->numeric != nullptr) target->numeric->flags_2 = side->numeric->flags_2;
  return 0;
}

// A binary's stored integer (of its own width, signed when its item is),
// whatever digits its picture gives: false for another category.
bool stored_integer(const operand_rec* side, int64_t* value) {
  const uint8_t category = side->desc->category;
  const bool big_endian = mov_is_big_endian(category);
  if (!big_endian && !mov_is_native_binary(category)) return false;
  const uint32_t width = mov_binary_width(category);
  const value_place place = acc_value_place(side->payload);
  if (width < 1 || width > 8 || place.capacity < width) return false;
  const uint8_t* field = static_cast<const uint8_t*>(side->payload) + place.offset;
  uint64_t bits = 0;
  for (uint32_t n = 0; n < width; ++n)
    bits = bits << 8 | (big_endian ? field[place.capacity - width + n] : field[width - 1 - n]);
  const bool is_signed = side->numeric != nullptr && (side->numeric->flags_1 & kSigned) != 0;
  if (!is_signed && width == 8 && bits > static_cast<uint64_t>(INT64_MAX)) return false;
  if (is_signed && width < 8 && (bits >> (8 * width - 1) & 1) != 0) bits |= ~uint64_t{0} << (8 * width);
  std::memcpy(value, &bits, sizeof bits);
  return true;
}

// A side in its compared form. A number already in it is taken as it is
// (a pointer or an index has no picture a move could go through), and a
// binary compared as a native binary keeps its stored integer, as COBOL
// compares it, where a move would cut it to its picture's digits; anything
// else is moved.
uint16_t compared_form(operand_rec* side, operand_rec* target, msg_rec** message) {
  const uint8_t to = target->desc->category;
  if (is_number(side->desc->category) && side->desc->category == to && side->desc->length == target->desc->length) {
    target->payload = side->payload;
    return 0;
  }
  int64_t stored = 0;
  const uint32_t width = mov_is_native_binary(to) ? mov_binary_width(to) : 0;
  auto fits = [&] {
    return width == 8 || (width >= 1 && width <= 4 && stored >= -(int64_t{1} << (8 * width - 1)) &&
                          stored < (int64_t{1} << (8 * width - 1)));
  };
  if (width != 0 && stored_integer(side, &stored) && fits()) {
    if (width > 4) {
      auto* made = mov_result<value_int64>(target, kValueInt64);
      if (made == nullptr) return 100;
      made->value = stored;
    } else {
      auto* made = mov_result<value_int32>(target, kValueInt32);
      if (made == nullptr) return 100;
      made->value = static_cast<int32_t>(stored);
    }
    return 0;
  }
  return move_into(side, target, message);
}

uint16_t make_result(const eval_request& r, item_desc* desc, num_attr* numeric, void** value) {
  if (cnv_make_empty_value(desc, value) != 0) return 100;
  *r.result = operand_rec{};
  r.result->kind_code = kOperandRecord;
  r.result->form = kOperandValue;
  r.result->desc = desc;
  r.result->numeric = numeric;
  r.result->payload = *value;
  return 0;
}

// The length a side is compared over. A literal of a shifted, double-byte
// or table code class is converted first (5058 or 5056 handed back when it
// has no such form), its class and the target's becoming the converted
// one, so that the length is the converted text's and the move does not
// convert it again.
uint16_t compared_length(operand_rec* side, item_desc* target, uint32_t* length, msg_rec** message) {
  const uint16_t code_class = side->desc->code_class;
  if (code_class >= 3 && code_class <= 6) {
    msg_rec* slot = nullptr;
    const uint16_t converted = mov_convert_code_class(side, target, &slot);
    if (converted == 1) {
      *message = slot;
      return 1;
    }
    if (converted != 0) return converted;
    side->desc->code_class = target->code_class;
  }
  switch (*static_cast<const uint32_t*>(side->payload)) {
    case kValueText: case kValueNational: case kValueBytes: case kValueZoned: case kValueExternalFloat:
    case kValueBoolean:
      *length = mov_text_of(side->payload).length;
      return 0;
    default: *length = side->desc->length; return 0;
  }
}

}  // namespace

uint8_t cnv_result_digits(uint8_t category) {
  switch (category) {
    case 9: case 44: case 55: return 10;
    case 10: case 45: case 56: return 18;
    case 42: case 53: return 3;
    case 43: case 54: return 5;
    case 66: case 68: return 7;
    case 72: case 74: return 12;
    case 78: case 80: return 15;
    case 84: case 86: return 17;
    default: return 0;
  }
}

uint16_t cnv_eval_arithmetic(const eval_request& r, operand_rec* left, operand_rec* right,
                             const evaluation_forms& forms) {
  cnv_check_compat(forms.left, forms.right, 0);
  const int8_t scale = std::max(scale_of(left), scale_of(right));
  uint8_t digits = cnv_result_digits(forms.result->category);
  if (digits == 0) digits = std::max(digits_of(left), digits_of(right));
  operand_rec lt, rt;
  if (target_of(forms.left, left, scale, digits, &lt) != 0 || target_of(forms.right, right, scale, digits, &rt) != 0)
    return 100;
  if (uint16_t moved = move_into(left, &lt, r.message); moved != 0) return moved;
  if (uint16_t moved = move_into(right, &rt, r.message); moved != 0) return moved;
  num_attr* numeric = opr_new_num_attr(digits, scale);
  if (numeric == nullptr) return 100;
  numeric->flags_1 = kSigned;
  void* value = nullptr;
  if (make_result(r, forms.result, numeric, &value) != 0) return 100;
  const uint8_t category = forms.result->category;
  void* out = cnv_value_data(value);
  const void* l = cnv_value_data(lt.payload);
  const void* rr = cnv_value_data(rt.payload);
  if (is_float(category)) return cnv_arith_float(r.node->op, rr, l, out, r.message, category == 9 ? 1 : 0);
  return cnv_arith(r.node->op, rr, l, out, r.message, category == 45 || category == 56 ? 0 : 1);
}

uint16_t cnv_eval_relation(const eval_request& r, operand_rec* left, operand_rec* right,
                           const evaluation_forms& forms) {
  cnv_check_compat(forms.left, forms.right, 1);
  if ((left->desc->flags_3 & 0x01) != 0) forms.left->flags_2 |= kSecondOrder;
  if ((right->desc->flags_3 & 0x01) != 0) forms.right->flags_2 |= kSecondOrder;
  uint32_t left_length = 0, right_length = 0;
  if (uint16_t s = compared_length(left, forms.left, &left_length, r.message); s != 0) return s;
  if (uint16_t s = compared_length(right, forms.right, &right_length, r.message); s != 0) return s;
  // A zoned item beside a text: its digits as unsigned characters when the
  // program says so (and a separate sign not counted).
  const uint8_t lc = left->desc->category, rc = right->desc->category;
  if ((lc == 31 && is_text(rc)) || (rc == 31 && is_text(lc))) {
    const scope_list* list = ses_operand().scopes;
    const bool unsigned_digits = list != nullptr && (list->header[1] & kZonedAsDigits) != 0;
    for (operand_rec* side : {left, right}) {
      if (side->numeric == nullptr) continue;
      if (!unsigned_digits) {
        side->numeric->flags_2 &= static_cast<uint8_t>(~kUnsignedDigits);
        continue;
      }
      side->numeric->flags_2 |= kUnsignedDigits;
      const uint8_t f = side->numeric->flags_1;
      uint32_t& length = side == left ? left_length : right_length;
      if (side->desc->category == 31 && (f & kSigned) != 0 && (f & kSeparateSign) != 0 && length > 0) --length;
    }
  }
  if (!is_number(forms.left->category)) forms.left->length = forms.right->length = std::max(left_length, right_length);
  operand_rec lt, rt;
  const uint8_t digits = cnv_result_digits(forms.left->category);
  if (target_of(forms.left, left, scale_of(left), digits != 0 ? digits : digits_of(left), &lt) != 0 ||
      target_of(forms.right, right, scale_of(right), digits != 0 ? digits : digits_of(right), &rt) != 0)
    return 100;
  if (uint16_t moved = compared_form(left, &lt, r.message); moved != 0) return moved;
  if (uint16_t moved = compared_form(right, &rt, r.message); moved != 0) return moved;
  void* value = nullptr;
  if (make_result(r, forms.result, nullptr, &value) != 0) return 100;
  const uint16_t compared = cnv_compare_values(&lt, &rt, r.node->op, forms.left->length, cnv_value_data(value));
  switch (compared) {
    case 0: case 100: return compared;
    case 1: case 3: case 2: {
      counted_text* name = nullptr;
      if (cnv_operand_name(compared == 2 ? r.node->right : r.node->left, &name) != 0) return 100;
      auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
      if (made == nullptr) return 100;
      made->number = kNoObjectClass;
      made->insert_count = name != nullptr ? 1 : 0;
      made->inserts[0] = name;
      *r.message = made;
      return 1;
    }
    default: return cnv_hand_back(r.message, kRuntimeUnavailable, 0, nullptr, nullptr);
  }
}

uint16_t cnv_eval_assignment(const eval_request& r, operand_rec* left, operand_rec* right) {
  item_desc* item = nullptr;
  if (opr_copy_item_desc(acc_item(left->desc), 0, nullptr, &item) != 0) return 100;
  cnv_check_compat(item, right->desc, 2);
  if (item->category == 17 && right->desc->category == 31) {
    for (operand_rec* side : {left, right})
      if (side->numeric != nullptr) side->numeric->flags_2 |= kUnsignedDigits;
  }
  operand_rec target{};
  target.kind_code = kOperandRecord;
  target.form = kOperandValue;
  target.desc = item;
  target.numeric = left->numeric;
  // The value cut to fit the receiving item is stored all the same; its
  // warning goes back with the result for the command to report.
  if (uint16_t moved = move_into(right, &target, r.message, true); moved != 0) return moved;
  *r.result = target;
  return 0;
}

uint16_t cnv_eval_logical(const eval_request& r, operand_rec* left, operand_rec* right,
                          const evaluation_forms& forms) {
  void* value = nullptr;
  if (make_result(r, forms.result, nullptr, &value) != 0) return 100;
  cnv_logical(r.node->op, cnv_value_data(left->payload), cnv_value_data(right->payload), cnv_value_data(value));
  return 0;
}

}  // namespace debugengine
