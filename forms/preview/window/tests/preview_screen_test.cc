// printpreview on a desktop of its own (Xvfb): the page on the screen is the
// page the view painted, pixel for pixel, and follows the tool bar's Next
// Page and Zoom Out as a person clicks them; Alt+C closes the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

#include "forms/preview/command_line/preview_options.h"
#include "forms/preview/pages/page_state.h"
#include "forms/preview/tests/preview_test_support.h"
#include "forms/preview/window/main_window.h"
#include "forms/preview/window/preview_window.h"
#include "platform/gdi/metafile.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/input_messages.h"
#include "platform/ui/screen/screen_presenter.h"
#include "testing/scoped_env.h"
#include "testing/screen_pictures.h"
#include "testing/xvfb_display.h"

namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
using namespace printpreview;
using testing_support::XvfbDisplay;

// A page of 400 x 300 pixels: a coloured box where the page number puts it,
// a line of text.
void write_page(const std::filesystem::path& path, int page) {
  std::unique_ptr<gdi::DeviceContext, DeviceContextDeleter> screen(gdi::DeviceContext::create_image(1, 1, 96, 96));
  gdi::DeviceContext* dc = gdi::create_metafile_context(screen.get(), 400, 300);
  gdi::Brush* brush = gdi::create_solid_brush(page == 1 ? gdi::rgb(255, 0, 0) : gdi::rgb(0, 0, 255));
  dc->fill_rect({40 * page, 40, 40 * page + 160, 120}, brush);
  dc->text_out({40, 200}, page == 1 ? "Page one" : "Page two");
  std::unique_ptr<gdi::Metafile> file(gdi::close_metafile_context(dc));
  gdi::delete_object(brush);
  ASSERT_TRUE(file->save(path.string()));
}

// The preview of a two-page job, its window run on a thread of its own as
// the program runs it.
class PreviewOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XvfbDisplay::shared();
    if (display_ == nullptr) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    for (int page = 1; page <= 2; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "pvw%05d.emf", page);
      write_page(job_.folder / name, page);
    }
    PreviewCommandLine& o = options();
    o = PreviewCommandLine();
    o.work_folder = job_.folder.string();
    o.printer_info_file = (job_.folder / "printer.ini").string();
    o.trace_file = (job_.folder / "trace.log").string();
    o.page_file_prefix = "pvw";
    o.total_pages = 2;
    o.zoom_mode = ZoomMode::kPercent;
    o.zoom_percent = 100;
    o.zoom_text = "100";
    std::promise<void> made;
    loop_ = std::thread([this, &made] {
      ui::WindowHandle frame = create_main_window(options());
      made.set_value();
      exit_code_ = frame != nullptr ? run_main_window(frame) : -1;
    });
    made.get_future().wait();
    window_ = display_->window_named("Office");
    ASSERT_FALSE(window_.empty());
  }
  void TearDown() override {
    if (loop_.joinable()) {
      if (!window_.empty()) display_->keys(window_, "alt+c");
      loop_.join();
    }
  }

  // Waits until the page on the screen is the page frame's picture.
  bool screen_shows_page() {
    std::string shot = job_.top.file("shot.png");
    return XvfbDisplay::wait_until([&] {
      auto picture = ui::window_pixels(preview_window().page_frame);
      auto place = ui::screen_presenter()->shown_place(preview_window().page_frame);
      return picture && place && display_->screenshot(window_, shot) &&
             testing_support::pixels_differing(shot, *picture, place->left, place->top) == 0;
    });
  }

  void click(uint32_t id) {
    ASSERT_TRUE(testing_support::click_on(*display_, window_, ui::dialog_item(preview_window().toolbar, id)));
  }

  XvfbDisplay* display_ = nullptr;
  testing_support::ScopedEnv screen_{"COBPLAT_CONSOLE", "SCREEN"};
  preview_test::JobFolder job_{0};
  std::thread loop_;
  std::string window_;
  int exit_code_ = -1;
};

