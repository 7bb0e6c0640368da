// Every operator of a resolved tree checked bottom-up against the type
// rules, with the operand that describes its result, its result class and
// its operand kind.
#include <cstring>
#include <initializer_list>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/int_target.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/evaluation/operand_values/evaluated_positions.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/operand_checks/subscript_lists.h"
#include "debugger/engine/operands/operand_checks/tree_sides.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/operands/typing/expression_checks.h"
#include "debugger/engine/operands/typing/operand_types.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoArguments = 19340;
constexpr uint16_t kNodeKind = 19341;
constexpr uint16_t kTypingAnswer = 19342;
constexpr uint16_t kConstantMove = 19343;

constexpr uint8_t kCatTable = 25;
constexpr uint8_t kCatObject = 'X';
constexpr uint8_t kCatObjectItem = 'Z';

struct checked {
  operand_rec* operand = nullptr;
  uint16_t cls = kClassOperand;
  uint16_t kind = kKindConstant;
};

bool relational(uint8_t op) { return op >= kOpLess && op <= kOpNotEqual; }
bool logical(uint8_t op) { return op == kOpAnd || op == kOpOr; }
bool special(uint8_t op) {
  return op == kOpNegate || op == kOpAddress || op == 36 || op == kOpLength || op == kOpGroup || op == kOpUnaryPlus;
}

const char* operator_text(uint8_t op) {
  switch (op) {
    case kOpDivide: return "/";
    case kOpPlus: return "+";
    case kOpLess: return "<";
    case kOpLessEqual: return "<=";
    case kOpGreater: return ">";
    case kOpGreaterEqual: return ">=";
    case kOpEqual: return "=";
    case kOpNotEqual: return "NOT =";
    case kOpAnd: return "AND";
    case kOpOr: return "OR";
    case kOpTimes: return "*";
    case kOpMinus: return "-";
    case kOpPower: return "**";
    default: return "";
  }
}

const uint8_t* record_of(const operand_rec* operand) {
  const data_ref* ref = opr_operand_ref(operand);
  return ref == nullptr ? nullptr : static_cast<const uint8_t*>(ref->description);
}

bool is_value(const operand_rec* operand) { return operand != nullptr && operand->form == kOperandValue; }

// Integer items for subscripts and reference modifications.
bool integer_item(const uint8_t* record) {
  const dd_type type = dd_type_part(record);
  return type.scale == 0 && (type.code == 1 || type.code == 2 || type.code == 8 || type.code == 12);
}

// A based item without storage: no link to its pointer and not an
// attribute item.
bool based_without_storage(const operand_rec* operand) {
  const uint8_t* record = record_of(operand);
  return record != nullptr && dd_based(record) && dd_related_link(record) == 0 && dd_kind(record) != 5;
}

bool national(uint8_t category) { return category == 18 || category == 40; }

class expression_check {
 public:
  explicit expression_check(msg_rec** message) : message_(message) {}

  int node(expr_node* n, checked* out) {
    switch (n->node_kind) {
      case kNodeRoot: return n->priority == 0 && n->right != nullptr ? node(n->right, out) : 0;
      case kNodeWord: return 0;
      case kNodeValue:
        out->kind = kKindConstant;
        return copy_own(n, out);
      case kNodeDataRef: {
        if (const int status = copy_own(n, out); status != 0) return status;
        if (!is_value(out->operand)) {
          out->kind = kKindItem;
          return 0;
        }
        n->node_kind = kNodeValue;
        out->kind = kKindComputed;
        if (n->parent != nullptr && n->parent->op == kOpLength && n->parent->priority == 24)
          return hand_back(4374, nullptr);
        return 0;
      }
      case kNodeOperator:
        if (opr_nest_subscript_list(n) != 0) return 100;
        return operation(n, out);
      default: svc_abort(kNodeKind);
    }
  }

