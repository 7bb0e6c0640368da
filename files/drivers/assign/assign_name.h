// The ASSIGN value of a file as the file-system choice reads it: the
// program's text in ANSI (converted first for programs of the maker's code
// set), without leading blanks for literals and data-names, or the value of
// the runtime option that a file-identifier names, in UTF-8.
#pragma once

#include <optional>
#include <string>

struct FileControlBlock;
struct PROGRAM_CONTROL_AREA;

namespace recdrivers {

struct AssignValue {
  std::string text;
  bool pipe = false;                    // a file-identifier's value naming a named pipe
};

// Nothing when the file has been reported (NOT-ASSIGN or CNVER).
std::optional<AssignValue> assign_value(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

}  // namespace recdrivers
