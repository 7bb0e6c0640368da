/*
 * Draws a top-level window onto a cairo context by walking down its tree of windows, and records a
 * hit target for the places drawn, in drawing order. compose_window starts a Composer, whose paint
 * fills the background, draws the window's picture or text cells, then a dialog's controls, the
 * child windows, the scroll bar and last the caret. Children that have a place go through paint
 * again, each clipped to its own area. Composition::at searches the targets from the back, so
 * drawing order also decides which one a click reaches. content_size and tool_bar_height measure
 * with the same layout functions that painting uses, so the sizes they give match what is drawn.
 */
#include "platform/ui/gtk/window_composer.h"

#include <algorithm>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/push_button.h"
#include "platform/ui/gtk/icon_pixels.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/window_parents.h"
#include "platform/ui/windows/window_pixels.h"

namespace platform::ui::screen {
namespace {

struct Colour {
  double r, g, b;
};
constexpr Colour kWhite{1, 1, 1};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kFace{0.94, 0.94, 0.94};      // dialogs and buttons
constexpr Colour kShadow{0.63, 0.63, 0.63};    // borders
constexpr Colour kGrey{0.55, 0.55, 0.55};      // disabled text
constexpr Colour kHighlight{0.0, 0.47, 0.84};  // selection
// The fixed-pitch face of the layer's text: half-width characters half as
// wide as they are high, Japanese ones full width.
constexpr char kTextFace[] = "IPAGothic";

void set_colour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void fill(cairo_t* cr, const Box& box, Colour c) {
  set_colour(cr, c);
  cairo_rectangle(cr, box.left, box.top, box.width, box.height);
  cairo_fill(cr);
}

// The half-pixel offset centres the line on whole pixels, which keeps it sharp and inside the box:
// with left 10 and width 20 the stroke runs from 10.5 to 29.5 and covers pixels 10 to 29.
void frame(cairo_t* cr, const Box& box, Colour c) {
  set_colour(cr, c);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, box.left + 0.5, box.top + 0.5, box.width - 1, box.height - 1);
  cairo_stroke(cr);
}

// Text that cannot be converted becomes an empty string, so it is drawn as nothing rather than
// stopping the painting.
std::string utf8(std::u16string_view text) { return platform::os::utf16_to_utf8(text).value_or(""); }

// A face the control names wins over the fixed-pitch flag; the layer's own face is used when
// neither is given.
std::string face_of(const WindowFont& font) {
  return !font.face.empty() ? utf8(font.face) : font.fixed_pitch ? "monospace" : kTextFace;
}

// Text at a pixel, its cell `height` high (the baseline at 7/8 of it), in
// the layer's face or the one a control was given.
void text_at(cairo_t* cr, double x, double y, int height, std::u16string_view text, Colour c,
             const WindowFont& font = {}) {
  if (text.empty()) return;
  set_colour(cr, c);
  cairo_select_font_face(cr, face_of(font).c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, height);
  // Cairo places text by its baseline, while callers give the top of the cell. A height of 16 puts
  // the baseline 14 pixels below y; the division is in whole pixels.
  cairo_move_to(cr, x, y + height * 7 / 8);
  cairo_show_text(cr, utf8(text).c_str());
}

// The cell height of a control's text: its font's, else the layer's.
int text_height(const ControlView& control) { return control.font.height > 0 ? control.font.height : kLineHeight - 2; }

// How wide a control's caption is drawn: the layer's cells in its own font,
// the font's advance in a font the control was given.
double shown_width(cairo_t* cr, std::u16string_view text, const ControlView& control) {
  // A control without a font of its own is measured in the layer's cells, with no need to ask
  // cairo.
  if (control.font.face.empty() && control.font.height == 0) return text_width(text);
  // Saved and restored so that the font chosen for measuring does not stay selected in the
  // caller's context.
  cairo_save(cr);
  cairo_select_font_face(cr, face_of(control.font).c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, text_height(control));
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, utf8(text).c_str(), &extents);
  cairo_restore(cr);
  return extents.x_advance;
}

