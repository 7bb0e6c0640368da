// READ, WRITE and REWRITE of a text file over the external handler. The
// entries call the handler themselves through the ACB's HandlerCallBlock:
// READ takes the record's length from the handler (a short line-sequential
// record is filled with blanks), WRITE hands over the record whole with
// its length, without its trailing blanks when the option asks, and the
// advancing as an operation byte and a count in bytes 52 and 53.

#include <cstring>
#include <iterator>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/text/text_handler.h"

namespace handlerdrivers {
namespace {

constexpr uint8_t kInputOutput = 2;
constexpr uint8_t kAnsiCodeSet = 12;
constexpr uint8_t kLengthWanted = 0x04;        // FileDescriptionBlock.record_flags
constexpr uint8_t kBeforeAdvancing = 0x08;     // FileControlBlock.phrase_flags of WRITE
constexpr uint8_t kAdvancingCode = 0x07;
constexpr uint8_t kReadKind = 0x10, kWriteKind = 0x20, kRewriteKind = 0x30;

// The text table. Negative feedback (no call block) is "PHYSIC-ERR".
const OperationRow kTextRows[] = {
    {0x7F01, 10, "*AT END*  ", RowEffect::kAtEnd},
    {0x7F05, 65, "EXCL-ERROR"},
    {0x7F06, 21, "*NO SPACE*", RowEffect::kNoSpace},
    {0x7F08, 53, "INV-LEN   "},
    {0x7F11, 35, "POS-ERROR "},
    {0x7F12, 109, "INV-CHAR  "},
    {0x7F13, 110, "NO-TRANS  "},
    {0x7F14, 111, "REC-LOCK  ", RowEffect::kPosition},
    {0x7F16, 113, "READ-ONLY "},
    {0x7F19, 137, "ABANDONED "},
    {0x7F20, 138, nullptr, RowEffect::kExtraText},
    {0x7F21, 139, nullptr, RowEffect::kExtraText},
};

struct TextOperation {
  FileControlBlock* file;
  TextHandlerArea* work;
  Frame frame;
  uint8_t code_set;

  TextOperation(PROGRAM_CONTROL_AREA* area, FileControlBlock* block)
      : file(block), work(text_handler_area(block)), frame(handler_frame(area, 0)), code_set(area->code_set) {
    recdrivers::begin_operation(file, &work->header);
  }
  int32_t refuse(int16_t code, const char* text) const { return recdrivers::refuse_operation(frame, file, code, text); }
  HandlerFileRecord* record() const {
    const HandlerCallBlock* call = work->acb.handler_call;
    return call != nullptr ? call->record : nullptr;
  }
  // The exchange: 0, or -1 after a failing status was mapped and reported.
  int32_t call(uint8_t kind, uint8_t operation, uint32_t options_1, uint32_t options_2) const {
    RPL& rpl = work->rpl;
    rpl.options_1 = options_1;
    rpl.options_2 = options_2;
    int32_t feedback = call_handler(frame, rpl, kind, operation);
    if (feedback == 0) return 0;
    if (feedback < 0) {
      recdrivers::set_result(file, 3, "PHYSIC-ERR");
      return recdrivers::report_operation(frame, file);
    }
    return map_operation_rows(frame, file, &rpl, feedback, kTextRows, std::size(kTextRows));
  }
  // WRITE and REWRITE: `length` to the RPL and to bytes 48 and 49.
  void put_record_length(int32_t length) const {
    work->rpl.write_length = static_cast<uint32_t>(length);
    work->rpl.length_read = work->rpl.write_length;
    if (HandlerFileRecord* handler_record = record()) put_length(handler_record, length);
  }
};

struct Advancing {
  uint16_t count;
  uint8_t operation;
};

// The advancing a WRITE asks for: lines or a page, before or after the
// record, or none.
Advancing advancing_of(const FileControlBlock* file) {
  enum Kind { kNone, kLines, kPage };
  bool before = (file->phrase_flags & kBeforeAdvancing) != 0;
  uint16_t count = static_cast<uint16_t>(file->start_key_length | (file->key_of_reference << 8));
  Kind kind = kLines;
  uint16_t written = 1;
  switch (file->phrase_flags & kAdvancingCode) {
    case 0:
    case 6:
      // Without a count nothing advances, before or after.
      if (count == 0) return {0, 0xE2};
      written = count;
      break;
    case 1:
      if (file->key_of_reference == 1) kind = kPage;
      break;
    case 2:
      kind = kPage;
      written = count;
      break;
    case 4: written = 0; break;
    case 5: kind = kPage; break;
    case 7:
      kind = kNone;
      written = 0;
      break;
    default: break;   // 3: one line
  }
  if (kind == kPage) return {written, static_cast<uint8_t>(before ? 0xE5 : 0xE6)};
  return {written, static_cast<uint8_t>(before ? 0xE1 : 0xE2)};
}

}  // namespace

uint32_t trim_trailing_blanks(uint8_t code_set, const uint8_t* record, uint32_t length) {
  bool ansi = (code_set & 0x1F) == kAnsiCodeSet;
  uint8_t lead = ansi ? 0x81 : 0xA1, trail = ansi ? 0x40 : 0xA1;
  bool removed = true;
  while (length > 0 && removed) {
    uint32_t before = length;
    if (length >= 2 && record[length - 2] == lead && record[length - 1] == trail) length -= 2;
    if (length > 0 && record[length - 1] == 0x20) --length;
    removed = length != before;
  }
  return length;
}

}  // namespace handlerdrivers

