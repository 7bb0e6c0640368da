// The program's command line: its switches (each as "-x", "-X", "/x" and
// "/X"), their values and the rules that turn them into the run's options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/faultreport/report_state.h"

namespace faultreport {

inline constexpr uint32_t kFlagMessenger = 1;
inline constexpr uint32_t kFlagEventLog = 2;
inline constexpr uint32_t kFlagAttach = 4;
inline constexpr uint32_t kFlagWatchAddress = 8;
inline constexpr uint32_t kFlagContinue = 16;

struct SnapOptions {
  uint32_t process_id = 0;
  uint64_t event_handle = 0;
  uint32_t detail_level = 2;
  std::string report_folder;
  std::string report_file_name;
  std::string messenger_computer;
  std::string event_log_computer;
  uint32_t parameter_count = 8;
  uint32_t stack_dump_size = 2;
  uint64_t watch_address = 0;
  uint32_t watch_size = 4;
  DumpMode dump_mode = DumpMode::kYes;
  std::string dump_folder;
  uint32_t flags = 0;
  // The words to report with message 0x80000003, in the order found.
  std::vector<std::string> faulty_words;
};

// Parses the text behind the program's name (`arguments`, UTF-16) for the
// platform in the state (the messenger needs NT before version 6, the
// event log NT). False on memory shortage.
bool parse_command_line(std::u16string_view arguments, const ReportState& system, SnapOptions& options);

// Moves the options into the state by the run's mode.
void apply_options(const SnapOptions& options, ReportState& state);

}  // namespace faultreport
