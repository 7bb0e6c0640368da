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
#include "files/drivers/print_file_extension.h"

namespace pipedriver {
namespace {

using recdrivers::refuse_operation;

constexpr uint8_t kVariableRecords = 0x08, kLengthItem = 0x04;   // record_flags
constexpr uint8_t kCr = 0x0D, kLf = 0x0A;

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
    return static_cast<uint8_t*>(const_cast<void*>(print_file_extension(file)->described_data));
  }
  return static_cast<uint8_t*>(file->record_area);
}

}  // namespace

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
    print_file_extension(file)->described_length = copied;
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
  int64_t length = extended ? print_file_extension(file)->described_length : file->record_length;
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