 private:
  int hand_back(uint16_t number, const expr_node* named) {
    const expr_node* name = opr_name_node(named);
    return cnv_hand_back(message_, number, name != nullptr ? 1 : 0, nullptr, name);
  }
  int hand_back_text(uint16_t number, const char* text) {
    *message_ = opr_text_message(number, text, static_cast<uint32_t>(std::strlen(text)));
    return *message_ == nullptr ? 100 : 1;
  }
  int hand_back_evaluate_later() { return cnv_hand_back(message_, kEvaluateAtHit, 0, nullptr, nullptr); }
  // `number` (4367 or 4368) for the subscript of the subscript node `n`:
  // the table's name and the subscript's position. A list of subscripts
  // is nested by then, each further subscript a node over the one before,
  // so the position is one more than the subscript nodes below `n` and
  // the table is the data reference under the innermost one.
  int hand_back_subscript(const expr_node* n, uint16_t number) {
    uint32_t position = 1;
    const expr_node* table = n->left;
    for (; node_is(table, kOpSubscripts); table = table->left) ++position;
    msg_rec* made = cnv_subscript_message_at(opr_operand_ref(table != nullptr ? table->operand : nullptr), position);
    if (made == nullptr) return 100;
    made->number = number;
    *message_ = made;
    return 1;
  }

  static int copy_own(const expr_node* n, checked* out) {
    out->cls = kClassOperand;
    if (n->operand == nullptr) return 0;
    return opr_copy_operand(n->operand, kWorkPool, &out->operand) != 0 ? 100 : 0;
  }

  int operation(expr_node* n, checked* out) {
    const uint8_t op = n->op;
    const bool tolerant = opr_tolerant_subcommand();
    if (!relational(op) && op != kOpAssign && op != kOpLength &&
        (opr_unresolved_object(n->left) || opr_unresolved_object(n->right))) {
      out->cls = kClassRuntime;
      out->kind = kKindLater;
      return 0;
    }
    if (const int status = integer_prechecks(n); status != 0) return status;
    if (op == kOpOf || op == kOpIn || op == kOpObject || op == kOpAs) {
      if ((op == kOpObject || op == kOpAs) && tolerant) return object_later(n, out);
      if (const int status = copy_own(n, out); status != 0) return status;
      out->kind = n->operand == nullptr ? kKindLater : is_value(out->operand) ? kKindComputed : kKindItem;
      if (is_value(out->operand)) n->node_kind = kNodeValue;
      if ((op == kOpObject || op == kOpAs) && n->right != nullptr && n->right->node_kind == kNodeOperator)
        out->cls = kClassRuntime;
      return 0;
    }
    // NULL beside an object reference becomes a null object reference
    // before either side is taken.
    if ((relational(op) || op == kOpAssign) && n->left != nullptr && n->right != nullptr &&
        n->left->operand != nullptr && n->right->operand != nullptr && cnv_fit_literal(n->left, n->right, 0) != 0)
      return 100;
    checked left, right;
    const int status = sides(n, &left, &right, out);
    if (status == 0 && out->kind != kKindLater) {
      const int checked_status = operator_rules(n, &left, &right, out);
      if (checked_status != 0) {
        release(&left);
        release(&right);
        return checked_status;
      }
    }
    release(&left);
    release(&right);
    return status;
  }

  // An object operation in a tolerant subcommand: known when the point is
  // hit.
  static int object_later(const expr_node* n, checked* out) {
    out->cls = kClassOperand;
    out->kind = n->operand == nullptr ? kKindLater : kKindItem;
    if (n->operand != nullptr && opr_copy_operand(n->operand, kWorkPool, &out->operand) != 0) return 100;
    return 0;
  }

  static void release(checked* c) {
    if (c->operand != nullptr) opr_free_operand(c->operand);
    c->operand = nullptr;
  }