void paint_pixels(cairo_t* cr, const WindowPixels& picture, int x, int y) {
  if (picture.width == 0 || picture.height == 0) return;
  // The surface borrows the picture's memory and does not copy it, so the picture must outlive the
  // surface. The const_cast is there because cairo asks for writable memory; here the surface
  // serves only as a source. A row is width * 4 bytes, one uint32_t for each pixel.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.pixels.data())), CAIRO_FORMAT_RGB24,
      picture.width, picture.height, picture.width * 4);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, x, y);
  cairo_rectangle(cr, x, y, picture.width, picture.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

// An icon's picture over what lies below it, its transparent pixels left.
void paint_icon(cairo_t* cr, const IconImage& icon, int x, int y) {
  // The surface made below points into this vector. The context's reference to it is dropped by
  // cairo_restore and the last one by cairo_surface_destroy, both before the vector goes.
  std::vector<uint32_t> pixels = icon_pixels(icon);
  if (pixels.empty()) return;
  // Each pixel is opaque or wholly transparent: premultiplied as it is.
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                               CAIRO_FORMAT_ARGB32, icon.width, icon.height,
                                                               icon.width * 4);
  cairo_save(cr);
  cairo_set_source_surface(cr, image, x, y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

// Cells are stored row by row, so the cell at a row and column has the index row * columns +
// column.
void paint_cells(cairo_t* cr, const TextSurface& surface, int x, int y) {
  for (int row = 0; row < surface.rows; ++row) {
    for (int column = 0; column < surface.columns; ++column) {
      const TextCell& cell =
          surface.cells[static_cast<size_t>(row) * static_cast<size_t>(surface.columns) + static_cast<size_t>(column)];
      // The first half of a wide character paints both cells; painting this one too would cover
      // its right half.
      if (cell.second_half) continue;
      int cells = cell.wide ? 2 : 1;
      Box box{x + column * surface.cell_width, y + row * surface.cell_height, cells * surface.cell_width,
              surface.cell_height};
      Colour ink = kBlack;
      // Cells in the window's colours rely on the background that paint has already filled. Others
      // get a box of their own with white text: black for inverted cells, the selection colour for
      // the rest.
      if (cell.colours != CellColours::kWindow) {
        fill(cr, box, cell.colours == CellColours::kInverted ? kBlack : kHighlight);
        ink = kWhite;
      }
      text_at(cr, box.left, box.top, surface.cell_height, cell.text, ink);
    }
  }
}

// The caret belongs to a thread, not to a window, so it is fetched through the window's thread and
// drawn only when this window is the one holding it.
void paint_caret(cairo_t* cr, WindowHandle window, int x, int y) {
  Caret caret = caret_of_thread(window_thread(window));
  if (caret.window != window || !caret.visible) return;
  cairo_save(cr);
  // The difference with white inverts what lies below: black text turns white and white ground
  // turns black, so the caret shows on both.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  // A caret of zero width or height is still drawn one pixel thick.
  fill(cr, {x + caret.x, y + caret.y, std::max(caret.width, 1), std::max(caret.height, 1)}, kWhite);
  cairo_restore(cr);
}

// Draws one control in the box the layout gave it, already shifted to the context's coordinates.
// Captions of labels, buttons and check marks go through without_marker, while edit text and list
// items are drawn as they stand.
void paint_control(cairo_t* cr, const PlacedControl& placed, bool enabled, bool focused) {
  const ControlView& c = placed.control;
  const Box& b = placed.box;
  Colour ink = enabled ? kBlack : kGrey;
  const int height = text_height(c);
  const WindowFont& font = c.font;
  // Centres the text with two pixels of the line left over: a box 24 high with text 14 high starts
  // the text 4 below the box's top.
  int text_top = b.top + (b.height - height - 2) / 2;
  switch (c.kind) {
    case ControlKind::kLabel:
      if (c.picture != nullptr) paint_icon(cr, *c.picture, b.left, b.top + 1);
      else text_at(cr, b.left, text_top, height, without_marker(c.text), ink, font);
      break;
    case ControlKind::kButton:
      fill(cr, b, kFace);
      frame(cr, b, focused ? kHighlight : kShadow);
      // The caption is measured in the form in which it is drawn, without its marker, or it would
      // sit off centre. A button 80 wide with a caption of 48 starts it 16 from the left.
      text_at(cr, b.left + (b.width - shown_width(cr, without_marker(c.text), c)) / 2.0, text_top, height,
              without_marker(c.text), ink, font);
      break;
    case ControlKind::kEdit:
    case ControlKind::kComboBox:
    case ControlKind::kUpDown:
      fill(cr, b, enabled ? kWhite : kFace);
      frame(cr, b, focused ? kHighlight : kShadow);
      text_at(cr, b.left + 4, text_top, height, c.text, ink, font);
      break;
    case ControlKind::kListBox: {
      fill(cr, b, kWhite);
      frame(cr, b, kShadow);
      cairo_save(cr);
      // The clip lies inside the one-pixel frame, so that long items and a partly visible last
      // line cannot draw over it.
      cairo_rectangle(cr, b.left + 1, b.top + 1, b.width - 2, b.height - 2);
      cairo_clip(cr);
      const int pitch = list_line_height(c);
      for (size_t line = 0; line < c.items.size(); ++line) {
        int top = b.top + 2 + static_cast<int>(line) * pitch;
        // Items lie downwards in order, so the first one below the box ends the loop.
        if (top > b.top + b.height) break;
        // A selection of -1 equals no index, so no line is highlighted.
        bool selected = static_cast<intptr_t>(line) == c.selection;
        if (selected) fill(cr, {b.left + 2, top, b.width - 4, pitch}, kHighlight);
        text_at(cr, b.left + 4, top, height, c.items[line], selected ? kWhite : ink, font);
      }
      cairo_restore(cr);
      break;
    }
    case ControlKind::kCheckBox:
    case ControlKind::kRadioButton: {
      // A 12-pixel square centred in the control's height: in a control 20 high it starts 4 below
      // the top. The text begins at 18, which leaves a gap of 6.
      Box mark{b.left, b.top + (b.height - 12) / 2, 12, 12};
      fill(cr, mark, kWhite);
      frame(cr, mark, kShadow);
      if (c.checked) fill(cr, {mark.left + 3, mark.top + 3, 6, 6}, ink);
      text_at(cr, b.left + 18, text_top, height, without_marker(c.text), ink, font);
      break;
    }
    // Tabs follow one another from the left, each as wide as tab_width says for its caption.
    case ControlKind::kTab: {
      int x = b.left;
      for (size_t tab = 0; tab < c.items.size(); ++tab) {
        Box label{x, b.top, tab_width(c.items[tab]), b.height};
        fill(cr, label, static_cast<intptr_t>(tab) == c.selection ? kWhite : kFace);
        frame(cr, label, kShadow);
        text_at(cr, label.left + 8, text_top, height, c.items[tab], ink, font);
        x += label.width;
      }
      break;
    }
    case ControlKind::kProgressBar:
      fill(cr, b, kWhite);
      frame(cr, b, kShadow);
      break;
  }
}

void paint_scroll_bar(cairo_t* cr, WindowHandle window, const Box& bar) {
  fill(cr, bar, kFace);
  ScrollBar scroll = scroll_bar(window);
  int range = scroll.maximum - scroll.minimum;
  // The track is what remains between two squares, one at each end, as high as the bar is wide.
  int track = bar.height - 2 * bar.width;
  // With nothing to scroll or no room for a thumb only the bar's face is left; this also keeps the
  // division by range below from dividing by zero.
  if (range <= 0 || track <= 0) return;
  // The thumb shrinks as the range grows but is at least as high as the bar is wide. With a bar 16
  // wide and 232 high the track is 200; a range of 9 gives a thumb of 20, and 3 steps from the
  // minimum put it (200 - 20) * 3 / 9 = 60 below the track's start. At the maximum it ends exactly
  // at the track's end.
  int thumb = std::max(bar.width, track / (range + 1));
  int top = bar.top + bar.width + (track - thumb) * (scroll.position - scroll.minimum) / range;
  fill(cr, {bar.left + 2, top, bar.width - 4, thumb}, kShadow);
}

// Hidden controls are dropped before the layout, so they take up no room. Painting and measuring
// both start from this list, which keeps them in agreement.
std::vector<ControlView> visible_controls(WindowHandle dialog) {
  std::vector<ControlView> shown;
  for (ControlView& control : dialog_controls(dialog)) {
    if (is_visible(control.window)) shown.push_back(std::move(control));
  }
  return shown;
}

// One painting pass over a window tree: the context, the focused window and the targets are shared
// by the nested calls, while positions are passed down as arguments.
class Composer {
 public:
  Composer(cairo_t* cr, WindowHandle focused) : cr_(cr), focused_(focused) {}

  // Paints a window into the given box and then what lies in it. `top_level` matters only for a
  // dialog: its controls are laid out as a form when true, as rows across the width when false.
  void paint(WindowHandle window, int x, int y, int width, int height, bool top_level) {
    uint32_t style = window_style(window);
    bool dialog = is_dialog(window);
    int scroll = (style & kStyleVerticalScroll) ? scroll_bar_width() : 0;
    Box whole{x, y, width, height};
    cairo_save(cr_);
    // Clips add up in cairo, so a child can never draw outside the windows that hold it. Each way
    // out of this method must restore the context to lift the clip again.
    cairo_rectangle(cr_, x, y, width, height);
    cairo_clip(cr_);
    fill(cr_, whole, dialog ? kFace : kWhite);
    if (is_push_button(window)) {
      // A push button of an ordinary window: its caption on a button face.
      PlacedControl button{{window, push_button_id(window), ControlKind::kButton, window_title(window), {}, -1, false, false},
                           whole};
      paint_control(cr_, button, window_enabled(window), window == focused_);
      composition_.targets.push_back({HitTarget::Kind::kPushButton, whole, window, nullptr, std::nullopt});
      cairo_restore(cr_);
      return;
    }
    // Pushed before the targets of controls and children, so that those lie above it and a click
    // reaches the window itself only where nothing else is.
    composition_.targets.push_back({HitTarget::Kind::kWindow, whole, window, nullptr, std::nullopt});
    if (auto picture = window_pixels(window)) paint_pixels(cr_, *picture, x, y);
    else paint_cells(cr_, surface_snapshot(window), x, y);
    int below_controls = dialog ? paint_controls(window, x, y, width, top_level) : 0;
    // Tool bars last: they lie above the children placed under them (a
    // page scrolled up under a bar).
    std::vector<WindowHandle> children = child_windows(window);
    // The partition is stable: within the tool bars and within the other children the order stays
    // as child_windows gave it.
    std::stable_partition(children.begin(), children.end(), [&](WindowHandle child) { return !is_tool_bar(child, dialog); });
    for (WindowHandle child : children) paint_child(child, x, y, width - scroll, dialog, &below_controls);
    // The bar comes after the children, so it is drawn over them and its target is found first.
    if (scroll > 0) {
      Box bar{x + width - scroll, y, scroll, height};
      paint_scroll_bar(cr_, window, bar);
      composition_.targets.push_back({HitTarget::Kind::kScrollBar, bar, window, nullptr, std::nullopt});
    }
    // Last, because it inverts the finished pixels; anything painted later would cover it.
    paint_caret(cr_, window, x, y);
    cairo_restore(cr_);
  }

  // Moves the targets out, so it is meant to be called once, after painting.
  Composition take() { return std::move(composition_); }

 private:
  // The controls laid out as a form (a top-level dialog) or a row; the
  // height they take.
  int paint_controls(WindowHandle dialog, int x, int y, int width, bool top_level) {
    std::vector<ControlView> shown = visible_controls(dialog);
    DialogLayout layout = top_level ? lay_out_form(shown) : lay_out_row(shown, width);
    bool dialog_enabled = window_enabled(dialog);
    // Taken by value: the layout counts from the dialog's corner, and the shifted copy is both
    // painted and stored in the target.
    for (PlacedControl placed : layout.controls) {
      placed.box.left += x;
      placed.box.top += y;
      // A disabled dialog greys all its controls, whatever their own state.
      paint_control(cr_, placed, dialog_enabled && window_enabled(placed.control.window),
                    placed.control.window == focused_);
      composition_.targets.push_back({HitTarget::Kind::kControl, placed.box, placed.control.window, dialog, placed});
    }
    return layout.height;
  }

  // A child at its place; a dialog without one is a tool bar along the top
  // of a window, or a page below a dialog's own controls (a property
  // sheet's).
  void paint_child(WindowHandle child, int x, int y, int parent_width, bool in_dialog, int* below_controls) {
    // A hidden child is left out with everything inside it.
    if (!is_visible(child)) return;
    Rect place = window_rect(child);
    if (place.right > place.left && place.bottom > place.top) {
      paint(child, x + place.left, y + place.top, place.right - place.left, place.bottom - place.top, false);
    } else if (is_dialog(child) && in_dialog) {
      // Pages without a place are stacked: below controls 200 high, pages of 120 and 80 start at
      // 200 and 320 and leave the offset at 400.
      int height = lay_out_form(visible_controls(child)).height;
      paint_page(child, x, y + *below_controls, parent_width, height);
      *below_controls += height;
    } else if (is_dialog(child)) {
      // A tool bar starts at the window's top edge and is as high as its rows need at this width.
      paint(child, x, y, parent_width, tool_bar_height(child, parent_width), false);
    }
  }

  // A dialog without a place of its own inside a window that is no dialog.
  static bool is_tool_bar(WindowHandle child, bool in_dialog) {
    // Must agree with the last branch of paint_child, since it decides which children are painted
    // last.
    Rect place = window_rect(child);
    return !in_dialog && is_dialog(child) && !(place.right > place.left && place.bottom > place.top);
  }

  void paint_page(WindowHandle page, int x, int y, int width, int height) {
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, width, height);
    cairo_clip(cr_);
    fill(cr_, {x, y, width, height}, kFace);
    composition_.targets.push_back({HitTarget::Kind::kWindow, {x, y, width, height}, page, nullptr, std::nullopt});
    paint_controls_as_form(page, x, y);
    cairo_restore(cr_);
  }

  // A form is laid out without regard to a width, so 0 is passed.
  void paint_controls_as_form(WindowHandle dialog, int x, int y) { paint_controls(dialog, x, y, 0, true); }

  cairo_t* cr_;
  WindowHandle focused_;
  Composition composition_;
};

}  // namespace

