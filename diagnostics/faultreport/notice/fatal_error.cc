#include "diagnostics/faultreport/notice/fatal_error.h"

#include <string>
#include <vector>

#include "diagnostics/faultreport/notice/event_log_notice.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/notice/messenger_notice.h"
#include "diagnostics/faultreport/notice/report_messages.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"

namespace faultreport {
namespace {

std::vector<std::u16string> fatal_inserts(uint32_t id, FatalKind kind, uint32_t code) {
  if (id == kMsgAttachFailed) return {format_system_message(code) + u"(0x" + hex8(code) + u")"};
  if (id != kMsgReportProgramError) return {};
  switch (kind) {
    case FatalKind::kInternal: return {u"INTERNAL ERROR=" + utf16_of(std::to_string(static_cast<int32_t>(code)))};
    case FatalKind::kOutOfMemory: return {u"OUT-MEMORY"};
    case FatalKind::kSystem: return {u"SYSTEM ERROR=0x" + hex8(code) + u"(" + format_system_message(code) + u")"};
    case FatalKind::kNone: break;
  }
  return {};
}

}  // namespace

void fatal_error(uint32_t id, FatalKind kind, uint32_t code) {
  const ReportState& state = report_state();
  std::vector<std::u16string> inserts = fatal_inserts(id, kind, code);
  bool shown_elsewhere = state.messenger || state.event_log;
  if (state.messenger && send_messenger_notice(id, inserts) != 0) shown_elsewhere = false;
  if (state.event_log && !write_event_log(id, platform::os::EventType::kError, inserts)) shown_elsewhere = false;
  if (!shown_elsewhere) {
    auto text = format_table_message(id, state.language, inserts, kMessageUnits);
    if (text) show_box(utf8_of(*text), platform::os::BoxIcon::kError);
  }
  throw FatalRunEnd{};
}

void fatal_out_of_memory() { fatal_error(kMsgReportProgramError, FatalKind::kOutOfMemory, 0); }

void fatal_system_error(uint32_t code) { fatal_error(kMsgReportProgramError, FatalKind::kSystem, code); }

void fatal_internal_error(int32_t number) {
  report_state().exit_code = -1;
  fatal_error(kMsgReportProgramError, FatalKind::kInternal, static_cast<uint32_t>(number));
}

}  // namespace faultreport