  int sides(expr_node* n, checked* left, checked* right, checked* out) {
    const bool tolerant = opr_tolerant_subcommand();
    for (int side = 0; side < 2; ++side) {
      expr_node* child = side == 0 ? n->left : n->right;
      checked* c = side == 0 ? left : right;
      if (child == nullptr) continue;
      if (const int status = node(child, c); status != 0) return status;
      if (c->kind == kKindLater) {
        out->cls = c->cls;
        out->kind = kKindLater;
        return 0;
      }
      if (tolerant && ((child->node_kind == kNodeOperator && child->op == kOpObject) || n->op == kOpAs)) release(c);
    }
    return 0;
  }

  // Subscripts that are not integer items (4367 with the position) and
  // reference-modification bounds that are not integers (4361, 4362).
  int integer_prechecks(const expr_node* n) {
    if (n->op == kOpSubscripts && n->right != nullptr) {
      const uint8_t* record = record_of(n->right->operand);
      if (n->right->node_kind == kNodeDataRef && record != nullptr && !integer_item(record))
        return hand_back_subscript(n, 4367);
    }
    if (n->op == kOpRefmod && n->right != nullptr && n->right->op == kOpColon) {
      const expr_node* colon = n->right;
      for (int side = 0; side < 2; ++side) {
        const expr_node* bound = side == 0 ? colon->left : colon->right;
        if (bound == nullptr || bound->node_kind != kNodeDataRef) continue;
        const uint8_t* record = record_of(bound->operand);
        if (record != nullptr && !integer_item(record))
          return side == 0 ? cnv_hand_back(message_, 4361, 0, nullptr, nullptr) : hand_back(4362, n->left);
      }
    }
    return 0;
  }

  int operator_rules(expr_node* n, checked* left, checked* right, checked* out) {
    const uint8_t op = n->op;
    for (checked* c : {left, right}) {
      const operand_rec* o = c->operand;
      if (o != nullptr && o->form == kOperandDataRef && record_of(o) == nullptr && o->desc != nullptr &&
          o->desc->category != kCatObject && o->desc->category != kCatObjectItem)
        return hand_back(58, c == left ? n->left : n->right);
    }
    if (op == kOpEditLink && (is_value(left->operand) || category_of(left) == kCatObject ||
                              category_of(left) == kCatObjectItem))
      return hand_back(4379, n->right);
    if (op == kOpAssign)
      if (const int status = assignment_rules(n, left, right); status != 0) return status;
    if (op == kOpArrow) {
      if (is_value(right->operand)) return cnv_hand_back(message_, 4357, 0, nullptr, nullptr);
      const uint8_t* record = record_of(right->operand);
      if (record == nullptr || right->cls != kClassOperand || !dd_based(record)) return hand_back(4358, n->right);
    }
    if (op == kOpSubscripts) {
      if (is_value(left->operand)) return cnv_hand_back(message_, 4383, 0, nullptr, nullptr);
      if (category_of(left) != kCatTable) return hand_back(4366, n->left);
    }
    if (relational(op)) {
      if (const int status = single_byte_national(right, left); status != 0) return status;
      if (const int status = single_byte_national(left, right); status != 0) return status;
      if (left->kind == kKindConstant && right->kind == kKindConstant)
        return cnv_hand_back(message_, 4609, 0, nullptr, nullptr);
      for (checked* c : {left, right})
        if (c->operand != nullptr && c->operand->desc != nullptr && (c->operand->desc->flags_1 & 0x80) != 0)
          return hand_back(4619, c == left ? n->left : n->right);
    }
    if (op == kOpRefmod) {
      if (is_value(left->operand)) return cnv_hand_back(message_, 4382, 0, nullptr, nullptr);
      uint32_t expr_class = 0;
      if (n->left != nullptr && opr_expr_class(n->left, &expr_class) == 0 && (expr_class & kExprWhenRegister) != 0)
        return cnv_hand_back(message_, 4375, 0, nullptr, nullptr);
    }
    if (const int status = storage_rules(n, left, right); status != 0) return status;
    if (special(op)) return special_operator(n, right, out);
    if (const int status = typing(n, left, right, out); status != 0) return status;
    return constant_bounds(n, left, right);
  }

