// One record read by the file's form: a line of a line sequential file
// (line ends, TAB expansion, the SUB that ends the data), a fixed-length
// record, or a variable-length record between its two length words.
#include <algorithm>
#include <cstring>

#include "files/manager/byte_order.h"
#include "files/manager/sequential/block_io.h"
#include "files/manager/sequential/record_reading.h"
#include "files/manager/sequential/sequential_operations.h"

namespace filekeeper::sequential {
namespace {

// Reads a record from a given byte position, copies what fits into the caller's area and reports
// in RecordRead where the next record starts. read_line takes one- or two-byte characters through
// UnitReader, while read_fixed and read_variable take bytes from ByteReader directly. A record
// longer than the area is still passed over to its end, so that next_position is right, and `cut`
// tells the caller of the loss. After a short read the reader's error is asked for first, since
// the end of the data looks the same.
constexpr uint16_t kTab = 0x09;
constexpr uint16_t kLf = 0x0A;
constexpr uint16_t kFf = 0x0C;
constexpr uint16_t kCr = 0x0D;
constexpr uint16_t kSub = 0x1A;
constexpr uint16_t kSpace = 0x20;

// next gives false both at the end of the data and on a failed read, so a caller has to ask
// error() afterwards. Half a unit at the end is not handed out.
class UnitReader {
 public:
  explicit UnitReader(uint64_t position) : reader_(position), size_(unit_size()), msb_(msb_first()) {}
  bool next(uint16_t& unit) {
    uint8_t b[2] = {};
    if (reader_.take(b, size_) < size_) return false;
    unit = size_ == 1 ? b[0] : msb_ ? static_cast<uint16_t>(b[0] << 8 | b[1]) : static_cast<uint16_t>(b[1] << 8 | b[0]);
    return true;
  }
  uint64_t position() const { return reader_.position(); }
  void move_to(uint64_t position) { reader_.move_to(position); }
  FmResultCode error() const { return reader_.error(); }
  uint32_t size() const { return size_; }

