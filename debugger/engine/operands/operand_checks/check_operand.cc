// One tree checked and its outcome turned into the refusals the
// subcommand checks report.
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/operand_checks/tree_sides.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoArguments = 19370;

constexpr uint8_t kCatEdited = 17;
constexpr uint8_t kCatTable = 25;

bool edited(const operand_rec* operand) {
  return operand->desc != nullptr && operand->desc->category == kCatEdited && (operand->desc->flags_2 & 0x10) != 0;
}

// A based item without storage, not reached through "::".
bool based_without_storage(const expr_node* tree, const operand_rec* operand) {
  const data_ref* ref = opr_operand_ref(operand);
  if (ref == nullptr || ref->description == nullptr || opr_holds_object_op(tree)) return false;
  const auto* record = static_cast<const uint8_t*>(ref->description);
  return dd_based(record) && dd_related_link(record) == 0 && dd_kind(record) != 5;
}

int refuse(operand_rec* result, msg_rec** message, uint16_t number, const expr_node* tree) {
  opr_free_operand(result);
  const expr_node* name = opr_name_node(tree->node_kind == kNodeRoot ? tree->right : tree);
  return cnv_hand_back(message, number, name != nullptr ? 1 : 0, nullptr, name);
}

}  // namespace

int opr_check_operand(expr_node* tree, uint16_t* result_class, uint16_t* operand_kind, msg_rec** message) {
  if (tree == nullptr || result_class == nullptr || operand_kind == nullptr || message == nullptr)
    svc_abort(kNoArguments);
  operand_rec* result = nullptr;
  const int status = opr_check_expr(tree, &result, message, result_class, operand_kind);
  if (status != 0) return status;
  if (result == nullptr) return 0;
  const uint16_t code = opr_scope_subcommand();
  if (edited(result) && ((tree->node_kind == kNodeRoot && code != kCmdList) ||
                         (tree->node_kind == kNodeDataRef && code != kCmdList && code != kCmdSet)))
    return refuse(result, message, 35, tree);
  if (result->desc != nullptr && result->desc->category == kCatTable && opr_operand_ref(result) != nullptr)
    return refuse(result, message, 4365, tree);
  if (*result_class == kClassOperand && based_without_storage(tree->node_kind == kNodeRoot ? tree->right : tree, result))
    return refuse(result, message, 4381, tree);
  expr_node* root = tree;
  while (root->parent != nullptr) root = root->parent;
  if (root->operand != nullptr) opr_free_operand(root->operand);
  root->operand = result;
  return 0;
}

}  // namespace debugengine
