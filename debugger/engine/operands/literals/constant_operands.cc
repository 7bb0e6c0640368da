// A constant of the program (a data name whose description record is of
// kind 7) replaced by its literal value.
//
// The constant's value part lies at the offset stored at bytes 54-55 of
// its record: +0 constant kind (16 bits), +2 flags (bit 7 signed, bit 6
// negative or written with ALL, bit 5 exponent signed, bit 4 exponent
// negative, bit 3 two exponent digits), +3 digit count, +4 decimal places
// (signed), +6 length (the exponent of kind 2, signed), +8 the characters:
// the digits of kinds 1 and 2, else `length` bytes.
#include <cstring>
#include <string>

#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/literals/literal_operands.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoConstantPart = 18720;
constexpr uint16_t kConstantKind = 18721;
constexpr uint16_t kExponentTooLarge = 18722;
constexpr uint16_t kNoNode = 18723;
constexpr uint32_t kConstantHead = 8;
constexpr uint8_t kLiteralFlag = 0x02;
constexpr uint8_t kNationalSpace = 0x04;  // descriptor flags 2

struct constant_part {
  uint16_t kind;
  uint8_t flags;
  uint8_t digits;
  int8_t places;
  int16_t length;
  const uint8_t* bytes;
};

// The value part of the constant's record; an internal error when it is
// missing or reaches past the record.
constant_part constant_of(const uint8_t* record) {
  const uint16_t at = get_u16(record + 54);
  const uint32_t size = dd_length(record);
  if (at == 0 || uint32_t{at} + kConstantHead > size) svc_abort(kNoConstantPart);
  const uint8_t* p = record + at;
  constant_part c{get_u16(p), p[2], p[3], static_cast<int8_t>(p[4]), get_s16(p + 6), p + kConstantHead};
  const uint32_t bytes = c.kind == 1 || c.kind == 2 ? c.digits : static_cast<uint16_t>(c.length);
  if (uint32_t{at} + kConstantHead + bytes > size) svc_abort(kNoConstantPart);
  return c;
}

