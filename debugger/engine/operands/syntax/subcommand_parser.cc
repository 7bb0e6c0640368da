#include "debugger/engine/operands/syntax/subcommand_parser.h"

#include <algorithm>
#include <cstring>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/expression_parser.h"
#include "debugger/engine/operands/syntax/keyword_operands.h"
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/operands/syntax/location_conflicts.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/operands/syntax/program_qualifiers.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/entries/records/operand_split.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoSyntaxTable = 12001;
constexpr uint16_t kUnknownPositional = 12002;
constexpr uint16_t kSubParserResult = 12003;
constexpr uint16_t kNoCurrentProgram = 12004;

constexpr uint16_t kBadTokenMessage = 2;
constexpr uint16_t kBadFormMessage = 9;

enum : uint16_t { kLink = 7, kSkip = 8, kRunt = 6, kDdtr = 13, kSet = 16, kIf = 17, kDchk = 22, kAltt = 28 };

bool blank(char ch) { return ch == ' ' || ch == '\t'; }

int refuse(uint16_t number) {
  svc_add_message(number, "");
  return 1;
}

// A sub-parser's status: 0, 1 and 100 pass; anything else is ours.
int passed(int status) {
  if (status != 0 && status != 1 && status != 100) svc_abort(kSubParserResult);
  return status;
}

// Whether every token lies inside the text: the text is read no further
// than the farthest token end, and no token crosses its terminator.
bool tokens_inside(const subcmd_block* block) {
  size_t farthest = 0;
  for (uint16_t k = 0; k < block->count; ++k) {
    const subcmd_token& token = block->tokens[k];
    if (k == 0 && token.offset == 0) continue;
    farthest = std::max<size_t>(farthest, size_t{token.offset} + token.length);
  }
  return strnlen(block->text, farthest) >= farthest;
}

bool available(uint16_t code) {
  const CCD* list = ses_run().ccd != nullptr ? ses_run().ccd : ses_copy_subcommands(kWorkPool);
  if (list == nullptr) leave_call(-3);
  for (uint16_t at = 0; at < list->count; ++at)
    if (list->codes[at] == code) return true;
  return false;
}

// Step 7: the keyword tokens split into the parsed_cmd's token list.
int split_tokens(const subcmd_block* block, parsed_cmd* cmd) {
  opr_token** place = &cmd->tokens;
  for (uint16_t k = 1; k < block->count; ++k) {
    const subcmd_token& token = block->tokens[k];
    counted_text* text = txt_make(kWorkPool, token.length, block->text + token.offset);
    if (text == nullptr) return 100;
    // A token without a keyword is a syntax error of the front end's input.
    if (token.length == 0) {
      svc_add_message(kOperandSyntaxMessage, "%.*s", 0, "");
      return 1;
    }
    counted_text* keyword = nullptr;
    counted_text* argument = nullptr;
    if (const int status = passed(opr_split_operand(text, &keyword, &argument)); status != 0) return status;
    auto* made = static_cast<opr_token*>(svc_alloc(sizeof(opr_token), kWorkPool, 1, 0));
    if (made == nullptr) return 100;
    made->keyword = keyword;
    made->value = argument;
    *place = made;
    place = &made->next;
  }
  return 0;
}

// Step 9: the positional operand, trailing blanks and tabs cut; null when
// there is none. A token of blanks alone is refused with message 2.
// A location, a data item, an assignment or a condition is what these
// subcommands work on (RUNT's location is NEXT when none is given), and
// ALTT names the threads it changes: without the operand there is nothing
// to analyse, so the front end's text is refused like a token it failed
// to read.
bool operand_required(uint16_t subcommand, const syntax_table* table) {
  if (table->count == 0 || (table->entries[0].flags_1 & kEntryPositional) == 0) return false;
  const uint8_t code = table->entries[0].code;
  return code == kOpLocation || code == kOpCountLocation || code == kOpDataOperand || code == kOpExpression ||
         code == kOpCondition || subcommand == kAltt;
}

int positional_text(const subcmd_block* block, uint16_t code, counted_text** text) {
  const subcmd_token& token = block->tokens[0];
  if (block->count == 0 || token.offset == 0) {
    if (code != kRunt) return 0;
    *text = txt_make(kWorkPool, 4, "NEXT");
    return *text == nullptr ? 100 : 0;
  }
  const char* bytes = block->text + token.offset;
  uint16_t length = token.length;
  while (length > 0 && blank(bytes[length - 1])) --length;
  if (length == 0) return refuse(kBadTokenMessage);
  *text = txt_make(kWorkPool, length, bytes);
  return *text == nullptr ? 100 : 0;
}

// The program the debuggee is stopped in, as an IN qualifier (SKIP, LINK).
int stop_program_qualifier(parsed_cmd* cmd) {
  auto* program = static_cast<prg_node*>(ses_stop().program);
  if (program == nullptr) svc_abort(kNoCurrentProgram);
  auto* made = static_cast<prog_qual*>(svc_alloc(sizeof(prog_qual), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->kind_code = kProgQualRecord;
  made->flags = kQualInMark;
  made->program = program;
  cmd->in_qual = made;
  const name_record* first = nullptr;
  const name_record* second = nullptr;
  if (program->prg_kind == kProgram) {
    first = program->name;
  } else if (program->prg_kind != kCompilationUnit) {
    first = program->parent != nullptr ? program->parent->name : nullptr;
    second = program->name;
  }
  if (first != nullptr && svc_copy_name(first, kWorkPool, &made->name) != 0) return 100;
  if (second != nullptr && svc_copy_name(second, kWorkPool, &made->second_name) != 0) return 100;
  return 0;
}

// The count operand of DDTR and DDCK: "*", or a number up to 65535.
int count_operand(const counted_text* text, parsed_cmd* cmd) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text_bytes(text));
  if (text->length == 1 && bytes[0] == '*') {
    cmd->operand_flags &= static_cast<uint8_t>(~kOperandCountGiven);
    return 0;
  }
  uint32_t value = 0;
  const int parsed = svc_parse_uint(bytes, text->length, &value);
  if (parsed == 1) {
    svc_add_message(cmd->code == kDdtr ? 3888 : 3728, "%.*s", static_cast<int>(text->length), text_bytes(text));
    return 1;
  }
  if (parsed == 2 || value > 0xFFFF) return refuse(cmd->code == kDdtr ? 3889 : 3729);
  cmd->count = static_cast<uint16_t>(value);
  cmd->operand_flags |= kOperandCountGiven;
  return 0;
}

