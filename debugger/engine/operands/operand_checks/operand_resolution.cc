// The leaves of a condition or data operand resolved, once, in the program
// and on the thread of the session's scope list: literals and constants,
// data names (with the failures a tolerant subcommand may live with) and
// object operations.
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/literals/literal_operands.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/operand_checks/name_lookup.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/receiving_switch.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotATree = 19300;
constexpr uint16_t kNodeKind = 19301;
constexpr uint16_t kReferenceAnswer = 19303;
constexpr uint16_t kNoScope = 19304;

constexpr uint16_t kNotUsable = 35;
constexpr uint16_t kObjectContextItem = 4396;
constexpr uint16_t kNoStorageDescription = 34;
constexpr uint16_t kDescriptorFailed = 4369;
constexpr uint16_t kEmptyGroup = 4384;

constexpr uint8_t kCatObject = 'X';
constexpr uint8_t kRefAll = 0x10;

bool is_object_op(uint8_t op) { return op == kOpObject || op == kOpAs; }
bool is_qualification(uint8_t op) { return op == kOpOf || op == kOpIn; }

// The object value of the nearest enclosing "::" inside the operand.
const value_object_ref* enclosing_object(const expr_node* node) {
  // A payload is identified by its first 32-bit word, so that tag is compared before the cast to
  // an object reference.
  for (const expr_node* p = node->parent; p != nullptr && p->priority != 0; p = p->parent)
    if (p->operand != nullptr && p->operand->payload != nullptr &&
        *static_cast<const uint32_t*>(p->operand->payload) == kValueObjectRef)
      return static_cast<const value_object_ref*>(p->operand->payload);
  return nullptr;
}

// The leading name of a data name node: its data reference.
const data_ref* leading_ref(const expr_node* node) {
  while (node != nullptr && node->node_kind == kNodeOperator) node = node->left;
  // Operator nodes are passed on their left side, so for A OF B the loop steps from the OF node to
  // its left child; a leaf of another kind gives null.
  return node != nullptr && node->node_kind == kNodeDataRef ? static_cast<const data_ref*>(node->payload) : nullptr;
}

// Keeps `message` as the one pending message (a message that resolution
// goes on with; the driver frees it).
void keep_pending(msg_rec** place, msg_rec* message) {
  // The older message is freed first, so the place holds one message at most and none leaks.
  if (*place != nullptr) svc_free_msg_rec(*place);
  *place = message;
}

// One pass over the trees: walk chooses by node kind, operator_node goes down into the operands,
// and data_name with reference_of hangs the resolved operand on a name node. A status other than 0
// ends the pass at once, and operands attached before it stay on the tree.
class operand_resolution {
 public:
  operand_resolution(prg_node* program, msg_rec** message, uint16_t* object_op)
      : program_(program), message_(message), object_op_(object_op) {}

  int tree(expr_node* node) {
    // The chain is followed only from a root node with priority 0; after another kind of node the
    // loop ends, so a bare operand is resolved without its neighbours.
    for (expr_node* t = node; t != nullptr; t = t->next) {
      if (t->kind_code != kExprNodeRecord) svc_abort(kNotATree);
      if (const int status = walk(t); status != 0) return status;
      if (t->node_kind != kNodeRoot || t->priority != 0) break;
    }
    return 0;
  }

 private:
  int walk(expr_node* node) {
    if (node == nullptr) return 0;
    switch (node->node_kind) {
      // A root with another priority counts as resolved and its subtree is not entered.
      case kNodeRoot: return node->priority == 0 ? walk(node->right) : 0;
      case kNodeOperator: return operator_node(node);
      case kNodeValue: return opr_resolve_literal(node, message_);
      case kNodeDataRef: return data_name(node);
      case kNodeWord: return 0;
      default: svc_abort(kNodeKind);
    }
  }

  int operator_node(expr_node* node) {
    // A qualified name is looked up as a whole. Walking its two sides instead would resolve the
    // qualifier as a data name of its own.
    if (is_qualification(node->op)) return data_name(node);
    // The flag is set before the operation is resolved, so the caller learns of it even when the
    // resolution fails.
    if (is_object_op(node->op)) {
      *object_op_ = 1;
      return opr_resolve_object_op(program_, node, nullptr, 0, message_);
    }
    if (node->op != kOpAssign) {
      if (const int status = walk(node->left); status != 0) return status;
      return walk(node->right);
    }
    int status = 0;
    {
      // The inner block ends the life of the switch before the right side is walked, so it covers
      // just the receiving side. Moving the second walk into the block would resolve the sending
      // side with the switch on as well.
      const receiving_switch receiving(true);
      status = walk(node->left);
    }
    return status != 0 ? status : walk(node->right);
  }