  static uint8_t category_of(const checked* c) {
    return c->operand != nullptr && c->operand->desc != nullptr ? c->operand->desc->category : 0;
  }

  // A national literal holding single-byte characters is refused when the
  // program of the item beside it does not allow it; the program tree does
  // not keep that allowance, so every program refuses it.
  int single_byte_national(const checked* literal, const checked*) {
    const operand_rec* o = literal->operand;
    if (o == nullptr || o->form != kOperandValue || o->payload == nullptr) return 0;
    if (*static_cast<const uint32_t*>(o->payload) != kValueNational) return 0;
    if (static_cast<const value_national*>(o->payload)->content != 1) return 0;
    const text_view text = mov_text_of(o->payload);
    *message_ = opr_text_message(5056, text.bytes, text.length);
    return *message_ == nullptr ? 100 : 1;
  }

  int assignment_rules(const expr_node* n, const checked* left, const checked* right) {
    if (const int status = single_byte_national(right, left); status != 0) return status;
    if (is_value(left->operand)) return cnv_hand_back(message_, 57, 0, nullptr, nullptr);
    const data_ref* ref = opr_operand_ref(left->operand);
    const uint8_t* record = record_of(left->operand);
    if ((ref != nullptr && (ref->ref_flags[0] & 0x20) != 0) || (record != nullptr && (dd_flag_word(record) & 0x10) != 0))
      return hand_back(53, n->left);
    if (record == nullptr) return 0;
    const uint8_t category = category_of(left);
    switch (dd_kind(record)) {
      case 1:
        if (category == kCatObject) return hand_back(4620, n->left);
        break;
      case 13: case 16: case 25: return hand_back(4620, n->left);
      case 14: return hand_back(4621, n->left);
      case 240:
        if (category == kCatObject) return hand_back(4621, n->left);
        return hand_back(51, n->left);
      case 5: case 8: case 11: case 12: break;
      default: return hand_back(51, n->left);
    }
    uint32_t expr_class = 0;
    if (n->right != nullptr && opr_expr_class(n->right, &expr_class) == 0 && (expr_class & kExprWhenRegister) != 0 &&
        numeric_category(category))
      return cnv_hand_back(message_, 52, 0, nullptr, nullptr);
    for (const checked* c : {left, right})
      if (c->operand != nullptr && c->operand->desc != nullptr && (c->operand->desc->flags_1 & 0x80) != 0)
        return hand_back(4619, c == left ? n->left : n->right);
    return object_assignment(left, right);
  }

  // An object item receiving an object: the runtime says whether the
  // object conforms to the receiving item's class.
  int object_assignment(const checked* left, const checked* right) {
    const uint8_t right_category = category_of(right);
    if (category_of(left) != kCatObject || (right_category != kCatObject && right_category != kCatObjectItem)) return 0;
    const data_ref* ref = opr_operand_ref(right->operand);
    if (ref == nullptr) return 0;
    void* value = nullptr;
    msg_rec* fetched_message = nullptr;
    switch (nam_fetch_item(right->operand->desc, ref, 0, &value, &fetched_message)) {
      case 0: break;
      case 100: return 100;
      default:
        if (fetched_message != nullptr && fetched_message->number == 4369)
          fetched_message->number = ref->description != nullptr &&
                                            dd_unavailable_mark(static_cast<const uint8_t*>(ref->description))
                                        ? 4355
                                        : 4356;
        *message_ = fetched_message;
        return 1;
    }
    object_reference reference{};
    reference.header = reinterpret_cast<OBJECT_HEADER*>(
        static_cast<uintptr_t>(static_cast<const value_object_ref*>(value)->reference));
    svc_free(value);
    const item_desc* target = left->operand->desc;
    const uint16_t kind = target->object_ref_kind;
    uint16_t conforms = 0;
    const int asked = rtq_check_class(reference, nullptr, kind >> 4 & 1, kind >> 5 & 1, (kind >> 2 & 0x3) == 0 ? 1 : 0,
                                      0, target->class_name, &conforms);
    switch (asked) {
      case 0: return conforms != 0 ? 0 : cnv_hand_back(message_, 4624, 0, nullptr, nullptr);
      case 1: return cnv_hand_back(message_, 4388, 0, nullptr, nullptr);
      case kRequestsImpossible: return cnv_hand_back(message_, 4393, 0, nullptr, nullptr);
      case 2: case 3: return 0;
      case 100: return 100;
      default: svc_abort(kTypingAnswer);
    }
  }

