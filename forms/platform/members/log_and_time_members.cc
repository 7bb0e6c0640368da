// Event log, local time, the temporary folder and the next character of an
// ANSI text, through the platform's services.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "platform/os/codepages/lead_bytes.h"
#include "platform/os/logs/event_log.h"
#include "platform/os/settings/settings.h"
#include "platform/os/time/local_time.h"

using namespace printplatform;

namespace {

constexpr uint16_t kErrorType = 1;
constexpr uint16_t kWarningType = 2;

struct EventSource {
  std::string name;
};

std::mutex& sources_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<EventSource*>& sources() {
  static std::set<EventSource*> all;
  return all;
}

bool known_source(void* handle, std::string& name) {
  std::lock_guard<std::mutex> hold(sources_mutex());
  auto* source = static_cast<EventSource*>(handle);
  if (sources().count(source) == 0) return false;
  name = source->name;
  return true;
}

}  // namespace

PRINTPLATFORM_API void* ExApi_RegisterEventSource(const char* source, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_RegisterEventSource", FailureTest::kZero), error, [&]() -> void* {
    if (source == nullptr || *source == '\0') {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    auto* registered = new EventSource{source};
    std::lock_guard<std::mutex> hold(sources_mutex());
    sources().insert(registered);
    return registered;
  });
}

PRINTPLATFORM_API int32_t ExApi_ReportEvent(void* handle, uint16_t type, uint16_t category, uint32_t event_id,
                                            void*, uint16_t string_count, uint32_t data_size, const char** strings,
                                            const void* data, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_ReportEvent", FailureTest::kZero), error, [&]() -> int32_t {
    std::string name;
    if (!known_source(handle, name)) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    std::vector<std::string_view> texts;
    for (uint16_t i = 0; i < string_count; ++i) texts.emplace_back(strings[i]);
    platform::os::EventRecord record;
    record.source = name;
    record.type = type == kErrorType     ? platform::os::EventType::kError
                  : type == kWarningType ? platform::os::EventType::kWarning
                                         : platform::os::EventType::kInformation;
    record.category = category;
    record.event_id = event_id;
    record.strings = texts;
    record.data = {static_cast<const uint8_t*>(data), data == nullptr ? 0 : data_size};
    if (!platform::os::report_event(record)) {
      set_call_error_from_system();
      if (call_error() == 0) set_call_error(kErrorInvalidHandle);
      return 0;
    }
    return 1;
  });
}

PRINTPLATFORM_API int32_t ExApi_DeregisterEventSource(void* handle, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_DeregisterEventSource", FailureTest::kZero), error, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(sources_mutex());
    auto* source = static_cast<EventSource*>(handle);
    if (sources().erase(source) == 0) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    delete source;
    return 1;
  });
}

// SYSTEMTIME has the fields of the platform's local time, in its order.
PRINTPLATFORM_API void ExApi_GetLocalTime(platform::os::LocalTime* time, uint32_t* error) {
  wrapped_call(always("ExApi_GetLocalTime"), error, [&] { *time = platform::os::local_time_now(); });
}

// The folder of temporary files with its closing '/': TMPDIR, else /tmp/.
// Too small a buffer gives the size needed with its NUL.
PRINTPLATFORM_API uint32_t ExApi_GetTempPath(uint32_t size, char* buffer, uint32_t* error) {
  return wrapped_call(always("ExApi_GetTempPath", FailureTest::kZero), error, [&]() -> uint32_t {
    std::string folder = platform::os::environment_value("TMPDIR").value_or("");
    if (folder.empty()) folder = "/tmp";
    if (folder.back() != '/') folder += '/';
    if (buffer == nullptr || folder.size() + 1 > size) return static_cast<uint32_t>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<uint32_t>(folder.size());
  });
}

// The next character of an ANSI text; at its end the end itself. The error
// word is 0 whatever the last error was.
PRINTPLATFORM_API char* ExApi_CharNext(const char* text, uint32_t* error) {
  char* next = wrapped_call(legacy("ExApi_CharNext"), nullptr, [&]() -> char* {
    if (*text == '\0') return const_cast<char*>(text);
    const bool lead = platform::os::ansi_lead_byte(static_cast<unsigned char>(*text)) && text[1] != '\0';
    return const_cast<char*>(text + (lead ? 2 : 1));
  });
  if (error != nullptr) *error = 0;
  return next;
}
