// Operand texts of a subcommand resolved and checked in a program as the
// analysis does it, for the tests of the operand checks: a resolution
// refusal is reported, a message it goes on with dropped. Runs inside an
// engine call; the messages reported are the call's.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {

struct check_run {
  int result = -1;
  uint16_t object_op = 0;      // the resolution met an object operation
  bool checked = false;        // the record's tree is the checked copy (its root carries the result)
  std::vector<uint8_t> marks;  // the listing mark of each operand
  uint32_t length = 0;         // LINK's LENGTH after the check
};

// The texts parsed as operands of subcommand `code`, resolved in `program`
// (its scope list's first entry in `frame`) and checked by the
// subcommand's check; `inspect` sees the resolved trees before the check.
inline check_run run_operand_checks(prg_node* program, frm_frame* frame, uint8_t code,
                                    const std::vector<std::string>& texts, uint8_t operand_flags = 0,
                                    uint32_t length = 0, const std::function<void(expr_node*)>& inspect = {}) {
  check_run out;
  msg_rec* message = nullptr;
  if (nam_build_scope_list(program, nullptr, 0, &message) != 0) {
    ADD_FAILURE() << "no scope list";
    return out;
  }
  ses_operand().scopes->entries[0].frame = frame;
  ses_operand().scopes->header[0] = static_cast<uint8_t>((ses_operand().scopes->header[0] & 0x07) | code << 3);
  parsed_cmd cmd{};
  cmd.code = code;
  cmd.operand_flags = operand_flags;
  cmd.length = length;
  expr_node** place = &cmd.condition;
  for (const std::string& text : texts) {
    counted_text* operand = svc_cstr_to_text(text.c_str(), 0);
    const int parsed = expr_data_form(code) ? opr_parse_data_operand(operand, code, kBlockForm, place)
                                            : opr_parse_expression_text(operand, code, place);
    if (parsed != 0 && parsed != kAssignment && parsed != kCondition) {
      ADD_FAILURE() << "not parsed: " << text;
      nam_free_scope_list();
      return out;
    }
    place = &(*place)->next;
  }
  const expr_node* before = cmd.condition;
  out.result = opr_resolve_operands(program, cmd.condition, nullptr, 0, &message, &out.object_op);
  if (inspect) inspect(cmd.condition);
  if (out.result == 1 && message != nullptr) svc_report_message(message);
  if (message != nullptr) svc_free_msg_rec(message);
  message = nullptr;
  if (out.result == 0) {
    switch (code) {
      case kCmdBrk: case kCmdIf: case kCmdDchk: out.result = opr_check_condition(&cmd, &message); break;
      case kCmdLink: out.result = opr_check_link(&cmd); break;
      case kCmdDtr: out.result = opr_check_dtr(&cmd, &message); break;
      case kCmdList: out.result = opr_check_list(&cmd); break;
      case kCmdSet: out.result = opr_check_set(&cmd); break;
      default: break;
    }
  }
  if (message != nullptr) svc_free_msg_rec(message);
  out.checked = cmd.condition != before;
  for (const expr_node* t = cmd.condition; t != nullptr; t = t->next)
    out.marks.push_back(t->right != nullptr ? (t->right->flags & 0x10) >> 4 : 0);
  out.length = cmd.length;
  nam_free_scope_list();
  return out;
}

}  // namespace debugengine::testing