// Returns the topmost target at the point, or null outside all of them. The pointer leads into
// `targets` and holds only while that vector is alive and unchanged.
const HitTarget* Composition::at(double x, double y) const {
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    if (it->box.contains(x, y)) return &*it;
  }
  return nullptr;
}

int scroll_bar_width() { return system_metric(Metric::kVerticalScrollWidth); }

int tool_bar_height(WindowHandle dialog, int width) { return lay_out_row(visible_controls(dialog), width).height; }

ContentSize content_size(WindowHandle window) {
  Rect client = client_rect(window);
  Rect place = window_rect(window);
  int scroll = (window_style(window) & kStyleVerticalScroll) ? scroll_bar_width() : 0;
  // The scroll bar's width is added because the client area does not include it.
  if (place.right > place.left && place.bottom > place.top) return {client.right + scroll, client.bottom};
  if (is_dialog(window)) {
    DialogLayout layout = lay_out_form(visible_controls(window));
    int height = layout.height;
    int width = layout.width;
    for (WindowHandle child : child_windows(window)) {
      Rect child_place = window_rect(child);
      // Only visible pages without a place add to the size, as only those are stacked when
      // painted. Controls of 300 by 200 with a page of 340 by 120 ask for 340 by 320.
      if (!is_visible(child) || !is_dialog(child) || child_place.right > child_place.left) continue;
      DialogLayout page = lay_out_form(visible_controls(child));
      height += page.height;
      width = std::max(width, page.width);
    }
    return {width, std::max(height, 40)};
  }
  return {320, 200};
}

Composition compose_window(cairo_t* cr, WindowHandle window, int width, int height) {
  // The focus is read from the thread that owns the window, not from the calling one.
  Composer composer(cr, focus_of_thread(window_thread(window)));
  composer.paint(window, 0, 0, width, height, true);
  return composer.take();
}

}  // namespace platform::ui::screen
