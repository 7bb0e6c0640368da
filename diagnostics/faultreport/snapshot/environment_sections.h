// The sections that describe the machine and the failed process: system
// information, command line and environment, stack and heap, the task list
// and the module list. The task list also serves the list mode on
// standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace faultreport {

struct ProcessEntry {
  uint32_t id = 0;
  std::string name;
};

// The processes of the machine from /proc (at most 1,024), each named by
// the file name of its executable, else its command name. A process that
// ends during the scan is left out.
std::vector<ProcessEntry> list_processes();

// An environment entry or a line of an initialization file as the report
// shows it: what follows a keyword holding "PASSWORD", "PASSWD" or "PWD"
// (any case) masked, the text valid UTF-8.
std::string masked_environment_entry(std::string_view entry);

// A text taken from the system or the failed process, made valid UTF-8
// (other bytes and control characters as '?').
std::string valid_utf8(std::string_view text);

int32_t write_system_information();
int32_t write_command_line_and_environment();
int32_t write_stack_heap_information();
int32_t write_task_list_section();
int32_t write_module_list();

// The list mode: the heading and the process lines on standard output.
void print_task_list();

}  // namespace faultreport
