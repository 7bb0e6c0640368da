/*
 * Checks the names a front end passes as C strings and turns them into records the queries can
 * look up. qry_parse_data_name lets qry_check_name sort out unusable text first, then keeps the
 * parse and the reference built on it together in one record, since the second points into the
 * first. qry_work_name skips the parsing, and the case hold swaps one session mode for as long as
 * it lives.
 */
#include "debugger/engine/entries/queries/data_names.h"

#include <cstring>

#include "debugger/engine/operands/data_refs/reference_tree.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr size_t kLongestName = 0xFFFF;

int refuse_name(const char* text) {
  svc_add_message(kBadDataName, "%.*s", static_cast<int>(std::strlen(text)), text);
  return 1;
}

}  // namespace

int qry_check_name(const char* text) {
  if (text == nullptr) return 1;
  const size_t length = std::strlen(text);
  if (length == 0) return 2;
  // The empty text has to be caught before this, because a span of 0 would equal its length of 0
  // and be reported as blanks.
  if (std::strspn(text, " \t") == length) return 3;
  return length > kLongestName ? 4 : 0;
}

qry_data_name::~qry_data_name() {
  if (tree != nullptr) opr_free_expr(tree);
}

int qry_parse_data_name(const char* text, qry_data_name* name) {
  switch (qry_check_name(text)) {
    case 0: break;
    case 4: return refuse_name(text);
    default: svc_add_message(kNoDataName, ""); return 1;
  }
  counted_text* operand = svc_cstr_to_text(text, kWorkPool);
  if (operand == nullptr) return 100;
  // Parsed straight into the record, so its destructor frees whatever tree exists, also after a
  // failure.
  const int parsed = opr_parse_data_operand(operand, kExprDtr, kBlockForm, &name->tree);
  txt_free(operand);
  if (parsed != 0) return parsed;
  const expr_node* top = name->tree == nullptr ? nullptr : name->tree->right;
  name->reference = cnv_reference_tree(top, nullptr, &name->nodes, true);
  return name->reference == nullptr ? refuse_name(text) : 0;
}

name_record* qry_work_name(const char* text) {
  const size_t length = std::strlen(text);
  if (length > kLongestName) return nullptr;
  return svc_make_name(static_cast<uint16_t>(length), 0, text, kWorkPool);
}

void qry_name_case_hold::hold() {
  // The pointer also marks that a value was saved; without a call the destructor changes nothing.
  // Call it once per object: a second call would save the 0 set by the first.
  modes_ = &ses_modes();
  saved_ = modes_->kinds[0];
  modes_->kinds[0] = 0;
}

qry_name_case_hold::~qry_name_case_hold() {
  if (modes_ != nullptr) modes_->kinds[0] = saved_;
}

}  // namespace debugengine
