// WRITE and READ of text print files through the access-method layer: the
// plain WRITE, the WRITE with line control (BEFORE/AFTER ADVANCING lines,
// PAGE and channels), the READ of an organisation-12 file and the READ of
// an OPTIONAL file that was absent at OPEN.

#include <algorithm>
#include <cstring>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/text/text_driver.h"
#include "print/files/text/text_record_operation.h"

namespace printfiles {
namespace {

// Compared with the control block's open_mode: the input value selects the request word of a READ,
// the output value decides whether a WRITE is remembered as the first one.
constexpr uint8_t kOpenInput = 1;
constexpr uint8_t kOpenOutput = 3;
constexpr uint32_t kPlainWriteWord = 0x50815000;
constexpr uint32_t kLineControlWriteWord = 0x5080D000;
constexpr uint32_t kReadInputWord = 0x50955000;
constexpr uint32_t kReadInputOutputWord = 0x50555000;
constexpr uint8_t kRecordKindMask = 0x30;
constexpr uint8_t kPositioningOnly = 0x30;
constexpr uint8_t kReadOptionBits = 0x06;

// A failed write or read is explained by a second request on the same RPL. The code arrives in
// rpl.answer; the return value of the request itself is not used.
int32_t layer_feedback(const TextRecordOperation& op) {
  RPL& rpl = op.fwa->rpl;
  rpl.sub_code = 1;
  access_method(op.area->pcb, op.area->rcb, AM_QUERY_RPL, &rpl);
  return rpl.answer;
}

using LineControlRule = LineControl (*)(uint8_t, uint16_t, uint8_t, uint8_t, bool);

// A WRITE through the layer with the line control of the statement, by
// the entry's rule.
int32_t write_line(const TextRecordOperation& op, LineControlRule rule, uint32_t word, uint32_t length,
                   uint8_t advancing_kind_override) {
  FileControlBlock* file = op.file;
  TextPrintArea* fwa = op.fwa;
  // The rule is told whether a first WRITE has already succeeded, so the flag must be read here,
  // before this write can set it below.
  LineControl control = rule(file->phrase_flags, op.line_count(), file->key_of_reference, file->open_mode,
                             (fwa->write_flags & TEXT_FIRST_WRITE_DONE) != 0);
  RPL& rpl = fwa->rpl;
  rpl.record_area = fwa->record_buffer;
  rpl.advancing = control.byte;
  rpl.advancing_count = control.count;
  rpl.options_1 = word;
  rpl.options_2 = 0;
  rpl.request_kind = RPL_REQUEST_WRITE;
  // With the override the layer gets length 0, so the request carries the advance but no record
  // bytes, whatever length the caller has checked.
  rpl.write_length = advancing_kind_override ? 0 : length;
  if (rpl.routines->write(op.area->pcb, &rpl) != 0) return op.feedback(layer_feedback(op));
  // Reached only after success. The constructor cleared last_operation, so a failed write leaves
  // it 0.
  fwa->header.last_operation = 'W';
  if (file->open_mode == kOpenOutput) fwa->write_flags |= TEXT_FIRST_WRITE_DONE;
  return 0;
}

}  // namespace

// Build one object per operation, before any check. After a READ, 'R' moves to previous_operation
// and last_operation stays 0 until this operation succeeds; a second object for the same operation
// would push that 0 into previous_operation.
TextRecordOperation::TextRecordOperation(PROGRAM_CONTROL_AREA* program, FileControlBlock* block)
    : area(program), file(block), fwa(text_area_of(block)) {
  file->error_byte &= static_cast<uint8_t>(~FCB_RESULT_PENDING);
  file->request_flags = 0;
  file->result_code = 0;
  fwa->header.previous_operation = fwa->header.last_operation;
  fwa->header.last_operation = 0;
}

// Without a detail, the result and the pending flag are set directly, because set_status would
// need a text to store. The constant -1 lets callers return the refusal in one statement.
int32_t TextRecordOperation::refuse(int16_t result, const char* detail) const {
  if (detail != nullptr) {
    set_status(file, result, detail);
  } else {
    file->result_code = result;  // the detail stays as it is
    file->error_byte |= FCB_RESULT_PENDING;
  }
  report_and_drop_detail(area, file);
  return -1;
}

int32_t TextRecordOperation::feedback(int32_t code) const { return report_record_feedback(area, file, fwa, code); }

int32_t TextRecordOperation::write_checks(int32_t length, uint32_t maximum, bool zero_refused) const {
  // Set by an earlier feedback of no space; from then on a WRITE stops here with 44 before its
  // length is looked at.
  if (fwa->header.state_flags & FWA_NO_SPACE) return refuse(44, "*BOUNDARY*");
  // Without bit 0x08 an over-long record is not refused, and the callers cut it to the buffer
  // size. The comparison is signed, so a length of -1 passes here and is refused below with 114.
  if ((file->description->record_flags & 0x08) && length > static_cast<int32_t>(maximum)) {
    return refuse(32, "EXCEED-LEN");
  }
  if (length < 0 || (zero_refused && length == 0)) return refuse(114, "INV-LEN   ");
  return 0;
}

// End of file is tested first, so a READ repeated after the end gets 34 and not 35. Once the
// position is cleared, a READ that fails leaves the next one refused with 35, unless the feedback
// handling sets the flag again.
int32_t TextRecordOperation::read_checks() const {
  if (fwa->header.state_flags & FWA_AT_END) return refuse(34, "AT-END    ");
  if (!(fwa->header.position_flags & TEXT_POSITION_VALID)) return refuse(35, "POS-ERROR ");
  fwa->header.position_flags &= static_cast<uint16_t>(~TEXT_POSITION_VALID);
  return 0;
}

uint32_t TextRecordOperation::trimmed(const uint8_t* record, uint32_t length) const {
  if (!(fwa->write_flags & TEXT_REMOVE_TRAILING_BLANKS) || length == 0) return length;
  return without_trailing_blanks(record, length, area->code_set, national_record(file->description),
                                 area->national_flags);
}

}  // namespace printfiles

