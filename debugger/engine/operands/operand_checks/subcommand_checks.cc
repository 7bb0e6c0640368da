// The resolved condition or data operand of a subcommand checked against
// what the subcommand does with it. Each check works on a copy of the
// operand tree and puts the checked copy, which carries the result
// operands and the listing marks, in place of the record's tree.
#include <string>

#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/debug_info/names/listing_mark.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/operands/operand_checks/object_operand_copies.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/operand_checks/tree_sides.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/operands/typing/expression_checks.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoRecord = 19380;
constexpr uint16_t kClassAnswer = 19381;
constexpr uint16_t kLinkWithoutRecord = 19382;

constexpr uint16_t kWrongForm = 3904;
constexpr uint8_t kListingMark = 0x10;
constexpr uint32_t kMostNationalLength = 499999999;

// The answer is the constant 1, so that a check can report and refuse in one return statement.
int report(uint16_t number) {
  msg_rec message{number, 0, {}};
  svc_report_message(&message);
  return 1;
}

// An empty place still answers 1, because the refusal stands even when no message was handed back.
int report_pending(msg_rec** pending) {
  if (*pending == nullptr) return 1;
  svc_report_message(*pending);
  svc_free_msg_rec(*pending);
  *pending = nullptr;
  return 1;
}

int report_named(uint16_t number, const expr_node* node) {
  const expr_node* name = opr_name_node(node);
  msg_rec* message = nullptr;
  // Without a name node the message goes out with no insert, instead of with a null one.
  if (cnv_hand_back(&message, number, name != nullptr ? 1 : 0, nullptr, name) == 100) return 100;
  return report_pending(&message);
}

// The record's tree and its working copy with the object operands taken
// over; the copy goes in place on success, else it is freed.
class tree_copy {
 public:
  // The place must stay valid as long as this object, since commit writes through it.
  explicit tree_copy(expr_node** place) : place_(place) {}
  ~tree_copy() {
    if (copy_ != nullptr) opr_free_expr(copy_);
  }
  // A second owner of the same working copy would free it twice.
  tree_copy(const tree_copy&) = delete;
  tree_copy& operator=(const tree_copy&) = delete;

  // Must succeed before copy or commit is used. If the second step fails, the copy already made is
  // left to the destructor.
  int make() {
    if (opr_copy_expr(*place_, kWorkPool, nullptr, &copy_) != 0) return 100;
    return opr_copy_object_operands(copy_) != 0 ? 100 : 0;
  }
  expr_node* copy() const { return copy_; }
  int commit() {
    // The restore reads the record's tree, so it has to run before that tree is freed. Clearing
    // the pointer afterwards keeps the destructor from freeing the tree that now belongs to the
    // record.
    if (opr_restore_object_operands(*place_, copy_) != 0) return 100;
    opr_free_expr(*place_);
    *place_ = copy_;
    copy_ = nullptr;
    return 0;
  }

 private:
  expr_node** place_;
  expr_node* copy_ = nullptr;
};

// The first operand in the node and then its subtrees whose payload is a
// data reference.
const data_ref* find_data_ref(const expr_node* node) {
  if (node == nullptr) return nullptr;
  if (const data_ref* ref = opr_operand_ref(node->operand)) return ref;
  if (const data_ref* ref = find_data_ref(node->left)) return ref;
  return find_data_ref(node->right);
}

