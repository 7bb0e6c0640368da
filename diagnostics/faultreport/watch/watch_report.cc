#include "diagnostics/faultreport/watch/watch_report.h"

#include <string>
#include <vector>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/report/report_date.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/snapshot/exception_names.h"
#include "diagnostics/faultreport/snapshot/summary_section.h"
#include "diagnostics/faultreport/stack/call_stack.h"
#include "diagnostics/faultreport/stack/failure_position.h"
#include "platform/os/debuggee/debuggee_threads.h"

namespace faultreport {
namespace {

struct WatchReport {
  bool summary_written = false;
  bool area_written = false;
  int blocks = 0;
  std::string heading;  // "+0 +1 ..." for the watch size
};

WatchReport watch_report;

void write_watch_summary(const ReportState& state) {
  append_report_text("<<Summary>>\r\n Watched the writing of an area:\r\n");
  append_report_text("  Application   : %s%s(PID=%08X)\r\n", state.application_folder.c_str(),
                     state.application_file_name.c_str(), state.process_id);
  ReportDateTime when = format_report_date_time(state.start_time, state.language);
  append_report_text("  Start Time    : %s(%s)\r\n", when.date.c_str(), when.time.c_str());
  append_report_text("  Watch Address : %016llX\r\n", static_cast<unsigned long long>(state.watch_address));
  append_report_text("  Watch Size    : %ubytes\r\n", state.watch_size);
  watch_report.heading.clear();
  for (uint32_t i = 0; i < state.watch_size; ++i)
    watch_report.heading += (i == 0 ? "+" : " +") + std::to_string(i);
}

void write_area_contents(const ReportState& state) {
  append_report_text("  Watch Area : %s\r\n", watch_report.heading.c_str());
  std::vector<unsigned char> bytes(state.watch_size);
  const AttachHandle* handle = current_attachment();
  if (handle == nullptr || read_process_data(*handle, state.watch_address, bytes.data(), bytes.size()) != 0) {
    append_report_text("  [Could not refer to the content of the watch area.]\r\n");
    return;
  }
  std::string row;
  char hex[4];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X ", b);
    row += hex;
  }
  append_report_text("               %s\r\n", row.c_str());
}

}  // namespace

void reset_watch_report() { watch_report = WatchReport{}; }

void write_watch_report(const FailureEvent& event) {
  const ReportState& state = report_state();
  if (!watch_report.summary_written) {
    write_watch_summary(state);
    watch_report.summary_written = true;
  }
  if (event.kind == kFailureEnded) {
    if (!watch_report.area_written) append_report_text("\r\n[Not written in the watch area.]\r\n");
    return;
  }
  append_report_text("\r\n<<%d>>=================================================================================\r\n",
                     ++watch_report.blocks);
  uint64_t frame_pointer = 0, instruction = 0, stack_pointer = 0;
  debugengine::prg_node* nested = nullptr;
  if (event.kind == kFailureWatchHit) {
    watch_report.area_written = true;
    write_area_contents(state);
    append_report_text("  Thread ID    : %08X\r\n", event.thread_id);
    platform::os::DebuggeeRegisters registers{};
    if (platform::os::get_debuggee_registers(event.thread_id, registers)) {
      frame_pointer = registers.rbp;
      instruction = registers.rip;
      stack_pointer = registers.rsp;
    }
    nested = write_position(event.where, frame_pointer);
  } else {
    if (event.kind == kFailureException) {
      append_report_text(" The application error occurred:\r\n  Exception Number : %s(%08X)\r\n",
                         exception_name(event.exception_code), event.exception_code);
    } else {
      append_report_text(" The COBOL run-time message occurred:\r\n  Exception Number : %s\r\n",
                         event.message_text.c_str());
    }
    StackStart start;
    write_thread_head(event.thread_id, start);
    write_instruction_bytes(start.instruction);
    if (event.where.address != 0) nested = write_position(event.where, start.frame_pointer);
    frame_pointer = start.frame_pointer;
    instruction = start.instruction;
    stack_pointer = start.stack_pointer;
  }
  write_call_stack(frame_pointer, instruction, stack_pointer, nested);
}

}  // namespace faultreport