using namespace printfiles;

int32_t QTR5PTIO_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  if (op.write_checks(file->record_length, file->description->maximum_record, false) != 0) return -1;
  // Both values fit in 64 bits, so signed and unsigned compare correctly: a length of 200 with a
  // buffer of 132 writes 132 bytes.
  auto length = static_cast<uint32_t>(std::min<int64_t>(file->record_length, fwa->record_buffer_size));
  // The record may already have been built in the buffer, as the end of this function can point
  // record_area there; then there is nothing to copy.
  if (file->record_area != fwa->record_buffer && file->record_area != nullptr) {
    std::memcpy(fwa->record_buffer, file->record_area, length);
  }
  // Trimming follows the copy because it examines the bytes in the buffer, and it only shortens
  // the length; zero is a permitted length for this WRITE.
  length = op.trimmed(fwa->record_buffer, length);
  if (write_line(op, plain_line_control, kPlainWriteWord, length, 0) != 0) return -1;
  if (fwa->write_flags & TEXT_RECORDS_IN_BUFFER) {
    bool program_owns = (file->description->record_flags & 0x02) != 0;
    // Bit 0x02 means the program keeps its own record area. Without it the area is the buffer
    // itself, and the next record is built in place.
    if (!program_owns) file->record_area = fwa->record_buffer;
    fwa->current_record = file->record_area;
  }
  return 0;
}

