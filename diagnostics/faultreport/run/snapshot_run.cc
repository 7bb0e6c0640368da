#include "diagnostics/faultreport/run/snapshot_run.h"

#include <cerrno>
#include <cstdio>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/report/report_file.h"
#include "diagnostics/faultreport/report/report_names.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/watch/watch_report.h"
#include "diagnostics/faultreport/snapshot/core_dump.h"
#include "diagnostics/faultreport/snapshot/debuggee_access.h"
#include "diagnostics/faultreport/snapshot/environment_sections.h"
#include "diagnostics/faultreport/snapshot/exception_names.h"
#include "diagnostics/faultreport/snapshot/output_info.h"
#include "diagnostics/faultreport/snapshot/report_sections.h"

namespace faultreport {
namespace {

struct SnapshotRun {
  bool pass_on = false;  // the next wait hands the last fault to the process
  bool first_report = true;
  bool written = false;
  bool cobol_notice_seen = false;
  bool done = false;
  SnapshotOutcome outcome;
};

void fetch_program_names(ReportState& state) {
  const AttachHandle* handle = current_attachment();
  if (handle == nullptr || handle->modules.empty()) return;
  state.application_folder = handle->modules.front().folder;
  state.application_file_name = handle->modules.front().name;
}

void write_sections(SnapshotRun& run, const FailureEvent& event) {
  if (write_report_sections(event, run.first_report) != 0) fatal_out_of_memory();
  run.first_report = false;
  run.written = true;
}

void write_dump(SnapshotRun& run) { write_dump_file(&write_core_dump, &run.outcome.dump_written, &run.outcome.dump_error); }

std::string hex_code(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", code);
  return text;
}

void on_application_error(SnapshotRun& run, const FailureEvent& event, ReportState& state) {
  if (!run.cobol_notice_seen) {
    bool first = run.first_report;
    if (first) {
      state.failure_kind = FailureKind::kApplicationError;
      state.failure_text = std::string(exception_name(event.exception_code)) + "(" + hex_code(event.exception_code) + ")";
    }
    write_sections(run, event);
    if (first && state.dump_mode != DumpMode::kNo) write_dump(run);
  }
  // The fault goes on to the process with its default action, so that its
  // parent sees the signal; the snapshot waits for the end. With the
  // continue option or after a COBOL notice the same happens.
  run.pass_on = true;
}

void on_cobol_notice(SnapshotRun& run, const FailureEvent& event, ReportState& state) {
  if (run.first_report) {
    state.failure_kind = FailureKind::kCobolMessage;
    state.failure_text = event.message_text;
  }
  bool first = run.first_report;
  write_sections(run, event);
  state.cobol_dump_requested = event.dump_flag;
  if (first && (state.dump_mode == DumpMode::kAll || (state.dump_mode == DumpMode::kYes && event.dump_flag))) {
    write_dump(run);
  }
  run.cobol_notice_seen = true;
}

// Watch mode: every write into the area, and every failure meanwhile, adds
// to the one report until the process ends.
void watch_until_end(SnapshotRun& run) {
  reset_watch_report();
  while (!run.done) {
    FailureEvent event;
    if (next_failure_event(run.pass_on, event) != 0) fatal_out_of_memory();
    write_watch_report(event);
    run.written = true;
    if (event.kind == kFailureEnded) {
      end_debugging(0);
      run.done = true;
    } else if (event.kind == kFailureException) {
      run.pass_on = true;  // the fault ends the process as it would unwatched
    }
  }
}

void wait_for_failure(SnapshotRun& run, ReportState& state) {
  while (!run.done) {
    FailureEvent event;
    if (next_failure_event(run.pass_on, event) != 0) fatal_out_of_memory();
    switch (event.kind) {
      case kFailureEnded:
        end_debugging(0);
        run.done = true;
        break;
      case kFailureException:
        on_application_error(run, event, state);
        break;
      case kFailureCobolNotice:
        on_cobol_notice(run, event, state);
        break;
      case kFailureWatchHit:
        break;
      default:
        fatal_internal_error(1001);
    }
  }
}

void report_no_response(SnapshotRun& run) {
  FailureEvent event;
  event.kind = kFailureNoResponse;
  write_sections(run, event);
  if (end_debugging(-1) == 1) {
    FailureEvent next;
    if (next_failure_event(false, next) != 0) fatal_out_of_memory();
    end_debugging(-1);
  }
}

}  // namespace

SnapshotOutcome run_snapshot() {
  ReportState& state = report_state();
  WatchArea watch{state.watch_address, state.watch_size};
  int event_fd = state.event_handle != 0 ? static_cast<int>(state.event_handle) : -1;
  attach_failed_process(state.process_id, event_fd, state.watch_mode ? &watch : nullptr);

  fetch_program_names(state);
  make_report_names();
  choose_output_folders();
  if (!state.no_response_mode && !state.watch_mode) {
    if (const std::string* environment = attached_environment()) state.debug_info_folders = dbginf_folders(*environment);
  }
  open_report();

  SnapshotRun run;
  if (state.no_response_mode) {
    report_no_response(run);
  } else if (state.watch_mode) {
    watch_until_end(run);
  } else {
    wait_for_failure(run, state);
  }
  if (run.written) {
    if (state.dump_delete_failed) append_dump_deletion_block();
    run.outcome.report_written = write_report_file(&run.outcome.report_error);
  }
  close_report();
  return run.outcome;
}

void end_debug_session_after_fatal_error() {
  // The fatal path runs here already: end the process directly, whatever
  // that gives.
  if (AttachHandle* session = current_attachment()) end_process(session, -1);
}

void write_task_list() { print_task_list(); }

}  // namespace faultreport
