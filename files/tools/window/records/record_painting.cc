#include "files/tools/window/records/record_painting.h"

#include <string_view>
#include <vector>

#include "files/tools/window/records/record_dump_line.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/records/record_view.h"
#include "platform/ui/terminal/text_surface.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr int kHexadecimalColumn = 9;
constexpr int kCharacterColumn = 57;
constexpr char16_t kColumnHeader[] =
    u"[OFFSET] +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF";

struct StatusFormats {
  int32_t lengths;      // current and maximum length
  int32_t numbered;     // record number, current and maximum length
};

StatusFormats status_formats(uint8_t organization) {
  switch (organization) {
    case kFileRecordSequential: return {147, 148};
    case kFileLineSequential: return {149, 150};
    case kFileRelative: return {145, 146};
    default: return {144, 144};
  }
}

// Fills the number fields of a caption text in order. Only "%d", "%u",
// "%lu", "%ld" and "%%" are taken: the text comes from a library outside
// the program and is never handed to printf.
std::string fill_numbers(std::string_view format, const std::vector<unsigned long>& numbers) {
  std::string text;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text += format[i];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      text += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (j < format.size() && format[j] == 'l') ++j;
    if (j < format.size() && (format[j] == 'd' || format[j] == 'u')) {
      if (next < numbers.size()) text += std::to_string(numbers[next++]);
      i = j;
      continue;
    }
    text += '%';
  }
  return text;
}

void draw_text_at(RecordWindow& window, int x, int y, std::u16string_view text, ui::CellColours colours) {
  for (char16_t c : text) {
    ui::draw_coloured_text(window.window, x, y, std::u16string_view(&c, 1), 1, colours);
    x += window.char_width;
  }
}

std::u16string ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The key bytes of a shown line drawn again in the highlight colours.
void highlight_key(RecordWindow& window, const DumpLine& line, uint32_t offset, int y) {
  for (int i = 0; i < static_cast<int>(line.characters.size()); ++i) {
    uint32_t at = offset + static_cast<uint32_t>(i);
    bool first_of_part = false;
    if (at >= window.current_length || !offset_in_key(window, static_cast<int32_t>(at), &first_of_part)) continue;
    int cell = window.dump_area.left + (kHexadecimalColumn + 3 * i) * window.char_width;
    std::u16string digits = ascii(std::string_view(line.hexadecimal).substr(3 * static_cast<size_t>(i), 2));
    if (!first_of_part) digits.insert(digits.begin(), u' ');
    draw_text_at(window, first_of_part ? cell : cell - window.char_width, y, digits, ui::CellColours::kHighlight);
    if (window.character_column_hidden == 0) {
      draw_text_at(window, window.dump_area.left + (kCharacterColumn + i) * window.char_width, y,
                   std::u16string_view(&line.characters[static_cast<size_t>(i)], 1), ui::CellColours::kHighlight);
    }
  }
}

}  // namespace

std::string record_status_text(const RecordWindow& window) {
  StatusFormats formats = status_formats(window.file->organization);
  bool indexed = window.file->organization == kFileIndexed;
  std::string text;
  if (!indexed && window.extend == 0 && window.record_number != 0) {
    text = fill_numbers(caption_ansi(formats.numbered), {window.record_number, window.current_length,
                                                         window.max_length});
  } else {
    text = fill_numbers(caption_ansi(formats.lengths), {window.current_length, window.max_length});
  }
  if (window.edit != 0 || window.extend != 0 || indexed) {
    text += caption_ansi(window.input_mode == kCharacterInput ? 143 : 142);
  }
  return text;
}

void paint_record_window(RecordWindow& window) {
  if (window.window == nullptr) return;
  const ui::Rect& client = window.client;
  ui::clear_area(window.window, 0, 0, client.right, client.bottom);
  std::u16string status = wide_text(record_status_text(window));
  status.resize(kRecordLineColumns, u' ');
  draw_text_at(window, window.status_line.left, window.status_line.top, status, ui::CellColours::kWindow);
  draw_text_at(window, window.column_header.left, window.column_header.top, kColumnHeader, ui::CellColours::kInverted);

  RecordCharacters characters = record_characters(window.context);
  int cw = window.char_width;
  for (int row = 0; row < window.dump_lines; ++row) {
    uint32_t offset = static_cast<uint32_t>(window.first_offset + row * kRecordBytesPerLine);
    if (offset >= window.max_length) break;
    int y = window.dump_area.top + row * window.char_height;
    DumpLine line = format_dump_line(window.record, window.current_length, window.max_length, offset, characters);
    draw_text_at(window, window.dump_area.left, y, ascii(line.offset), ui::CellColours::kWindow);
    draw_text_at(window, window.dump_area.left + kHexadecimalColumn * cw, y, ascii(line.hexadecimal),
                 ui::CellColours::kWindow);
    if (window.character_column_hidden == 0) {
      draw_text_at(window, window.dump_area.left + kCharacterColumn * cw, y, line.characters, ui::CellColours::kWindow);
    }
    if (window.current_length > 0) highlight_key(window, line, offset, y);
  }
  if (window.digit_pending != 0 && window.caret_offset >= window.first_offset) {
    int row = (window.caret_offset - window.first_offset) / kRecordBytesPerLine;
    int x = window.dump_area.left + (kHexadecimalColumn + 3 * (window.caret_offset % kRecordBytesPerLine)) * cw;
    draw_text_at(window, x, window.dump_area.top + row * window.char_height, ascii(window.pending_text),
                 ui::CellColours::kWindow);
  }
}

}  // namespace filetoolwin
