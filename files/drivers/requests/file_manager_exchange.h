// One exchange with the file manager: its process-wide mutex held from the
// first byte of the request to the last value read from the answer (the
// file manager keeps one current message per process), the request built
// and sent, the answer scanned. A request that cannot be built or sent, or
// an answer without a value the layer needs, is an internal error: the run
// ends with message 400.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "files/drivers/recdrivers.h"
#include "files/manager/filekeeper.h"

struct PCB;

namespace recdrivers {

// The file manager's mutex. Taking it fails as abandoned (-1), timed out
// (-2) or with another error (-3, the error kept in the process message
// area); 0 when taken. In single-thread mode nothing is taken.
int32_t take_file_manager(PCB* pcb, uint32_t* error);
// False (the error kept) when the release failed.
bool release_file_manager(PCB* pcb, uint32_t* error);

// A failed take of the mutex as the result of an ACB or RPL request.
int32_t acb_lock_result(int32_t failure);
int32_t rpl_lock_result(int32_t failure);

// The internal-error codes of one kind of request.
struct ExchangeErrors {
  uint32_t building;                    // building the request or reading the answer
  uint32_t sending;                     // FileManager refused the message
};

struct NumberParameter {
  uint8_t id;
  uint32_t value;
};

// Building and reading one message in `buffer` (VWA_MESSAGE_BYTES bytes);
// each step ends the run on failure, naming `block` (an ACB or RPL).
class FileManagerMessage {
 public:
  FileManagerMessage(PCB* pcb, const void* block, uint8_t* buffer, ExchangeErrors errors);
  void number(uint8_t id, uint32_t value);
  void numbers(std::initializer_list<NumberParameter> parameters);
  void bytes(uint8_t id, const void* value, uint32_t length);
  // Sends the request and starts reading the answer: its result (parameter 1).
  FmResultCode send(void* record_area);
  // Sends the request; its answer is not read.
  void deliver(void* record_area = nullptr);
  // Parameter 2 of the answer, or 0 when there is none.
  FmResultCode information();
  // A number the answer must hold.
  uint32_t required_number(uint8_t id);
  // A value the answer must hold: its bytes.
  const uint8_t* required_bytes(uint8_t id, uint32_t* length);
  uint8_t* buffer() const { return buffer_; }
  // An answer the layer cannot take: the mutex is given back and the run
  // ends with the internal error `code`.
  [[noreturn]] void fail(uint32_t code) const;

 private:
  PCB* pcb_;
  const void* block_;
  uint8_t* buffer_;
  ExchangeErrors errors_;
};

}  // namespace recdrivers
