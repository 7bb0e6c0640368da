// Direct record input and output: a sequential file that the access-method
// layer opened for direct transfer is read and written by the driver
// itself, a block buffer at a time, with the system's reads and writes on
// the handle the layer keeps in the ACB. Records are stored back to back
// (fixed format) or each between two copies of its 32-bit little-endian
// length (variable format).

#include <algorithm>
#include <cstring>

#include "files/drivers/sequential/sequential_work_area.h"
#include "files/manager/filekeeper.h"
#include "platform/os/errors/system_error.h"

namespace recdrivers {
namespace {

constexpr int32_t kPhysicalError = 0x7F17;
constexpr int32_t kRecordTooLong = 0x7F18;
constexpr uint32_t kDiskFullErrors[] = {27, 28, 112};

// A feedback of the unit's RPL as request 36 answers it: the codes pass
// through the layer's mapping unchanged (no file-manager result has them).
int32_t fail_with(const SequentialOperation& op, int32_t feedback, uint32_t system_error = 0) {
  RPL& rpl = op.unit().rpl;
  rpl.result = feedback;
  if (feedback == AMC_FEEDBACK) rpl.failure_detail = __builtin_bswap32(system_error);  // most significant byte first
  return op.report_feedback();
}

uint32_t handle_of(const SequentialUnit& unit) { return static_cast<uint32_t>(unit.acb.handles[0]); }

// Writes the whole buffer; 0, or the feedback of the failure.
int32_t flush_buffer(const SequentialOperation& op, uint32_t& error) {
  SequentialUnit& unit = op.unit();
  RplControlArea& control = unit.rpl.control_area;
  uint32_t written = 0;
  platform::os::set_last_error(0);
  bool done = _Karnell_WriteFile(handle_of(unit), control.buffer, control.buffer_size, &written, nullptr) != 0;
  control.pending = 0;
  if (done && written == control.buffer_size) return 0;
  error = platform::os::last_error();
  if (!done && std::find(std::begin(kDiskFullErrors), std::end(kDiskFullErrors), error) == std::end(kDiskFullErrors)) {
    return AMC_FEEDBACK;
  }
  unit.rpl.close_flags |= RPL_IGNORE_CLOSE_FAILURE;
  return AMC_NO_SPACE;
}

int32_t append(const SequentialOperation& op, const uint8_t* bytes, uint32_t count) {
  RplControlArea& control = op.unit().rpl.control_area;
  while (control.buffer_size - control.pending <= count) {
    uint32_t room = control.buffer_size - control.pending;
    std::memcpy(control.buffer + control.pending, bytes, room);
    control.pending = control.buffer_size;
    bytes += room;
    count -= room;
    uint32_t error = 0;
    if (int32_t feedback = flush_buffer(op, error); feedback != 0) return fail_with(op, feedback, error);
  }
  std::memcpy(control.buffer + control.pending, bytes, count);
  control.pending += count;
  return 0;
}

enum class Fill { kData, kEnd, kFailed };

// Bytes of the current unit's buffer to take from; reads a new buffer when
// none are left. kEnd when the unit's file has no more data.
Fill fill(const SequentialOperation& op, uint32_t& error) {
  SequentialUnit& unit = op.unit();
  DirectReading& reading = unit.direct;
  if (reading.next < reading.delivered) return Fill::kData;
  if (reading.started && reading.delivered == 0) return Fill::kEnd;
  RplControlArea& control = unit.rpl.control_area;
  uint32_t read = 0;
  platform::os::set_last_error(0);
  if (!_Karnell_ReadFile(handle_of(unit), control.buffer, control.buffer_size, &read, nullptr)) {
    error = platform::os::last_error();
    return Fill::kFailed;
  }
  reading = DirectReading{read, 0, true};
  return read == 0 ? Fill::kEnd : Fill::kData;
}

// Takes up to `count` bytes (into `out`, or skipped when null); answers how
// many there were before the file's data ended.
uint32_t take(const SequentialOperation& op, uint8_t* out, uint32_t count, Fill& ended, uint32_t& error) {
  uint32_t done = 0;
  ended = Fill::kData;
  while (done < count) {
    ended = fill(op, error);
    if (ended != Fill::kData) break;
    DirectReading& reading = op.unit().direct;
    uint32_t n = std::min(count - done, reading.delivered - reading.next);
    if (out != nullptr) std::memcpy(out + done, op.unit().rpl.control_area.buffer + reading.next, n);
    reading.next += n;
    done += n;
  }
  return done;
}

enum class Outcome { kRecord, kNextFile, kReported };

Outcome read_fixed(const SequentialOperation& op, uint32_t& length) {
  Fill ended = Fill::kData;
  uint32_t error = 0;
  length = take(op, static_cast<uint8_t*>(op.file->record_area), op.description()->maximum_record, ended, error);
  if (ended == Fill::kFailed) return fail_with(op, AMC_FEEDBACK, error), Outcome::kReported;
  if (length != 0) return Outcome::kRecord;
  if (op.work->current_file + 1 < op.work->unit_count) return Outcome::kNextFile;
  fail_with(op, AMC_END_OF_FILE);
  return Outcome::kReported;
}

Outcome read_variable(const SequentialOperation& op, uint32_t& length) {
  Fill ended = Fill::kData;
  uint32_t error = 0;
  uint8_t word[4];
  auto failed = [&](int32_t feedback) {
    fail_with(op, ended == Fill::kFailed ? AMC_FEEDBACK : feedback, error);
    return Outcome::kReported;
  };
  uint32_t got = take(op, word, 4, ended, error);
  if (got == 0 && ended == Fill::kEnd) {
    if (op.work->current_file + 1 < op.work->unit_count) return Outcome::kNextFile;
    return failed(AMC_END_OF_FILE);
  }
  if (got < 4) return failed(kPhysicalError);
  uint32_t stored = static_cast<uint32_t>(word[0]) | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24;
  uint32_t maximum = op.description()->maximum_record;
  length = std::min(stored, maximum);
  if (take(op, static_cast<uint8_t*>(op.file->record_area), length, ended, error) < length) return failed(kPhysicalError);
  if (stored > maximum) {
    // Cut to the maximum: reported at once (FILE STATUS 04), and the rest
    // of the record is skipped so that the next READ starts at the next one.
    op.unit().rpl.length_read = length;
    fail_with(op, kRecordTooLong);
    if (take(op, nullptr, stored - maximum, ended, error) < stored - maximum) return failed(kPhysicalError);
  }
  if (take(op, word, 4, ended, error) < 4) return failed(kPhysicalError);
  uint32_t trailer = static_cast<uint32_t>(word[0]) | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24;
  if (trailer != stored) return failed(kPhysicalError);
  return Outcome::kRecord;
}

}  // namespace

int32_t direct_write(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  SequentialOperation op(area, file);
  if (op.length_refused() != 0) return -1;
  auto length = static_cast<uint32_t>(file->record_length);
  const auto* record = static_cast<const uint8_t*>(file->record_area);
  uint8_t word[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
                     static_cast<uint8_t>(length >> 24)};
  if (op.variable() && append(op, word, 4) != 0) return -1;
  if (append(op, record, length) != 0) return -1;
  if (op.variable() && append(op, word, 4) != 0) return -1;
  op.work->header.last_operation = 'W';
  return 0;
}

int32_t direct_read(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  SequentialOperation op(area, file);
  if (op.at_end()) return op.refuse(34, "AT-END    ");
  if (!op.positioned()) return op.refuse(35, "POS-ERROR ");
  op.clear_position();
  uint32_t length = 0;
  for (;;) {
    Outcome outcome = op.variable() ? read_variable(op, length) : read_fixed(op, length);
    if (outcome == Outcome::kReported) return -1;
    if (outcome == Outcome::kRecord) break;
    ++op.work->current_file;
  }
  op.unit().rpl.length_read = length;
  op.after_read(length);
  return 0;
}

}  // namespace recdrivers
