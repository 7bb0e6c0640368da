// A command line split into a program's arguments, the way this side starts
// a process: at blanks and tabs, a pair of double quotes grouping what is
// between them into one word (the quotes themselves dropped). No shell ever
// sees the line, so no other character means anything.
#pragma once

#include <string>
#include <vector>

namespace dbgnet {

std::vector<std::string> split_command_line(const std::string& line);

}  // namespace dbgnet
