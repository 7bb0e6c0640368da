// A presentation file dispatcher for tests (librecordingdispatch.so): it
// exports the five entries the driver binds, records a copy of every PSCA
// it is handed with its areas, checks the PSCA's structure field by field,
// and answers what the test scripted, as a dispatcher and its destination
// would: the result, the error code, the detail code, the status, the
// system code and the extension's flags.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "print/files/spooldriver/spooldriver.h"

namespace recording_dispatch {

struct Answer {
  int32_t result = 0;
  uint8_t error_code = 0;
  std::string detail = "0000";          // the first four characters go to the status area
  std::string status = "  ";            // the first two characters
  uint32_t system_error = 0;
  uint8_t font_flags = 0;
  uint8_t destination_mode = 0;
  const char* font_table_name = nullptr;
  // What the destination does besides: it sees the PSCA after the answer
  // above is in place (to check the areas, fill items, choose cells).
  std::function<void(PSCA*)> act = nullptr;
};

struct Call {
  char entry;                           // 'O' qfdlopen, 'C' qfdlclse, 'R' qfdlread, 'W' qfdlwrte
  PSCA* address;                        // where the PSCA was
  PSCA psca;                            // as it was handed over
  PSCA_STATUS_AREA status;
  PSCA_EXTENSION extension;
  std::string area3;                    // the area's first area3_length bytes
  std::string resolved_name;            // "(null)" when the pointer is null
  std::string psfile_value;
  std::string file_identifier;
  std::string fcb_text;
  std::vector<uint32_t> keys;           // the key table's words after its count
  READ_RESUME_DESCRIPTOR resume;
  bool work_field_zero;                 // the dispatcher's work field was all zero
  std::vector<std::string> violations;  // what the structural checks found wrong
};

}  // namespace recording_dispatch

#define RECORDING_DISPATCH_API extern "C" __attribute__((visibility("default")))

// Forget the calls and the scripted answers.
RECORDING_DISPATCH_API void recording_dispatch_reset();
// Answers in the order they are scripted, one per call; without one, 0.
RECORDING_DISPATCH_API void recording_dispatch_script(const recording_dispatch::Answer& answer);
// The calls so far, copied into *calls (a C entry cannot return a C++ object).
RECORDING_DISPATCH_API void recording_dispatch_calls(std::vector<recording_dispatch::Call>* calls);
// How many times qfdlfree was called, and with what.
RECORDING_DISPATCH_API int recording_dispatch_frees(void** last_view);
