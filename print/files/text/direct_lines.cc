// The direct line routines of an organisation-12 print file that the
// access-method layer opened for direct handle access: lines are written
// into the file's block buffer, each ended by CR LF, and read back from it
// up to the next LF, a block at a time, with the system's reads and writes
// on the handle the layer keeps in the ACB. National records of UTF-8
// programs are UTF-16 in the program's byte order, their CR and LF too.

#include <algorithm>
#include <cstdlib>

#include "platform/os/files/file.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/settings/print_information.h"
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
  explicit BlockWriter(TextPrintArea* fwa) : fwa_(fwa) {}

  // Lines wait in the block until it is full, and their WRITEs are answered
  // before: the room of a line's `count` bytes is reserved on the device
  // first (with the rest of the block, in one call), so that a device that
  // fills up refuses the line that does not fit instead of the block's
  // write losing the lines already answered. 0, or the feedback.
  int32_t make_room(uint32_t count) {
    if (fwa_->block == nullptr || count <= fwa_->room_left) return 0;
    platform::os::FileHandle handle = handle_of(fwa_);
    uint64_t position = 0;
    if (!platform::os::file_seek(handle, 0, platform::os::SeekFrom::kCurrent, &position)) {
      return system_failure(fwa_, errno);
    }
    uint32_t rest_of_block = fwa_->block_size - fwa_->block_pending;
    uint64_t ahead = rest_of_block > count ? rest_of_block - count : 0;
    if (platform::os::file_reserve_ahead(handle, position + fwa_->block_pending, count, ahead, fwa_->room_left)) {
      return 0;
    }
    int error = static_cast<int>(platform::os::last_error());
    return system_failure(fwa_, error == EFBIG ? ENOSPC : error);
  }
  // 0, or the feedback of a failed write.
  int32_t append(const uint8_t* bytes, uint32_t count) {
    fwa_->room_left -= std::min<uint64_t>(count, fwa_->room_left);
    if (fwa_->block == nullptr) return write_out(bytes, count);
    while (count > 0) {
      uint32_t part = std::min(fwa_->block_size - fwa_->block_pending, count);
      std::copy(bytes, bytes + part, fwa_->block + fwa_->block_pending);
      fwa_->block_pending += part;
      bytes += part;
      count -= part;
      // A block filled, by the line or by its end, goes out at once.
      if (fwa_->block_pending == fwa_->block_size) {
        if (int32_t feedback = flush(); feedback != 0) return feedback;
      }
    }
    return 0;
  }
  int32_t flush() {
    uint32_t pending = fwa_->block_pending;
    fwa_->block_pending = 0;
    return pending != 0 ? write_out(fwa_->block, pending) : 0;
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
    bool buffered = fwa_->block != nullptr;
    uint8_t* source = buffered ? fwa_->block : &state_.single;
    if (state_.next >= state_.delivered) {
      if (state_.ended) return -2;
      uint32_t read = 0;
      errno = 0;
      if (!platform::os::file_read(handle_of(fwa_), source, buffered ? fwa_->block_size : 1, &read)) {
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

void make_direct_block(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa) {
  constexpr uint32_t kDefaultBlock = 32768;
  constexpr uint32_t kLongestBlock = 65489;
  char value[16] = {};
  auto length = read_option(area->pcb, "@SequentialBufferSize", value, sizeof value - 1);
  uint32_t size = length ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : 0;
  if (size == 0 || size > kLongestBlock) size = kDefaultBlock;
  // Without memory for it the routines work unbuffered.
  fwa->block = static_cast<uint8_t*>(file_memory(area, (file->option_byte & 0xA0) != 0, size));
  fwa->block_size = fwa->block != nullptr ? size : 0;
  fwa->block_pending = 0;
  fwa->room_left = 0;
  // The layer leaves the handle of a UTF-16 file where the file manager's
  // check of its byte-order mark left it: lines are read from the start
  // (the reader passes the mark) and written behind the file's end.
  bool national = (area->code_set & 0x1F) == CODE_SET_UNICODE && national_record(file->description);
  if (national) {
    uint64_t position = 0;
    bool input = file->open_mode == 1;
    platform::os::file_seek(handle_of(fwa), 0, input ? platform::os::SeekFrom::kStart : platform::os::SeekFrom::kEnd,
                            &position);
  }
}

int32_t flush_direct_lines(TextPrintArea* fwa) {
  if (!(fwa->write_flags & TEXT_DIRECT_ACCESS)) return 0;
  int32_t feedback = BlockWriter(fwa).flush();
  // The room reserved behind the last line goes back, unless someone else
  // wrote behind this writer's end meanwhile.
  if (feedback == 0 && fwa->room_left != 0) {
    platform::os::FileHandle handle = handle_of(fwa);
    uint64_t position = 0;
    auto status = platform::os::file_status(handle);
    if (status && platform::os::file_seek(handle, 0, platform::os::SeekFrom::kCurrent, &position) &&
        status->size == position) {
      platform::os::file_truncate(handle, position);
    }
  }
  fwa->room_left = 0;
  return feedback;
}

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
  int32_t feedback = writer.make_room(length + 2 * units.size);
  if (feedback == 0) feedback = writer.append(record, length);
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
  uint8_t unit[2];
  if (units.size == 2 && !fwa->direct.started) {
    // The byte-order mark the file manager keeps at the start of a UTF-16
    // file is no character of the first record.
    int32_t got = reader.take(unit);
    if (got < 0) return op.feedback(reader.feedback());
    bool mark = got == 2 && (units.big_endian ? unit[0] == 0xFE && unit[1] == 0xFF : unit[0] == 0xFF && unit[1] == 0xFE);
    if (got == 2 && !mark) reader.give_back(unit);
  }
  uint32_t taken = 0;
  bool line_end = false;
  bool data = false;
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
        // A CR LF, or a CR that ends the data, ends the line.
        bool line_end_follows = next == 0 || (next == static_cast<int32_t>(units.size) && units.is(after, kLf));
        if (!line_end_follows) {
          if (next == static_cast<int32_t>(units.size)) reader.give_back(after);
          reader.give_back(unit);
        }
      } else {
        reader.give_back(unit);
      }
    }
  }
  if (!data) return op.feedback(AMC_END_OF_FILE);
  // The CR of a line end (before a LF or at the end of the data) is no
  // character of the record.
  bool data_ended = fwa->direct.ended && fwa->direct.next >= fwa->direct.delivered && fwa->direct.held_count == 0;
  if (taken >= units.size && units.is(record + taken - units.size, kCr) && (line_end || data_ended)) {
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
