// Reading runtime options for the core's own decisions: the run unit's
// options first, then the process environment, cut to the buffer size the
// decision reads; and the form of the options that give a wait in seconds.

#include <cstring>

#include "runtime/core/core_internal.h"

namespace runcore {

std::optional<std::string> read_option(PCB* pcb, const char* name, int32_t buffer) {
  if (pcb->vector.QTR1AENV == nullptr) return std::nullopt;
  std::string value(static_cast<size_t>(buffer), '\0');
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, name, value.data(), static_cast<int32_t>(std::strlen(name)),
                                        buffer, OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
  if (length < 0) return std::nullopt;
  value.resize(static_cast<size_t>(std::min(length, buffer)));
  return value;
}

std::optional<std::u16string> read_wide_option(PCB* pcb, std::u16string_view name, int32_t buffer_bytes,
                                               int32_t extra) {
  if (pcb->vector.QTR1AENW == nullptr) return std::nullopt;
  std::u16string wide_name(name);
  std::u16string value(static_cast<size_t>(buffer_bytes) / 2, u'\0');
  // The wide form answers in UTF-16 units.
  int32_t units = pcb->vector.QTR1AENW(pcb, OPTION_GET, wide_name.data(), value.data(),
                                       static_cast<int32_t>(wide_name.size() * 2), buffer_bytes,
                                       OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, extra);
  if (units < 0) return std::nullopt;
  value.resize(static_cast<size_t>(std::min<int32_t>(units, buffer_bytes / 2)));
  return value;
}

int32_t wait_from_seconds(std::string_view digits) {
  if (digits.empty()) return -1;
  int64_t seconds = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    seconds = seconds * 10 + (c - '0');
    if (seconds > INT32_MAX / 1000) return -1;
  }
  return static_cast<int32_t>(seconds * 1000);
}

}  // namespace runcore
