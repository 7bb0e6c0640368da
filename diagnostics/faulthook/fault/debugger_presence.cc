#include "diagnostics/faulthook/fault/debugger_presence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace faulthook {

bool is_being_debugged() {
  int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char buffer[4096];
  ssize_t size = ::read(file, buffer, sizeof buffer - 1);
  ::close(file);
  if (size <= 0) return false;
  buffer[size] = '\0';
  const char* line = std::strstr(buffer, "TracerPid:");
  if (line == nullptr) return false;
  for (line += 10; *line == ' ' || *line == '\t'; ++line) {
  }
  return *line >= '1' && *line <= '9';
}

}  // namespace faulthook