// The listing mark of a data item operand.
int mark_item(expr_node* operand_node) {
  uint32_t expr_class = 0;
  if (opr_expr_class(operand_node, &expr_class) != 0) return 100;
  const uint8_t op = operand_node->node_kind == kNodeOperator ? operand_node->op : 0;
  const bool address_of = op == kOpAddress;
  const data_ref* ref = find_data_ref(operand_node);
  const item_desc* desc = operand_node->operand != nullptr ? operand_node->operand->desc : nullptr;
  const uint8_t category = desc != nullptr ? desc->category : 0;
  // An operand with no data reference below it is marked without asking for an exclusion.
  if (ref == nullptr) {
    operand_node->flags |= kListingMark;
    return 0;
  }
  if (ref->description == nullptr && (category == 'X' || category == 'Z')) return 0;
  // A reference without a description record leaves the mark as it came with the copy.
  if (ref->description == nullptr) return 0;
  // Only the address operator is passed on; any other operator goes in as 0.
  const uint8_t operator_byte = address_of ? op : 0;
  const uint8_t reference_flag = ref->ref_flags[0] & 0x20;
  const int excluded = nam_is_excluded(static_cast<const uint8_t*>(ref->description), &operator_byte,
                                       &reference_flag, &expr_class);
  // Any answer other than 1 clears the bit, so a mark copied from the record's tree does not
  // survive by accident.
  if (excluded == 1) operand_node->flags |= kListingMark;
  else operand_node->flags &= static_cast<uint8_t>(~kListingMark);
  return 0;
}

// LIST (dtr false) and DTR (dtr true).
int check_listing(parsed_cmd* cmd, msg_rec** message, bool dtr) {
  tree_copy work(&cmd->condition);
  // Each early return below drops the working copy, so a refused listing leaves the record's trees
  // untouched, even if trees earlier in the chain had passed.
  if (work.make() != 0) return 100;
  for (expr_node* tree = work.copy(); tree != nullptr; tree = tree->next) {
    uint16_t cls = kClassOperand, kind = kKindConstant;
    msg_rec* pending = nullptr;
    const int status = opr_check_operand(tree, &cls, &kind, &pending);
    if (status == 100) return 100;
    if (status == 1) {
      // DTR accepts a value that is evaluated at the hit: the message is freed and the check ends
      // with 0, the record keeping the tree it had.
      if (dtr && pending != nullptr && pending->number == kEvaluateAtHit) {
        svc_free_msg_rec(pending);
        return 0;
      }
      return report_pending(&pending);
    }
    // With the evaluation postponed there is no class to test and no mark to set, so the next tree
    // follows.
    if (dtr && kind == kKindLater) continue;
    if (cls == 1 || cls == kClassCondition) return report(kWrongForm);
    if (dtr && cls > kClassOperand) svc_abort(kClassAnswer);
    // The operand hangs to the right of the root; a tree without a right side is its own operand.
    expr_node* operand_node = tree->right != nullptr ? tree->right : tree;
    switch (kind) {
      case kKindItem:
        if (mark_item(operand_node) != 0) return 100;
        break;
      case kKindConstant:
        operand_node->flags |= kListingMark;
        // The one constant that may be listed is a length operator with priority 24. The mark set
        // just before does no harm on refusal, because it is on the copy.
        if (operand_node->node_kind != kNodeOperator || operand_node->op != kOpLength ||
            operand_node->priority != 24)
          return report(kWrongForm);
        break;
      case kKindComputed: operand_node->flags |= kListingMark; break;
      default: break;
    }
  }
  (void)message;
  // The trees go into the record together, once the whole chain has passed.
  return work.commit();
}

// The text of a LINK constant: its data name.
int link_constant(const expr_node* operand) {
  return report_named(3984, operand);
}

}  // namespace

