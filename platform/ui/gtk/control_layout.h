// Where a presenter draws a dialog's controls. Dialog templates name no
// places, so the presenter lays the controls out itself: a dialog of its own
// stacks them as a form (a run of buttons side by side), a dialog inside
// another window (a tool bar) puts them in rows along its top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialogs/dialog.h"

namespace platform::ui::screen {

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool contains(double x, double y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

struct PlacedControl {
  ControlView control;
  Box box;
};

struct DialogLayout {
  std::vector<PlacedControl> controls;
  int width = 0;   // what the controls need, margins included
  int height = 0;
};

// Pixel widths are counted in half-width cells of kTextCell pixels; a wide
// character takes two.
inline constexpr int kTextCell = 8;
inline constexpr int kLineHeight = 18;
int text_width(std::u16string_view text);
// A caption as shown: the marker of its mnemonic ("&Print") left out.
std::u16string without_marker(std::u16string_view text);

DialogLayout lay_out_form(const std::vector<ControlView>& controls);
// A tool bar's controls in a row along its top; when `width` (pixels, 0:
// no limit) is too narrow for them, the row goes on in a row below, so
// that every control stays inside the window.
DialogLayout lay_out_row(const std::vector<ControlView>& controls, int width = 0);

// The pitch of a list box's lines: its font's height and a pixel above and
// below, kLineHeight in the layer's own font.
int list_line_height(const ControlView& control);
// The line of a list box under a point of its box (-1 when none).
intptr_t list_line_at(const PlacedControl& placed, double y);
// The tab of a tab control under a point (-1 when none); each tab is its
// label and 8 pixels either side.
intptr_t tab_at(const PlacedControl& placed, double x);
int tab_width(std::u16string_view label);

}  // namespace platform::ui::screen
