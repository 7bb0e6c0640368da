// The two routines through which the library reaches the standard streams,
// and the writer of trace lines. Traces and dumps carry request bytes: they
// go to standard error (the server's error log), never into the response.

#include <cstring>

#include "platform/os/files/standard_streams.h"
#include "web/oldcgi/oldcgi.h"
#include "web/oldcgi/streams.h"

namespace oldcgi {
namespace {

constexpr char kLineEnd[2] = {'\r', '\n'};

bool write_line_to(platform::os::StandardStream stream, const void* data, int32_t count) {
  bool written = count <= 0 || platform::os::write_standard_stream(stream, data, static_cast<uint32_t>(count));
  // The line end is written even after a failed line, as a second write.
  bool ended = platform::os::write_standard_stream(stream, kLineEnd, sizeof kLineEnd);
  return written && ended;
}

}  // namespace

void write_trace_line(std::string_view line) {
  write_line_to(platform::os::StandardStream::kError, line.data(), static_cast<int32_t>(line.size()));
}

int32_t write_response_line(std::string_view line) {
  int32_t count = static_cast<int32_t>(line.size());
  return CGI_WRITE_STDOUT(line.data(), &count);
}

}  // namespace oldcgi

int32_t CGI_WRITE_STDOUT(const void* data, const int32_t* count) {
  return oldcgi::write_line_to(platform::os::StandardStream::kOutput, data, *count) ? 0 : -1;
}

int32_t CGI_READ_STDIN(void* buffer, const int32_t* count) {
  if (*count <= 0) return 0;
  auto read = platform::os::read_standard_input(buffer, static_cast<uint32_t>(*count), oldcgi::kBodyReadMilliseconds);
  return read ? 0 : -1;
}
