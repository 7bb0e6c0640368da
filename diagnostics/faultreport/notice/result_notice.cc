#include "diagnostics/faultreport/notice/result_notice.h"

#include <vector>

#include "diagnostics/faulthook/store/machine_key.h"
#include "diagnostics/faultreport/notice/event_log_notice.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/notice/messenger_notice.h"
#include "diagnostics/faultreport/notice/report_messages.h"
#include "diagnostics/faultreport/report/report_date.h"
#include "diagnostics/faultreport/report/report_settings.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/messages/message_box.h"
#include "platform/os/processes/child_process.h"

namespace faultreport {
namespace {

using platform::os::BoxIcon;

std::u16string path_or_failure(const std::string& path, bool written, uint32_t error) {
  if (written) return utf16_of(path);
  return u"PATH=" + utf16_of(path) + u"\nSYSTEM ERROR=0x" + hex8(error) + u"(" + format_system_message(error) + u")";
}

std::u16string without_line_end(std::u16string text) {
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return text;
}

std::vector<std::u16string> result_inserts(const SnapshotOutcome& outcome) {
  const ReportState& state = report_state();
  std::vector<std::u16string> inserts;
  if (state.application_folder.empty() && state.application_file_name.empty()) {
    inserts.push_back(without_line_end(*message_text(kMsgCodeConversion, state.language)));
  } else {
    inserts.push_back(utf16_of(state.application_folder + state.application_file_name));
  }
  ReportDateTime when = format_report_date_time(state.start_time, state.language);
  inserts.push_back(utf16_of(when.date + "(" + when.time + ")"));
  inserts.push_back(state.failure_kind == FailureKind::kApplicationError ? u"APPLICATION ERROR"
                                                                          : u"COBOL RUN-TIME MESSAGE");
  inserts.push_back(utf16_of(state.failure_text));
  inserts.push_back(path_or_failure(join_path(state.report_folder, state.report_file_name), outcome.report_written,
                                    outcome.report_error));
  inserts.push_back(path_or_failure(join_path(state.dump_folder, state.dump_file_name), outcome.dump_written,
                                    outcome.dump_error));
  inserts.push_back(utf16_of(state.undeleted_dump));
  return inserts;
}

bool is_warning(uint32_t id) { return (id & 0x80000000u) != 0; }

void open_report(const std::string& path) {
  if (auto opener = platform::os::program_on_path("xdg-open")) platform::os::run_detached_and_wait(*opener, {path});
}

}  // namespace

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool output_message_box() { return faulthook::key_number(kProgramKey, "OutputMessageBox", 1) != 0; }

bool dump_planned() {
  const ReportState& state = report_state();
  bool newer_than_5_0 = state.major_version > 5 || state.minor_version != 0;
  if (!newer_than_5_0 || state.dump_mode == DumpMode::kNo) return false;
  return state.dump_mode == DumpMode::kAll || state.failure_kind == FailureKind::kApplicationError ||
         state.cobol_dump_requested;
}

uint32_t result_message_id(bool report_written, bool planned, bool dump_written, bool undeleted) {
  if (!planned) return report_written ? kMsgReportOnly : kMsgReportFailed;
  if (report_written && dump_written) return undeleted ? kMsgReportAndDumpUndeleted : kMsgReportAndDump;
  if (report_written) return undeleted ? kMsgDumpFailedUndeleted : kMsgDumpFailed;
  if (dump_written) return undeleted ? kMsgReportFailedDumpWrittenUndeleted : kMsgReportFailedDumpWritten;
  return undeleted ? kMsgBothFailedUndeleted : kMsgBothFailed;
}

void show_result(bool report_written, const std::string& text, const std::string& report_path) {
  if (!output_message_box()) return;
  // The offer to open the report is a question: asked only where someone
  // can answer it, never in a batch job (the text names the report's path).
  if (report_written && platform::os::box_can_be_answered()) {
    std::string offer = text + format_report_message(kMsgOpenReport);
    if (show_box(offer, BoxIcon::kWarning, platform::os::BoxButtons::kYesNo) == platform::os::BoxAnswer::kYes) {
      open_report(report_path);
    }
    return;
  }
  // There are no terminal sessions to send the text to: every system shows
  // it in a plain box, as the older ones do.
  show_box(text, report_written ? BoxIcon::kWarning : BoxIcon::kInformation);
}

void notify_result(const SnapshotOutcome& outcome) {
  const ReportState& state = report_state();
  std::string report_path = join_path(state.report_folder, state.report_file_name);
  if (state.no_response_mode || state.watch_mode) {
    if (!output_message_box()) return;
    uint32_t id = 0;
    std::vector<std::u16string> inserts;
    if (outcome.report_written) {
      id = state.no_response_mode ? kMsgNoResponseReport : kMsgWatchReport;
      inserts = {utf16_of(report_path)};
    } else {
      id = state.no_response_mode ? kMsgNoResponseFailed : kMsgWatchFailed;
      inserts = {hex8(outcome.report_error), format_system_message(outcome.report_error)};
    }
    show_result(outcome.report_written, format_report_message(id, inserts), report_path);
    return;
  }
  if (state.failure_kind == FailureKind::kNone) return;
  std::vector<std::u16string> inserts = result_inserts(outcome);
  bool planned = dump_planned();
  uint32_t id = result_message_id(outcome.report_written, planned, outcome.dump_written, state.dump_delete_failed);
  size_t count = !planned ? 5 : state.dump_delete_failed ? 7 : 6;
  inserts.resize(count);

  bool failed = false;
  if (state.messenger && send_messenger_notice(id, inserts) != 0) failed = true;
  if (state.event_log) {
    auto type = is_warning(id) ? platform::os::EventType::kWarning : platform::os::EventType::kInformation;
    if (!write_event_log(id, type, inserts)) failed = true;
  }
  if (!state.messenger && !state.event_log) failed = true;
  if (failed && output_message_box()) show_result(outcome.report_written, format_report_message(id, inserts), report_path);
}

}  // namespace faultreport
