// The pages of the COUNT listing file: headings, the page trailer, the
// 50-line page rules and the records that carry each line.

#include <algorithm>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "runtime/checks/core_services.h"
#include "runtime/checks/count/syscount_file.h"
#include "runtime/checks/text_forms.h"

namespace runchecks {
namespace {

// As a spacing byte this does two things: it maps to code 4 and makes write_listing_line start a
// section even when the page still has room.
constexpr uint8_t kSectionStart = 255;

// The value in the placeholder's form: "%d" or "%u" decimal, "%x" or "%X"
// hexadecimal, with an optional "0" flag and width.
std::string with_value(std::string_view format, uint32_t value) {
  // Just the first "%" is looked at. A format without a complete, known placeholder comes back
  // unchanged, so "50%" survives as text.
  size_t at = format.find('%');
  if (at == std::string_view::npos) return std::string(format);
  size_t i = at + 1;
  bool zeros = i < format.size() && format[i] == '0';
  if (zeros) ++i;
  // The loop below stops taking digits once the width reaches 64, which bounds the padding. In
  // "%1000d" it stops at 100, the last 0 is then read as the conversion, and the format comes back
  // unchanged.
  size_t width = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9' && width < 64) width = width * 10 + (format[i++] - '0');
  if (i >= format.size()) return std::string(format);
  char conversion = format[i];
  std::string digits;
  if (conversion == 'd') {
    // The same bits print differently by conversion: 0xFFFFFFFF is -1 for "%d" and 4294967295 for
    // "%u".
    digits = std::to_string(static_cast<int32_t>(value));
  } else if (conversion == 'u') {
    digits = std::to_string(value);
  } else if (conversion == 'x' || conversion == 'X') {
    const char* alphabet = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    // Digits come out lowest first, so each goes in front; testing at the end gives "0" for a zero
    // value.
    do {
      digits.insert(digits.begin(), alphabet[value & 0xF]);
      value >>= 4;
    } while (value != 0);
  } else {
    return std::string(format);
  }
  // Zeros go behind a minus sign and blanks before it: -42 becomes "-0042" for "%05d" and "  -42"
  // for "%5d". Longer digits are never cut to the width.
  if (digits.size() < width) digits.insert(digits.begin() + (zeros && digits[0] == '-'), width - digits.size(), zeros ? '0' : ' ');
  return std::string(format.substr(0, at)) + digits + std::string(format.substr(i + 1));
}

// Does not touch lines_used; the callers account for the line.
void put_blank_line(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer) {
  static constexpr char kBlanks[kBlankLineBytes + 1] =
      "                                                                                                     ";
  put_record(pcb, rcb, writer, std::string_view(kBlanks, kBlankLineBytes));
}

// A line of spacing code `code`: one blank line before code 2, two before
// codes 3 and 4 (and a heading's 0).
void put_spaced(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer, std::string_view text, uint8_t code, bool heading) {
  // For codes 1 to 3 the records written, blanks plus text, equal the code itself, which is why
  // callers add the code to lines_used.
  int blanks = code == 1 ? 0 : code == 2 ? 1 : (code == 0 && !heading) ? 0 : 2;
  for (int i = 0; i < blanks; ++i) put_blank_line(pcb, rcb, writer);
  put_record(pcb, rcb, writer, text);
}

// Copies the text into the slot, because headings are printed again on later pages. The slot has
// no terminator, so length alone tells how much of it is valid.
void keep_line(LISTING_HEADING& slot, const LISTING_LINE& line) {
  std::string text = listing_text(line);
  std::string_view cut = utf8_cut(text, kHeadingBytes);
  std::memcpy(slot.text, cut.data(), cut.size());
  slot.length = static_cast<uint16_t>(cut.size());
  slot.spacing = spacing_code(line.spacing);
}

// The headings at the start of a section or page; `keep` lines must follow
// the first line on the same page.
void start_page(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer, uint16_t keep) {
  LISTING_HEADING& first = writer->headings[0];
  size_t start = 0;
  // The very first page has nothing before it to fill up. Its first heading ignores the spacing it
  // was given: code 3 sets it apart from the old content of an appended file, code 1 starts a new
  // file at the top.
  if (writer->first_page) {
    writer->first_page = 0;
    bool appended = (writer->acb.assign_keywords & ACB_KEYWORD_MOD) != 0 && writer->existed;
    uint8_t code = appended ? 3 : 1;
    // The sum must follow the change: with a first spacing of 4 in a sum of 6, code 1 leaves 3.
    writer->heading_spacing_sum += code - first.spacing;
    first.spacing = code;
  } else {
    // Spacing 0 in the first slot means this heading was already printed for the current set, so
    // printing starts at the second.
    start = first.spacing == 0 ? 1 : 0;
    // Headings, the line and its kept lines must fit in what is left. With 40 lines used, a
    // heading sum of 5 and keep 4 the total is 50 and the page goes on; keep 5 makes 51, and ten
    // blank lines fill the page first.
    if (kPageLines < writer->lines_used + writer->heading_spacing_sum + 1 + keep) {
      while (writer->lines_used < kPageLines) {
        put_blank_line(pcb, rcb, writer);
        ++writer->lines_used;
      }
    }
  }
  for (size_t i = start; i < writer->heading_count; ++i) {
    const LISTING_HEADING& heading = writer->headings[i];
    put_spaced(pcb, rcb, writer, std::string_view(heading.text, heading.length), heading.spacing, true);
    writer->lines_used += heading.spacing;
  }
  // The first heading belongs to the first page of a heading set only.
  if (first.spacing > 0) {
    // Sum and slot change together, so the sum covers just the headings that later pages repeat.
    writer->heading_spacing_sum -= first.spacing;
    first.spacing = 0;
  }
}

}  // namespace

uint8_t spacing_code(uint8_t spacing_byte) {
  switch (spacing_byte) {
    case 0: return 0;
    case 2: return 2;
    case 3: return 3;
    case kSectionStart: return 4;
    // Byte 4 lands here too, so code 4 arises from the section byte alone.
    default: return 1;
  }
}

std::string listing_text(const LISTING_LINE& line) {
  if (line.text == nullptr) return {};
  uint16_t length = 0;
  // The text starts with a two-byte length; copying it avoids an aligned read from a byte pointer.
  std::memcpy(&length, line.text, sizeof length);
  std::string_view text(reinterpret_cast<const char*>(line.text + sizeof length), length);
  // With value 0 or the literal mark set, a "%" in the text goes out as it stands.
  if (line.value != 0 && line.literal == 0) return with_value(text, line.value);
  return std::string(text);
}

// Replaces the whole set; a null list leaves no headings. The first slot gets its spacing back
// from the new line, so a first heading with a nonzero code prints once more at the next page
// start.
void set_headings(SYSCOUNT_WRITER* writer, LISTING_LINE* const* lines) {
  writer->heading_count = 0;
  writer->heading_spacing_sum = 0;
  for (size_t i = 0; lines != nullptr && lines[i] != nullptr && i < kListingHeadings; ++i) {
    LISTING_HEADING& slot = writer->headings[i];
    keep_line(slot, *lines[i]);
    writer->heading_spacing_sum += slot.spacing;
    writer->heading_count = static_cast<uint32_t>(i + 1);
  }
}

void set_trailer(SYSCOUNT_WRITER* writer, const LISTING_LINE* line) {
  writer->trailer_on = line != nullptr;
  if (line == nullptr) {
    writer->page_body = kPageLines;
    return;
  }
  keep_line(writer->trailer, *line);
  // Reserves the trailer's lines: with code 3 the body ends at 47 instead of 50.
  writer->page_body = kPageLines - writer->trailer.spacing;
}

void write_listing_line(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer, const LISTING_LINE& line) {
  std::string text = listing_text(line);
  uint8_t code = spacing_code(line.spacing);
  writer->last_spacing = code;
  if (line.spacing == kSectionStart || writer->lines_used >= writer->page_body) {
    if (writer->heading_count > 0) start_page(pcb, rcb, writer, line.keep_with_next);
    // The line follows the headings directly, so its own spacing is ignored and it counts as one
    // line.
    put_record(pcb, rcb, writer, text);
    writer->lines_used += 1;
  } else {
    put_spaced(pcb, rcb, writer, text, code, false);
    writer->lines_used += code;
  }
  // Exactly 50 is kept, so that the next line sees a full page. From 50, headings worth 3 and the
  // line make 54, which becomes 4 lines used on the new page.
  if (writer->lines_used > kPageLines) writer->lines_used -= kPageLines;
}

// Needs the record area that a successful open allocates; QTR1SSCT checks `opened` before it
// passes on a write.
void put_record(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer, std::string_view text) {
  uint32_t maximum = writer->maximum_line;
  std::string_view cut = utf8_cut(text, maximum);
  std::memset(writer->record, ' ', maximum);
  uint32_t length = static_cast<uint32_t>(cut.size());
  if (writer->convert_to_ansi && !cut.empty()) {
    // UTF-8 never yields more UTF-16 units than it has bytes, so two bytes of room per input byte
    // are enough.
    auto* wide = static_cast<char16_t*>(process_storage(pcb, cut.size() * 2));
    // Without storage the record is dropped silently, while the callers still count the line.
    if (wide == nullptr) return;
    int32_t units = static_cast<int32_t>(cut.size());  // the room, in UTF-16 units
    int32_t failed = pcb->vector.QTR0MBWC(pcb, cut.data(), static_cast<int32_t>(cut.size()), wide, &units);
    std::string ansi = failed != 0 ? std::string()
                                   : platform::os::utf16_to_ansi_with_default(
                                         std::u16string_view(wide, static_cast<size_t>(std::max(units, 0))), '_');
    // Released before the failure test, so that a failed conversion does not leak the buffer.
    free_process_storage(pcb, wide);
    if (failed != 0) return;
    // The converted text is cut again, because the record area holds no more than `maximum` bytes.
    length = static_cast<uint32_t>(std::min<size_t>(ansi.size(), maximum));
    std::memcpy(writer->record, ansi.data(), length);
  } else {
    std::memcpy(writer->record, cut.data(), length);
  }
  RPL& rpl = writer->rpl;
  rpl.request_kind = RPL_REQUEST_WRITE;
  rpl.record_area = writer->record;
  rpl.write_length = length;
  rpl.advancing = RPL_WRITE_LINE_END;
  rpl.advancing_count = 1;
  rpl.options_1 = 0x50808000u;
  rpl.result = 0;
  if (rpl.routines == nullptr || rpl.routines->write(pcb, &rpl) != 0) {
    // The put's own return value carries no details here, so the layer is asked about this RPL;
    // the query has no effect on the caller, which goes on.
    rpl.sub_code = AM_QUERY_RESULT;
    pcb->vector.QTR5VIOS(reinterpret_cast<intptr_t>(rcb), AM_QUERY_RPL, reinterpret_cast<intptr_t>(&rpl), 0, 0,
                         reinterpret_cast<intptr_t>(pcb), 0, 0);
  }
}

}  // namespace runchecks
