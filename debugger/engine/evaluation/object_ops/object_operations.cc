// "::" and AS in conditions and data operands: the object reference on the
// left fetched from the debuggee, its class found among the loaded
// programs, the name on the right of "::" resolved in that class and the
// class named after AS asked of the runtime.
#include <string>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/operands/data_refs/resolution_steps.h"
#include "debugger/engine/evaluation/operand_values/evaluated_positions.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/operands/operand_checks/name_lookup.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/operand_checks/tree_sides.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotObjectOp = 19320;
constexpr uint16_t kClassAnswer = 19322;
constexpr uint16_t kNoLeftOperand = 19323;
constexpr uint16_t kAsOperand = 19324;
constexpr uint16_t kFactoryAnswer = 19325;
constexpr uint16_t kReferenceAnswer = 19326;

constexpr uint16_t kNotUsable = 35;
constexpr uint16_t kNotObjectReference = 4385;
constexpr uint16_t kClassNotLoaded = 4386;
constexpr uint16_t kObjectNull = 4388;
constexpr uint16_t kNotOfClass = 4389;
constexpr uint16_t kRuntimeCannot = 4393;
constexpr uint16_t kObjectContextItem = 4396;
constexpr uint16_t kSubscriptInObject = 39321;
constexpr uint16_t kObjectReferenceType = 141;
constexpr uint8_t kCatObject = 'X';

bool is_data_name(const expr_node* n) {
  return n->node_kind == kNodeDataRef || (n->node_kind == kNodeOperator && (n->op == kOpOf || n->op == kOpIn));
}

// The left object of an operation: the operand of the reference and its
// fetched value.
struct left_object {
  value_object_ref* value = nullptr;
  prg_node* class_program = nullptr;  // taken over from a nested AS
  int factory = 0;
};

// The message 33 of a class without OBJECT part: "class:OBJECT" and the
// class name.
int class_without_part(msg_rec** message, const name_record* class_name) {
  *message = cnv_make_message(33, 0, nullptr, nullptr);
  if (*message == nullptr) return 100;
  const std::string name(name_bytes(class_name), class_name->length);
  (*message)->inserts[0] = svc_cstr_to_text((name + ":OBJECT").c_str(), kWorkPool);
  (*message)->inserts[1] = svc_cstr_to_text(name.c_str(), kWorkPool);
  (*message)->insert_count = 2;
  return 1;
}

class object_operation {
 public:
  object_operation(prg_node* program, msg_rec** message) : program_(program), message_(message) {}

  int object_data(expr_node* node) {
    left_object left;
    if (const int status = left_side(node, &left); status != 0) return status;
    if (left.value->class_name == nullptr) return cnv_hand_back(message_, kObjectNull, 1, nullptr, opr_name_node(node->left));
    prg_node* cls = nullptr;
    switch (prg_find_class(0, left.value->class_name, left.factory, &cls)) {
      case 0: break;
      case 5:
        if (node->right != nullptr && opr_name_node(node->right) != nullptr)
          return cnv_hand_back(message_, kClassNotLoaded, 1, nullptr, opr_name_node(node->right));
        *message_ = opr_text_message(kClassNotLoaded, name_bytes(left.value->class_name), left.value->class_name->length);
        return *message_ == nullptr ? 100 : 1;
      case 8: return class_without_part(message_, left.value->class_name);
      case 100: return 100;
      default: svc_abort(kClassAnswer);
    }
    if (const int status = take_value(node, &left, cls); status != 0) return status;
    if (node->right == nullptr) return 0;
    scope_swap class_scope;
    if (class_scope.enter(cls) != 0) return 100;
    const auto* object = static_cast<const value_object_ref*>(node->operand->payload);
    expr_node* right = node->right;
    if (right->node_kind == kNodeOperator && (right->op == kOpAs || right->op == kOpObject))
      return opr_resolve_object_op(cls, right, nullptr, 0, message_);
    if (!is_data_name(right)) {
      uint16_t object_op = 0;
      if (const int status = opr_resolve_operands(cls, right, nullptr, 0, message_, &object_op); status != 0)
        return status;
      uint16_t c = 0, k = 0;
      return opr_check_operand(right, &c, &k, message_);
    }
    return name_in_class(cls, right, object);
  }

