// libFuzzer target of the pipe drivers' framing: the input is what a pipe
// server sends; its first byte chooses the record length (1 to 64) and the
// reader (variable records, text lines, national text lines). Every record
// is read until the stream ends or fails; the sanitizers watch that no
// length read from the stream reaches past the record area or the buffer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "files/drivers/pipe/pipe_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint32_t maximum = data[0] % 64 + 1;
  int reader = (data[0] >> 6) % 3;
  int handle = memfd_create("framing", 0);
  if (handle < 0) return 0;
  if (write(handle, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
    close(handle);
    return 0;
  }
  lseek(handle, 0, SEEK_SET);
  ACB acb{};
  RPL rpl{};
  auto* stream = new (&rpl.control_area) PipeRplExtension{};
  rpl.pipe = stream;
  acb.rpl = &rpl;
  acb.handles[0] = handle;
  // A small buffer, so that records and line ends fall across refills.
  std::vector<uint8_t> buffer(maximum + 8);
  stream->buffer = buffer.data();
  stream->size = static_cast<uint32_t>(buffer.size());
  std::vector<uint8_t> record(maximum);
  for (int i = 0; i < 100000; ++i) {
    uint32_t length = 0;
    int32_t code = reader == 0 ? pipedriver::read_variable(&acb, record.data(), maximum, &length)
                               : pipedriver::read_line(&acb, record.data(), maximum, reader == 1 ? 1 : 2, &length);
    if (length > maximum) __builtin_trap();
    if (code != 0 && code != pipedriver::kRecordTooLong) break;
  }
  close(handle);
  return 0;
}
