// The direct line routines of an organisation-12 print file that the
// access-method layer opened for direct handle access: lines are written
// into the file's block buffer, each ended by CR LF, and read back from it
// up to the next LF, a block at a time, with the system's reads and writes
// on the handle the layer keeps in the ACB. National records of UTF-8
// programs are UTF-16 in the program's byte order, their CR and LF too.

#include <algorithm>

#include "platform/os/file.h"
#include "platform/os/system_error.h"
#include "platform/os/windows_error.h"
#include "print/files/text/text_record_operation.h"

namespace printfiles {
namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;

platform::os::FileHandle handle_of(const TextPrintArea* fwa) {
  return static_cast<platform::os::FileHandle>(fwa->acb.handles[0]);
}

// The feedback of a failed system call: a full disk or a failing device is
// "no space", any other error is handed on with its code.
int32_t system_failure(TextPrintArea* fwa, int error) {
  if (error == ENOSPC || error == EIO) return AMC_NO_SPACE;
  fwa->rpl.result = AMC_FEEDBACK;
  fwa->rpl.failure_detail = __builtin_bswap32(platform::os::windows_error_from_errno(error));  // most significant byte first
  return AMC_FEEDBACK;
}

// The line's units: one byte, or a UTF-16 unit of a national record.
struct Units {
  uint32_t size;
  bool big_endian;
  bool is(const uint8_t* unit, uint8_t code) const {
    if (size == 1) return unit[0] == code;
    return big_endian ? unit[0] == 0 && unit[1] == code : unit[0] == code && unit[1] == 0;
  }
  void put(uint8_t* unit, uint8_t code) const {
    if (size == 1) {
      unit[0] = code;
    } else {
      unit[big_endian ? 0 : 1] = 0;
      unit[big_endian ? 1 : 0] = code;
    }
  }
};

Units units_of(const TextRecordOperation& op) {
  return {op.national_padding() ? 2u : 1u, (op.area->national_flags & 0x20) != 0};
}

class BlockWriter {
 public:
  explicit BlockWriter(TextPrintArea* fwa) : fwa_(fwa), control_(fwa->rpl.control_area) {}

  // 0, or the feedback of a failed write.
  int32_t append(const uint8_t* bytes, uint32_t count) {
    if (control_.buffer == nullptr || control_.buffer_size == 0) return write_out(bytes, count);
    while (count > 0) {
      uint32_t room = control_.buffer_size - control_.pending;
      uint32_t part = std::min(room, count);
      std::copy(bytes, bytes + part, control_.buffer + control_.pending);
      control_.pending += part;
      bytes += part;
      count -= part;
      // A block filled, by the line or by its end, goes out at once.
      if (control_.pending == control_.buffer_size) {
        int32_t feedback = write_out(control_.buffer, control_.pending);
        control_.pending = 0;
        if (feedback != 0) return feedback;
      }
    }
    return 0;
  }

 private:
  int32_t write_out(const uint8_t* bytes, uint32_t count) {
    uint32_t written = 0;
    errno = 0;
    if (!platform::os::file_write(handle_of(fwa_), bytes, count, &written)) return system_failure(fwa_, errno);
    if (written != count) {
      fwa_->rpl.close_flags |= RPL_IGNORE_CLOSE_FAILURE;
      return AMC_NO_SPACE;
    }
    return 0;
  }

  TextPrintArea* fwa_;
  RplControlArea& control_;
};

class LineReader {
 public:
  LineReader(TextPrintArea* fwa, Units units) : fwa_(fwa), state_(fwa->direct), units_(units) {}

  // The next unit into `unit`: its size, fewer bytes when the data ends
  // inside it (that part is dropped), 0 at the end of the data, -1 when the
  // system's read failed (feedback() tells).
  int32_t take(uint8_t* unit) {
    uint32_t got = 0;
    while (got < units_.size) {
      if (state_.held_count > 0) {
        unit[got++] = state_.held[0];
        std::copy(state_.held + 1, state_.held + state_.held_count, state_.held);
        --state_.held_count;
        continue;
      }
      int32_t byte = next_byte();
      if (byte == -1) return -1;
      if (byte == -2) return static_cast<int32_t>(got);
      unit[got++] = static_cast<uint8_t>(byte);
    }
    return static_cast<int32_t>(got);
  }
  // Puts a unit read ahead back in front: the next take() gives it again.
  // A line end split over two blocks is decided without moving the file
  // pointer back.
  void give_back(const uint8_t* unit) {
    std::copy_backward(state_.held, state_.held + state_.held_count, state_.held + state_.held_count + units_.size);
    std::copy(unit, unit + units_.size, state_.held);
    state_.held_count = static_cast<uint8_t>(state_.held_count + units_.size);
  }
  int32_t feedback() const { return feedback_; }

