#include "ipc/client/client_options.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/settings/settings.h"

namespace ipcclient {
namespace {

constexpr size_t kLongestCompared = 500;
constexpr size_t kLongestFolder = 259;
constexpr uint32_t kDefaultTraceLines = 50000;

}  // namespace

std::optional<std::string> option_value(const char* name) { return platform::os::environment_value(name); }

bool option_is(const char* name, const char* word) {
  auto value = option_value(name);
  return value && value->size() < kLongestCompared && *value == word;
}

long option_number(const std::string& value) {
  char* end = nullptr;
  long number = std::strtol(value.c_str(), &end, 0);
  return end == value.c_str() ? 0 : number;
}

ClientOptions read_client_options() {
  ClientOptions options;
  options.debug_log = option_is("@ZEV_CIDEBUGOUT", "YES");
  if (!option_is("@ZEV_COBCICL_EXLOG", "ON")) return options;
  if (auto value = option_value("@ZEV_COBCICL_LOG_SYSTEMMESSAGE")) {
    long bits = option_number(*value);
    options.system_messages = bits >= 0 && bits <= 3 ? static_cast<uint32_t>(bits) : 0;
  }
  if (auto value = option_value("@ZEV_COBCICL_LOGMAXLINE")) {
    long lines = option_number(*value);
    options.trace_max_lines = lines >= 1 && lines <= UINT32_MAX ? static_cast<uint32_t>(lines) : kDefaultTraceLines;
  }
  auto folder = option_value("@ZEV_COBCICL_LOGDIR");
  if (!folder) folder = option_value("@ZEV_LOGDIR");
  if (folder) {
    options.folder_length = std::min(folder->size(), kLongestFolder);
    std::memcpy(options.folder, folder->data(), options.folder_length);
    options.trace = true;
  }
  return options;
}

bool yield_to_all_messages(bool close_wait) {
  if (option_is("@ZEV_YIELDCONTROL", "YES")) return true;
  return !close_wait && option_is("@ZEV_COBCI_YIELDCONTROL", "YES");
}

}  // namespace ipcclient
