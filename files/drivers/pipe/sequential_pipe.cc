// QTR5VSQX, the record-sequential driver of pipe files: OPEN INPUT reads
// the pipe, OUTPUT and EXTEND write it; there is no OPEN I-O, REWRITE or
// reel. Fixed records travel back to back, variable ones between two copies
// of their 32-bit little-endian length. OPEN and CLOSE run the shared
// driver frame with the pipe's steps and tables.

#include <cstring>

#include "files/drivers/pipe/pipe_files.h"
#include "files/drivers/pipe/pipedriver.h"

namespace pipedriver {
namespace {

using recdrivers::refuse_operation;
using recdrivers::set_result;

// Values of open_mode. OUTPUT has no constant here: prepare_blocks and install_slots treat a mode
// that is neither kInput, kInputOutput nor kExtend as OUTPUT, and open_check turns kInputOutput
// away.
constexpr uint8_t kInput = 1, kInputOutput = 2, kExtend = 4;
constexpr uint8_t kVariableRecords = 0x08, kLengthItem = 0x04, kOptionalFile = 0x80;  // record_flags

// Declared ahead because install_slots stores their addresses in the file's slots before the
// definitions appear.
int32_t read_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
int32_t write_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);

uint32_t work_area_size(const FileControlBlock*) { return static_cast<uint32_t>(sizeof(PipeFileArea)); }

// The initial words are those of INPUT; EXTEND and OUTPUT replace them. The optional bit follows
// the mode: OUTPUT sets it regardless of the file, EXTEND takes it from the file's description,
// INPUT leaves it out.
void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  const FileDescriptionBlock* d = file->description;
  uint32_t acb_1 = 0x52040004, word_2 = 0, rpl_1 = 0x50955000;
  if (file->open_mode == kExtend) {
    acb_1 = 0x53040004, word_2 = ACB_OPT2_EXTEND, rpl_1 = 0x50815000;
    if (d->record_flags & kOptionalFile) word_2 |= ACB_OPT2_OPTIONAL;
  } else if (file->open_mode != kInput) {
    acb_1 = 0x51040008, word_2 = ACB_OPT2_OPTIONAL, rpl_1 = 0x50815000;
  }
  if (d->record_flags & kVariableRecords) word_2 |= ACB_OPT2_VARIABLE;
  // These bits add up independently of the open mode: phrase_flags 0x84 adds 0x8000 and 0x4000, so
  // word_2 gains 0xC000.
  if (file->phrase_flags & 0x04) word_2 |= 0x8000;
  if (file->phrase_flags & 0x80) word_2 |= 0x4000;
  if (file->phrase_flags & 0x40) word_2 |= 0x2000;
  prepare_pipe_blocks(frame, file, header, "ESDS", acb_1, word_2, rpl_1);
}

FileOperation slot(int32_t (*entry)(PROGRAM_CONTROL_AREA*, FileControlBlock*)) { return entry; }

// Slot 1 takes the READ routine and slot 0 the WRITE routine. Just the one that suits the open
// mode is filled; the other keeps what it held before.
void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* fwa = reinterpret_cast<PipeFileArea*>(header);
  if (file->open_mode == kInput) {
    file->slots[1] = slot(optional_absent ? QTR5VSQX_yrdinunc : read_record);
  } else {
    file->slots[0] = slot(write_record);
  }
  // A leftover FWA_NO_SPACE would make write_record refuse the first WRITE with 54, so an open
  // starts with both bits cleared.
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
  header->position_flags |= kDataRead;
  fwa->position_word = 0;
  fwa->write_failed = 0;
}

bool open_check(const Frame&, FileControlBlock* file) {
  if (file->open_mode != kInputOutput) return true;
  recdrivers::fail(file, 107, "UNSUPPORT ");
  return false;
}

// The braces fill the members by position, so their order must match NativeDriver; the hooks below
// are set by name.
NativeDriver make_driver() {
  NativeDriver driver{recdrivers::NativeOrganization::kSequential,
                      {'V', 'S', 'E', 'Q'},
                      503,
                      504,
                      QTR5VSQX,
                      QTR5VSQX_yclosee,
                      0,
                      work_area_size,
                      prepare_blocks,
                      pipe_access_paths,
                      pipe_path_count,
                      no_attribute_checks,
                      nullptr,
                      install_slots};
  driver.open_check = open_check;
  driver.reports_close_result = true;
  driver.close_reel = close_pipe_reel;
  driver.map_open = map_pipe_open;
  driver.map_close = map_sequential_close;
  return driver;
}

