// Stand-in of the external log library: a log handle is a file, named by the
// option value mclog_open is given; each record is one line
// "handle|level|text". Values with these prefixes make the calls fail, for
// the callers' error paths:
//   "fail-open:"   mclog_open answers -3;
//   "fail-close:"  the file is opened, and mclog_close answers 5.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Log {
  std::FILE* file = nullptr;
  bool fail_close = false;
};

std::mutex logs_lock;
std::vector<Log> logs;

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

#define APPLOG_API extern "C" __attribute__((visibility("default")))

APPLOG_API int32_t mclog_open(const char* value) {
  if (value == nullptr || starts_with(value, "fail-open:")) return -3;
  Log log;
  if (starts_with(value, "fail-close:")) {
    log.fail_close = true;
    value += std::strlen("fail-close:");
  }
  log.file = std::fopen(value, "a");
  if (log.file == nullptr) return -2;
  std::lock_guard guard(logs_lock);
  logs.push_back(log);
  return static_cast<int32_t>(logs.size() - 1);
}

APPLOG_API int32_t mclog_print(int32_t handle, int32_t level, const char* text) {
  std::lock_guard guard(logs_lock);
  if (handle < 0 || static_cast<size_t>(handle) >= logs.size() || logs[handle].file == nullptr) return -1;
  std::fprintf(logs[handle].file, "%d|%d|%s\n", handle, level, text ? text : "");
  std::fflush(logs[handle].file);
  return 0;
}

APPLOG_API int32_t mclog_close(int32_t handle) {
  std::lock_guard guard(logs_lock);
  if (handle < 0 || static_cast<size_t>(handle) >= logs.size() || logs[handle].file == nullptr) return -1;
  std::fclose(logs[handle].file);
  logs[handle].file = nullptr;
  return logs[handle].fail_close ? 5 : 0;
}