  static bool numeric_category(uint8_t c) {
    return (c >= 1 && c <= 11) || (c >= 31 && c <= 33) || c == 36 || (c >= 42 && c <= 60) || (c >= 64 && c <= 87);
  }

  // Based items without storage and tables without subscripts, on the
  // sides each operator reads.
  int storage_rules(const expr_node* n, const checked* left, const checked* right) {
    const uint8_t op = n->op;
    const bool right_only_based = op == kOpNegate || op == kOpAddress || op == 36 || op == kOpGroup || op == kOpUnaryPlus;
    const bool right_only_table = right_only_based || op == kOpSubscripts;
    auto based = [&](const checked* c, const expr_node* side) {
      return c->cls == kClassOperand && based_without_storage(c->operand) ? hand_back(4381, side) : 0;
    };
    auto table = [&](const checked* c, const expr_node* side) {
      return c->operand != nullptr && opr_operand_ref(c->operand) != nullptr && category_of(c) == kCatTable
                 ? hand_back(4365, side)
                 : 0;
    };
    if (op != kOpLength) {
      if (op == kOpArrow || !right_only_based)
        if (const int status = based(left, n->left); status != 0) return status;
      if (op != kOpArrow)
        if (const int status = based(right, n->right); status != 0) return status;
    }
    if (op != kOpLength && op != kOpGroup) {
      if (op == kOpArrow || (!right_only_table && op != kOpRefmod))
        if (const int status = table(left, n->left); status != 0) return status;
      if (op != kOpArrow)
        if (const int status = table(right, n->right); status != 0) return status;
    }
    return 0;
  }

