// What a window shows, as a grid of character cells: text drawn at pixel
// positions lands in the cell under it, a double-width character covers two
// cells. Tests read the grid; a presenter (the terminal) is told of every
// change and shows the same cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

struct Window;
using WindowHandle = Window*;

// The colours a cell is drawn in: the window's text on the window's
// background, the same inverted, or the selection's highlight colours.
enum class CellColours : uint8_t { kWindow, kInverted, kHighlight };

struct TextCell {
  std::u16string text;      // one character (two units for a surrogate pair); empty: blank
  bool wide = false;        // the left half of a double-width character
  bool second_half = false; // the right half of a double-width character
  CellColours colours = CellColours::kWindow;
};

struct TextSurface {
  int cell_width = 8;
  int cell_height = 16;
  int columns = 0;
  int rows = 0;
  std::vector<TextCell> cells;

  void resize(int new_columns, int new_rows);
  // Text of `width` cells (1 or 2) at the cell under pixel (x, y).
  void draw(int x, int y, std::u16string_view character, int width,
            CellColours colours = CellColours::kWindow);
  // Blanks the cells under a pixel rectangle.
  void clear(int x, int y, int width, int height);
  // Moves the content by whole cells (`dy` pixels, up when negative); the
  // rows left behind are blank.
  void scroll(int dy);
  std::u16string row_text(int row) const;
};

// The metrics of the layer's fixed-pitch fonts: the stock system fixed
// font is 8 by 16 pixels; a font asked for by its height is half as wide.
struct FontMetrics {
  int average_width;
  int height;
};
FontMetrics stock_fixed_font();
FontMetrics fixed_pitch_font(int height);

// Pixels a character takes in a font: two cells for a wide (East Asian)
// character, one otherwise.
int text_extent(std::u16string_view character, const FontMetrics& font);

// Screen and frame metrics the window layer reports.
enum class Metric { kScreenWidth, kScreenHeight, kVerticalScrollWidth, kFrameWidth, kFrameHeight, kCaptionHeight,
                    kMinimumWidth, kMinimumHeight, kHorizontalScrollHeight, kMenuHeight };
int system_metric(Metric metric);

// Device-context operations on a window's surface, in pixels of the
// client area.
bool set_cell_size(WindowHandle window, int width, int height);
bool draw_text(WindowHandle window, int x, int y, std::u16string_view character, int width);
bool draw_coloured_text(WindowHandle window, int x, int y, std::u16string_view character, int width,
                        CellColours colours);
bool clear_area(WindowHandle window, int x, int y, int width, int height);
bool scroll_content(WindowHandle window, int dy);
// The rows of the window's surface as text (blank cells are spaces).
std::vector<std::u16string> surface_rows(WindowHandle window);
// A copy of the window's cells, for a presenter (empty when the window
// does not exist).
TextSurface surface_snapshot(WindowHandle window);
// The colours of the rows, one letter a cell: 'w' window, 'i' inverted,
// 'h' highlight.
std::vector<std::string> surface_colour_rows(WindowHandle window);

// Told of every change of a window's surface and of the caret.
class SurfaceObserver {
 public:
  virtual ~SurfaceObserver() = default;
  virtual void rows_changed(WindowHandle window, int first_row, int last_row) = 0;
  virtual void caret_changed(WindowHandle window) = 0;
};
// Null stops the telling.
void set_surface_observer(SurfaceObserver* observer);
SurfaceObserver* surface_observer();

}  // namespace platform::ui
