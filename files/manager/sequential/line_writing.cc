// A line record as a WRITE puts it into a line sequential file: the
// advancing the request asks for (line feeds, or a form feed for a new
// page) before or after the record's characters and its carriage return.
// Print files also count the lines of the current page, cut records to the
// longest print line, count the lines a printer's automatic wrap adds and
// break pages after the page length.
#include <vector>

#include "files/manager/os/os_file.h"
#include "files/manager/requests/request_parameters.h"
#include "files/manager/sequential/block_io.h"
#include "files/manager/sequential/sequential_operations.h"

namespace filekeeper::sequential {
namespace {

// Turns a record and its advancing request into bytes appended to `out`. build_line calls advance
// before or after the record's characters, advance chooses between line feeds and a form feed, and
// line_feeds keeps the page count; only fill_page writes to the file itself. Two things carry over
// from one record to the next: line_counter in the open's state, and the kFormatAdvanced bit in
// the file's record_format, which says that one line of the next advance is already done.
constexpr uint16_t kCr = 0x0D;
constexpr uint16_t kLf = 0x0A;
constexpr uint16_t kFf = 0x0C;
constexpr uint16_t kSub = 0x1A;

// The kind is in the low seven bits and the count above the low byte: 0x181 is kind 1, after the
// record, count 1, so one line feed behind it.
constexpr uint32_t kDefaultAdvancing = 0x181;
constexpr uint32_t kAdvanceAfterRecord = 0x80;
constexpr uint8_t kKindNone = 0;
constexpr uint8_t kKindLines = 1;
constexpr uint8_t kKindPage = 4;
constexpr uint8_t kKindChannel1 = 0x41;

constexpr uint16_t kOptionAdvancedAfterRecord = 0x10;
constexpr uint16_t kOptionLineFeedPages = 0x40;
constexpr uint16_t kOptionWrapExtraLine = 0x80;

bool advanced() { return (this_file().record_format & kFormatAdvanced) != 0; }
void set_advanced() { this_file().record_format |= kFormatAdvanced; }
void clear_advanced() { this_file().record_format &= ~kFormatAdvanced; }

void repeat(std::vector<uint8_t>& out, uint16_t unit, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) append_unit(out, unit);
}

// With page length 60, counter 58 and n 5 the total is 63: one form feed goes out, and both n and
// the counter become 3. Under kOptionLineFeedPages all 5 line feeds go out and only the counter
// wraps.
void line_feeds(std::vector<uint8_t>& out, uint32_t n) {
  const ProcessSettings& s = settings();
  SequentialOpen& state = open_state();
  if (is_print_file() && s.page_length != 0) {
    uint32_t total = state.line_counter + n;
    if (total >= s.page_length && !(s.print_options & kOptionLineFeedPages)) {
      repeat(out, kFf, total / s.page_length);
      n = total % s.page_length;
    }
    state.line_counter = total % s.page_length;
  }
  // The pending line stands for one of these line feeds. The flag goes even when n is 0, so it
  // counts once.
  if (advanced()) {
    clear_advanced();
    if (n != 0) --n;
  }
  repeat(out, kLf, n);
}

void advance(std::vector<uint8_t>& out, uint8_t kind, uint32_t count) {
  const ProcessSettings& s = settings();
  SequentialOpen& state = open_state();
  switch (kind) {
    case kKindNone: return;
    case kKindLines:
      if (count != 0) line_feeds(out, count);
      return;
    case kKindPage:
    case kKindChannel1:
      if (!is_print_file()) {
        clear_advanced();
        append_unit(out, kFf);
      } else if (s.page_length != 0 && advanced() && state.line_counter == 0) {
        clear_advanced();  // the page was just begun
      } else if (!(s.print_options & kOptionLineFeedPages)) {
        state.line_counter = 0;
        clear_advanced();
        append_unit(out, kFf);
      } else {
        line_feeds(out, s.page_length == 0 ? 1 : s.page_length - state.line_counter);
      }
      return;
    default: line_feeds(out, 1);
  }
}

uint16_t unit_at(const uint8_t* bytes, uint32_t unit) {
  if (unit == 1) return bytes[0];
  return msb_first() ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
}

}  // namespace

