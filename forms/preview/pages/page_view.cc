/*
 * Shows the current page in a window inside the frame, sized by the zoom and moved by the frame's
 * scroll bar. show_page loads the page file, works out a fitted zoom if one is chosen, has
 * place_page position the window and then forces a paint. The paint message leads to paint_page,
 * which loads the page again and plays it into an image that save_shown_page can write out. These
 * functions share one PreviewWindow, and create_page_frame must have succeeded first, since
 * show_page and scroll_page do nothing without a page window.
 */
#include "forms/preview/pages/page_view.h"

#include <algorithm>

#include "forms/preview/messages/preview_messages.h"
#include "forms/preview/command_line/preview_options.h"
#include "forms/preview/program/start_checks.h"
#include "platform/gdi/mapping.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/terminal/text_surface.h"
#include "platform/ui/windows/input_messages.h"
#include "platform/ui/windows/window_parents.h"
#include "platform/ui/windows/window_pixels.h"

namespace printpreview {
namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;

constexpr char16_t kPageFrameClass[] = u"printpreview page";
// The largest page surface painted, pixels on a side.
constexpr int32_t kMaxPaintedSide = 32767;
// What a line of the scroll bar moves the page, pixels.
constexpr int32_t kScrollLine = 40;

// The page at the zoom, pixels (fractions dropped, never below 0).
int32_t zoomed(int32_t pixels, double zoom) {
  // The upper bound of 2e9 keeps the result within 32 bits. For example, 33 pixels at 50 per cent
  // give 16.
  return static_cast<int32_t>(std::clamp(pixels * zoom / 100, 0.0, 2e9));
}

// A message shown while the main window is disabled.
void message_over_disabled_frame(const PreviewWindow& window, int id, std::initializer_list<MessageInsert> inserts,
                                 bool information) {
  bool was_disabled = ui::enable_window(window.frame, false);
  preview_message_box(id, MessageKind::kOk, inserts, information);
  // A frame that was disabled before the call stays disabled, so a message inside another one does
  // not enable it too early.
  if (!was_disabled) ui::enable_window(window.frame, true);
}

// The page frame's picture: what the view painted, the same pixels a
// presenter shows.
void show_painted(PreviewWindow& window) {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  const uint8_t* rows = window.painted ? window.painted->image_rows(&width, &height, &stride) : nullptr;
  // The stride is passed along because a row of the image may take more bytes than its pixels
  // need.
  if (rows != nullptr) ui::set_window_pixels(window.page_frame, width, height, stride, rows);
  else ui::clear_window_pixels(window.page_frame);
}

// The view's drawing: the page played into a surface of the frame's size.
void paint_page(PreviewWindow& window) {
  if (!reload_document(window)) {
    window.painted.reset();
    show_painted(window);
    message_over_disabled_frame(window, kMsgNoPageFile, {}, false);
    return;
  }
  int32_t width = zoomed(window.page_width, window.pages.zoom);
  int32_t height = zoomed(window.page_height, window.pages.zoom);
  // A page 8,192 pixels wide at 400 per cent would need 32,768 and is not painted; the page window
  // is then cleared instead of showing an old picture.
  bool paintable = width > 0 && height > 0 && width <= kMaxPaintedSide && height <= kMaxPaintedSide;
  window.painted.reset(paintable ? gdi::DeviceContext::create_image(width, height, kScreenDpi, kScreenDpi) : nullptr);
  if (window.painted) window.page_file->play(window.painted.get(), {0, 0, width, height});
  show_painted(window);
  ui::invalidate(window.frame);
}

intptr_t page_frame_procedure(ui::WindowHandle handle, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == ui::kPaintMessage) {
    paint_page(preview_window());
    return 0;
  }
  return ui::default_window_procedure(handle, message, first, second);
}

// The part of the frame's client area below the tool bar, which the page
// is shown in.
struct PageArea {
  int32_t top;
  int32_t width;
  int32_t height;
};

PageArea page_area(const PreviewWindow& window) {
  ui::Rect client = ui::client_rect(window.frame);
  // The bar is cut to the client height, so the area's height cannot fall below 0 in a very small
  // window.
  int32_t bar = std::min(ui::shown_tool_bar_height(window.toolbar, client.right), client.bottom);
  return {bar, client.right, client.bottom - bar};
}

}  // namespace

void place_page(PreviewWindow& window) {
  PageArea area = page_area(window);
  int32_t width = zoomed(window.page_width, window.pages.zoom);
  int32_t height = zoomed(window.page_height, window.pages.zoom);
  // A page taller than the area scrolls: the frame's scroll bar runs over
  // what does not fit, and the page's top starts at the area's top.
  int32_t hidden = std::max(0, height - area.height);
  ui::set_scroll_range(window.frame, 0, hidden);
  int32_t scrolled = ui::scroll_bar(window.frame).position;
  int32_t left = std::max(0, (area.width - width) / 2);
  int32_t top = area.top + (hidden > 0 ? -scrolled : (area.height - height) / 2);
  ui::set_window_rect(window.page_frame, {left, top, left + width, top + height});
}

