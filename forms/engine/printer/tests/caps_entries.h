// The driver entries of the papers and bins query, answered by a driver
// object of the test's own (its `query`, `wide`, `edition` and `unicode`).
#pragma once

#include "forms/engine/printerinfo/printer_caps.h"

namespace engine_testing {

template <typename Driver>
struct CapsEntries {
  static inline thread_local Driver* current = nullptr;
  static const printerinfo::CapsDriver& entries(Driver& driver) {
    current = &driver;
    static const printerinfo::CapsDriver answer = {
        [](const char*, uint16_t capability, char* out, uint32_t most, uint32_t*) {
          return current->query(capability, out, most);
        },
        [](const char16_t*, uint16_t, char16_t* out, uint32_t most, uint32_t*) { return current->wide(out, most); },
        [] { return current->edition; }, [](uint32_t*) { return current->unicode ? 1 : 0; }};
    return answer;
  }
};

}  // namespace engine_testing
