// Small helpers over what is read of the failed process: the entries of
// its environment block and file times as local time.
#pragma once

#include <ctime>
#include <string_view>

#include "platform/os/time/local_time.h"

namespace faultreport {

// Calls `visit` with each NUL-ended entry of an environment block, up to
// its empty entry; stops early when `visit` returns true.
template <typename Visit>
void for_each_environment_entry(std::string_view block, Visit visit) {
  while (!block.empty()) {
    size_t end = block.find('\0');
    std::string_view entry = block.substr(0, end);
    if (entry.empty() || visit(entry)) return;
    if (end == std::string_view::npos) return;
    block.remove_prefix(end + 1);
  }
}

// A file time as the local time the report prints; false when the system
// cannot convert it.
bool local_time_of(std::time_t when, platform::os::LocalTime& local);

}  // namespace faultreport