void scroll_page(PreviewWindow& window, uint16_t request, int32_t thumb) {
  if (!window.document_created || window.page_frame == nullptr) return;
  ui::ScrollBar bar = ui::scroll_bar(window.frame);
  // A page step leaves one line step of the old view visible: 532 pixels in an area of 572. It is
  // at least 1, so that a tiny window still scrolls.
  int32_t page = std::max(1, page_area(window).height - kScrollLine);
  int32_t position = bar.position;
  switch (request) {
    case ui::kScrollLineUp: position -= kScrollLine; break;
    case ui::kScrollLineDown: position += kScrollLine; break;
    case ui::kScrollPageUp: position -= page; break;
    case ui::kScrollPageDown: position += page; break;
    case ui::kScrollThumbPosition:
    case ui::kScrollThumbTrack: position = thumb; break;
    case ui::kScrollTop: position = bar.minimum; break;
    case ui::kScrollBottom: position = bar.maximum; break;
    default: return;
  }
  // Must come before place_page, which reads the position back from the scroll bar.
  ui::set_scroll_position(window.frame, position);
  place_page(window);
  ui::invalidate(window.frame);
}

// The class has to exist before the window, and the window before it can be put into the frame.
// False means that there is no page window.
bool create_page_frame(PreviewWindow& window) {
  if (!ensure_preview_class(kPageFrameClass, page_frame_procedure)) return false;
  window.page_frame = ui::create_window(kPageFrameClass, u"", 0, preview_instance());
  if (window.page_frame == nullptr) return false;
  ui::set_window_parent(window.page_frame, window.frame);
  return true;
}

bool reload_document(PreviewWindow& window) {
  // The old page is let go first, so after a failed load page_file is empty, while page_width and
  // page_height keep their former values.
  window.page_file.reset();
  window.page_file.reset(gdi::load_metafile(page_file_name(options(), window.pages.current_page)));
  if (!window.page_file) return false;
  // The frame is kept in hundredths of a millimetre; on the screen it is
  // that many pixels at the screen's resolution.
  window.page_width = std::max(1, gdi::mul_div(window.page_file->frame_width(), kScreenDpi, 2540));
  window.page_height = std::max(1, gdi::mul_div(window.page_file->frame_height(), kScreenDpi, 2540));
  return true;
}

void show_page(PreviewWindow& window) {
  if (!window.document_created || window.page_frame == nullptr) return;
  // Hidden while it is loaded and moved, so the old page is not seen at the new place; when the
  // file is missing it stays hidden.
  ui::show_window(window.page_frame, ui::kHide);
  PageState& pages = window.pages;
  if (!reload_document(window)) {
    ui::set_window_rect(window.page_frame, {});
    window.painted.reset();
    // Each missing page is reported once until the marks are cleared, so paging back and forth
    // does not repeat the message.
    if (!pages.missing_reported(pages.current_page)) {
      message_over_disabled_frame(window, kMsgPageFileMissing, {int64_t{pages.current_page}}, true);
      pages.mark_missing_reported(pages.current_page);
    }
    return;
  }
  PageArea area = page_area(window);
  intptr_t item = ui::send_item_message(window.toolbar, kZoomBoxId, ui::kComboGetSelectionMessage, 0, 0);
  // Only the two fitted items work the zoom out anew from the window's size; with a step chosen,
  // pages.zoom is used as it is.
  if (item == kPageWidthItem || item == kWholePageItem) {
    using ui::Metric;
    double available_width = area.width - 2 * ui::system_metric(Metric::kFrameWidth) -
                             ui::system_metric(Metric::kHorizontalScrollHeight);
    double available_height = area.height - 2 * ui::system_metric(Metric::kFrameHeight) -
                              ui::system_metric(Metric::kCaptionHeight) - ui::system_metric(Metric::kMenuHeight);
    double across = available_width / window.page_width;
    pages.page_width_zoom = across * 100;
    // The smaller ratio wins so that both sides fit: with 900 by 450 pixels for a page of 600 by
    // 900, the page width zoom is 150 and the whole page zoom 50.
    pages.whole_page_zoom = std::min(available_height / window.page_height, across) * 100;
    pages.zoom = item == kPageWidthItem ? pages.page_width_zoom : pages.whole_page_zoom;
  }
  place_page(window);
  ui::show_window(window.page_frame, ui::kShowNormal);
  ui::set_focus(window.page_frame);
  ui::invalidate(window.page_frame);
  // Has the page painted now instead of when the loop next gets to it, so window.painted belongs
  // to this page on return.
  ui::update_window(window.page_frame);
}

bool save_shown_page(const std::string& path) {
  const PreviewWindow& window = preview_window();
  // Writes the image at its present zoom, and gives false when nothing is painted or the page
  // window is hidden.
  return window.painted && ui::is_visible(window.page_frame) && window.painted->save_png(path);
}

}  // namespace printpreview