template <typename Fixed>
Fixed* new_value(uint32_t kind, const void* bytes, uint32_t length) {
  auto* made = static_cast<Fixed*>(svc_alloc(static_cast<uint32_t>(sizeof(Fixed) + length), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->kind = kind;
  made->length = length;
  if (length != 0) std::memcpy(value_bytes_of(made), bytes, length);
  return made;
}

// The literal value of the constant with its category and numeric
// attributes.
struct constant_value {
  void* value = nullptr;
  uint8_t category = 0;
  num_attr* numeric = nullptr;
  bool national_space = false;
};

// A text-like value of the constant's characters: 0 or 100.
template <typename Fixed>
uint16_t text_value(uint32_t kind, const constant_part& c, uint32_t length, uint16_t all, constant_value* out,
                    uint8_t category) {
  auto* v = new_value<Fixed>(kind, c.bytes, length);
  if (v == nullptr) return 100;
  v->all = all;
  if constexpr (requires { v->code_set; }) v->code_set = mov_session_code_set();
  out->value = v;
  out->category = category;
  return 0;
}

bool comma_point() {
  const scope_list* list = ses_operand().scopes;
  return list != nullptr && (list->header[2] & 0x01) != 0;
}

// The text of a floating-point constant: sign, integer digits, point,
// decimal digits, "E", the exponent's sign and its two digits; EBCDIC in
// an EBCDIC program. The last mantissa digit keeps no sign in its zone.
std::string float_text(const constant_part& c) {
  const bool ebcdic = ses_operand().ebcdic_switch != 0;
  const char_forms& forms = mov_char_forms(ebcdic);
  int exponent = c.length;
  const bool exponent_negative = (c.flags & 0x20) != 0 && (c.flags & 0x10) != 0;
  if (exponent_negative) exponent = -exponent;
  const int most = (c.flags & 0x08) != 0 ? 99 : 9;
  if (exponent < 0 || exponent > most) svc_abort(kExponentTooLarge);
  std::string mantissa(reinterpret_cast<const char*>(c.bytes), c.digits);
  if (!mantissa.empty()) mantissa.back() = static_cast<char>((ebcdic ? 0xF0 : 0x30) | (mantissa.back() & 0x0F));
  const int integers = c.digits - c.places;
  if (integers < 0 || c.places < 0) svc_abort(kNoConstantPart);
  std::string text;
  text += static_cast<char>((c.flags & 0x80) != 0 && (c.flags & 0x40) != 0 ? forms.minus : forms.plus);
  text += mantissa.substr(0, static_cast<size_t>(integers));
  text += static_cast<char>(comma_point() ? forms.comma : forms.point);
  text += mantissa.substr(static_cast<size_t>(integers));
  text += static_cast<char>(forms.exponent);
  text += static_cast<char>(exponent_negative ? forms.minus : forms.plus);
  text += static_cast<char>(forms.zero + exponent / 10);
  text += static_cast<char>(forms.zero + exponent % 10);
  return text;
}

// A number of the constant's digits and decimal places with its numeric
// attributes: 0 or 100.
uint16_t number_value(uint32_t kind, const void* bytes, uint32_t length, const constant_part& c, constant_value* out,
                      uint8_t category) {
  auto* v = new_value<value_digits>(kind, bytes, length);
  if (v == nullptr) return 100;
  v->code_set = mov_session_code_set();
  v->mantissa_digits = c.digits;
  v->scale = static_cast<uint16_t>(c.places);
  if (kind == kValueExternalFloat) v->form_flags = 0x04;  // a decimal point is present
  out->value = v;
  out->category = category;
  out->numeric = opr_new_num_attr(c.digits, c.places);
  return out->numeric == nullptr ? 100 : 0;
}

uint16_t build_value(const uint8_t* record, const constant_part& c, bool all, uint16_t code, constant_value* out) {
  const uint16_t all_flag = all || (c.flags & 0x40) != 0 ? 1 : 0;
  const uint32_t length = static_cast<uint16_t>(c.length);
  switch (c.kind) {
    case 1:
      if (number_value(kValueZoned, c.bytes, c.digits, c, out, 31) != 0) return 100;
      if ((c.flags & 0x80) != 0) out->numeric->flags_1 |= 0x04;
      break;
    case 2: {
      const std::string text = float_text(c);
      if (number_value(kValueExternalFloat, text.data(), static_cast<uint32_t>(text.size()), c, out, 33) != 0) return 100;
      if ((c.flags & 0x40) != 0) out->numeric->flags_1 |= 0x01;
      if ((c.flags & 0x10) != 0) out->numeric->flags_1 |= 0x02;
      out->numeric->flags_2 |= 0x10;
      break;
    }
    case 3: return text_value<value_text>(kValueText, c, length, all_flag, out, 17);
    case 6: return text_value<value_digits>(kValueBoolean, c, length, all_flag, out, 34);
    case 4: return text_value<value_bytes>(kValueBytes, c, length, all_flag, out, 29);
    case 5: case 13:
      out->national_space = dd_national_space(record);
      return text_value<value_national>(kValueNational, c, length, all_flag, out, 18);
    case 7: case 8: case 9: case 10: case 11: case 12:
      if (code == kExprList || code == kExprDtr) {
        if (text_value<value_text>(kValueText, c, length, all_flag, out, 17) != 0) return 100;
        out->numeric = opr_new_num_attr(0, 0);
        if (out->numeric == nullptr) return 100;
        if ((record[2] & 0x10) != 0) out->numeric->flags_1 |= 0x20;
      } else {
        auto* v = static_cast<value_figurative*>(svc_alloc(sizeof(value_figurative), kWorkPool, 1, 0));
        if (v == nullptr) return 100;
        v->kind = kValueFigurative;
        v->figurative = static_cast<uint16_t>(c.kind - 7);
        out->value = v;
        out->category = 39;
      }
      break;
    default: svc_abort(kConstantKind);
  }
  return 0;
}

void free_value(constant_value* v) {
  if (v->value != nullptr) svc_free(v->value);
  if (v->numeric != nullptr) svc_free(v->numeric);
}

}  // namespace

uint16_t opr_replace_constant(expr_node* node, const uint8_t* record, prg_node*, uint16_t code, msg_rec** message) {
  if (node == nullptr || record == nullptr || message == nullptr) svc_abort(kNoNode);
  *message = nullptr;
  const constant_part c = constant_of(record);
  const bool all = expr_written_with_all(node);
  if (all && (c.kind == 1 || c.kind == 2)) {
    counted_text* name = nullptr;
    if (nam_qualified_text(node, &name) != 0) return 100;
    *message = opr_text_message(kAllWithNumber, text_bytes(name), name->length);
    txt_free(name);
    return *message == nullptr ? 100 : 1;
  }
  constant_value built;
  if (build_value(record, c, all, code, &built) != 0) {
    free_value(&built);
    return 100;
  }
  operand_rec* operand = opr_new_value_operand();
  item_desc* desc = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 1, 0));
  void* payload = nullptr;
  if (operand == nullptr || desc == nullptr || opr_copy_value(built.value, kWorkPool, &payload) != 0) {
    free_value(&built);
    if (desc != nullptr) svc_free(desc);
    if (payload != nullptr) svc_free(payload);
    return operand == nullptr ? 100 : opr_drop_operand(operand, 100);
  }
  desc->kind_code = kItemDescRecord;
  desc->flags_1 = kLiteralFlag;
  desc->category = built.category;
  desc->length = desc->declared_length = built.category == 39 ? 0 : mov_text_of(built.value).length;
  if (built.national_space) desc->flags_2 |= kNationalSpace;
  switch (built.category) {
    case 17: case 18: case 29: case 31: case 33: case 34: desc->code_class = cnv_text_code_class(record); break;
    default: break;
  }
  operand->form_byte = 1;
  operand->desc = desc;
  operand->numeric = built.numeric;
  operand->payload = built.value;
  if (opr_keep_description(node, desc) != 0) {
    svc_free(payload);
    return opr_drop_operand(operand, 100);
  }
  // What the node carried goes: its subtrees, payload and operand.
  if (node->left != nullptr) opr_free_expr(node->left);
  if (node->right != nullptr) opr_free_expr(node->right);
  node->left = node->right = nullptr;
  if (node->payload != nullptr) opr_free_payload(node->payload);
  node->payload = payload;
  if (node->operand != nullptr) opr_free_operand(node->operand);
  node->operand = operand;
  return 0;
}

}  // namespace debugengine
