#include "diagnostics/faultreport/notice/report_messages.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"

namespace faultreport {

std::string format_report_message(uint32_t id, std::span<const std::u16string> inserts) {
  auto text = format_table_message(id, report_state().language, inserts, kMessageUnits);
  if (!text) fatal_system_error(EINVAL);
  return utf8_of(*text);
}

std::string format_report_message(uint32_t id, std::initializer_list<std::u16string> inserts) {
  return format_report_message(id, std::span<const std::u16string>(inserts.begin(), inserts.size()));
}

std::u16string format_system_message(uint32_t code) {
  char buffer[256];
  const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  std::u16string line = utf16_of(text);
  for (char16_t& c : line) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  if (line.size() >= kSystemTextUnits) line.resize(kSystemTextUnits - 1);
  return line;
}

std::u16string hex8(uint32_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", code);
  return utf16_of(buffer);
}

std::string title_text(uint16_t language) {
  std::u16string title = *message_text(kMsgTitle, language);
  while (!title.empty() && (title.back() == u'\n' || title.back() == u'\r')) title.pop_back();
  return utf8_of(title);
}

platform::os::BoxAnswer show_box(const std::string& text, platform::os::BoxIcon icon,
                                 platform::os::BoxButtons buttons) {
  const ReportState& state = report_state();
  std::string title = state.title.empty() ? title_text(state.language) : state.title;
  return platform::os::message_box(text, title, {buttons, icon, true});
}

}  // namespace faultreport
