// One request per process: the output buffer belongs to the process and is
// written out at WBSUB_FREE, when it fills, and at process exit.
#include "web/cgi/standard_streams.h"

#include <cstring>
#include <mutex>

#include "platform/os/files/standard_streams.h"

namespace websub {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

// A reader that went away is a failed write, never the end of the process.
bool write_all(const char* bytes, size_t length) {
  return platform::os::write_standard_stream(platform::os::StandardStream::kOutput, bytes,
                                             static_cast<uint32_t>(length));
}

struct OutputBuffer {
  std::mutex lock;
  char bytes[kBufferSize];
  size_t used = 0;
  bool flush_locked() {
    bool written = used == 0 || write_all(bytes, used);
    used = 0;
    return written;
  }
  // A program that ends without WBSUB_FREE still sends what it wrote.
  ~OutputBuffer() { flush_locked(); }
};

OutputBuffer& output_buffer() {
  static OutputBuffer buffer;
  return buffer;
}

}  // namespace

bool buffered_standard_output(const char* bytes, uint32_t length) {
  OutputBuffer& buffer = output_buffer();
  std::lock_guard guard(buffer.lock);
  if (buffer.used + length > kBufferSize) {
    if (!buffer.flush_locked()) return false;
    if (length > kBufferSize) return write_all(bytes, length);
  }
  std::memcpy(buffer.bytes + buffer.used, bytes, length);
  buffer.used += length;
  return true;
}

bool flush_standard_output() {
  OutputBuffer& buffer = output_buffer();
  std::lock_guard guard(buffer.lock);
  return buffer.flush_locked();
}

bool read_standard_input(char* buffer, int64_t size, int seconds_limit) {
  if (size <= 0) return true;
  auto read = platform::os::read_standard_input(buffer, static_cast<uint32_t>(size), seconds_limit * 1000);
  return read && *read == static_cast<uint64_t>(size);
}

}  // namespace websub