void append_unit(std::vector<uint8_t>& out, uint16_t unit) {
  if (unit_size() == 1) {
    out.push_back(static_cast<uint8_t>(unit));
  } else if (msb_first()) {
    out.insert(out.end(), {static_cast<uint8_t>(unit >> 8), static_cast<uint8_t>(unit)});
  } else {
    out.insert(out.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
  }
}

// Whole units are compared, so in a two-byte file the byte 0x0A inside the unit 0x010A is not
// taken for a line feed.
bool has_line_controls(const uint8_t* record, uint32_t length) {
  uint32_t unit = unit_size();
  for (uint32_t i = 0; i + unit <= length; i += unit) {
    uint16_t c = unit_at(record + i, unit);
    if (c == kCr || c == kLf || c == kFf || c == kSub) return true;
  }
  return false;
}

uint32_t line_lock_length(uint32_t length, uint32_t advancing) {
  uint8_t kind = advancing & 0x7F;
  if (kind == kKindLines) return length + (advancing >> 8);
  if ((kind == kKindPage || kind == kKindChannel1) && settings().page_length != 0) {
    return length + settings().page_length;
  }
  return length + 1;
}

FmResultCode build_line(const uint8_t* record, uint32_t length, uint32_t advancing, std::vector<uint8_t>& out) {
  const ProcessSettings& s = settings();
  bool print = is_print_file();
  if (print && s.longest_line != 0 && length > s.longest_line) length = s.longest_line;
  // Tested before anything is appended or counted, so a refused record leaves `out` and the page
  // count as they were.
  if (!print && has_line_controls(record, length)) return kFmControlInLine;
  auto kind = static_cast<uint8_t>(advancing & 0x7F);
  uint32_t count = advancing >> 8;
  bool after = (advancing & kAdvanceAfterRecord) != 0;
  if (!after) {
    advance(out, kind, count);
    // An advance of kind none or of 0 lines leaves the flag set; without this it would shorten an
    // advance that comes after the record.
    clear_advanced();
  }
  out.insert(out.end(), record, record + length);
  if (print && s.wrap_width != 0) {
    uint32_t lines = length / s.wrap_width;
    // 160 bytes at width 80 count as 2 wrapped lines. With the option the exact fit counts a
    // third, and the flag takes one line feed off the next advance.
    if ((s.print_options & kOptionWrapExtraLine) && length % s.wrap_width == 0) {
      ++lines;
      set_advanced();
    }
    SequentialOpen& state = open_state();
    if (s.page_length != 0) state.line_counter = (state.line_counter + lines) % s.page_length;
  }
  if (kind != kKindNone) append_unit(out, kCr);
  // Set before the trailing advance, so a request for one line after the record raises the page
  // count but adds no line feed.
  if (print && (s.print_options & kOptionAdvancedAfterRecord)) set_advanced();
  if (after) advance(out, kind, count);
  return kFmOk;
}

uint32_t requested_advancing() { return number_parameter(kParmAdvancing).value_or(kDefaultAdvancing); }

FmResultCode fill_page() {
  const ProcessSettings& s = settings();
  SequentialFile& file = file_state();
  // Another open may have lengthened the file, and the fill has to land at its present end.
  if (shared_with_others()) {
    if (FmResultCode code = refresh_end_of_file(); code != kFmOk) return code;
  }
  std::vector<uint8_t> out;
  if (!(s.print_options & kOptionLineFeedPages)) {
    append_unit(out, kFf);
  } else {
    // Counter 58 of 60 gives 2 line feeds, or 1 with an advance pending; counter 0 gives a whole
    // page.
    uint32_t n = s.page_length == 0 ? 1 : s.page_length - open_state().line_counter;
    if (n != 0 && advanced()) --n;
    repeat(out, kLf, n);
  }
  if (out.empty()) return kFmOk;
  return write_bytes(file.end_of_file, out.data(), static_cast<uint32_t>(out.size()));
}

}  // namespace filekeeper::sequential