// The main entry and the close of a file left open both pass this one object, so the two paths run
// the same steps and tables.
const NativeDriver kSequentialPipeDriver = make_driver();

int32_t read_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Frame frame = pipe_frame(area, 0);
  PipeFileArea* fwa = pipe_area(file);
  FileWorkArea& header = fwa->header;
  if (!begin_read(frame, file, fwa)) return -1;
  const FileDescriptionBlock* d = file->description;
  auto* record = static_cast<uint8_t*>(file->record_area);
  uint32_t maximum = d->maximum_record;
  uint32_t length = 0;
  int32_t code = 0;
  if (d->record_flags & kVariableRecords) {
    code = read_variable(&fwa->acb, record, maximum, &length);
  } else {
    int32_t error = 0;
    int64_t got = gather(&fwa->acb, record, maximum, &error);
    // A short count is still a record. With a maximum of 80, a stream of 90 bytes gives a record
    // of 80, then one of 10, and the next READ, which gathers 0 bytes, is the end of the file.
    code = got < 0 ? error : got == 0 ? kEndOfFile : 0;
    length = got > 0 ? static_cast<uint32_t>(got) : 0;
  }
  // An overlong record counts as read, so it updates the length and position like a good one
  // before it is reported. End of file and other errors skip these updates.
  if (code == 0 || code == kRecordTooLong) {
    fwa->last_length = length;
    if (d->record_flags & kLengthItem) file->record_length = static_cast<int32_t>(length);
    header.position_flags |= recdrivers::kPositionEstablished | kDataRead;
    header.last_operation = 'R';
  }
  // A record above the maximum is reported; the next one can be read.
  if (code != 0) return report_record_error(frame, file, fwa, code, false);
  return 0;
}

// The length is checked before the buffer is touched, then the whole record, with its framing if
// variable, is built in the stream's buffer and handed to send_record in one call. last_operation
// becomes 'W' only after the send succeeds.
int32_t write_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  Frame frame = pipe_frame(area, 0);
  PipeFileArea* fwa = pipe_area(file);
  FileWorkArea& header = fwa->header;
  recdrivers::begin_operation(file, &header);
  const FileDescriptionBlock* d = file->description;
  if (header.state_flags & FWA_NO_SPACE) return refuse_operation(frame, file, 54, "NOSPACE   ");
  // The cast keeps the comparison signed: a length of -1 is not above the maximum and goes on to
  // INV-LEN, together with 0, instead of being reported as EXCEED-LEN.
  if (file->record_length > static_cast<int64_t>(d->maximum_record)) return refuse_operation(frame, file, 32, "EXCEED-LEN");
  if (file->record_length <= 0) return refuse_operation(frame, file, 53, "INV-LEN   ");
  auto length = static_cast<uint32_t>(file->record_length);
  PipeRplExtension* stream = fwa->rpl.pipe;
  uint8_t* out = stream->buffer;
  uint32_t size = length;
  if (d->record_flags & kVariableRecords) {
    // Shifting fixes the byte order whatever the host. "ABC" becomes 03 00 00 00, the three
    // letters, then 03 00 00 00: 11 bytes. The buffer therefore needs room for the longest record
    // plus eight.
    uint8_t bytes[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
                        static_cast<uint8_t>(length >> 24)};
    std::memcpy(out, bytes, 4);
    std::memcpy(out + 4, file->record_area, length);
    std::memcpy(out + 4 + length, bytes, 4);
    size += 8;
  } else {
    std::memcpy(out, file->record_area, length);
  }
  if (int32_t code = send_record(&fwa->acb, fwa, out, size); code != 0) return report_record_error(frame, file, fwa, code, false);
  stream->position = stream->end = 0;
  header.last_operation = 'W';
  return 0;
}

}  // namespace
}  // namespace pipedriver

using pipedriver::kSequentialPipeDriver;

int32_t QTR5VSQX(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return pipedriver::pipe_main_entry(kSequentialPipeDriver, area, code_or_file, list);
}

// Hands over QTR5VISX itself, so that the close reaches the pipe access method without going
// through the main entry.
int32_t QTR5VSQX_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(kSequentialPipeDriver, QTR5VISX, owner, area, code);
}

// install_slots puts this in slot 1 instead of read_record when the OPTIONAL file is absent, so a
// READ never looks for a pipe stream that was not opened.
int32_t QTR5VSQX_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_sequential(pipedriver::pipe_frame(area, 0), file);
}

int32_t QTR5VSQX_yrdinsq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
int32_t QTR5VSQX_ywrotsq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
int32_t QTR5VSQX_yrwiosq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
