// The engine's call-backs forwarded to the client: requests 62 (interrupt
// query), 63 (message notice) and 64 (file location query) sent on the
// request's own connection, each waiting for the client's answer.
//
// A call-back that fails never unwinds the engine: it records its code in
// the session state and answers so that the running entry ends by itself
// (an interrupt poll asks for the interrupt, a file location query gives
// up, later notices are dropped). The request frame then answers with the
// error reply of that code, or the network result.
#pragma once

#include <cstdint>

namespace dbgrelay {

// Non-zero when the program under debug is to be interrupted. Asks the
// client at most once in 2,000 ms.
uint32_t interrupt_poll();
// `insert` is a text's address, or a number for message 9999.
void forward_message(uint16_t number, uintptr_t insert);
// 0 when the client gave a location, now in `buffer` (1,040 bytes); any
// other value when it did not.
uint16_t query_file_location(char* buffer, const char* file_name);
// The engine's form of the file location routine: `directory` holds
// `capacity` bytes; -1 when there is no new location.
int32_t engine_prompt(char* directory, uint32_t capacity, const char* file_name);

// The longest file location the engine's path buffer takes, NUL included.
inline constexpr uint32_t kLocationBuffer = 1040;

}  // namespace dbgrelay