  int data_name(expr_node* node) {
    const scope_list* list = ses_operand().scopes;
    if (list == nullptr) svc_abort(kNoScope);
    // Names are looked up in the program and frame of the first scope entry and on the list's
    // thread. The program given to the constructor is used for object operations only.
    const scope_entry& first = list->entries[0];
    uint8_t* record = nullptr;
    prg_node* owner = nullptr;
    bool resolved_later = false;
    // Answers other than 0 and 14 return unchanged, with the message already in place where there
    // is one.
    switch (const int found = opr_look_up_name(first.program, first.frame, list->thread, node, &record, &owner, message_)) {
      case 0: break;
      case 14:
        // With 14 there is no record. A tolerant subcommand goes on and skips the tests that need
        // one; the others get the message that the item is unavailable.
        if (!opr_tolerant_subcommand()) return cnv_hand_back(message_, kItemUnavailable, 2, first.program, node);
        resolved_later = true;
        break;
      default: return found;
    }
    // From here each return frees the record copy, so whatever is kept on the node must not point
    // into it. After 14 the pointer is null and the guard does nothing.
    const record_guard guard{record};
    if (!resolved_later) {
      // Kinds 9 and 18 are refused everywhere, while 13, 16 and 25 are refused only below an
      // object reference and are otherwise treated as ordinary items. Kind 7 ends here, replaced
      // as a constant, and does not reach reference_of.
      switch (dd_kind(record)) {
        case 9: case 18: return cnv_hand_back(message_, kNotUsable, 1, first.program, node);
        case 13: case 16: case 25:
          if (enclosing_object(node) != nullptr)
            return cnv_hand_back(message_, kObjectContextItem, 1, first.program, node);
          break;
        case 7: return opr_replace_constant(node, record, owner, opr_scope_subcommand(), message_);
        default: break;
      }
    }
    // This test needs the parsed reference and not the record, so it also covers names that are
    // resolved later.
    if (const data_ref* ref = leading_ref(node); ref != nullptr && (ref->ref_flags[0] & kRefAll) != 0)
      return cnv_hand_back(message_, kAllWithNumber, 1, first.program, node);
    return reference_of(node);
  }

  // The operand of the data name, with the filter of the messages the
  // subcommand may go on with.
  int reference_of(expr_node* node) {
    // The operand belongs to this method until the node takes it. Each failing path after this
    // must give it up through opr_drop_operand, which also passes the status on.
    operand_rec* operand = opr_new_value_operand();
    if (operand == nullptr) return 100;
    msg_rec* pending = nullptr;
    uint16_t result = cnv_resolve_reference(node, enclosing_object(node), operand, &pending, 0);
    switch (result) {
      case 0: break;
      // The filter takes the message over, either freeing it or putting it in the pending place,
      // so the local pointer is cleared. An answer of 0 from it continues below as if the
      // reference had resolved without a message.
      case 1: result = filter(operand, pending); pending = nullptr; break;
      case 100: return opr_drop_operand(operand, 100);
      default: svc_abort(kReferenceAnswer);
    }
    if (result != 0) return opr_drop_operand(operand, static_cast<uint16_t>(result));
    const auto* ref = static_cast<const data_ref*>(operand->payload);
    const bool described = ref != nullptr && ref->description != nullptr;
    const bool object_item = operand->desc != nullptr && operand->desc->category == kCatObject;
    // Numeric attributes are built from the description record only where the resolution left
    // none, and not for items of the object category.
    if (operand->numeric == nullptr && described && !object_item &&
        cnv_make_num_attr(static_cast<const uint8_t*>(ref->description), &operand->numeric) != 0)
      return opr_drop_operand(operand, 100);
    // The node receives its operand after the last step that can fail, so it is not left holding
    // one that was dropped.
    if (operand->desc != nullptr && opr_keep_description(node, operand->desc) != 0) return opr_drop_operand(operand, 100);
    node->operand = operand;
    return 0;
  }

  // 0 to go on (the message kept pending), or 1 with it handed back.
  int filter(const operand_rec* operand, msg_rec* pending) {
    // The number is read before the message can be freed below; the message must not be null here.
    const uint16_t number = pending->number;
    const uint16_t code = opr_scope_subcommand();
    const bool refused_now = number == kDescriptorFailed || number == kEmptyGroup || number == kNotUsable ||
                             number == kLengthItemZero;
    // This message is discarded for all subcommands, and the resolution goes on with nothing left
    // pending.
    if (number == kClassNotFound) {
      svc_free_msg_rec(pending);
      return 0;
    }
    bool go_on = false;
    // The order of the tests matters. Number 34 stops every subcommand, the tolerant ones too.
    // Then LINK lets 35 pass while LIST, SET and IF stop on it, so 35 gives 0 for LINK and 1 for
    // LIST. For what remains, a tolerant subcommand needs both a descriptor and a payload, the
    // others a descriptor alone.
    if (number == kNoStorageDescription) go_on = false;
    else if (code == kCmdLink && (number == kNotUsable || number == kLengthItemZero)) go_on = true;
    else if ((code == kCmdList || code == kCmdSet || code == kCmdIf) && refused_now) go_on = false;
    else if (opr_tolerant_subcommand()) go_on = operand->desc != nullptr && operand->payload != nullptr;
    else go_on = operand->desc != nullptr;
    // The message is kept on both outcomes, so an answer of 0 can still leave one pending.
    keep_pending(message_, pending);
    return go_on ? 0 : 1;
  }

  struct record_guard {
    uint8_t* record;
    ~record_guard() {
      if (record != nullptr) svc_free(record);
    }
  };

  prg_node* program_;
  msg_rec** message_;
  uint16_t* object_op_;
};

}  // namespace

uint16_t opr_scope_subcommand() {
  const scope_list* list = ses_operand().scopes;
  // The code sits above the three low bits of the first header element, so 0x1A gives 3. Without a
  // scope list the answer is 0.
  return list == nullptr ? 0 : static_cast<uint16_t>(list->header[0] >> 3);
}

bool opr_tolerant_subcommand() {
  const uint16_t code = opr_scope_subcommand();
  return code == kCmdBrk || code == kCmdDtr || code == kCmdDchk;
}

// The level and thread arguments are ignored; the thread for data names comes from the scope list.
int opr_resolve_operands(prg_node* program, expr_node* tree, level_rec*, uint32_t, msg_rec** message,
                         uint16_t* object_op) {
  if (tree == nullptr || message == nullptr || object_op == nullptr) svc_abort(kNotATree);
  if (tree->kind_code != kExprNodeRecord) svc_abort(kNotATree);
  operand_resolution resolution(program, message, object_op);
  return resolution.tree(tree);
}

}  // namespace debugengine
