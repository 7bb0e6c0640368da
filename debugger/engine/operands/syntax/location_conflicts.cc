/*
 * Refuses parsed locations that do not fit the subcommand or the keywords given with it. Both
 * checks look at the first loc_node in cmd->locations and answer 0 when there is none, so they
 * have to run after the operands have been parsed into cmd. They change nothing in cmd; a refusal
 * queues one message and returns 1.
 */
#include "debugger/engine/operands/syntax/location_conflicts.h"

#include <cstring>

#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoKeywordToken = 12005;
enum : uint8_t { kBrk = 1, kDel = 2, kCnt = 3, kDcnt = 4, kRunt = 6, kSkip = 8 };
constexpr uint8_t kGlobalOrLocal = 0x30;

int width(const counted_text* text) { return static_cast<int>(text->length); }

// Message 10 with `length` bytes of `location` and the first keyword as
// given (or `keyword` when named).
int conflict(const parsed_cmd* cmd, const char* location, int length, const char* keyword = nullptr) {
  if (keyword != nullptr) {
    svc_add_message(10, "%.*s%.*s", length, location, static_cast<int>(std::strlen(keyword)), keyword);
    return 1;
  }
  // Without a named keyword the message quotes the first token, so a caller that passes none needs
  // at least one token in cmd.
  if (cmd->tokens == nullptr) svc_abort(kNoKeywordToken);
  const counted_text* first = cmd->tokens->keyword;
  svc_add_message(10, "%.*s%.*s", length, location, width(first), text_bytes(first));
  return 1;
}

int conflict_text(const parsed_cmd* cmd, const char* keyword = nullptr) {
  return conflict(cmd, text_bytes(cmd->operand_text), width(cmd->operand_text), keyword);
}

int runt_conflicts(const parsed_cmd* cmd) {
  const loc_node* node = cmd->locations;
  const bool in = cmd->in_qual != nullptr, proc = cmd->proc_list != nullptr;
  const bool thread = cmd->thread_keyword != nullptr, scope = (node->flags & kGlobalOrLocal) != 0;
  const bool any = cmd->tokens != nullptr;
  // The low four bits give the form, so a range is judged like a single statement. A program
  // qualifier is accepted with statements and FILE but not with ENTRY, EXIT or NEXT, while STMT, #
  // and OUT exclude every keyword.
  switch (node->kind & 0x0F) {
    case kLocStatements:
      return proc || thread || scope ? conflict_text(cmd) : 0;
    case kLocFile:
      return proc || thread || scope ? conflict(cmd, text_bytes(cmd->operand_text), 4) : 0;
    case kLocEntry: case kLocExit:
      return in || scope ? conflict_text(cmd) : 0;
    case kLocKinds:
      return any ? conflict(cmd, "STMT", 4) : 0;
    case kLocNext:
      return in || proc || thread ? conflict(cmd, "NEXT", 4) : 0;
    case kLocHash:
      return any ? conflict(cmd, "#", 1) : 0;
    case kLocOut:
      return any ? conflict(cmd, "OUT", 3) : 0;
    default:
      return 0;
  }
}

}  // namespace

int opr_check_single_statement(parsed_cmd* cmd) {
  const loc_node* node = cmd->locations;
  if (node == nullptr) return 0;
  const counted_text* text = cmd->operand_text;
  // The form and range test comes first: 5:9,12 gets message 18, while 5,6 gets message 16 with
  // the comma.
  if ((node->kind & 0x0F) != kLocStatements || (node->kind & kLocRange) != 0) {
    svc_add_message(18, "%.*s", width(text), text_bytes(text));
    return 1;
  }
  if (node->next != nullptr) {
    svc_add_message(16, "%.*s%.*s", width(text), text_bytes(text), 1, ",");
    return 1;
  }
  return 0;
}

int opr_check_location_conflicts(parsed_cmd* cmd) {
  const loc_node* node = cmd->locations;
  if (node == nullptr) return 0;
  switch (cmd->code) {
    case kBrk: case kDel: case kCnt: case kDcnt:
      // Statement positions exclude PROC and the other forms exclude IN. The keyword is spelled
      // out here, so no token is needed.
      if ((node->kind & 0x0F) == kLocStatements) return cmd->proc_list != nullptr ? conflict_text(cmd, "PROC") : 0;
      return cmd->in_qual != nullptr ? conflict_text(cmd, "IN") : 0;
    case kRunt:
      return runt_conflicts(cmd);
    default:
      return 0;
  }
}

}  // namespace debugengine
