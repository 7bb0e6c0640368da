// Finding an object's debug information file: along the session's
// directory list, then in the module's directory, asking the user through
// the session's prompt procedure where a directory is missing or the file
// cannot be opened.
#pragma once

#include <optional>
#include <string>

#include "debugger/engine/debug_info/reader/file_access.h"

namespace debugengine {

struct found_file {
  dbi_file handle;
  std::string directory;
};

// The file opened for reading, or nothing (not found anywhere, or the user
// cancelled).
std::optional<found_file> dbi_search_file(const std::string& file_name, const char* module_directory);

// After a damaged file in `directory`: asks for another directory until the
// file opens there or the user cancels.
std::optional<found_file> dbi_ask_again(const std::string& file_name, const std::string& directory);

}  // namespace debugengine