int32_t QTR5PTIO_ywrotsqa(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  const FileDescriptionBlock* d = file->description;
  PrintFileExtension* extension = print_file_extension(file);
  // In the extended layout the data, its length and the maximum all come from the extension. They
  // must be switched together, or the length would be checked against the wrong limit.
  bool extended = extension->layout_flags >= 32;
  const void* record = extended ? extension->described_data : file->record_area;
  int32_t length = extended ? static_cast<int32_t>(extension->described_length) : file->record_length;
  uint32_t maximum = extended ? extended_maximum(d) : d->maximum_record;
  if (op.write_checks(length, maximum, true) != 0) return -1;
  auto count = static_cast<uint32_t>(std::min<int64_t>(length, fwa->record_buffer_size));
  bool fixed = !(d->record_flags & 0x08);
  // A fixed record that only positions is written as blanks, so nothing from the program's area or
  // a former record is printed. With bit 0x08 set, the record is copied as usual.
  if ((file->phrase_flags & kRecordKindMask) == kPositioningOnly && fixed) {
    std::memset(fwa->record_buffer, ' ', count);
  } else if (record != fwa->record_buffer && record != nullptr) {
    std::memmove(fwa->record_buffer, record, count);
  }
  // Kinds 5 and 6 send length 0 to the layer, although the length check above still refuses a zero
  // length from the program.
  uint8_t kind = file->phrase_flags & 0x07;
  int32_t outcome = write_line(op, line_control, kLineControlWriteWord, count, kind == 5 || kind == 6);
  // Both pointers are set even when the write failed; the outcome is returned only afterwards.
  fwa->current_record = fwa->record_buffer;
  if (!(d->record_flags & 0x02)) file->record_area = fwa->record_buffer;
  return outcome;
}

int32_t QTR5PTIO_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  if (op.read_checks() != 0) return -1;
  RPL& rpl = fwa->rpl;
  uint8_t options = file->phrase_flags & kReadOptionBits;
  rpl.options_1 = file->open_mode == kOpenInput ? kReadInputWord : kReadInputOutputWord;
  // Both option bits (0x06) give 0x80000, 0x04 alone gives 0x40000, and 0x02 alone or no bit gives
  // 0.
  rpl.options_2 = options == kReadOptionBits ? 0x80000 : options == 0x04 ? 0x40000 : 0;
  rpl.request_kind = RPL_REQUEST_READ;
  rpl.record_area = fwa->record_buffer;
  if (rpl.routines->read(area->rcb, &rpl) != 0) return op.feedback(layer_feedback(op));
  const FileDescriptionBlock* d = file->description;
  uint32_t length = std::min(rpl.length_read, fwa->record_buffer_size);
  // The layer may hand back a pointer to the record; when it is null, the record is taken from the
  // buffer named in the request.
  const uint8_t* read = rpl.record_read != nullptr ? rpl.record_read : fwa->record_buffer;
  bool organization_12 = (d->organization & 0xFC) == FILE_ORGANIZATION_PRINT_2;
  if (organization_12 || (d->record_flags & 0x04)) file->record_length = static_cast<int32_t>(length);
  uint8_t* target = (d->record_flags & 0x02) && file->record_area != nullptr
                        ? static_cast<uint8_t*>(file->record_area)
                        : fwa->record_buffer;
  // The limit depends on the target: the program's own area is taken to hold maximum_record bytes,
  // the driver's buffer its own size.
  uint32_t room = target == fwa->record_buffer ? fwa->record_buffer_size : d->maximum_record;
  length = std::min(length, room);
  if (target != read) std::memmove(target, read, length);
  // Organisation 12 pads a short record: 50 bytes read with a maximum of 80 get 30 blanks from
  // offset 50. The test against room keeps the padding inside the target.
  if (organization_12 && length < d->maximum_record && d->maximum_record <= room) {
    fill_blanks(target + length, d->maximum_record - length, op.national_padding(), area->national_flags);
  }
  file->record_area = target;
  fwa->current_record = target;
  // The position cleared by read_checks becomes valid again only now that the record is delivered,
  // so the next READ may follow.
  fwa->header.position_flags |= TEXT_POSITION_VALID;
  fwa->header.last_operation = 'R';
  return 0;
}

int32_t QTR5PTIO_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  // The first READ sets the end flag and is refused with 14 or 12, by bit 0x80 of the record
  // flags; each later one finds the flag and gets 34.
  if (fwa->header.state_flags & FWA_AT_END) return op.refuse(34, "AT-END    ");
  fwa->header.state_flags |= FWA_AT_END;
  return op.refuse((file->description->record_flags & 0x80) ? 14 : 12, "*NOPN END*");
}