 private:
  // A byte, -2 at the end of the data, -1 after a failed read.
  int32_t next_byte() {
    RplControlArea& control = fwa_->rpl.control_area;
    bool buffered = control.buffer != nullptr && control.buffer_size != 0;
    uint8_t* source = buffered ? control.buffer : &state_.single;
    if (state_.next >= state_.delivered) {
      if (state_.ended) return -2;
      uint32_t read = 0;
      errno = 0;
      if (!platform::os::file_read(handle_of(fwa_), source, buffered ? control.buffer_size : 1, &read)) {
        int error = errno == 0 ? EIO : errno;
        fwa_->rpl.result = AMC_FEEDBACK;
        fwa_->rpl.failure_detail = __builtin_bswap32(platform::os::windows_error_from_errno(error));
        feedback_ = AMC_FEEDBACK;
        return -1;
      }
      state_.started = true;
      state_.next = 0;
      state_.delivered = read;
      if (read == 0) {
        state_.ended = true;
        return -2;
      }
    }
    return source[state_.next++];
  }

  TextPrintArea* fwa_;
  DirectReadState& state_;
  Units units_;
  int32_t feedback_ = 0;
};

}  // namespace

int32_t direct_line_write(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  if (op.write_checks(file->record_length, file->description->maximum_record, false) != 0) return -1;
  const auto* record = static_cast<const uint8_t*>(file->record_area != nullptr ? file->record_area
                                                                                 : fwa->record_buffer);
  uint32_t length = op.trimmed(record, static_cast<uint32_t>(file->record_length));
  Units units = units_of(op);
  uint8_t end[4];
  units.put(end, kCr);
  units.put(end + units.size, kLf);
  BlockWriter writer(fwa);
  int32_t feedback = writer.append(record, length);
  if (feedback == 0) feedback = writer.append(end, 2 * units.size);
  if (feedback != 0) return op.feedback(feedback);
  fwa->header.last_operation = 'W';
  return 0;
}

int32_t direct_line_read(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  if (op.read_checks() != 0) return -1;
  const FileDescriptionBlock* d = file->description;
  bool program_owns = (d->record_flags & 0x02) != 0 && file->record_area != nullptr;
  auto* record = program_owns ? static_cast<uint8_t*>(file->record_area) : fwa->record_buffer;
  uint32_t limit = d->maximum_record;
  Units units = units_of(op);
  if (units.size == 2) limit &= ~1u;
  LineReader reader(fwa, units);
  uint32_t taken = 0;
  bool line_end = false;
  bool data = false;
  uint8_t unit[2];
  while (taken + units.size <= limit) {
    int32_t got = reader.take(unit);
    if (got < 0) return op.feedback(reader.feedback());
    if (got != static_cast<int32_t>(units.size)) break;  // the end, or half a unit before it
    data = true;
    if (units.is(unit, kLf)) {
      line_end = true;
      break;
    }
    std::copy(unit, unit + units.size, record + taken);
    taken += units.size;
  }
  bool full = !line_end && taken + units.size > limit;
  if (full) {
    // A line end right behind a full record belongs to it: a LF, or a CR LF
    // (a block boundary between the two changes nothing).
    int32_t got = reader.take(unit);
    if (got < 0) return op.feedback(reader.feedback());
    if (got == static_cast<int32_t>(units.size)) {
      if (units.is(unit, kLf)) {
        line_end = true;
      } else if (units.is(unit, kCr)) {
        uint8_t after[2];
        int32_t next = reader.take(after);
        if (next < 0) return op.feedback(reader.feedback());
        bool crlf = next == static_cast<int32_t>(units.size) && units.is(after, kLf);
        if (!crlf) {
          if (next == static_cast<int32_t>(units.size)) reader.give_back(after);
          reader.give_back(unit);
        }
      } else {
        reader.give_back(unit);
      }
    }
  }
  if (!data) return op.feedback(AMC_END_OF_FILE);
  // The CR of a line end is no character of the record.
  if (taken >= units.size && units.is(record + taken - units.size, kCr) && (line_end || taken < limit)) {
    taken -= units.size;
  }
  if (taken < limit) fill_blanks(record + taken, limit - taken, units.size == 2, area->national_flags);
  if (d->record_flags & 0x04) file->record_length = static_cast<int32_t>(taken);
  file->record_area = record;
  fwa->current_record = record;
  fwa->header.position_flags |= TEXT_POSITION_VALID | TEXT_DIRECT_READ_DONE;
  fwa->header.last_operation = 'R';
  return 0;
}

}  // namespace printfiles