 private:
  ByteReader reader_;
  uint32_t size_;
  bool msb_;
};

void store_unit(uint8_t* area, uint32_t at, uint16_t unit, uint32_t size, bool msb) {
  if (size == 1) {
    area[at] = static_cast<uint8_t>(unit);
  } else if (msb) {
    area[at] = static_cast<uint8_t>(unit >> 8);
    area[at + 1] = static_cast<uint8_t>(unit);
  } else {
    area[at] = static_cast<uint8_t>(unit);
    area[at + 1] = static_cast<uint8_t>(unit >> 8);
  }
}

// The column stop a TAB in column `k` moves to, or 0 when none is greater.
uint32_t next_tab_stop(uint32_t k) {
  // The first stop above k is taken, so the table must ascend. With stops 9 and 17, column 3 gives
  // 9, column 9 gives 17 and column 17 gives 0.
  for (uint8_t stop : settings().tab_stops) {
    if (stop == 0) break;
    if (stop > k) return stop;
  }
  return 0;
}

bool tab_stops_set() { return settings().tab_stops[0] != 0; }

}  // namespace

RecordRead read_line(uint64_t position, uint8_t* area, uint32_t room) {
  RecordRead out;
  FmOpen& open = this_open();
  uint32_t size = unit_size();
  bool msb = msb_first();
  // apply_byte_order_mark sets this flag at the OPEN. Clearing it here keeps later reads from
  // skipping 2 or 3 bytes of data.
  if (open.flags & kOpenSkipMark) {
    position += size == 2 ? 2 : 3;
    open.flags &= ~kOpenSkipMark;
  }
  UnitReader reader(position);
  uint16_t c = 0;
  // Line feeds and form feeds before the record belong to earlier lines.
  for (;;) {
    uint64_t here = reader.position();
    if (!reader.next(c)) break;
    if (c != kLf && c != kFf) {
      reader.move_to(here);
      break;
    }
  }
  out.record_start = reader.position();
  uint32_t stored = 0;
  bool any_unit = false, terminated = false;
  uint64_t line_end = out.record_start;
  for (;;) {
    line_end = reader.position();
    if (!reader.next(c)) break;
    if (c == kCr || c == kLf || c == kFf || c == kSub) {
      terminated = true;
      break;
    }
    any_unit = true;
    if (c == kTab && tab_stops_set()) {
      // Columns count from 1: after 2 characters the TAB stands in column 3, and a stop at 9 makes
      // it 6 spaces, so the next character lands in column 9. Beyond the last stop a TAB is one
      // space.
      uint32_t column = stored / size + 1;
      uint32_t stop = next_tab_stop(column);
      uint32_t spaces = stop != 0 ? stop - column : 1;
      uint32_t fit = std::min(spaces, (room - stored) / size);
      for (uint32_t i = 0; i < fit; ++i, stored += size) store_unit(area, stored, kSpace, size, msb);
      if (fit < spaces) out.cut = true;
      continue;
    }
    // The rest of the line is dropped but still scanned, because the next record begins behind its
    // terminator.
    if (stored + size > room) {
      out.cut = true;
      continue;
    }
    store_unit(area, stored, c, size, msb);
    stored += size;
  }
  if (reader.error() != kFmOk) {
    out.result = reader.error();
    return out;
  }
  bool carriage_return = false;
  if (terminated) {
    line_end = reader.position() - size;
    // The terminator run: line feeds and form feeds, one carriage return,
    // a SUB that ends the data.
    for (;;) {
      if (c == kSub) {
        out.end_of_data_mark = true;
        break;
      }
      if (c == kCr) {
        // A second carriage return belongs to an empty record of its own and is put back. In
        // one-byte units, `AB` CR LF LF `C` read from position 0 gives next position 5, at the
        // `C`.
        if (carriage_return) {
          reader.move_to(reader.position() - size);
          break;
        }
        carriage_return = true;
      } else if (c != kLf && c != kFf) {
        reader.move_to(reader.position() - size);
        break;
      }
      if (!reader.next(c)) break;
    }
    if (reader.error() != kFmOk) {
      out.result = reader.error();
      return out;
    }
  }
  out.next_position = reader.position();
  out.last_length = static_cast<uint32_t>(line_end - out.record_start);
  out.length = stored;
  bool device_read_something = is_device() && out.next_position != position;
  // A lone carriage return is an empty record. Line feeds, form feeds or a SUB alone mean the end
  // of the file, except on a device, where consumed input counts as a record.
  if (!(any_unit || carriage_return || device_read_something)) out.result = kFmEndOfFile;
  return out;
}

RecordRead read_fixed(uint64_t position, uint8_t* area, uint32_t room) {
  RecordRead out;
  uint32_t record = file_state().max_record;
  ByteReader reader(position);
  out.record_start = position;
  uint32_t wanted = std::min(record, room);
  uint32_t copied = reader.take(area, wanted);
  // With 100-byte records and room for 60, the other 40 are passed over and the next position
  // moves by 100. A last record of 30 bytes comes back with length 30 and no failure.
  if (copied == wanted && record > wanted && reader.take(nullptr, record - wanted) > 0) out.cut = true;
  if (reader.error() != kFmOk) {
    out.result = reader.error();
    out.damaged = true;
    return out;
  }
  if (copied == 0) out.result = kFmEndOfFile;
  out.length = out.last_length = copied;
  out.next_position = reader.position();
  return out;
}

RecordRead read_variable(uint64_t position, uint8_t* area, uint32_t room) {
  RecordRead out;
  ByteReader reader(position);
  auto failed = [&](FmResultCode code) {
    FmResultCode error = reader.error();
    out.result = error != kFmOk ? error : code;
    // The end of the data inside a record is a damaged record.
    if ((out.result & 0xFF) <= 0x10) out.result = kFmDamagedRecord;
    out.damaged = true;
    return out;
  };
  uint8_t word[4];
  uint32_t got = reader.take(word, 4);
  // No bytes at all where a length word would start is the ordinary end of the file; 1 to 3 bytes
  // are a damaged record.
  if (got == 0 && reader.error() == kFmOk) {
    out.result = kFmEndOfFile;
    return out;
  }
  if (got < 4) return failed(kFmDamagedRecord);
  uint32_t length = get_le32(word);
  if (length > kLongestRecord) return failed(kFmLengthTooLarge);
  out.record_start = reader.position();
  out.last_length = length;
  uint32_t wanted = std::min(length, room);
  if (reader.take(area, wanted) < wanted) return failed(kFmDamagedRecord);
  if (length > wanted) {
    if (reader.take(nullptr, length - wanted) < length - wanted) return failed(kFmDamagedRecord);
    out.cut = true;
  }
  if (reader.take(word, 4) < 4) return failed(kFmDamagedRecord);
  uint32_t trailer = get_le32(word);
  if (trailer > kLongestRecord) return failed(kFmLengthTooLarge);
  // Both length words must agree. A 5-byte record takes 4 + 5 + 4 bytes, so the next record starts
  // 13 bytes further on.
  if (trailer != length) return failed(kFmDamagedRecord);
  out.length = wanted;
  out.next_position = reader.position();
  return out;
}

}  // namespace filekeeper::sequential
