/*
 * Keeps each window's content as a row-major grid of cells and reports changes to it. The calls
 * that take a window handle lock the registry, check that the window is live and then work on its
 * TextSurface, whose own methods take no lock and know nothing of windows. Drawing, clearing and
 * scrolling go through change_surface, which tells the observer and the screen once the lock is
 * released. Readers get copies made under the same lock. Pixels become cells by dividing by the
 * cell size, so that size must stay above zero.
 */
#include "platform/ui/terminal/text_surface.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/terminal/terminal_presenter.h"
#include "platform/ui/windows/window_internal.h"

namespace platform::ui {
namespace {

// Not owned here. Storing null does not wait for a call already under way on another thread, so
// the observer must outlive such a call.
std::atomic<SurfaceObserver*> observer{nullptr};

// Code points counted as two cells wide. U+303F is cut out of the range around it, and U+1F600
// lies between the ranges, so it counts as one cell.
bool wide_character(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Runs `change` on the window's surface under the registry's lock, then
// tells the observer which rows changed.
template <typename Change>
bool change_surface(WindowHandle window, Change&& change) {
  // A last row below the first means nothing to tell: scrolling a surface without rows gives 0 to
  // -1 and stays silent.
  int first = 0;
  int last = -1;
  {
    std::lock_guard guard(registry().mutex);
    if (live(window) == nullptr) return false;
    change(window->surface, first, last);
  }
  // The lock is released by now, so the observer can call surface_snapshot, which takes it. The
  // pointer is loaded once so that the null check and the call use the same observer.
  if (SurfaceObserver* told = observer.load(); told != nullptr && last >= first) {
    told->rows_changed(window, first, last);
  }
  if (last >= first) notify_screen(window);
  return true;
}

}  // namespace

// Old content is dropped, not carried over. Negative sizes become 0, and cells.size() stays
// columns * rows, which all the indexing relies on.
void TextSurface::resize(int new_columns, int new_rows) {
  columns = std::max(new_columns, 0);
  rows = std::max(new_rows, 0);
  cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), TextCell{});
}

void TextSurface::draw(int x, int y, std::u16string_view character, int width, CellColours colours) {
  int column = x / cell_width;
  int row = y / cell_height;
  if (row < 0 || row >= rows || column < 0 || column >= columns) return;
  TextCell* line = &cells[static_cast<size_t>(row) * static_cast<size_t>(columns)];
  // A wide character in the last column has no room for its right half and is stored as a single
  // cell.
  bool wide = width == 2 && column + 1 < columns;
  line[column] = {std::u16string(character), wide, false, colours};
  if (wide) line[column + 1] = {std::u16string(), false, true, colours};
}

void TextSurface::clear(int x, int y, int width, int height) {
  int first_column = std::max(x / cell_width, 0);
  // The pixel at x + width is already outside, hence the - 1: x 8 and width 8 clear column 1
  // alone. A cell covered in part is blanked whole. Only the covered half of a wide character is
  // reset, so a right half can stay behind without its left.
  int last_column = std::min((x + width - 1) / cell_width, columns - 1);
  int first_row = std::max(y / cell_height, 0);
  int last_row = std::min((y + height - 1) / cell_height, rows - 1);
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = first_column; column <= last_column; ++column) {
      cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)] = TextCell{};
    }
  }
}

void TextSurface::scroll(int dy) {
  // Division drops the remainder, so a dy smaller than one cell moves nothing.
  int shift = dy / cell_height;
  if (shift == 0 || columns == 0) return;
  // Copying into a fresh grid keeps rows from being overwritten before they are read, and leaves
  // uncovered rows blank. With dy -16 and 16-pixel cells the shift is -1: row 0 takes row 1, and
  // the last row has no source.
  std::vector<TextCell> moved(cells.size());
  for (int row = 0; row < rows; ++row) {
    int from = row - shift;
    if (from < 0 || from >= rows) continue;
    std::copy_n(cells.begin() + from * columns, columns, moved.begin() + row * columns);
  }
  cells.swap(moved);
}

// The caller passes a row from 0 to rows - 1. String positions are not columns: a wide character
// adds its text once for two cells.
std::u16string TextSurface::row_text(int row) const {
  std::u16string text;
  const TextCell* line = &cells[static_cast<size_t>(row) * static_cast<size_t>(columns)];
  for (int column = 0; column < columns; ++column) {
    const TextCell& cell = line[column];
    // A half whose character was cleared shows blank, so that every row
    // keeps its columns.
    if (cell.second_half && column > 0 && line[column - 1].wide) continue;
    text += cell.text.empty() ? std::u16string(u" ") : cell.text;
  }
  return text;
}

FontMetrics stock_fixed_font() { return {8, 16}; }
// Height 20 gives width 10; the lower bound keeps height 1 from giving width 0.
FontMetrics fixed_pitch_font(int height) { return {std::max(height / 2, 1), height}; }