// Checks the first tree of the record and puts the checked copy in place on success. Refusals are
// reported at once and answered with 1; the message argument is tested for null and not otherwise
// used.
int opr_check_condition(parsed_cmd* cmd, msg_rec** message) {
  if (cmd == nullptr || message == nullptr) svc_abort(kNoRecord);
  tree_copy work(&cmd->condition);
  if (work.make() != 0) return 100;
  uint16_t cls = kClassOperand, kind = kKindConstant;
  msg_rec* pending = nullptr;
  const int status = opr_check_operand(work.copy(), &cls, &kind, &pending);
  if (status == 100) return 100;
  if (status == 1) {
    // A condition that must wait for the hit is accepted with its working copy, except for IF,
    // where the same message is reported as a refusal.
    if (cmd->code != kCmdIf && pending != nullptr && pending->number == kEvaluateAtHit) {
      svc_free_msg_rec(pending);
      return work.commit();
    }
    return report_pending(&pending);
  }
  // A result known only later skips the class, constant and register tests together.
  if (kind != kKindLater) {
    if (cls > kClassOperand) svc_abort(kClassAnswer);
    if (cls != kClassCondition)
      return report(cmd->code == kCmdBrk ? 225 : cmd->code == kCmdIf ? 3824 : 3744);
    // Being of the condition class is not enough: a condition whose result kind is constant or
    // computed is refused too.
    if (kind == kKindConstant || kind == kKindComputed) return report(4609);
    uint32_t expr_class = 0;
    if (opr_expr_class(work.copy(), &expr_class) != 0) return 100;
    if ((expr_class & kExprWhenRegister) != 0) {
      // The 12 is the length of the text beside it and has to change with it.
      msg_rec* when = opr_text_message(4615, "WHEN-COMPILE", 12);
      if (when == nullptr) return 100;
      return report_pending(&when);
    }
  }
  return work.commit();
}

int opr_check_dtr(parsed_cmd* cmd, msg_rec** message) {
  if (cmd == nullptr || message == nullptr) svc_abort(kNoRecord);
  return check_listing(cmd, message, true);
}

int opr_check_list(parsed_cmd* cmd) {
  if (cmd == nullptr) svc_abort(kNoRecord);
  // A null message is fine here, because check_listing does not read that argument.
  return check_listing(cmd, nullptr, false);
}

// Unlike the other checks this one makes no working copy. It reads the operand that resolution
// left on the tree, and the one thing it changes in the record is the length.
int opr_check_link(parsed_cmd* cmd) {
  if (cmd == nullptr || cmd->condition == nullptr) svc_abort(kNoRecord);
  const expr_node* operand = cmd->condition->right;
  if (operand == nullptr ||
      !(operand->node_kind == kNodeDataRef ||
        (operand->node_kind == kNodeOperator && (operand->op == kOpOf || operand->op == kOpIn))))
    return report(kWrongForm);
  const operand_rec* resolved = operand->operand;
  // A constant, figurative constants and object references included: it
  // has no description record to test.
  if (resolved == nullptr || resolved->form == kOperandValue) return link_constant(operand);
  const data_ref* ref = opr_operand_ref(resolved);
  // An operand that is no plain value must have a description record by now; its absence is an
  // internal error and not a refusal.
  if (ref == nullptr || ref->description == nullptr) svc_abort(kLinkWithoutRecord);
  const auto* record = static_cast<const uint8_t*>(ref->description);
  const bool length_given = (cmd->operand_flags & kOperandLengthGiven) != 0;
  if ((dd_flag_word(record) & 0x20) == 0 || (record[16] & 0x20) != 0) return report_named(3984, operand);
  if ((record[2] & 0x01) != 0 && (record[3] & 0x02) == 0) return report_named(3985, operand);
  // The bit 0x02 in byte 3 decides about LENGTH: where it is clear a given length is refused with
  // 194, and where it is set a missing one is refused with 195.
  if ((record[3] & 0x02) == 0 && length_given) return report_named(194, operand);
  if ((record[3] & 0x02) != 0 && !length_given) return report_named(195, operand);
  // Descriptors are chained, and the last one in the chain decides the category tests below.
  const item_desc* desc = resolved->desc;
  while (desc != nullptr && desc->next != nullptr) desc = desc->next;
  if (length_given && desc != nullptr && desc->category == 18) {
    // The length is doubled for this category, and the limit keeps the product below one thousand
    // million: 499999999 gives 999999998, while 500000000 is refused.
    if (cmd->length > kMostNationalLength) {
      msg_rec* made = cnv_make_message(193, 0, nullptr, nullptr);
      if (made == nullptr) return 100;
      const std::string value = std::to_string(cmd->length);
      made->inserts[0] = svc_cstr_to_text("LENGTH", kWorkPool);
      made->inserts[1] = svc_cstr_to_text(value.c_str(), kWorkPool);
      // The message was made without inserts, so the count has to be set by hand to match the two
      // texts.
      made->insert_count = 2;
      return report_pending(&made);
    }
    // The doubled value is stored in the record, 10 becoming 20, so the check must run once per
    // record; a second run would double it again.
    cmd->length *= 2;
  }
  if (desc != nullptr && (desc->category == 'X' || (desc->flags_1 & 0x80) != 0)) return report_named(3986, operand);
  if (desc != nullptr && desc->category == 17 && (desc->flags_2 & 0x10) != 0) return report_named(35, operand);
  return 0;
}

