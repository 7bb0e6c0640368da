// The process's standard streams as a CGI program uses them: its request
// body on standard input, its response on standard output, its server's
// error log on standard error. A stream that is closed, or whose reader has
// gone, is a failed transfer, never the end of the process by SIGPIPE.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::os {

enum class StandardStream { kOutput = 1, kError = 2 };

// Writes all `count` bytes (0 writes nothing and succeeds); false at the
// first failed write (last_error() set), a reader that has gone included.
bool write_standard_stream(StandardStream stream, const void* buffer, uint32_t count);

// Reads up to `count` bytes from standard input, as many reads as the bytes
// come in, until `count` are in, the input ends, or `milliseconds` have
// passed in all. The number read, or nothing when the stream is closed or a
// read failed before any byte came (last_error() set).
std::optional<uint32_t> read_standard_input(void* buffer, uint32_t count, int32_t milliseconds);

}  // namespace platform::os
