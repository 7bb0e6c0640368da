/*
 * Turns a list of controls into boxes in pixels, counted from the dialog's top left corner, and
 * finds the list line or tab under a point. Both layouts walk the controls once in the order given
 * and store a copy of each with its box: the form stacks them at one common width, the row gives
 * each its own width and wraps. Text is measured by counting character cells, not by asking a
 * font, so the same captions give the same layout everywhere. Nothing is kept between calls.
 */
#include "platform/ui/gtk/control_layout.h"

#include <algorithm>

namespace platform::ui::screen {
namespace {

constexpr int kMargin = 10;
constexpr int kGap = 6;
constexpr int kFormWidth = 340;
constexpr int kListLines = 6;

bool is_button(ControlKind kind) { return kind == ControlKind::kButton; }

// The marker takes no room: "&OK" is 2 cells, 16 + 20 = 36, raised to the least width of 72; ten
// plain letters give 80 + 20 = 100.
int button_width(const ControlView& control) { return std::max(72, text_width(without_marker(control.text)) + 20); }

// The height a control takes in a form, and its width (0: the form's).
Box form_box(const ControlView& control) {
  switch (control.kind) {
    case ControlKind::kLabel: return {0, 0, 0, control.picture != nullptr ? control.picture->height + 2 : kLineHeight};
    case ControlKind::kEdit:
    case ControlKind::kComboBox:
    case ControlKind::kUpDown: return {0, 0, 0, kLineHeight + 6};
    case ControlKind::kListBox: return {0, 0, 0, kListLines * kLineHeight + 4};
    case ControlKind::kTab: return {0, 0, 0, kLineHeight + 8};
    case ControlKind::kProgressBar: return {0, 0, 0, 16};
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton: return {0, 0, 0, kLineHeight + 2};
    case ControlKind::kButton: return {0, 0, button_width(control), kLineHeight + 8};
  }
  return {0, 0, 0, kLineHeight};
}

int row_width(const ControlView& control) {
  switch (control.kind) {
    // The minimum keeps an empty label from having a box of no width.
    case ControlKind::kLabel: return std::max(text_width(control.text), 4);
    case ControlKind::kEdit: return 56;
    case ControlKind::kComboBox: return 104;
    case ControlKind::kButton: return button_width(control);
    default: return 96;
  }
}

}  // namespace

std::u16string without_marker(std::u16string_view text) {
  std::u16string shown;
  for (size_t at = 0; at < text.size(); ++at) {
    // The character after a marker is taken as it is, so "A&&B" shows "A&B"; a marker at the very
    // end has nothing to mark and stays.
    if (text[at] == u'&' && at + 1 < text.size()) ++at;
    shown += text[at];
  }
  return shown;
}

int text_width(std::u16string_view text) {
  int cells = 0;
  for (char16_t unit : text) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) continue;  // the second half of a pair
    // The first half of a surrogate pair falls in the wide range, so a pair counts 2 cells in all.
    // The half-width forms from 0xFF61 to 0xFFDC count 1.
    cells += (unit >= 0x1100 && !(unit >= 0xFF61 && unit <= 0xFFDC)) ? 2 : 1;
  }
  return cells * kTextCell;
}

DialogLayout lay_out_form(const std::vector<ControlView>& controls) {
  DialogLayout layout;
  int y = kMargin;
  int width = kFormWidth;
  // The longest text sets the width before anything is placed: 45 narrow characters need 360 + 20
  // = 380, more than the form's 340.
  for (const ControlView& control : controls) width = std::max(width, text_width(control.text) + 2 * kMargin);
  size_t at = 0;
  while (at < controls.size()) {
    if (is_button(controls[at].kind)) {
      // A run of buttons side by side.
      int x = kMargin;
      int height = 0;
      for (; at < controls.size() && is_button(controls[at].kind); ++at) {
        Box box = form_box(controls[at]);
        box.left = x;
        box.top = y;
        layout.controls.push_back({controls[at], box});
        x += box.width + kGap;
        height = std::max(height, box.height);
      }
      // x has run one gap past the last button. Five buttons of 72 leave x at 400, so the form
      // needs 400 - 6 + 10 = 404.
      width = std::max(width, x - kGap + kMargin);
      y += height + kGap;
      continue;
    }
    Box box = form_box(controls[at]);
    box.left = kMargin;
    box.top = y;
    box.width = width - 2 * kMargin;
    layout.controls.push_back({controls[at], box});
    y += box.height + kGap;
    ++at;
  }
  // A form's boxes all take its full width.
  for (PlacedControl& placed : layout.controls) {
    // A run of buttons may have widened the form after earlier controls got their boxes, hence
    // this second pass.
    if (!is_button(placed.control.kind)) placed.box.width = width - 2 * kMargin;
  }
  layout.width = width;
  // The last gap gives way to the margin; with no controls the height is 10 - 6 + 10 = 14.
  layout.height = y - kGap + kMargin;
  return layout;
}

DialogLayout lay_out_row(const std::vector<ControlView>& controls, int width) {
  DialogLayout layout;
  constexpr int kRowHeight = kLineHeight + 8;
  constexpr int kStart = 4;
  int x = kStart;
  int row = 0;
  for (const ControlView& control : controls) {
    int control_width = row_width(control);
    // A control that would cross the right edge starts the next row (one
    // wider than the window alone keeps its row).
    if (width > 0 && x > kStart && x + control_width > width - kStart) {
      x = kStart;
      ++row;
    }
    int height = control.kind == ControlKind::kLabel ? kLineHeight : kRowHeight;
    // A label is lower than the row and is centred in it: (26 - 18) / 2 puts it 4 pixels further
    // down than a button.
    Box box{x, 3 + row * kRowHeight + (kRowHeight - height) / 2, control_width, height};
    layout.controls.push_back({control, box});
    x += box.width + 4;
    layout.width = std::max(layout.width, x);
  }
  layout.width = std::max(layout.width, kStart);
  layout.height = (row + 1) * kRowHeight + 6;
  return layout;
}

int list_line_height(const ControlView& control) {
  return control.font.height > 0 ? control.font.height + 2 : kLineHeight;
}

intptr_t list_line_at(const PlacedControl& placed, double y) {
  auto line = static_cast<intptr_t>((y - placed.box.top - 2) / list_line_height(placed.control));
  return line >= 0 && static_cast<size_t>(line) < placed.control.items.size() ? line : -1;
}

int tab_width(std::u16string_view label) { return text_width(label) + 16; }

intptr_t tab_at(const PlacedControl& placed, double x) {
  double left = placed.box.left;
  for (size_t tab = 0; tab < placed.control.items.size(); ++tab) {
    double right = left + tab_width(placed.control.items[tab]);
    // The right edge belongs to the next tab: after a first tab 40 pixels wide, the point 40
    // pixels in is on the second. Only x is tested here.
    if (x >= left && x < right) return static_cast<intptr_t>(tab);
    left = right;
  }
  return -1;
}

}  // namespace platform::ui::screen
