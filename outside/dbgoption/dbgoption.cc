// Stand-in of the debugger's optional trace library. Every call is written
// as one line to the file the setting DBGOPTION_LOG names (nothing is
// written without it); with DBGOPTION_DECLINE=1 both load calls
// (ClearTimeFile, LogFile 0) answer 0, as a library that wants no logging.
// With DBGOPTION_KINDS=1 each Logging line also names the value kind (in
// hex, after the direction).
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define DBGOPTION_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool setting_on(const char* name) {
  const char* setting = std::getenv(name);
  return setting != nullptr && std::strcmp(setting, "1") == 0;
}
bool declines() { return setting_on("DBGOPTION_DECLINE"); }

void write_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void write_line(const char* format, ...) {
  const char* path = std::getenv("DBGOPTION_LOG");
  if (path == nullptr || *path == '\0') return;
  FILE* out = std::fopen(path, "a");
  if (out == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(out, format, arguments);
  va_end(arguments);
  std::fputc('\n', out);
  std::fclose(out);
}

}  // namespace

DBGOPTION_EXPORT int32_t LogFile(int32_t op) {
  write_line("LogFile %d", op);
  return op == 0 && declines() ? 0 : 1;
}

// Values of kind 0x0403 are texts; 0x02xx 16-bit and 0x03xx 32-bit
// numbers by address; anything else is written as the address.
DBGOPTION_EXPORT void Logging(int32_t code, int32_t direction, int32_t, uint16_t kind, uintptr_t value,
                              const char* label) {
  const void* at = reinterpret_cast<const void*>(value);
  char head[64];
  if (setting_on("DBGOPTION_KINDS"))
    std::snprintf(head, sizeof head, "Logging %d %d %#x", code, direction, kind);
  else
    std::snprintf(head, sizeof head, "Logging %d %d", code, direction);
  if (kind == 0x0403) {
    write_line("%s %s=%s", head, label, at != nullptr ? static_cast<const char*>(at) : "(null)");
  } else if ((kind & 0xFF00) == 0x0200 && at != nullptr) {
    int16_t number;
    std::memcpy(&number, at, sizeof number);
    write_line("%s %s=%d", head, label, (kind == 0x0200) ? number : static_cast<uint16_t>(number));
  } else if ((kind & 0xFF00) == 0x0300 && at != nullptr) {
    uint32_t number;
    std::memcpy(&number, at, sizeof number);
    write_line("%s %s=%u", head, label, number);
  } else {
    write_line("%s %s=%s", head, label, at != nullptr ? "(record)" : "(null)");
  }
}

DBGOPTION_EXPORT int32_t ClearTimeFile() {
  write_line("ClearTimeFile");
  return declines() ? 0 : 1;
}

DBGOPTION_EXPORT void CheckTime(int32_t code, uintptr_t) { write_line("CheckTime %d", code); }