  int special_operator(const expr_node* n, checked* right, checked* out) {
    const uint8_t op = n->op;
    const bool tolerant = opr_tolerant_subcommand();
    if (op == kOpLength)
      if (const int status = single_byte_national(right, nullptr); status != 0) return status;
    if (right->operand == nullptr) return 0;
    const int refused = cnv_check_unary(n, right->operand, message_);
    if (refused == 100) return 100;
    if (refused != 0) {
      if (tolerant && op != kOpAddress && opr_holds_object_op(n->right)) {
        svc_free_msg_rec(*message_);
        return hand_back_evaluate_later();
      }
      return 1;
    }
    out->cls = op == 36 ? uint16_t{kClassCondition} : op == kOpGroup ? right->cls : uint16_t{kClassRuntime};
    out->kind = right->kind;
    out->operand = right->operand;
    right->operand = nullptr;
    if (op == kOpAddress || op == kOpLength) {
      item_desc* made = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 1, 0));
      if (made == nullptr) return 100;
      made->kind_code = kItemDescRecord;
      made->category = op == kOpAddress ? 22 : 55;
      made->length = 4;
      made->declared_length = 4;
      if (op == kOpAddress) made->flags_1 = out->operand->desc->flags_1 & 0x80;
      opr_free_item_desc(out->operand->desc);
      out->operand->desc = made;
    }
    return 0;
  }

  // The type rules of the pair, and the result operand.
  int typing(expr_node* n, checked* left, checked* right, checked* out) {
    const uint8_t op = n->op;
    const bool condition = relational(op) || logical(op);
    out->kind = left->kind == kKindItem || right->kind == kKindItem           ? kKindItem
                : left->kind == kKindComputed || right->kind == kKindComputed ? kKindComputed
                                                                              : kKindConstant;
    if (condition) out->cls = kClassCondition;
    if (left->operand == nullptr || (right->operand == nullptr && op != kOpRefmod && op != kOpColon)) {
      if (!condition) out->cls = kClassOperand;
      return 0;
    }
    item_desc* left_target = nullptr;
    item_desc* right_target = nullptr;
    item_desc* result = nullptr;
    uint16_t result_kind = 0;
    const uint16_t reason =
        cnv_check_operands(op, left->operand, right->operand, &left_target, &right_target, &result, &result_kind);
    if (left_target != nullptr) opr_free_item_desc(left_target);
    if (right_target != nullptr) opr_free_item_desc(right_target);
    if (reason != 0) {
      if (result != nullptr) opr_free_item_desc(result);
      return refusal(n, reason);
    }
    return result_operand(n, left, right, result, out);
  }

  int refusal(const expr_node* n, uint16_t reason) {
    const bool tolerant = opr_tolerant_subcommand();
    const bool left_object = opr_holds_object_op(n->left);
    const bool right_object = opr_holds_object_op(n->right);
    const bool either = left_object || right_object;
    auto later = [&](bool object_side) { return tolerant && object_side; };
    const char* text = operator_text(n->op);
    switch (reason) {
      case 10: return later(left_object) ? hand_back_evaluate_later() : cnv_hand_back(message_, 51, 0, nullptr, nullptr);
      case 11: return later(either) ? hand_back_evaluate_later() : cnv_hand_back(message_, 52, 0, nullptr, nullptr);
      case 12: return later(right_object) ? hand_back_evaluate_later() : hand_back_text(58, text);
      case 13: return hand_back(4357, value_side(n->left));
      case 14: return hand_back(4360, value_side(n->left));
      case 15: return cnv_hand_back(message_, 4361, 0, nullptr, nullptr);
      case 16: return hand_back(4362, n->left);
      case 17: return hand_back(4366, value_side(n->left));
      case 18: return hand_back_subscript(n, 4367);
      case 19: case 20: case 21: case 22: {
        static constexpr uint16_t kNumbers[] = {4608, 4610, 4611, 4618};
        return later(either) ? hand_back_evaluate_later() : hand_back_text(kNumbers[reason - 19], text);
      }
      case 100: return 100;
      default: svc_abort(kTypingAnswer);
    }
  }

  static const expr_node* value_side(const expr_node* side) {
    return side != nullptr && side->operand != nullptr && side->operand->form == kOperandValue ? nullptr : side;
  }

  int result_operand(const expr_node* n, checked* left, checked* right, item_desc* result, checked* out) {
    operand_rec* made = opr_new_value_operand();
    if (made == nullptr) {
      opr_free_item_desc(result);
      return 100;
    }
    const uint8_t op = n->op;
    // A subscripted item stays the item it is, so that a further dimension
    // or a reference modification can be put on it and it can receive a
    // value, as the item a pointer designates may.
    if (op == kOpArrow || op == kOpRefmod || op == kOpSubscripts) {
      const operand_rec* source = op == kOpArrow ? right->operand : left->operand;
      if (const data_ref* ref = opr_operand_ref(source); ref != nullptr) {
        data_ref* copy = nullptr;
        if (opr_copy_data_ref(ref, kWorkPool, &copy) != 0) {
          opr_free_item_desc(result);
          return opr_drop_operand(made, 100);
        }
        made->form = kOperandDataRef;
        made->payload = copy;
      }
    }
    made->desc = result;
    made->numeric = opr_new_num_attr(8, 0);
    if (made->numeric == nullptr) return opr_drop_operand(made, 100);
    if (result != nullptr && (numeric_category(result->category) || result->category == 55))
      made->numeric->flags_1 |= 0x01;
    out->operand = made;
    return 0;
  }

  // Constant subscripts and reference modifications within the item's
  // bounds.
  int constant_bounds(const expr_node* n, const checked* left, const checked* right) {
    const bool tolerant = opr_tolerant_subcommand();
    int32_t value = 0;
    if (n->op == kOpSubscripts && right->kind == kKindConstant && right->operand != nullptr) {
      const item_desc* table = left->operand != nullptr ? left->operand->desc : nullptr;
      const int moved = constant_value(right->operand, &value);
      if (moved == 100) return 100;
      if (table != nullptr && (moved != 0 || value < static_cast<int32_t>(table->lower_bound) ||
                               value > static_cast<int32_t>(table->declared_maximum)))
        return hand_back_subscript(n, 4368);
    }
    if (n->op == kOpColon) {
      for (int side = 0; side < 2; ++side) {
        const checked* c = side == 0 ? left : right;
        if (c->kind != kKindConstant || c->operand == nullptr) continue;
        const int moved = constant_value(c->operand, &value);
        if (moved == 100) return 100;
        if (moved != 0) return cnv_hand_back(message_, side == 0 ? 4363 : 4364, 0, nullptr, nullptr);
        if (value < 1) return cnv_hand_back(message_, side == 0 ? 4361 : 4362, 0, nullptr, nullptr);
      }
    }
    if (n->op == kOpRefmod && n->right != nullptr && n->right->op == kOpColon && left->operand != nullptr) {
      const item_desc* item = left->operand->desc;
      while (item != nullptr && item->next != nullptr) item = item->next;
      if (item == nullptr || (tolerant && (item->flags_2 & 0x02) != 0)) return 0;
      const uint32_t unit = national(item->category) ? 2 : 1;
      const int64_t declared = item->declared_length != 0 ? item->declared_length : item->length;
      int64_t start = 0, length = 0;
      const expr_node* colon = n->right;
      if (colon->left != nullptr && colon->left->node_kind == kNodeValue) {
        const int moved = constant_value(colon->left->operand, &value);
        if (moved == 100) return 100;
        start = static_cast<int64_t>(value - 1) * unit + 1;
        if (moved != 0 || start > declared) return hand_back(4363, n->left);
      }
      if (colon->right != nullptr && colon->right->node_kind == kNodeValue) {
        const int moved = constant_value(colon->right->operand, &value);
        if (moved == 100) return 100;
        length = static_cast<int64_t>(value) * unit;
        if (moved != 0 || length > declared) return hand_back(4364, n->left);
        if (start != 0 && start + length - 1 > declared) return hand_back(4364, n->left);
      }
    }
    return 0;
  }

  // The constant moved into a signed 4-byte binary: 0 with the value, 1
  // when the move leaves a message, 100.
  static int constant_value(const operand_rec* constant, int32_t* value) {
    if (constant == nullptr) return 1;
    if (constant->form != kOperandValue) svc_abort(kConstantMove);
    const uint16_t code_class = cnv_ebcdic_coded() ? 0xF3 : 0x81;
    operand_rec* copy = nullptr;
    if (opr_copy_operand(constant, kWorkPool, &copy) != 0) return 100;
    msg_rec* slot = nullptr;
    const uint16_t moved = cnv_move_to_int32(copy, code_class, value, &slot);
    opr_free_operand(copy);
    const bool warned = slot != nullptr;
    if (slot != nullptr) svc_free_msg_rec(slot);
    if (moved == 100) return 100;
    return moved != 0 || warned ? 1 : 0;
  }

  msg_rec** message_;
};

}  // namespace

int opr_check_expr(expr_node* node, operand_rec** result, msg_rec** message, uint16_t* result_class,
                   uint16_t* operand_kind) {
  if (node == nullptr || result == nullptr || message == nullptr || result_class == nullptr || operand_kind == nullptr)
    svc_abort(kNoArguments);
  *result = nullptr;
  *message = nullptr;
  checked out;
  expression_check check(message);
  const int status = check.node(node, &out);
  if (status != 0 && out.operand != nullptr) opr_free_operand(out.operand);
  *result = status == 0 ? out.operand : nullptr;
  *result_class = out.cls;
  *operand_kind = out.kind;
  return status;
}

}  // namespace debugengine
