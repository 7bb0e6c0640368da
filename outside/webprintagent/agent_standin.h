// What both print agent stand-ins do: every call appends its entry name
// and handle to the file that PRINTAGENT_RECORD names, and answers with the
// status that the agent's status variable gives (the variable followed by
// "_" and the entry name first; "00" when unset): result 0 for "00", else
// -1; an open records the open block's destination index and, when it
// succeeds, returns the agent's handle.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/print_api_records.h"

namespace agent_standin {

inline void record(const char* entry, long value) {
  if (const char* path = getenv("PRINTAGENT_RECORD")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s %ld\n", entry, value);
      std::fclose(f);
    }
  }
}

inline int32_t answer(const char* status_variable, const char* entry, intptr_t handle, void* control) {
  record(entry, static_cast<long>(handle));
  const char* status = getenv((std::string(status_variable) + "_" + entry).c_str());
  if (status == nullptr) status = getenv(status_variable);
  if (status == nullptr || std::strlen(status) < 2) status = "00";
    if (control != nullptr)
    std::memcpy(forms::control_field(*static_cast<forms::ZelpCtlRec*>(control), 80), status, 2);
  return std::memcmp(status, "00", 2) == 0 ? 0 : -1;
}

inline intptr_t open_answer(const char* status_variable, const char* entry, void* open, void* control,
                            intptr_t handle) {
  int32_t index = 0;
  std::memcpy(&index, forms::open_field(*static_cast<forms::ZelpOpenBlk*>(open), 36), sizeof index);
  return answer(status_variable, entry, index, control) == 0 ? handle : -1;
}

}  // namespace agent_standin

#define AGENT_API extern "C" __attribute__((visibility("default")))
