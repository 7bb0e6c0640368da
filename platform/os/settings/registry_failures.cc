/*
 * Maps errno values to the store's results and logs each distinct problem once, using a set of
 * reported keys that all threads share.
 */
#include "platform/os/settings/registry_failures.h"

#include <cerrno>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "platform/os/logs/event_log.h"

namespace platform::os {

RegistryResult registry_result_from_errno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return RegistryResult::kAccessDenied;
    default: return RegistryResult::kIoFailed;
  }
}

void report_store_problem_once(std::string_view seen, std::span<const std::string_view> strings) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> reported;
  {
    std::lock_guard<std::mutex> hold(mutex);
    // The insert tests and records the key in one step. The lock ends with this block, so logging
    // runs without it.
    if (!reported.emplace(seen).second) return;
  }
  EventRecord event;
  event.source = "cobrt settings store";
  event.type = EventType::kWarning;
  event.strings = strings;
  report_event(event);
}

}  // namespace platform::os