TEST_F(PreviewOnScreen, ShowsThePaintedPageAndFollowsTheToolBar) {
  ASSERT_TRUE(screen_shows_page());
  auto first = ui::window_pixels(preview_window().page_frame);
  EXPECT_EQ(first->width, 400);

  click(kNextPageCommand);
  ASSERT_TRUE(XvfbDisplay::wait_until([] { return preview_window().pages.current_page == 2; }));
  ASSERT_TRUE(screen_shows_page());
  EXPECT_NE(ui::window_pixels(preview_window().page_frame)->pixels, first->pixels);

  click(kZoomOutCommand);
  ASSERT_TRUE(XvfbDisplay::wait_until([] { return preview_window().pages.zoom == 75; }));
  ASSERT_TRUE(screen_shows_page());
  EXPECT_EQ(ui::window_pixels(preview_window().page_frame)->width, 300);

  std::string shot = job_.top.file("shot.png");
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) display_->screenshot(window_, std::string(keep) + "/printpreview.png");

  display_->keys(window_, "alt+c");
  loop_.join();
  EXPECT_EQ(exit_code_, 0);
}

// The pixel of a PNG at (x, y), without alpha; 0xFF000000 when it cannot
// be read there.
uint32_t pixel_at(const std::string& png, int x, int y) {
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.c_str());
  uint32_t pixel = 0xFF000000;
  if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(shot) &&
      y < cairo_image_surface_get_height(shot)) {
    const unsigned char* row = cairo_image_surface_get_data(shot) + y * cairo_image_surface_get_stride(shot);
    pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(shot);
  return pixel;
}

// Every control of the tool bar is shown inside the window (the row goes on
// below where one does not fit); a page zoomed taller than the room below
// the bar starts under the bar and scrolls there, never over it.
TEST_F(PreviewOnScreen, ToolBarFitsTheWindowAndThePageScrollsBelowIt) {
  ASSERT_TRUE(screen_shows_page());
  ui::ScreenPresenter* shown = ui::screen_presenter();
  auto frame = shown->shown_place(preview_window().frame);
  ASSERT_TRUE(frame);
  int bar_bottom = 0;
  ui::Rect zoom_out{};
  for (uint32_t id : {kPrintCommand, kPageBoxId, kZoomInCommand, kZoomBoxId, kAboutCommand, kExitCommand}) {
    auto place = shown->shown_place(ui::dialog_item(preview_window().toolbar, id));
    ASSERT_TRUE(place) << id;
    EXPECT_LE(place->right, frame->right - frame->left) << "control " << id << " is cut at the right edge";
    bar_bottom = std::max(bar_bottom, place->bottom);
  }
  zoom_out = *shown->shown_place(ui::dialog_item(preview_window().toolbar, kZoomOutCommand));

  for (double zoom : {150.0, 200.0, 400.0}) {
    click(kZoomInCommand);
    ASSERT_TRUE(XvfbDisplay::wait_until([zoom] { return preview_window().pages.zoom == zoom; })) << zoom;
  }
  auto page_top = [&] {
    auto place = shown->shown_place(preview_window().page_frame);
    return place ? place->top : -100000;
  };
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return page_top() >= bar_bottom; })) << page_top() << " " << bar_bottom;
  EXPECT_GT(ui::scroll_bar(preview_window().frame).maximum, 0) << "the page taller than the room scrolls";

  ui::post_message(preview_window().frame, ui::kVerticalScrollMessage, ui::kScrollPageDown, 0);
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return page_top() < bar_bottom - 100; })) << page_top();
  // The bar lies above the page scrolled under it: the button's face shows.
  std::string shot = job_.top.file("scrolled.png");
  int x = (zoom_out.left + zoom_out.right) / 2;
  int y = zoom_out.top + 3;
  ASSERT_TRUE(XvfbDisplay::wait_until([&] {
    return display_->screenshot(window_, shot) && pixel_at(shot, x, y) != 0xFFFFFF && pixel_at(shot, x, y) != 0x0000FF;
  })) << std::hex << pixel_at(shot, x, y);
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) {
    display_->screenshot(window_, std::string(keep) + "/printpreview-scrolled.png");
  }
}

TEST_F(PreviewOnScreen, TheWindowManagersCloseEndsThePreview) {
  ASSERT_TRUE(screen_shows_page());
  ASSERT_TRUE(testing_support::send_close_request(display_->name(), window_));
  loop_.join();
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(preview_window().frame, nullptr);
}

}  // namespace