  int as(expr_node* node) {
    left_object left;
    if (const int status = left_side(node, &left); status != 0) return status;
    const expr_node* right = node->right;
    if (right == nullptr) svc_abort(kAsOperand);
    name_record* class_name = nullptr;
    const bool named = is_data_name(right);
    if (right->node_kind == kNodeValue && right->payload != nullptr &&
        (*static_cast<const uint32_t*>(right->payload) == kValueText ||
         *static_cast<const uint32_t*>(right->payload) == kValueNational)) {
      const text_view text = mov_text_of(right->payload);
      class_name = svc_make_name(static_cast<uint16_t>(text.length), 0, reinterpret_cast<const char*>(text.bytes),
                                 kWorkPool);
    } else if (named) {
      if (nam_leading_name(right, &class_name) != 0) return 100;
    } else {
      svc_abort(kAsOperand);
    }
    if (class_name == nullptr) return 100;
    switch (rec_find_repository(program_, 0, kWorkPool, &class_name)) {
      case 0: case 1: break;
      case 100: return 100;
      default: svc_abort(kClassAnswer);
    }
    const int status = as_class(node, &left, class_name, named);
    svc_free(class_name);
    return status;
  }

 private:
  int as_class(expr_node* node, left_object* left, name_record* class_name, bool named) {
    // The node's operand takes the value over: the reference is read first.
    object_reference reference{};
    reference.header = reinterpret_cast<OBJECT_HEADER*>(static_cast<uintptr_t>(left->value->reference));
    if (const int status = take_value(node, left, nullptr); status != 0) return status;
    uint16_t found = 0;
    // The tolerant subcommands ask again when the point is hit: the object
    // may be another one then.
    const bool tolerant = opr_tolerant_subcommand();
    switch (rtq_factory_data(reference, class_name, &found)) {
      case 0: break;
      case 1: case 2:
        if (tolerant) return cnv_hand_back(message_, kEvaluateAtHit, 0, nullptr, nullptr);
        return cnv_hand_back(message_, kObjectNull, 1, nullptr, opr_name_node(node->left));
      case kRequestsImpossible: return cnv_hand_back(message_, kRuntimeCannot, 0, nullptr, nullptr);
      case 100: return 100;
      default: svc_abort(kFactoryAnswer);
    }
    if (found == 0) {
      if (tolerant) return cnv_hand_back(message_, kEvaluateAtHit, 0, nullptr, nullptr);
      if (!named) return cnv_hand_back(message_, kNotOfClass, 0, nullptr, nullptr);
      *message_ = opr_text_message(kNotOfClass, name_bytes(class_name), class_name->length);
      return *message_ == nullptr ? 100 : 1;
    }
    prg_node* cls = nullptr;
    switch (prg_find_class(0, class_name, left->factory, &cls)) {
      case 0: break;
      case 5:
        *message_ = opr_text_message(kClassNotLoaded, name_bytes(class_name), class_name->length);
        return *message_ == nullptr ? 100 : 1;
      case 8: return class_without_part(message_, class_name);
      case 100: return 100;
      default: svc_abort(kClassAnswer);
    }
    node->operand->class_program = cls;
    // The data reached through AS lie in the object's part of the class it
    // names: request 2002 is asked for that class, not the object's own.
    name_record* part = nullptr;
    if (svc_copy_name(class_name, kWorkPool, &part) != 0) return 100;
    static_cast<value_object_ref*>(node->operand->payload)->second_name = part;
    return 0;
  }

  // The node's own operand takes the value of the left object.
  int take_value(expr_node* node, left_object* left, prg_node* cls) {
    operand_rec* operand = node->operand;
    if (operand == nullptr) {
      operand = opr_new_value_operand();
      if (operand == nullptr) return 100;
      node->operand = operand;
    }
    operand->payload = left->value;
    left->value = nullptr;
    operand->class_program = cls != nullptr ? cls : left->class_program;
    return 0;
  }

