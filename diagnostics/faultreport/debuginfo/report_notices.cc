/*
 * Converts ANSI names to UTF-16 and appends report messages with them; a failed conversion skips
 * the message.
 */
#include "diagnostics/faultreport/debuginfo/report_notices.h"

#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/report/report_text.h"

namespace faultreport {
std::optional<std::u16string> widened(NarrowForm form, std::string_view text) {
  std::u16string wide;
  int result = widen_text(form, text, wide);
  // Memory shortage is told apart from unconvertible text: the former ends the run, the latter
  // just costs one notice.
  if (result == -1) fatal_out_of_memory();
  if (result != 0) return std::nullopt;
  return wide;
}

void append_file_notice(uint32_t id, const std::string& file_name) {
  if (std::optional<std::u16string> name = widened(NarrowForm::kAnsi, file_name))
    append_report_message(id, {*name});
}

void append_program_notice(const std::string& file_name, const std::string& program_name) {
  // Both names are converted before anything is appended, so the line appears with both or not at
  // all.
  std::optional<std::u16string> name = widened(NarrowForm::kAnsi, file_name);
  std::optional<std::u16string> program = widened(NarrowForm::kAnsi, program_name);
  if (name && program) append_report_message(kMsgDbiProgramError, {*name, *program});
}

}  // namespace faultreport
