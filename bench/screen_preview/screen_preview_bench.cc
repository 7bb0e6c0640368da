// A page of the print preview at 100 % (A4 at 96 pixels an inch: 60 lines
// of report text in a ruled frame): what the view does headless (the page
// file loaded and played into an image, handed to the window layer) beside
// that and the presenter's drawing of the whole window (the frame, its tool
// bar and the page composed into the window's picture, as the drawing
// area's draw function does; what GTK then copies to the screen is left
// out). Prints the median and the slowest of the runs in milliseconds; the
// goal is one frame, 16 ms.
//
//   screen_preview_bench [runs]   (default 50)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/preview/command_line/preview_options.h"
#include "forms/preview/pages/page_view.h"
#include "forms/preview/window/main_window.h"
#include "forms/preview/window/preview_window.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/ui/gtk/window_composer.h"
#include "platform/ui/windows/window_pixels.h"

namespace {

namespace gdi = platform::gdi;
namespace ui = platform::ui;
using namespace printpreview;
using Clock = std::chrono::steady_clock;

constexpr int kPageWidth = 794;    // A4 at 96 dpi
constexpr int kPageHeight = 1123;

void write_report_page(const std::filesystem::path& path) {
  gdi::DeviceContext* screen = gdi::DeviceContext::create_image(1, 1, 96, 96);
  gdi::DeviceContext* dc = gdi::create_metafile_context(screen, kPageWidth, kPageHeight);
  gdi::Font::Description face{};
  face.height = -13;
  face.face = "Liberation Mono";
  gdi::Font* font = gdi::create_font(face);
  dc->select(font);
  dc->rectangle({40, 40, kPageWidth - 40, kPageHeight - 40});
  for (int line = 0; line < 60; ++line) {
    int y = 60 + line * 17;
    char text[96];
    std::snprintf(text, sizeof text, "%04d  CUSTOMER %-20s  ACCOUNT %08d  BALANCE %12.2f", line + 1, "KARNELL TRADING",
                  100000 + line * 37, line * 1234.5);
    dc->text_out({56, y}, text);
    if (line % 5 == 4) {
      dc->move_to({48, y + 16});
      dc->line_to({kPageWidth - 48, y + 16});
    }
  }
  std::unique_ptr<gdi::Metafile> page(gdi::close_metafile_context(dc));
  page->save(path.string());
  gdi::delete_object(font);
  gdi::DeviceContext::destroy(screen);
}

struct Timing {
  double median;
  double slowest;
};

Timing measure(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "screen_preview_bench";
  std::filesystem::create_directories(folder);
  write_report_page(folder / "pvw00001.emf");
  PreviewCommandLine& o = options();
  o.work_folder = folder.string();
  o.page_file_prefix = "pvw";
  o.total_pages = 1;
  o.zoom_mode = ZoomMode::kPercent;
  o.zoom_percent = 100;
  o.zoom_text = "100";
  // The window made headless: the bench draws the presenter's picture itself.
  setenv("COBPLAT_CONSOLE", "HEADLESS", 1);
  ui::WindowHandle frame = create_main_window(o);
  if (frame == nullptr) {
    std::fprintf(stderr, "the preview window could not be made\n");
    return 1;
  }
  PreviewWindow& window = preview_window();

  // Painted headless: the page played into its image and handed over.
  Timing headless = measure(runs, [&] {
    ui::invalidate(window.page_frame);
    ui::update_window(window.page_frame);
  });

  platform::ui::screen::ContentSize size = platform::ui::screen::content_size(frame);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  Timing shown = measure(runs, [&] {
    ui::invalidate(window.page_frame);
    ui::update_window(window.page_frame);
    cairo_t* cr = cairo_create(picture);
    platform::ui::screen::compose_window(cr, frame, size.width, size.height);
    cairo_destroy(cr);
  });
  cairo_surface_destroy(picture);

  auto page = ui::window_pixels(window.page_frame);
  std::printf("page %dx%d, window %dx%d, %d runs\n", page ? page->width : 0, page ? page->height : 0, size.width,
              size.height, runs);
  std::printf("painted headless:             median %6.2f ms, slowest %6.2f ms\n", headless.median, headless.slowest);
  std::printf("painted and composed to show: median %6.2f ms, slowest %6.2f ms (goal 16 ms)\n", shown.median,
              shown.slowest);
  ui::destroy_window(frame);
  std::filesystem::remove_all(folder);
  return 0;
}
