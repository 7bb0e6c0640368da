// Each entry opens the file, appends one write (time stamp and text) and
// closes it again, under the debug-log lock. A file that did not exist
// begins with an empty line pair and "NowOpen.".
#include "ipc/client/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "ipc/client/client_state.h"
#include "ipc/client/trace_clock.h"

namespace ipcclient {
namespace {

constexpr const char* kDebugLogName = "cobcicl.log";

std::mutex& debug_log_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void debug_log(const char* format, ...) {
  if (!process().options.debug_log) return;
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::string entry = "<" + stamp_of(platform::os::local_time_now()) + ">" + text;

  std::lock_guard guard(debug_log_lock());
  FILE* existing = std::fopen(kDebugLogName, "rb");
  if (existing != nullptr) std::fclose(existing);
  FILE* file = std::fopen(kDebugLogName, "ab");
  if (file == nullptr) return;
  if (existing == nullptr) std::fputs("\r\n\r\nNowOpen.\r\n", file);
  std::fwrite(entry.data(), 1, entry.size(), file);
  std::fclose(file);
}

}  // namespace ipcclient
