// Request messages written byte by byte into the session's message buffer,
// and the reading of the answer the file manager leaves in the same buffer.
#pragma once

#include <cstdint>

#include "files/drivers/cfileapi/cfa_state.h"

namespace cfileapi {

// Writes one request: type 1, the 16-bit long form of the parameter area's
// length, then parameters (id, length one byte up to 254 else 0xFF and 16
// bits, value). finish() fills in the area's length.
class RequestWriter {
 public:
  explicit RequestWriter(uint8_t function);
  // Numeric value in the smallest of 1, 2 or 4 bytes that holds it.
  void number(uint8_t id, uint32_t value);
  // Numeric value in exactly `width` bytes, least significant first.
  void fixed(uint8_t id, uint32_t value, uint32_t width);
  void bytes(uint8_t id, uint32_t length, const void* value);
  // Opens a parameter of `length` bytes and returns where its value goes.
  uint8_t* open(uint8_t id, uint32_t length);
  // The common start of every record request: function, organization and
  // file id of the block.
  static RequestWriter for_file(uint8_t function, const CfaFileBlock* block);
  void finish();

 private:
  uint32_t at_;
};

// The file manager's organization number of a block's organization code.
uint8_t fm_organization(uint8_t organization);

// Failure places of one kind of request.
struct Places {
  uint8_t call_failed;
  uint8_t unreadable;
  uint8_t code_missing;
};

// Sends the finished request and scans the answer. False, with the status
// set at one of the places, when no result code came back; else `result`
// holds it, status byte 0 is 1 and bytes 3-6 the code.
bool exchange(const void* record_area, const Places& places, FmResultCode& result);
// After a zero result: the information code when the answer carries one
// (then status byte 0 is 2 and bytes 3-6 that code), else 0.
FmResultCode information_code();
// A numeric parameter of the scanned answer.
bool answer_number(uint8_t id, uint32_t& value);

}  // namespace cfileapi