int text_extent(std::u16string_view character, const FontMetrics& font) {
  if (character.empty()) return 0;
  char32_t c = character[0];
  // Joins a surrogate pair into its code point before the range check: D83D DE00 gives 0x10000 +
  // 0xF400 + 0x200 = 0x1F600.
  if (c >= 0xD800 && c < 0xDC00 && character.size() > 1) c = 0x10000 + ((c - 0xD800) << 10) + (character[1] - 0xDC00);
  return font.average_width * (wide_character(c) ? 2 : 1);
}

// Without a desktop the screen is 1280 by 1024 pixels; on a terminal it is
// the terminal's cells in the stock fixed font with a window's frame around
// them, so that a console window of the terminal's size fits it exactly.
int system_metric(Metric metric) {
  int columns = 0;
  int rows = 0;
  // The terminal is asked for its size only when a screen metric is wanted.
  bool terminal = (metric == Metric::kScreenWidth || metric == Metric::kScreenHeight) && terminal_size(&columns, &rows);
  switch (metric) {
    case Metric::kScreenWidth:
      // 80 columns give 80 * 8 + 17 + 2 * 3 = 663 pixels. The inner calls ask for constant
      // metrics, so the recursion ends one level down.
      return terminal ? columns * stock_fixed_font().average_width + system_metric(Metric::kVerticalScrollWidth) +
                            2 * system_metric(Metric::kFrameWidth)
                      : 1280;
    case Metric::kScreenHeight:
      // 24 rows give 24 * 16 + 23 + 2 * 3 = 413 pixels.
      return terminal ? rows * stock_fixed_font().height + system_metric(Metric::kCaptionHeight) +
                            2 * system_metric(Metric::kFrameHeight)
                      : 1024;
    case Metric::kVerticalScrollWidth: return 17;
    case Metric::kFrameWidth: return 3;
    case Metric::kFrameHeight: return 3;
    case Metric::kCaptionHeight: return 23;
    case Metric::kMinimumWidth: return 136;
    case Metric::kMinimumHeight: return 39;
    case Metric::kHorizontalScrollHeight: return 17;
    case Metric::kMenuHeight: return 19;
  }
  return 0;
}

// Zero or negative sizes are refused because every cell position is found by dividing by them. The
// grid is refitted under the same lock, so no reader sees the new cell size with the old grid.
bool set_cell_size(WindowHandle window, int width, int height) {
  std::lock_guard guard(registry().mutex);
  if (live(window) == nullptr || width <= 0 || height <= 0) return false;
  TextSurface& surface = window->surface;
  surface.cell_width = width;
  surface.cell_height = height;
  fit_surface(window);
  return true;
}

bool draw_text(WindowHandle window, int x, int y, std::u16string_view character, int width) {
  return draw_coloured_text(window, x, y, character, width, CellColours::kWindow);
}

bool draw_coloured_text(WindowHandle window, int x, int y, std::u16string_view character, int width,
                        CellColours colours) {
  return change_surface(window, [&](TextSurface& surface, int& first, int& last) {
    surface.draw(x, y, character, width, colours);
    first = last = y / surface.cell_height;
  });
}

bool clear_area(WindowHandle window, int x, int y, int width, int height) {
  return change_surface(window, [&](TextSurface& surface, int& first, int& last) {
    surface.clear(x, y, width, height);
    first = y / surface.cell_height;
    // Both ends are inclusive: y 16 and height 32 give rows 1 (16 / 16) to 2 (47 / 16).
    last = (y + height - 1) / surface.cell_height;
  });
}

bool scroll_content(WindowHandle window, int dy) {
  return change_surface(window, [&](TextSurface& surface, int& first, int& last) {
    surface.scroll(dy);
    // Every row is reported, even when dy was too small to move anything.
    first = 0;
    last = surface.rows - 1;
  });
}

std::vector<std::u16string> surface_rows(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  std::vector<std::u16string> rows;
  if (live(window) == nullptr) return rows;
  for (int row = 0; row < window->surface.rows; ++row) rows.push_back(window->surface.row_text(row));
  return rows;
}

// Both halves of a wide character get a letter, so here, unlike in row_text, a string position is
// a column.
std::vector<std::string> surface_colour_rows(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  std::vector<std::string> rows;
  if (live(window) == nullptr) return rows;
  const TextSurface& surface = window->surface;
  for (int row = 0; row < surface.rows; ++row) {
    std::string colours;
    for (int column = 0; column < surface.columns; ++column) {
      switch (surface.cells[static_cast<size_t>(row) * static_cast<size_t>(surface.columns) +
                            static_cast<size_t>(column)].colours) {
        case CellColours::kWindow: colours += 'w'; break;
        case CellColours::kInverted: colours += 'i'; break;
        case CellColours::kHighlight: colours += 'h'; break;
      }
    }
    rows.push_back(colours);
  }
  return rows;
}

TextSurface surface_snapshot(WindowHandle window) {
  std::lock_guard guard(registry().mutex);
  return live(window) != nullptr ? window->surface : TextSurface{};
}

void set_surface_observer(SurfaceObserver* told) { observer.store(told); }
SurfaceObserver* surface_observer() { return observer.load(); }

}  // namespace platform::ui
