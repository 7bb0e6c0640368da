#include "diagnostics/faultreport/report/report_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "diagnostics/faulthook/store/machine_key.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report/report_area.h"
#include "diagnostics/faultreport/report/report_settings.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "diagnostics/faultreport/support/wide_format.h"

namespace faultreport {
namespace {

constexpr size_t kFormatBytes = 5120;

// Appends to the run's area; false with the error kept in the state.
bool append_bytes(std::string_view bytes) {
  ReportState& state = report_state();
  if (state.area == nullptr) return false;
  size_t stored = 0;
  uint32_t error = 0;
  if (state.area->append(bytes, &stored, &error)) return true;
  state.append_error = error;
  return false;
}

bool append_converted(std::u16string_view text) {
  std::string narrow;
  int converted = narrow_text(NarrowForm::kUtf8, text, narrow);
  if (converted < 0) fatal_out_of_memory();
  if (converted != 0 || (narrow.empty() && !text.empty())) {
    narrow = utf8_of(*message_text(kMsgCodeConversion, report_state().language));
  }
  return append_bytes(narrow);
}

}  // namespace

void open_report() {
  ReportState& state = report_state();
  uint32_t size = faulthook::key_number(kProgramKey, "ReserveSize", 0);
  const char* failed_call = nullptr;
  uint32_t error = 0;
  state.area = ReportArea::reserve(size, 0, 0, &failed_call, &error);
  if (state.area == nullptr) fatal_system_error(error);
  if (!append_bytes("\xEF\xBB\xBF")) fatal_system_error(state.append_error);
  append_report_message(kMsgReportTitle);
}

int append_report_text(const char* format, ...) {
  // Buffers of 5120, 2 x 5120, ... bytes until the text fits.
  for (size_t size = kFormatBytes;; size += kFormatBytes) {
    std::vector<char> buffer(size);
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer.data(), size, format, arguments);
    va_end(arguments);
    if (length < 0) {
      report_state().append_error = EINVAL;
      return 0;
    }
    if (static_cast<size_t>(length) < size) return append_bytes(std::string_view(buffer.data(), length)) ? 1 : 0;
  }
}

int append_report_wide(const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::u16string text = format_wide_list(format, arguments);
  va_end(arguments);
  return append_converted(text) ? 1 : 0;
}

std::u16string load_report_message(uint32_t id, std::span<const std::u16string> inserts) {
  auto text = format_table_message(id, report_state().language, inserts, kFormatBytes);
  if (!text) fatal_system_error(EINVAL);
  return *text;
}

void append_report_message(uint32_t id, std::span<const std::u16string> inserts) {
  if (!append_converted(load_report_message(id, inserts))) fatal_system_error(report_state().append_error);
}

void append_report_message(uint32_t id, std::initializer_list<std::u16string> inserts) {
  append_report_message(id, std::span<const std::u16string>(inserts.begin(), inserts.size()));
}

std::string_view take_report() {
  const ReportState& state = report_state();
  return state.area == nullptr ? std::string_view() : state.area->text();
}

void close_report() {
  ReportState& state = report_state();
  ReportArea* area = state.area;
  state.area = nullptr;
  uint32_t error = 0;
  if (!ReportArea::release(area, &error)) fatal_system_error(error);
}

}  // namespace faultreport