  // The name on the right of "::" in the object's class.
  int name_in_class(prg_node* cls, expr_node* right, const value_object_ref* object) {
    uint8_t* record = nullptr;
    prg_node* owner = nullptr;
    switch (const int found = opr_look_up_name(cls, nullptr, 0, right, &record, &owner, message_)) {
      case 0: break;
      case 14: return cnv_hand_back(message_, kItemUnavailable, 2, cls, right);
      default: return found;
    }
    const uint8_t kind = dd_kind(record);
    svc_free(record);
    switch (kind) {
      case 7: case 13: case 16: case 25: return cnv_hand_back(message_, kObjectContextItem, 1, cls, right);
      case 9: case 18: return cnv_hand_back(message_, kNotUsable, 1, cls, right);
      default: break;
    }
    operand_rec* operand = opr_new_value_operand();
    if (operand == nullptr) return 100;
    const uint16_t resolved = cnv_resolve_reference(right, object, operand, message_, 0);
    if (resolved != 0) return opr_drop_operand(operand, resolved);
    const data_ref* ref = opr_operand_ref(operand);
    if (operand->numeric == nullptr && ref != nullptr && ref->description != nullptr &&
        cnv_make_num_attr(static_cast<const uint8_t*>(ref->description), &operand->numeric) != 0)
      return opr_drop_operand(operand, 100);
    right->operand = operand;
    uint16_t c = 0, k = 0;
    return opr_check_operand(right, &c, &k, message_);
  }

  // The common part: the left operand resolved and its object reference
  // fetched.
  int left_side(expr_node* node, left_object* out) {
    expr_node* left = node->left;
    if (left == nullptr) svc_abort(kNoLeftOperand);
    const bool tolerant = opr_tolerant_subcommand();
    uint8_t record_kind = 1;
    if (left->node_kind == kNodeOperator && (left->op == kOpObject || left->op == kOpAs)) {
      if (const int status = opr_resolve_object_op(program_, left, nullptr, 0, message_); status != 0) return status;
      const operand_rec* nested = left->operand;
      if (nested == nullptr || nested->payload == nullptr ||
          *static_cast<const uint32_t*>(nested->payload) != kValueObjectRef) {
        if (left->op == kOpAs || nested == nullptr) return cnv_hand_back(message_, kEvaluateAtHit, 0, nullptr, nullptr);
        return cnv_hand_back(message_, kNotObjectReference, 0, nullptr, nullptr);
      }
      if (left->op == kOpAs) {
        out->class_program = nested->class_program;
        if (opr_copy_value(nested->payload, kWorkPool, reinterpret_cast<void**>(&out->value)) != 0) return 100;
        return 0;
      }
      // The item reached through the nested object is the reference.
      if (left->right == nullptr || left->right->operand == nullptr)
        return cnv_hand_back(message_, kNotObjectReference, 0, nullptr, nullptr);
      return fetch(left->right->operand, left->right, 1, tolerant, out);
    }
    if (is_data_name(left)) {
      if (const int status = left_name(left, &record_kind); status != 0) return status;
    } else {
      uint16_t object_op = 0;
      if (const int status = opr_resolve_operands(program_, left, nullptr, 0, message_, &object_op); status != 0)
        return status;
      if (left->op == kOpSubscripts)
        if (const int status = subscripted(left); status != 0) return status;
    }
    const operand_rec* operand = left->operand;
    if (operand == nullptr || opr_operand_ref(operand) == nullptr || operand->desc == nullptr) {
      const expr_node* name = opr_name_node(left);
      return cnv_hand_back(message_, kNotObjectReference, name != nullptr ? 1 : 0, nullptr, name);
    }
    const item_desc* item = operand->desc;
    while (item->next != nullptr) item = item->next;
    if (item->category != kCatObject) return cnv_hand_back(message_, kNotObjectReference, 1, nullptr, opr_name_node(left));
    return fetch(operand, left, record_kind, tolerant, out);
  }

