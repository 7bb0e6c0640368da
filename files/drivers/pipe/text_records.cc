// READ and WRITE of a pipe's text file. A line is the record's characters
// and a line end: CR LF when written, LF or CR LF when read (for national
// records the UTF-16 little-endian units of CR and LF). A line longer than
// the record comes in record-sized pieces; a short record is padded with
// blanks. The stream is looked at one unit ahead, never moved back: a CR
// at the end of the buffer stays there until the next read shows whether
// an LF follows it.

#include <algorithm>
#include <cstring>

#include "files/drivers/methods/trailing_blanks.h"
#include "files/drivers/pipe/text_pipe.h"
#include "print/files/text/text_print_area.h"

namespace pipedriver {
namespace {

using recdrivers::refuse_operation;

constexpr uint8_t kVariableRecords = 0x08, kLengthItem = 0x04;   // record_flags
constexpr uint8_t kCr = 0x0D, kLf = 0x0A;
// Half a national character at the end of the stream: broken framing.
constexpr int32_t kBrokenUnit = -1;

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

void pad(uint8_t* record, uint32_t from, uint32_t to, bool national, uint8_t national_flags) {
  if (!national) {
    if (to > from) std::memset(record + from, ' ', to - from);
    return;
  }
  // The national blank, little-endian: U+0020, or U+3000 without the flag.
  uint8_t low = (national_flags & 0x80) ? 0x20 : 0x00, high = (national_flags & 0x80) ? 0x00 : 0x30;
  for (; from + 2 <= to; from += 2) record[from] = low, record[from + 1] = high;
  if (from < to) record[from] = ' ';
}

uint8_t* program_record(FileControlBlock* file) {
  if (extended_record(file->description)) {
    return static_cast<uint8_t*>(const_cast<void*>(printfiles::print_extension_of(file)->described_data));
  }
  return static_cast<uint8_t*>(file->record_area);
}

}  // namespace

int32_t read_line(ACB* acb, uint8_t* record, uint32_t maximum, uint32_t unit, uint32_t* length) {
  LineReader reader{acb, acb->rpl->pipe, unit};
  bool line_end = false;
  int32_t code = reader.copy_line(record, maximum, length, &line_end);
  if (code != 0) return code;
  if (line_end && reader.ends_with_cr(record, *length)) *length -= unit;
  if (!line_end && *length + unit > maximum) return reader.finish_full_record(record, length);
  return 0;
}

int32_t read_text(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Frame frame = pipe_frame(area, 0);
  PipeFileArea* fwa = pipe_area(file);
  FileWorkArea& header = fwa->header;
  if (!begin_read(frame, file, fwa)) return -1;
  const FileDescriptionBlock* d = file->description;
  bool lent = !(d->record_flags & kProgramRecordArea);
  uint8_t* record = lent ? fwa->record_area : program_record(file);
  if (record == nullptr) record = fwa->record_area;
  if (record == nullptr) return refuse_operation(frame, file, 39, "*NO RAREA*");
  if (lent) file->record_area = record;
  bool national = national_text(&header, d);
  uint32_t maximum = text_maximum(d);
  uint32_t copied = 0;
  int32_t code = read_line(&fwa->acb, record, maximum, national ? 2u : 1u, &copied);
  if (code != 0) return report_record_error(frame, file, fwa, code, true);
  pad(record, copied, maximum, national, header.national_flags);
  fwa->last_length = copied;
  if (extended_record(d)) {
    printfiles::print_extension_of(file)->described_length = copied;
  } else if (d->record_flags & kLengthItem) {
    file->record_length = static_cast<int32_t>(copied);
  }
  header.position_flags |= recdrivers::kPositionEstablished | kDataRead;
  header.last_operation = 'R';
  return 0;
}

int32_t write_text(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Frame frame = pipe_frame(area, 0);
  PipeFileArea* fwa = pipe_area(file);
  FileWorkArea& header = fwa->header;
  recdrivers::begin_operation(file, &header);
  const FileDescriptionBlock* d = file->description;
  bool extended = extended_record(d);
  int64_t length = extended ? printfiles::print_extension_of(file)->described_length : file->record_length;
  uint32_t maximum = text_maximum(d);
  if (header.state_flags & FWA_NO_SPACE) return refuse_operation(frame, file, 44, "*BOUNDARY*");
  if ((d->record_flags & kVariableRecords) && length > maximum) return refuse_operation(frame, file, 32, "EXCEED-LEN");
  if (length <= 0) return refuse_operation(frame, file, 53, "INV-LEN   ");
  // A fixed record is never longer than its description says.
  auto count = static_cast<uint32_t>(std::min<int64_t>(length, maximum));
  const uint8_t* source = program_record(file);
  if (source == nullptr) source = fwa->record_area;
  bool national = national_text(&header, d);
  if (fwa->remove_blanks) {
    count = access_methods::without_trailing_blanks(source, count, header.code_set, national,
                                                    static_cast<uint8_t>(header.national_flags & ~0x20));
  }
  PipeRplExtension* stream = fwa->rpl.pipe;
  uint8_t* out = stream->buffer;
  if (count != 0) std::memcpy(out, source, count);
  static constexpr uint8_t kLineEnd[] = {kCr, kLf};
  static constexpr uint8_t kNationalLineEnd[] = {kCr, 0, kLf, 0};
  uint32_t end_length = national ? sizeof kNationalLineEnd : sizeof kLineEnd;
  std::memcpy(out + count, national ? kNationalLineEnd : kLineEnd, end_length);
  if (int32_t code = send_record(&fwa->acb, fwa, out, count + end_length); code != 0) {
    return report_record_error(frame, file, fwa, code, true);
  }
  if (!(d->record_flags & kProgramRecordArea) && fwa->record_area != nullptr) file->record_area = fwa->record_area;
  header.last_operation = 'W';
  return 0;
}

}  // namespace pipedriver
