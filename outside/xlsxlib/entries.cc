// The eleven META2XLSX_ entries. The context the caller gives (68 bytes)
// holds the book's address in its first eight bytes; the word at byte 32
// tells the caller the book takes cell information, the word at byte 36
// asks the write at the end to discard the book. Every call is recorded
// when the start file names a record file; a failure it scripts answers
// in place of the call.
#include <xlsxwriter.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "forms/engine/xlsx/xlsx_library.h"
#include "outside/xlsxlib/book.h"

using meta2xlsx::Book;
using meta2xlsx::Cell;
using meta2xlsx::Sheet;
using formengine::XlsxCellFormat;
using formengine::XlsxString;

namespace {

constexpr int32_t kFailure = -3;
constexpr int32_t kFileFailure = -4;
constexpr int32_t kDamaged = -1;
constexpr int32_t kVersion = 1000;

Book* book_of(uint8_t* ctx) {
  Book* book = nullptr;
  if (ctx != nullptr) std::memcpy(&book, ctx, sizeof book);
  return book;
}

int32_t word_at(const uint8_t* bytes, int offset) {
  int32_t value = 0;
  std::memcpy(&value, bytes + offset, 4);
  return value;
}

double double_at(const uint8_t* bytes, int offset) {
  double value = 0;
  std::memcpy(&value, bytes + offset, 8);
  return value;
}

uint32_t rgb_at(const uint8_t* bytes, int offset) {
  return (uint32_t{bytes[offset]} << 16) | (uint32_t{bytes[offset + 1]} << 8) | bytes[offset + 2];
}

// A string descriptor's text (UTF-16 big-endian) in UTF-8.
std::string utf8_of(const XlsxString& descriptor) {
  const int32_t length = descriptor.length;
  const uint8_t* text = descriptor.text;
  std::string out;
  if (text == nullptr || length <= 0) return out;
  for (int32_t at = 0; at + 1 < length; at += 2) {
    uint32_t code = (uint32_t{text[at]} << 8) | text[at + 1];
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < length) {
      const uint32_t low = (uint32_t{text[at + 2]} << 8) | text[at + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The calls of `entry` the record file holds so far.
int recorded_calls(const std::string& record, const char* entry) {
  std::ifstream in(record);
  const std::string head = std::string(entry) + " ";
  int calls = 0;
  for (std::string line; std::getline(in, line);)
    if (line == entry || line.rfind(head, 0) == 0) ++calls;
  return calls;
}

// Records the call of `entry` with `args`, and gives the result the start
// file scripts for it (true) when one is due.
bool scripted(const Book* book, const char* entry, const std::string& args, int32_t* result) {
  if (book == nullptr || book->settings.record.empty()) return false;
  const int call = recorded_calls(book->settings.record, entry) + 1;
  {
    std::ofstream out(book->settings.record, std::ios::app);
    out << entry << (args.empty() ? "" : " ") << args << "\n";
  }
  for (const meta2xlsx::Failure& failure : book->settings.failures) {
    if (failure.entry == entry && failure.call == call) {
      *result = failure.result;
      return true;
    }
  }
  return false;
}

// Border styles of the line styles, heavier for wide solid lines.
int border_of(const uint8_t* line) {
  const int32_t style = word_at(line, 0);
  const double width = double_at(line, 8);
  switch (style) {
    case 2: return LXW_BORDER_DASHED;
    case 3: return LXW_BORDER_DOTTED;
    case 4: return LXW_BORDER_DASH_DOT;
    case 6: return LXW_BORDER_DOUBLE;
    default: return width >= 30 ? LXW_BORDER_THICK : width >= 15 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
  }
}

// A line from (x1, y1) to (x2, y2): the cells it runs along take it as
// their top or bottom (left or right) border, by the half of the cell it
// lies in.
void draw_side(Book& book, Sheet& sheet, const uint8_t* line, double x1, double y1, double x2, double y2) {
  const int style = border_of(line);
  const uint32_t colour = rgb_at(line, 20);
  const bool across = std::fabs(y1 - y2) < 0.5;
  const meta2xlsx::GridPoint from = meta2xlsx::cell_at(book.settings, sheet.grid, sheet.partition_start, std::fmin(x1, x2),
                                                       std::fmin(y1, y2));
  // A far end on a grid line closes the cell before it.
  const double far_x = std::fmax(x1, x2) - (std::fabs(x1 - x2) >= 1 ? 0.5 : 0);
  const double far_y = std::fmax(y1, y2) - (std::fabs(y1 - y2) >= 1 ? 0.5 : 0);
  const meta2xlsx::GridPoint to = meta2xlsx::cell_at(book.settings, sheet.grid, sheet.partition_start, far_x, far_y);
  if (across) {
    const double within = meta2xlsx::within_cell(book.settings, sheet.grid, sheet.partition_start, y1, true);
    const int side = within < 0.5 ? meta2xlsx::kTop : meta2xlsx::kBottom;
    for (int column = from.column; column <= to.column; ++column) {
      Cell& cell = sheet.cells[{from.row, column}];
      cell.border[side] = style;
      cell.border_colour[side] = colour;
    }
    return;
  }
  const double within = meta2xlsx::within_cell(book.settings, sheet.grid, sheet.partition_start, x1, false);
  const int side = within < 0.5 ? meta2xlsx::kLeft : meta2xlsx::kRight;
  for (int row = from.row; row <= to.row; ++row) {
    Cell& cell = sheet.cells[{row, from.column}];
    cell.border[side] = style;
    cell.border_colour[side] = colour;
  }
}

// Pattern densities 1 (densest) to 5.
constexpr int kPatterns[6] = {0, LXW_PATTERN_DARK_GRAY, LXW_PATTERN_MEDIUM_GRAY, LXW_PATTERN_LIGHT_GRAY,
                              LXW_PATTERN_GRAY_125, LXW_PATTERN_GRAY_0625};

void fill_cells(Book& book, Sheet& sheet, const uint8_t* fill, const double* first, const double* second) {
  int pattern = 0;
  uint32_t colour = 0;
  if (word_at(fill, 8) == 2) {
    pattern = LXW_PATTERN_SOLID;
    colour = rgb_at(fill, 36);
  } else if (word_at(fill, 4) == 2) {
    const int32_t density = word_at(fill, 0);
    pattern = density >= 1 && density <= 5 ? kPatterns[density] : 0;
    colour = rgb_at(fill, 20);
  }
  if (pattern == 0) return;
  const meta2xlsx::GridPoint from = meta2xlsx::cell_at(book.settings, sheet.grid, sheet.partition_start, first[0], first[1]);
  const meta2xlsx::GridPoint to = meta2xlsx::cell_at(book.settings, sheet.grid, sheet.partition_start, second[0], second[1]);
  for (int row = from.row; row <= to.row; ++row) {
    for (int column = from.column; column <= to.column; ++column) {
      Cell& cell = sheet.cells[{row, column}];
      cell.pattern = pattern;
      cell.fill = colour;
    }
  }
}

// Vertical alignments of the device's codes.
int valign_of(int32_t code) {
  switch (code) {
    case 0: return LXW_ALIGN_VERTICAL_CENTER;
    case 1: return LXW_ALIGN_VERTICAL_TOP;
    case 2: return LXW_ALIGN_VERTICAL_BOTTOM;
    case 4: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default: return 0;
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t META2XLSX_initFL(uint8_t* ctx, int32_t kind, const char* env) {
  auto* book = new Book;
  std::string problem;
  const bool read = meta2xlsx::read_settings(env, &book->settings, &problem);
  int32_t result = 0;
  if (scripted(book, "initFL", std::to_string(kind) + " " + (env != nullptr ? env : ""), &result) || !read) {
    delete book;
    return result != 0 ? result : kFileFailure;
  }
  std::memcpy(ctx, &book, sizeof book);
  const int32_t takes = book->settings.takes_cells ? 1 : 0;
  std::memcpy(ctx + 32, &takes, 4);
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_cell(uint8_t* ctx, const uint8_t* data, int32_t length) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  if (scripted(book, "cell", std::to_string(length), &result)) return result;
  if (book == nullptr || length < 0 || (data == nullptr && length != 0)) return kFailure;
  meta2xlsx::SheetGrid grid;
  const std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  if (!meta2xlsx::parse_grid(text, &grid)) return kDamaged;
  book->next_grid = grid;
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_bsht(uint8_t* ctx, const uint8_t* sheet) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  const std::string args = sheet != nullptr ? std::to_string(word_at(sheet, 4)) + " " + std::to_string(word_at(sheet, 40)) : "";
  if (scripted(book, "bsht", args, &result)) return result;
  if (book == nullptr || sheet == nullptr) return kFailure;
  book->sheets.emplace_back();
  book->sheets.back().grid = book->next_grid;
  book->sheet_open = true;
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_esht(uint8_t* ctx) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  if (scripted(book, "esht", "", &result)) return result;
  if (book == nullptr || !book->sheet_open) return kFailure;
  book->sheet_open = false;
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_part(uint8_t* ctx, const uint8_t* partition) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  const std::string args =
      partition != nullptr ? number(double_at(partition, 0)) + " " + number(double_at(partition, 8)) : "";
  if (scripted(book, "part", args, &result)) return result;
  Sheet* sheet = book != nullptr ? book->current() : nullptr;
  if (sheet == nullptr || partition == nullptr) return kFailure;
  sheet->partition_start = double_at(partition, 8);
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_mojix(uint8_t* ctx, const XlsxCellFormat* format,
                                                               double x, double y, const XlsxString* text) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  const std::string utf8 = text != nullptr ? utf8_of(*text) : "";
  const std::string font = format != nullptr ? utf8_of(format->face) : "";
  std::string args = number(x) + " " + number(y) + " [" + (utf8.size() > 64 ? utf8.substr(0, 64) + "..." : utf8) + "]";
  if (format != nullptr)
    args += " font=" + font + " size=" + std::to_string(format->size) + " bold=" + std::to_string(format->bold) +
            " italic=" + std::to_string(format->italic) + " align=" + std::to_string(format->halign) + "/" +
            std::to_string(format->valign) + " kind=" + std::to_string(format->cell_kind) + " flags=" +
            std::to_string(format->flags);
  if (scripted(book, "mojix", args, &result)) return result;
  Sheet* sheet = book != nullptr ? book->current() : nullptr;
  if (sheet == nullptr || format == nullptr || text == nullptr) return kFailure;
  Cell& cell = sheet->at(book->settings, x, y);
  cell.text = cell.has_text ? cell.text + utf8 : utf8;
  cell.has_text = true;
  cell.font = font;
  cell.size = format->size / 10.0;
  cell.bold = format->bold == 1;
  cell.italic = format->italic == 1;
  cell.underline = format->underline == 1;
  cell.strike = format->strike == 1;
  cell.colour = rgb_at(format->text_colour, 0);
  cell.align = format->halign;
  cell.valign = valign_of(format->valign);
  cell.rotation = format->rotation;
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_lnesx(uint8_t* ctx, const uint8_t* line, int32_t count,
                                                               const double* points) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  std::string args = std::to_string(line != nullptr ? word_at(line, 0) : -1) + " " +
                     number(line != nullptr ? double_at(line, 8) : 0) + " " + std::to_string(count);
  for (int32_t at = 0; points != nullptr && at < 2 * count; ++at) args += " " + number(points[at]);
  if (scripted(book, "lnesx", args, &result)) return result;
  Sheet* sheet = book != nullptr ? book->current() : nullptr;
  if (sheet == nullptr || line == nullptr || points == nullptr || count < 2) return kFailure;
  for (int32_t at = 0; at + 1 < count; ++at)
    draw_side(*book, *sheet, line, points[2 * at], points[2 * at + 1], points[2 * at + 2], points[2 * at + 3]);
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_rectx(uint8_t* ctx, const uint8_t* line, const uint8_t* fill,
                                                               const double* first, const double* second) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  std::string args;
  if (line != nullptr && fill != nullptr && first != nullptr && second != nullptr)
    args = std::to_string(word_at(line, 0)) + " " + number(double_at(line, 8)) + " fill=" +
           std::to_string(word_at(fill, 0)) + "/" + std::to_string(word_at(fill, 4)) + "/" +
           std::to_string(word_at(fill, 8)) + " " + number(first[0]) + " " + number(first[1]) + " " +
           number(second[0]) + " " + number(second[1]);
  if (scripted(book, "rectx", args, &result)) return result;
  Sheet* sheet = book != nullptr ? book->current() : nullptr;
  if (sheet == nullptr || line == nullptr || fill == nullptr || first == nullptr || second == nullptr)
    return kFailure;
  fill_cells(*book, *sheet, fill, first, second);
  if (double_at(line, 8) < 0) return 0;
  const double x1 = first[0], y1 = first[1], x2 = second[0], y2 = second[1];
  draw_side(*book, *sheet, line, x1, y1, x1, y2);
  draw_side(*book, *sheet, line, x1, y1, x2, y1);
  draw_side(*book, *sheet, line, x2, y1, x2, y2);
  draw_side(*book, *sheet, line, x1, y2, x2, y2);
  return 0;
}

__attribute__((visibility("default"))) int32_t META2XLSX_gogo(uint8_t* ctx, const char* file) {
  Book* book = book_of(ctx);
  int32_t result = 0;
  const int32_t discard = ctx != nullptr ? word_at(ctx, 36) : 0;
  const bool forced = scripted(book, "gogo", std::to_string(discard) + " " + (file != nullptr ? file : ""), &result);
  if (book == nullptr) return kFailure;
  std::memset(ctx, 0, sizeof book);
  if (!forced) result = discard == 1 ? 0 : file == nullptr || *file == '\0' ? kFileFailure : meta2xlsx::write_book(*book, file);
  delete book;
  return result;
}

__attribute__((visibility("default"))) int32_t META2XLSX_version(uint8_t*) { return kVersion; }

// Hyperlinks are not part of the books this library writes.
__attribute__((visibility("default"))) int32_t META2XLSX_link(uint8_t*, const void*, const void*) { return 0; }

}  // extern "C"