// Works in two passes on one copy: the receiving side is checked alone, so that its result can be
// tested for what SET may change, and then the whole assignment is checked. The record receives
// the copy only after both have passed.
int opr_check_set(parsed_cmd* cmd) {
  if (cmd == nullptr || cmd->condition == nullptr) svc_abort(kNoRecord);
  tree_copy work(&cmd->condition);
  if (work.make() != 0) return 100;
  expr_node* assignment = work.copy()->right;
  if (assignment == nullptr || assignment->node_kind != kNodeOperator || assignment->op != kOpAssign)
    return report(61440);
  expr_node* target = assignment->left;
  {
    // The result belongs to this block until it is hung on the target; each refusal in between
    // frees it through the lambda.
    operand_rec* result = nullptr;
    msg_rec* pending = nullptr;
    uint16_t cls = kClassOperand, kind = kKindConstant;
    const int status = opr_check_expr(target, &result, &pending, &cls, &kind);
    if (status == 100) return 100;
    if (status == 1) return report_pending(&pending);
    // The result is freed before the report, which is possible because the name is taken from the
    // target node. Pointers into the result, such as ref and record, must not be used after this.
    auto refuse = [&](uint16_t number, bool named) {
      if (result != nullptr) opr_free_operand(result);
      return named ? report_named(number, target) : report(number);
    };
    const data_ref* ref = opr_operand_ref(result);
    const uint8_t* record = ref != nullptr ? static_cast<const uint8_t*>(ref->description) : nullptr;
    // The refusals that name the item come before the general ones, so an item of category 25 is
    // reported with 4365 even if its kind would also earn 57.
    if (result != nullptr && result->desc != nullptr && result->desc->category == 25 && ref != nullptr)
      return refuse(4365, true);
    // A based item is refused when its related link is 0, unless it is of kind 5.
    if (cls == kClassOperand && record != nullptr && dd_based(record) && dd_related_link(record) == 0 &&
        dd_kind(record) != 5)
      return refuse(4381, true);
    if (cls == 1 || cls == kClassCondition) return refuse(kWrongForm, false);
    if (kind == kKindConstant || kind == kKindComputed) return refuse(57, false);
    if (ref == nullptr) return refuse(51, false);
    // The operand left by resolution is freed before the checked result replaces it, since the
    // node holds a single one.
    if (target->operand != nullptr) opr_free_operand(target->operand);
    target->operand = result;
  }
  uint32_t expr_class = 0;
  if (opr_expr_class(target, &expr_class) != 0) return report(53);
  if ((expr_class & (kExprWhenRegister | kExprLineRegister)) != 0) return report(53);
  uint16_t cls = kClassOperand, kind = kKindConstant;
  msg_rec* pending = nullptr;
  // This pass covers both sides of the assignment, and the target enters it with its checked
  // operand already attached.
  const int status = opr_check_operand(work.copy(), &cls, &kind, &pending);
  if (status == 100) return 100;
  if (status == 1) return report_pending(&pending);
  // A class that is no assignment result gets the same number as a tree without an assignment at
  // its top.
  if (cls == kClassRuntime || cls == kClassCondition) return report(61440);
  return work.commit();
}

}  // namespace debugengine