  // The left data name: its record kind checked and its operand made.
  int left_name(expr_node* left, uint8_t* record_kind) {
    const scope_list* list = ses_operand().scopes;
    const scope_entry& first = list->entries[0];
    uint8_t* record = nullptr;
    prg_node* owner = nullptr;
    switch (const int found = opr_look_up_name(first.program, first.frame, list->thread, left, &record, &owner, message_)) {
      case 0: break;
      case 14: return cnv_hand_back(message_, kItemUnavailable, 2, first.program, left);
      default: return found;
    }
    *record_kind = dd_kind(record);
    const dd_type type = dd_type_part(record);
    svc_free(record);
    switch (*record_kind) {
      case 1: case 14: case 240:
        if (type.code != kObjectReferenceType) return cnv_hand_back(message_, kNotObjectReference, 1, nullptr, left);
        break;
      case 13: case 16: case 25:
        for (const expr_node* p = left->parent; p != nullptr && p->priority != 0; p = p->parent)
          if (p->operand != nullptr && p->operand->payload != nullptr && p != left->parent)
            return cnv_hand_back(message_, kObjectContextItem, 1, nullptr, left);
        break;
      default: return cnv_hand_back(message_, kNotUsable, 1, nullptr, left);
    }
    operand_rec* operand = opr_new_value_operand();
    if (operand == nullptr) return 100;
    const uint16_t resolved = cnv_resolve_reference(left, nullptr, operand, message_, 0);
    if (resolved != 0) return opr_drop_operand(operand, resolved);
    left->operand = operand;
    return 0;
  }

  // A subscripted reference: the subscripts evaluated into the operand.
  int subscripted(expr_node* left) {
    if (left->left == nullptr || left->left->operand == nullptr) return 0;
    operand_rec* element = nullptr;
    msg_rec* message = nullptr;
    const uint16_t status = cnv_eval_subscript(left->left->operand, left->right, nullptr, &element, &message);
    if (status == 100) return 100;
    if (status == 1) {
      if (message != nullptr && message->number == kSubscriptOutOfRange) message->number = kSubscriptInObject;
      *message_ = message;
      return 1;
    }
    if (left->operand != nullptr) opr_free_operand(left->operand);
    left->operand = element;
    return 0;
  }

  // The object reference's value fetched from the debuggee.
  int fetch(const operand_rec* operand, const expr_node* named, uint8_t record_kind, bool tolerant, left_object* out) {
    void* value = nullptr;
    msg_rec* message = nullptr;
    const uint16_t fetched = nam_fetch_item(operand->desc, opr_operand_ref(operand), 0, &value, &message);
    if (fetched == 100) return 100;
    if (fetched != 0) {
      if (message != nullptr && message->number == kObjectNull && tolerant) message->number = kEvaluateAtHit;
      *message_ = message;
      return 1;
    }
    if (value == nullptr || *static_cast<const uint32_t*>(value) != kValueObjectRef) svc_abort(kReferenceAnswer);
    out->value = static_cast<value_object_ref*>(value);
    if (record_kind == 1 || record_kind == 14 || record_kind == 240) {
      if (out->value->gone != 0) {
        svc_free(out->value);
        out->value = nullptr;
        if (tolerant) return cnv_hand_back(message_, kEvaluateAtHit, 0, nullptr, nullptr);
        return cnv_hand_back(message_, kObjectNull, 1, nullptr, opr_name_node(named));
      }
      out->factory = 0;
    } else {
      out->factory = 1;
    }
    return 0;
  }

  prg_node* program_;
  msg_rec** message_;
};

bool evaluated_at_hit(uint16_t number) {
  switch (number) {
    case 100: case 4355: case 4356: case 4369: case 4384: case 4386: case 4390: case 4393: case 4394: case 4399:
    case kEvaluateAtHit: case kSubscriptInObject: return true;
    default: return false;
  }
}

}  // namespace

int opr_resolve_object_op(prg_node* program, expr_node* node, level_rec*, uint32_t, msg_rec** message) {
  if (node == nullptr || node->kind_code != kExprNodeRecord || node->node_kind != kNodeOperator ||
      (node->op != kOpObject && node->op != kOpAs))
    svc_abort(kNotObjectOp);
  object_operation operation(program, message);
  const int status = node->op == kOpObject ? operation.object_data(node) : operation.as(node);
  if (status == 0 || *message == nullptr) return status;
  if (ses_services().messages != nullptr) {
    svc_free_msg_rec(*message);
    *message = nullptr;
    return status;
  }
  if (opr_tolerant_subcommand() && status == 1 && evaluated_at_hit((*message)->number)) {
    if (node->operand != nullptr) opr_free_operand(node->operand);
    node->operand = nullptr;
    svc_free_msg_rec(*message);
    *message = nullptr;
    return 0;
  }
  if ((*message)->number == kSubscriptInObject) (*message)->number = kSubscriptOutOfRange;
  return status;
}

}  // namespace debugengine
