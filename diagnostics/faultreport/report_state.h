// The error report program's single state record, shared by all its parts.
// One run handles one process (or lists the processes) on one thread, so the
// record needs no lock. Texts are UTF-8 (the option values are converted
// from the scanner's UTF-16 as they are applied); paths are native.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/time/local_time.h"

namespace faultreport {

inline constexpr uint16_t kLanguageEnglish = 1033;
inline constexpr uint16_t kLanguageJapanese = 1041;

enum class DumpMode : uint32_t { kNo = 0, kYes = 1, kAll = 2 };

// What the process did that is reported; only the first two give a result
// message.
enum class FailureKind { kNone, kApplicationError, kCobolMessage };

class ReportArea;

struct ReportState {
  // The system and the run's language.
  uint32_t platform = 1;  // 1 NT, 2 other
  uint32_t major_version = 0;
  uint32_t minor_version = 0;
  uint16_t language = kLanguageEnglish;
  std::string title;  // message 0x40000200 without its line end

  // The process and the mode of the run.
  uint32_t process_id = 0;
  uint64_t event_handle = 0;      // the hook's eventfd in the failed process, 0 none
  bool no_response_mode = false;  // a process id without an event handle
  bool watch_mode = false;        // attach mode with a watch address

  // Outputs and channels.
  std::string report_folder;     // -r as given, then the chosen folder
  std::string report_file_name;  // -!f, else made from the process
  bool messenger = false;
  std::string messenger_computer;
  bool event_log = false;
  std::string event_log_computer;  // empty: the local computer

  // Contents.
  uint32_t detail_level = 2;
  uint32_t parameter_count = 8;
  uint32_t stack_dump_size = 2;  // KB, 0 the whole stack
  uint64_t watch_address = 0;
  uint32_t watch_size = 4;
  DumpMode dump_mode = DumpMode::kYes;
  std::string dump_folder;  // -o as given, then the chosen folder
  bool continue_run = false;
  platform::os::LocalTime start_time{};
  int32_t exit_code = 0;

  // The failed process, as the snapshot learns it.
  std::string application_folder;     // with a trailing '/', or empty
  std::string application_file_name;  // the main module's file name
  FailureKind failure_kind = FailureKind::kNone;
  std::string failure_text;            // the exception name or the COBOL message text
  bool cobol_dump_requested = false;  // the runtime asked for a dump with its message

  // The report file and the dump files.
  std::string default_folder;  // empty: none
  std::string dump_file_name;
  bool dump_count_read = false;
  uint32_t dump_count = 10;
  bool dump_delete_failed = false;
  std::string undeleted_dump;  // the dump file that could not be deleted
  uint32_t dump_delete_error = 0;
  uint32_t append_error = 0;  // system error of the last failed append
  ReportArea* area = nullptr;

  // Filled by the snapshot.
  std::vector<std::string> debug_info_folders;  // "@SNAP_DBGINFLIB" of the failed process
  uint32_t sections_run = 0;  // 1 the stack summary, 2 the stack dump
};

// The run's state; the main flow sets it, tests install their own.
ReportState& report_state();
void set_report_state(ReportState* state);

}  // namespace faultreport
