// Telling the result of a run: which message, and by which channels
// (messenger, event log, message box), once at the end of a run with a
// process id.
#pragma once

#include <cstdint>
#include <string>

namespace faultreport {

struct SnapshotOutcome {
  bool report_written = false;
  uint32_t report_error = 0;  // errno when not written
  bool dump_written = false;
  uint32_t dump_error = 0;
};

void notify_result(const SnapshotOutcome& outcome);

// Shows `text` to the person at the console: with the offer to open the
// report when it was written (Yes runs xdg-open on it), else as a plain
// notice. Nothing when "OutputMessageBox" is 0.
void show_result(bool report_written, const std::string& text, const std::string& report_path);

// The result identifier by outcome (report written, dump planned, dump
// written, an old dump file left undeleted).
uint32_t result_message_id(bool report_written, bool dump_planned, bool dump_written, bool undeleted);

// Whether a dump is planned for this run's failure.
bool dump_planned();

// "OutputMessageBox" of the program's key, default 1.
bool output_message_box();

// folder + '/' (unless it ends with one) + name.
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace faultreport
