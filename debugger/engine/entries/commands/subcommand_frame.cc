#include "debugger/engine/entries/commands/subcommand_frame.h"

#include <cstring>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine {

const char* subcommand_text(const void* block) {
  if (block == nullptr) return nullptr;
  const char* text = nullptr;
  std::memcpy(&text, block, sizeof text);
  return text;
}

int16_t parse_and_analyse(const subcommand_entry& entry, const void* block, analysed_command* command) {
  if (subcommand_text(block) == nullptr) {
    svc_add_message(2, "");
    return 1;
  }
  const uint16_t mode = entry.statement_mode ? ses_modes().syntax_option : 0;
  void* parsed = nullptr;
  if (const int16_t refused = step_result(opr_parse_subcommand(entry.subcommand, block, mode, &parsed),
                                          entry.internal_error);
      refused != 0)
    return refused;
  parsed_cmd* resolved = nullptr;
  parsed_cmd* deferred = nullptr;
  msg_rec* message = nullptr;
  const int16_t result =
      step_result(opr_analyze(static_cast<parsed_cmd*>(parsed), &resolved, &deferred, &message), entry.internal_error);
  command->first = resolved;
  command->second = deferred;
  return result;
}

}  // namespace debugengine