using handlerdrivers::TextOperation;

int32_t QTR5PTXF_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace handlerdrivers;
  TextOperation op(area, file);
  FileWorkArea& header = op.work->header;
  if (header.state_flags & FWA_AT_END) return op.refuse(34, "AT-END    ");
  if (!(header.position_flags & recdrivers::kPositionEstablished)) return op.refuse(35, "POS-ERROR ");
  header.position_flags &= static_cast<uint16_t>(~recdrivers::kPositionEstablished);
  uint32_t options = file->open_mode == kInputOutput ? 0x50555000 : 0x50955000;
  uint8_t operation = read_operation_byte(file, op.work->acb.options_2, ReadDirection::kNext);
  if (op.call(kReadKind, operation, options, read_lock_word(file)) != 0) return -1;
  const FileDescriptionBlock* description = file->description;
  bool line_sequential = line_sequential_format(description);
  bool to_program = line_sequential || (description->record_flags & kLengthWanted) != 0;
  if (take_read_length(op.frame, file, op.work->rpl, to_program) != 0) return -1;
  uint32_t length = op.work->rpl.length_read;
  if (line_sequential && length < description->maximum_record && file->record_area != nullptr) {
    std::memset(static_cast<uint8_t*>(file->record_area) + length, ' ', description->maximum_record - length);
  }
  header.position_flags |= recdrivers::kPositionEstablished;
  header.last_operation = 'R';
  return 0;
}

int32_t QTR5PTXF_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace handlerdrivers;
  TextOperation op(area, file);
  if (op.work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
  // A record longer than the file's would have the handler read past the
  // record area, whatever the record format.
  if (file->record_length > static_cast<int32_t>(file->description->maximum_record)) return op.refuse(32, "EXCEED-LEN");
  if (file->record_length < 0) return op.refuse(53, "INV-LEN   ");
  auto length = static_cast<uint32_t>(file->record_length);
  if (length >= 1 && (op.work->trailing_blanks & kRemoveTrailingBlanks) && file->record_area != nullptr) {
    length = trim_trailing_blanks(op.code_set, static_cast<const uint8_t*>(file->record_area), length);
  }
  Advancing advancing = advancing_of(file);
  op.put_record_length(static_cast<int32_t>(length));
  if (HandlerFileRecord* record = op.record()) {
    record->key_of_reference[0] = static_cast<uint8_t>(advancing.count >> 8);
    record->key_of_reference[1] = static_cast<uint8_t>(advancing.count);
  }
  if (op.call(kWriteKind, advancing.operation, 0x50815000, 0) != 0) return -1;
  op.work->header.last_operation = 'W';
  return 0;
}

// REWRITE reaches the handler with the record's length, as in the other
// families; it needs the record just read.
int32_t QTR5PTXF_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace handlerdrivers;
  TextOperation op(area, file);
  if (op.work->header.previous_operation != 'R') return op.refuse(31, "NO-READ   ");
  if (write_length_refused(op.frame, file) != 0) return -1;
  op.put_record_length(file->record_length);
  if (op.call(kRewriteKind, EXFH_REWRITE, 0x50415000, 0x80000000) != 0) return -1;
  op.work->header.last_operation = 'U';
  return 0;
}
