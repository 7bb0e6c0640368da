// What both print agent stand-ins do: every call appends its entry name
// and handle to the file that PRINTAGENT_RECORD names, and answers with the
// status that the agent's status variable gives ("00" when unset): result
// 0 for "00", else -1; an open that succeeds returns the agent's handle.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace agent_standin {

inline int32_t answer(const char* status_variable, const char* entry, intptr_t handle, void* control) {
  if (const char* path = getenv("PRINTAGENT_RECORD")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s %ld\n", entry, static_cast<long>(handle));
      std::fclose(f);
    }
  }
  const char* status = getenv(status_variable);
  if (status == nullptr || std::strlen(status) < 2) status = "00";
  // The status sits at byte 80 of the control record.
  if (control != nullptr) std::memcpy(static_cast<uint8_t*>(control) + 80, status, 2);
  return std::memcmp(status, "00", 2) == 0 ? 0 : -1;
}

inline intptr_t open_answer(const char* status_variable, const char* entry, void* control, intptr_t handle) {
  return answer(status_variable, entry, 0, control) == 0 ? handle : -1;
}

}  // namespace agent_standin

#define AGENT_API extern "C" __attribute__((visibility("default")))
