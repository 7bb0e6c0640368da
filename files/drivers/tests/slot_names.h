// The entries in a file's operation slots (WRITE, READ, REWRITE, START,
// DELETE) by their exported names without the driver's prefix ("yrdinsq"),
// "-" for a main entry, which refuses the statement.
#pragma once

#include <dlfcn.h>

#include <string>

#include "files/drivers/file_control_block.h"

namespace recdrivers_testing {

inline std::string slot_entries(const FileControlBlock* file) {
  std::string names;
  for (FileOperation slot : file->slots) {
    Dl_info where{};
    std::string name = dladdr(reinterpret_cast<void*>(slot), &where) != 0 && where.dli_sname ? where.dli_sname : "?";
    size_t prefix = name.find('_');
    names += (names.empty() ? "" : " ") + (prefix == std::string::npos ? std::string("-") : name.substr(prefix + 1));
  }
  return names;
}

}  // namespace recdrivers_testing
