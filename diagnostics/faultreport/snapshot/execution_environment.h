// The execution environment section: the runtime's version and mode, the
// program and its initialization file as the fault hook exported them,
// and at the highest detail level the contents of that file and of the
// files the process's environment names. A file is copied only when the
// failed process's own user may read it, its secrets masked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace faultreport {

// The user and groups of a process, from its procfs status.
struct ProcessCredentials {
  bool known = false;
  uint32_t uid = 0;
  std::vector<uint32_t> groups;  // the effective group and the supplementary ones
};
ProcessCredentials process_credentials(uint32_t process_id);

// Whether `path` can be read by a process of those credentials.
bool readable_by(const std::string& path, const ProcessCredentials& who);

// The value of the first entry beginning with `prefix` (any case): the text
// after its last '=', trimmed, an enclosing pair of quotes removed; empty
// when absent.
std::string find_environment_value(std::string_view block, std::string_view prefix);

// The file's lines, four blanks in front, then "    [EOF]".
void write_file_lines(const std::string& path, const ProcessCredentials& who);

int32_t write_execution_environment();

}  // namespace faultreport