// The expression of SET, IF and DCHK, accepted in the form each needs.
int expression_operand(const counted_text* text, parsed_cmd* cmd) {
  const int form = opr_parse_expression_text(text, cmd->code, &cmd->condition);
  if (form == 1 || form == 100) return form;
  if (form == kCondition) return cmd->code == kSet ? refuse(3840) : 0;
  if (form == kAssignment) return cmd->code == kSet ? 0 : refuse(3824);
  if (form == kNoExpression) return refuse(cmd->code == kSet ? 3840 : cmd->code == kIf ? 3824 : 3744);
  svc_abort(kSubParserResult);
}

}  // namespace

int opr_parse_positional(const counted_text* text, const syntax_table* table, uint16_t mode, parsed_cmd* cmd,
                         uint16_t form) {
  const syntax_entry* first = table->count != 0 ? &table->entries[0] : nullptr;
  // A positional operand for a subcommand that takes none is the front
  // end's bad token.
  if (first == nullptr || (first->flags_1 & kEntryPositional) == 0) return refuse(kBadTokenMessage);
  const uint16_t case_mode = ses_modes().kinds[0];
  counted_text* operand = cmd->operand_text;
  if (first->code == kOpProgramName) {
    if ((case_mode & 1) != 0 && (case_mode & 2) == 0 && svc_upper_name(text, &operand) != 0) return 100;
  } else if ((case_mode & 1) != 0 && opr_upper_unquoted(text, &operand) != 0) {
    return 100;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(text_bytes(operand));
  switch (first->code) {
    case kOpLocation: case kOpCountLocation: {
      if (cmd->code == kSkip && passed(stop_program_qualifier(cmd)) != 0) return 100;
      const int status = passed(opr_parse_location(operand, first, mode, cmd));
      if (status == 100) return 100;
      // A refused location is still checked, so that message 16 or 18 may
      // follow its own.
      const bool statement = cmd->locations != nullptr && (cmd->locations->kind & 0x0F) == kLocStatements;
      if ((cmd->code == kSkip || (cmd->code == kRunt && statement)) && opr_check_single_statement(cmd) != 0)
        return 1;
      if (status != 0) return status;
      return opr_check_location_conflicts(cmd);
    }
    case kOpDataOperand:
      if (cmd->code == kLink) {
        if (passed(stop_program_qualifier(cmd)) != 0) return 100;
        if ((case_mode & 1) != 0 && opr_upper_unquoted(operand, &operand) != 0) return 100;
      }
      return passed(opr_parse_data_operand(operand, cmd->code, form, &cmd->condition));
    case kOpExpression: case kOpCondition:
      return expression_operand(operand, cmd);
    case kOpProgramName: {
      const opr_token token{nullptr, nullptr, operand};
      return passed(opr_parse_in_clause(&token, kScopeOperand, &cmd->scope_operand));
    }
    case kOpNumberOrStar:
      return count_operand(operand, cmd);
    case kOpThreadOperand:
      return passed(opr_parse_thread(bytes, operand->length, first, &cmd->thread_operand));
    default:
      svc_abort(kUnknownPositional);
  }
}

int opr_parse_subcommand(uint16_t code, const void* block_address, uint16_t mode, void** parsed) {
  const auto* block = static_cast<const subcmd_block*>(block_address);
  // The frame refuses a null block or text before the parser runs.
  if (block->text[0] == '\0') return refuse(kBadTokenMessage);
  if (block->count == 0) return refuse(kBadTokenMessage);
  for (uint16_t k = 0; k < block->count; ++k)
    if ((block->tokens[k].length & kTokenUnread) != 0) return refuse(kBadTokenMessage);
  if (!tokens_inside(block)) return refuse(kBadTokenMessage);
  if (!available(code)) return refuse(kBadTokenMessage);
  if (block->form != kBlockForm) return refuse(kBadFormMessage);
  const uint16_t numbering = mode == 2 ? 10 : mode;

  auto* cmd = static_cast<parsed_cmd*>(svc_alloc(sizeof(parsed_cmd), kWorkPool, 1, 0));
  if (cmd == nullptr) return 100;
  cmd->code = static_cast<uint8_t>(code);
  *parsed = cmd;
  const syntax_table* table = opr_syntax_table(code);
  if (table == nullptr) svc_abort(kNoSyntaxTable);
  if (const int status = split_tokens(block, cmd); status != 0) return status;
  if (const int status = passed(opr_parse_keywords(cmd->tokens, table, cmd)); status != 0) return status;
  if (const int status = positional_text(block, code, &cmd->operand_text); status != 0) return status;
  if (cmd->operand_text == nullptr) return operand_required(code, table) ? refuse(kBadTokenMessage) : 0;
  return opr_parse_positional(cmd->operand_text, table, numbering, cmd, block->form);
}

}  // namespace debugengine
