// The framing of records in a pipe's byte stream: variable records
// between two copies of their length, and lines of text ended by LF or CR
// LF. Both read through the RPL's record buffer (pipe_stream.cc) and
// never trust what the stream says: a length is unsigned and never reads
// past the record area, broken framing is a result, not a crash.

#include <algorithm>
#include <cstring>

#include "files/drivers/pipe/pipe_files.h"

namespace pipedriver {
namespace {

constexpr uint8_t kCr = 0x0D, kLf = 0x0A;
// Half a national character at the end of the stream: broken framing.
constexpr int32_t kBrokenUnit = -1;

uint32_t little_endian(const uint8_t (&bytes)[4]) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
         static_cast<uint32_t>(bytes[3]) << 24;
}

struct LineReader {
  ACB* acb;
  PipeRplExtension* stream;
  uint32_t unit;                        // 1, or 2 for national records
  int32_t error = 0;

  // At least `count` bytes at hand: 1, 0 at the end, -1 on an error.
  int32_t ensure(uint32_t count) {
    while (available(stream) < count) {
      int32_t got = refill(acb, &error);
      if (got <= 0) return got;
    }
    return 1;
  }
  bool unit_is(uint32_t at, uint8_t value) const {
    const uint8_t* p = stream->buffer + stream->position + at;
    return p[0] == value && (unit == 1 || p[1] == 0);
  }
  bool ends_with_cr(const uint8_t* record, uint32_t length) const {
    if (length < unit) return false;
    const uint8_t* p = record + length - unit;
    return p[0] == kCr && (unit == 1 || p[1] == 0);
  }

  // Copies the line's characters up to its end or `maximum` bytes: 0 with
  // the count, or the code of the failure.
  int32_t copy_line(uint8_t* record, uint32_t maximum, uint32_t* copied, bool* line_end) {
    *copied = 0;
    *line_end = false;
    while (*copied + unit <= maximum) {
      int32_t got = ensure(unit);
      if (got < 0) return error;
      if (got == 0) {
        if (available(stream) != 0) return kBrokenUnit;
        return *copied == 0 ? kEndOfFile : 0;
      }
      const uint8_t* at = stream->buffer + stream->position;
      uint32_t room = std::min(maximum - *copied, available(stream));
      if (unit == 1) {
        const void* lf = std::memchr(at, kLf, room);
        uint32_t take = lf != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(lf) - at) : room;
        std::memcpy(record + *copied, at, take);
        *copied += take;
        stream->position += take;
        if (lf != nullptr) {
          stream->position += 1;
          *line_end = true;
          return 0;
        }
        continue;
      }
      if (unit_is(0, kLf)) {
        stream->position += unit;
        *line_end = true;
        return 0;
      }
      std::memcpy(record + *copied, at, unit);
      *copied += unit;
      stream->position += unit;
    }
    return 0;
  }

  // After a record filled without its line end: an LF next ends it (a CR
  // before it is no character), as does a CR LF; anything else is the next
  // record's.
  int32_t finish_full_record(const uint8_t* record, uint32_t* copied) {
    int32_t got = ensure(unit);
    if (got < 0) return error;
    if (got == 0) return 0;
    if (unit_is(0, kLf)) {
      stream->position += unit;
      if (ends_with_cr(record, *copied)) *copied -= unit;
      return 0;
    }
    if (!unit_is(0, kCr)) return 0;
    got = ensure(2 * unit);
    if (got < 0) return error;
    if (got > 0 && unit_is(unit, kLf)) stream->position += 2 * unit;
    return 0;
  }
};

}  // namespace

int32_t read_variable(ACB* acb, uint8_t* record, uint32_t maximum, uint32_t* length) {
  PipeRplExtension* stream = acb->rpl->pipe;
  int32_t error = 0;
  int64_t got = gather(acb, stream->length_area, 4, &error);
  if (got < 0) return error;
  if (got == 0) return kEndOfFile;
  if (got < 4) return kPhysicalError;
  uint32_t declared = little_endian(stream->length_area);
  uint32_t kept = declared <= maximum ? declared : maximum;
  got = gather(acb, record, kept, &error);
  if (got < 0) return error;
  if (got < kept) return kPhysicalError;
  *length = kept;
  if (declared > kept) {
    uint32_t rest = declared - kept;
    got = gather(acb, nullptr, rest, &error);
    if (got < 0) return error;
    if (got < rest) return kPhysicalError;
  }
  uint8_t trailing[4];
  got = gather(acb, trailing, 4, &error);
  if (got < 0) return error;
  if (got < 4 || little_endian(trailing) != declared) return kPhysicalError;
  return declared > kept ? kRecordTooLong : 0;
}

int32_t read_line(ACB* acb, uint8_t* record, uint32_t maximum, uint32_t unit, uint32_t* length) {
  LineReader reader{acb, acb->rpl->pipe, unit};
  bool line_end = false;
  int32_t code = reader.copy_line(record, maximum, length, &line_end);
  if (code != 0) return code;
  if (line_end && reader.ends_with_cr(record, *length)) *length -= unit;
  if (!line_end && *length + unit > maximum) return reader.finish_full_record(record, length);
  return 0;
}

}  // namespace pipedriver
