// The book written with libxlsxwriter: a sheet per ended sheet, a format
// per cell.
#include <xlsxwriter.h>

#include "outside/xlsxlib/book.h"

namespace meta2xlsx {
namespace {

lxw_format* format_of(lxw_workbook* workbook, const Cell& cell) {
  lxw_format* format = workbook_add_format(workbook);
  if (!cell.font.empty()) format_set_font_name(format, cell.font.c_str());
  if (cell.size > 0) format_set_font_size(format, cell.size);
  if (cell.bold) format_set_bold(format);
  if (cell.italic) format_set_italic(format);
  if (cell.underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
  if (cell.strike) format_set_font_strikeout(format);
  if (cell.colour != 0) format_set_font_color(format, cell.colour);
  if (cell.align != 0) format_set_align(format, static_cast<uint8_t>(cell.align));
  if (cell.valign != 0) format_set_align(format, static_cast<uint8_t>(cell.valign));
  if (cell.rotation != 0) format_set_rotation(format, static_cast<int16_t>(cell.rotation));
  if (cell.text.find('\n') != std::string::npos) format_set_text_wrap(format);
  if (cell.border[kTop] != 0) format_set_top(format, static_cast<uint8_t>(cell.border[kTop]));
  if (cell.border[kBottom] != 0) format_set_bottom(format, static_cast<uint8_t>(cell.border[kBottom]));
  if (cell.border[kLeft] != 0) format_set_left(format, static_cast<uint8_t>(cell.border[kLeft]));
  if (cell.border[kRight] != 0) format_set_right(format, static_cast<uint8_t>(cell.border[kRight]));
  if (cell.border_colour[kTop] != 0) format_set_top_color(format, cell.border_colour[kTop]);
  if (cell.border_colour[kBottom] != 0) format_set_bottom_color(format, cell.border_colour[kBottom]);
  if (cell.border_colour[kLeft] != 0) format_set_left_color(format, cell.border_colour[kLeft]);
  if (cell.border_colour[kRight] != 0) format_set_right_color(format, cell.border_colour[kRight]);
  if (cell.pattern != 0) {
    format_set_pattern(format, static_cast<uint8_t>(cell.pattern));
    // Solid fills take the foreground colour; patterns draw it over white.
    format_set_fg_color(format, cell.fill == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : cell.fill);
    if (cell.pattern != LXW_PATTERN_SOLID) format_set_bg_color(format, LXW_COLOR_WHITE);
  }
  return format;
}

}  // namespace

int32_t write_book(const Book& book, const char* file) {
  lxw_workbook* workbook = workbook_new(file);
  if (workbook == nullptr) return -4;
  for (const Sheet& sheet : book.sheets) {
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    // Grid sizes in 1/1440 inch: row heights in points, column widths in
    // characters of about 7 pixels (96 to the inch).
    for (size_t at = 0; at < sheet.grid.columns.size(); ++at)
      worksheet_set_column(worksheet, static_cast<lxw_col_t>(at), static_cast<lxw_col_t>(at),
                           sheet.grid.columns[at] / 1440 * 96 / 7, nullptr);
    for (size_t at = 0; at < sheet.grid.rows.size(); ++at)
      worksheet_set_row(worksheet, static_cast<lxw_row_t>(at), sheet.grid.rows[at] / 20, nullptr);
    for (const auto& [where, cell] : sheet.cells) {
      lxw_format* format = format_of(workbook, cell);
      const auto row = static_cast<lxw_row_t>(where.first);
      const auto column = static_cast<lxw_col_t>(where.second);
      if (cell.has_text) worksheet_write_string(worksheet, row, column, cell.text.c_str(), format);
      else worksheet_write_blank(worksheet, row, column, format);
    }
  }
  return workbook_close(workbook) == LXW_NO_ERROR ? 0 : -4;
}

}  // namespace meta2xlsx
