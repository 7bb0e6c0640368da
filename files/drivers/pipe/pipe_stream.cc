// The byte stream of a pipe file: its RPL's record buffer, refilled by one
// read of the whole free room whenever the drivers need more than it
// holds, and one write per record. A pipe has no read position, so bytes
// the drivers looked at but did not take (a CR whose LF is still to come,
// half a national character) stay at the head of the buffer for the next
// read to add to.

#include <algorithm>
#include <cstring>

#include "files/drivers/pipe/pipe_files.h"
#include "platform/os/pipes_and_ports/named_pipe.h"
#include "platform/os/errors/windows_error.h"

namespace pipedriver {
namespace {

PipeRplExtension* stream_of(ACB* acb) { return acb->rpl->pipe; }
int32_t handle_of(const ACB* acb) { return static_cast<int32_t>(acb->handles[0]); }

}  // namespace

int32_t refill(ACB* acb, int32_t* error) {
  PipeRplExtension* stream = stream_of(acb);
  if (stream->ended) return 0;
  uint32_t kept = available(stream);
  if (kept != 0 && stream->position != 0) std::memmove(stream->buffer, stream->buffer + stream->position, kept);
  stream->position = 0;
  stream->end = kept;
  if (kept >= stream->size) return 1;
  uint32_t code = 0;
  int32_t n = platform::os::read_pipe(handle_of(acb), stream->buffer + kept, stream->size - kept, &code);
  if (n < 0) {
    *error = static_cast<int32_t>(code);
    return -1;
  }
  stream->delivered = static_cast<uint32_t>(n);
  if (n == 0) {
    stream->ended = 1;
    return 0;
  }
  stream->end = kept + static_cast<uint32_t>(n);
  return 1;
}

int64_t gather(ACB* acb, uint8_t* to, uint32_t count, int32_t* error) {
  PipeRplExtension* stream = stream_of(acb);
  uint32_t moved = 0;
  while (moved < count) {
    if (available(stream) == 0) {
      int32_t got = refill(acb, error);
      if (got < 0) return -1;
      if (got == 0) break;
    }
    uint32_t piece = std::min(count - moved, available(stream));
    if (to != nullptr) std::memcpy(to + moved, stream->buffer + stream->position, piece);
    stream->position += piece;
    moved += piece;
  }
  return moved;
}

int32_t send_record(ACB* acb, PipeFileArea* fwa, const uint8_t* bytes, uint32_t size) {
  uint32_t written = 0, code = 0;
  if (platform::os::write_pipe(handle_of(acb), bytes, size, &written, &code)) return 0;
  bool full = code == platform::os::kErrorSectorNotFound || code == 28 || code == platform::os::kErrorDiskFull;
  if (full) {
    fwa->write_failed = kWriteFailed;
    return kNoSpace;
  }
  return static_cast<int32_t>(code);
}

}  // namespace pipedriver
