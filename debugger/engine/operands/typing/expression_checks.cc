#include "debugger/engine/operands/typing/expression_checks.h"

#include <cstring>
#include <string_view>

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoTree = 15815;
constexpr uint16_t kNoUnaryCheck = 15816;
constexpr uint16_t kAddressOfValue = 15817;
constexpr uint8_t kSpecialRegister = 5;
constexpr size_t kRecordKindOffset = 10;

enum : uint16_t { kOperatorRefused = 58, kNoAddress = 4373, kNoLength = 4374, kNeedsDataName = 4379 };

// The data reference a node's operand (or the node itself) stands for.
const data_ref* node_data_ref(const expr_node* node) {
  if (node->operand != nullptr && node->operand->form == kOperandDataRef)
    return static_cast<const data_ref*>(node->operand->payload);
  if (node->node_kind == kNodeDataRef) return static_cast<const data_ref*>(node->payload);
  return nullptr;
}

// The name of the special register the node refers to; empty for others.
std::string_view special_register(const expr_node* node) {
  const data_ref* ref = node_data_ref(node);
  if (ref == nullptr || ref->description == nullptr || ref->name == nullptr) return {};
  if (static_cast<const uint8_t*>(ref->description)[kRecordKindOffset] != kSpecialRegister) return {};
  return {name_bytes(ref->name), ref->name->length};
}

bool begins(std::string_view name, std::string_view prefix, size_t least) {
  return name.size() >= least && name.substr(0, prefix.size()) == prefix;
}

uint32_t line_class(std::string_view name) {
  return begins(name, "LINE-", 7) || begins(name, "LINAGE-", 9) ? kExprLineRegister : 0;
}

uint32_t register_class(std::string_view name) {
  if (begins(name, "EDIT", 6)) return kExprEditRegister;
  if (begins(name, "WHEN", 12)) return kExprWhenRegister;
  if (begins(name, "SHIFT-", 8) || line_class(name) != 0) return kExprLineRegister;
  return kExprOtherRegister;
}

uint32_t tree_class(const expr_node* node) {
  if (node == nullptr) return 0;
  switch (node->node_kind) {
    case kNodeRoot: return node->priority == 0 ? tree_class(node->right) : 0;
    case kNodeOperator: {
      uint32_t found = tree_class(node->right) | tree_class(node->left);
      if (node->op == 40) found |= kExprLineRegister;
      std::string_view name = special_register(node);
      return name.empty() ? found : found | line_class(name);
    }
    case kNodeDataRef: {
      std::string_view name = special_register(node);
      return name.empty() ? 0 : register_class(name);
    }
    default: return 0;
  }
}

// A refusal with no insert, or with one text insert.
uint16_t refuse(msg_rec** message, uint16_t number, const std::string_view* insert = nullptr) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return kMoveShortage;
  made->number = number;
  if (insert != nullptr) {
    made->inserts[0] = txt_make(kWorkPool, static_cast<uint16_t>(insert->size()), insert->data());
    if (made->inserts[0] == nullptr) return kMoveShortage;
    made->insert_count = 1;
  }
  *message = made;
  return 1;
}
uint16_t refuse(msg_rec** message, uint16_t number, std::string_view insert) {
  return refuse(message, number, &insert);
}

bool numeric_category(uint8_t c) {
  return (c >= 1 && c <= 10) || (c >= 31 && c <= 33) || c == 39 || (c >= 42 && c <= 49) || (c >= 53 && c <= 60) ||
         (c >= 64 && c <= 87);
}

}  // namespace

uint16_t opr_expr_class(const expr_node* tree, uint32_t* expr_class) {
  if (tree == nullptr || expr_class == nullptr) svc_abort(kNoTree);
  *expr_class = tree_class(tree);
  return 0;
}

uint16_t cnv_check_unary(const expr_node* op, operand_rec* argument, msg_rec** message) {
  const uint8_t category = argument->desc->category;
  const bool literal = argument->form != kOperandDataRef;
  switch (op->op) {
    case 34: case 55:
      if (!numeric_category(category)) return refuse(message, kOperatorRefused, op->op == 34 ? "-" : "+");
      argument->desc->flags_1 |= 0x40;
      return 0;
    case 35: {
      const bool pointer_value = category == kCatPointer && literal;
      if (category != kCatBit && category != 'X' && category != 'Y' && category != 'Z' && !pointer_value) return 0;
      if (pointer_value || category == 'Y') return refuse(message, kNoAddress);
      if (literal) svc_abort(kAddressOfValue);
      const name_record* name = static_cast<const data_ref*>(argument->payload)->name;
      return refuse(message, kNoAddress,
                    std::string_view(reinterpret_cast<const char*>(name) + sizeof(name_record), name->length));
    }
    case 36:
      if (category == kCatBit || category == kCatBitDigits) return 0;
      return refuse(message, kOperatorRefused, "NOT");
    case 40:
      if (!literal) return 0;
      if (op->priority == 24)
        return category == kCatAlnum || category == kCatNational || category == kCatBytes ? 0
                                                                                           : refuse(message, kNoLength);
      return op->priority == 25 ? refuse(message, kNeedsDataName, "LENGTH OF") : refuse(message, kOperatorRefused, "()");
    case 48: return 0;
    default: svc_abort(kNoUnaryCheck);
  }
}

}  // namespace debugengine
