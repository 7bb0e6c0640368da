// The standard streams of a CGI program: the response goes out through a
// buffer (a server's pipe takes it in few large writes), the body comes in
// from standard input within a time limit.
#pragma once

#include <cstdint>

namespace websub {

// Keeps `length` bytes for standard output, writing the buffer out when it
// fills: false when a write failed (the bytes of the failed write are lost).
bool buffered_standard_output(const char* bytes, uint32_t length);
// Writes what the buffer holds: false when a write failed or wrote nothing.
// A closed pipe answers false (no SIGPIPE reaches the process).
bool flush_standard_output();

// Reads exactly `size` bytes from standard input, waiting at most
// `seconds_limit` seconds in all: false at a failed read, at the end of
// input before `size` bytes, or when the time runs out.
bool read_standard_input(char* buffer, int64_t size, int seconds_limit);

}  // namespace websub
