// A recording forms print engine (libprintapi.so in bin/presdispatch_printapi)
// in place of printapi: its Zelp entries keep every call with the control
// record, and the page control block, overlay list, line table and data
// byte for byte, and answer what the test scripts per entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "print/files/presdispatch/presdispatch.h"

namespace printapi_recording {

struct EngineCall {
  std::string entry;                    // "ZelpOpen", "ZelpWrite", ...
  ZELP_CONTROL_RECORD control;          // as the call received it
  std::string data;                     // Write: the record; LWrite: 2 bytes or the stream; Pgctl/Chgovl: the block
  std::string line_table;               // Pgctl: the line table's first byte + 1 bytes
  ZELP_OPEN_BLOCK open_block;           // Open
  std::string resolved_name;            // Open: "(null)" for none
  std::string line_control() const { return std::string(control.line_control, 6); }
};

struct EngineAnswer {
  int32_t result = 0;                   // Open: the handle (default 7)
  std::string status = "00";
  uint16_t current_line = 0;            // written to offset 82 after the call
  std::string item;                     // Read: the item at offset 88
};

}  // namespace printapi_recording

#define PRINTAPI_RECORDING_API extern "C" __attribute__((visibility("default")))
PRINTAPI_RECORDING_API void printapi_recording_reset();
PRINTAPI_RECORDING_API void printapi_recording_script(const char* entry, const printapi_recording::EngineAnswer& answer);
// The engine's current line the calls leave (offset 82) unless an answer sets one.
PRINTAPI_RECORDING_API void printapi_recording_current_line(uint16_t line);
// The calls so far, copied into *calls (a C entry, found by name, cannot
// return a C++ object).
PRINTAPI_RECORDING_API void printapi_recording_calls(std::vector<printapi_recording::EngineCall>* calls);
