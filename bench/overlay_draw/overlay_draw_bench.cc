// The GDI overlay pass on a ruled form: a form-2 overlay of about 2,000
// solid and dashed lines, 300 rounded or hatched boxes and 100 circles
// drawn through p_foprintgdi on a 600 dpi A4 image, alternated page by page
// with librsvg rendering an SVG of the same figures onto a cairo image
// surface of that size (without antialiasing, as the pass draws), and with
// the playback of the pass's page recorded into a metafile.
//   overlay_draw_bench [pages, default 200]
// (OVERLAY_BENCH_NT_PENS set: the handle's NT pen option, lines stroked by
// extended pens.)
// Prints the median milliseconds a page of each and the pass's ratio to
// librsvg (the goal: at most 1.0).
#include <librsvg/rsvg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/overlay_elements.h"
#include "forms/overlay/tests/pass_handle.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/metafile.h"
#include "testing/temp_dir.h"

BACKDROP_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace {

namespace gdi = platform::gdi;
using namespace overlay_elements;

constexpr int32_t kWidth = 4961, kHeight = 7016;  // A4 at 600 dpi
constexpr int kColumns = 15;

// SVG lengths in device pixels, so that librsvg draws at its identity scale
// (a pattern under a scaled viewBox takes cairo's slow resampling path).
// The hatch is the pass's 400 per mille density, 6 pixels of 16; lines and
// dashes have round ends, as a G-form overlay's lines have by default.
double px(int units) { return units * 600.0 / 1440.0; }

// The figures once, as overlay elements and as SVG (units of 1/1440 inch).
struct Form {
  Bytes picture;
  std::string svg;
  int lines = 0, boxes = 0, circles = 0;
};

void add_line(Form& f, int x1, int y1, int x2, int y2, bool dashed) {
  append(f.picture, line_type(dashed ? 2 : 1));
  append(f.picture, line(x1, y1, x2, y2, 12));
  char text[200];
  std::snprintf(text, sizeof text, "<line x1='%.2f' y1='%.2f' x2='%.2f' y2='%.2f' stroke-width='5'%s/>\n", px(x1 + 1),
                px(y1 + 7), px(x2 + 1), px(y2 + 7), dashed ? " stroke-dasharray='30 10'" : "");
  f.svg += text;
  ++f.lines;
}

void add_rounded_box(Form& f, int x1, int y1, int x2, int y2, int r) {
  append(f.picture, cat({escape9(0xFF04), line_width(12), segment(x1 + r, y1, x2 - r, y1), segment(x2, y1 + r, x2, y2 - r),
                         segment(x2 - r, y2, x1 + r, y2), segment(x1, y2 - r, x1, y1 + r), arc(x2 - r, y1 + r, 1, 0, r),
                         arc(x2 - r, y2 - r, 0, -1, r), arc(x1 + r, y1 + r, 0, 1, r), arc(x1 + r, y2 - r, -1, 0, r),
                         escape19()}));
  char text[200];
  std::snprintf(text, sizeof text, "<rect x='%.2f' y='%.2f' width='%.2f' height='%.2f' rx='%.2f' stroke-width='5'/>\n",
                px(x1 + 1), px(y1 + 1), px(x2 - x1), px(y2 - y1), px(r));
  f.svg += text;
  ++f.boxes;
}

void add_hatched_box(Form& f, int x1, int y1, int x2, int y2) {
  append(f.picture, cat({hatched(), hatch_index(-16), edge_visible(1), edge_width(12), rect(x1, y1, x2, y2)}));
  char text[200];
  std::snprintf(text, sizeof text,
                "<rect x='%.2f' y='%.2f' width='%.2f' height='%.2f' fill='url(#hatch)' stroke-width='5'/>\n",
                px(x1 + 1), px(y1 + 1), px(x2 - x1), px(y2 - y1));
  f.svg += text;
  ++f.boxes;
}

void add_circle(Form& f, int x, int y, int r) {
  append(f.picture, cat({w({0x52C2, 0}), edge_visible(1), circle(x, y, r)}));  // hollow
  char text[160];
  std::snprintf(text, sizeof text, "<circle cx='%.2f' cy='%.2f' r='%.2f' stroke-width='5'/>\n", px(x + 1), px(y + 1),
                px(r));
  f.svg += text;
  ++f.circles;
}

Form ruled_form() {
  Form f;
  f.svg = "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(kWidth) + "' height='" +
          std::to_string(kHeight) + "' shape-rendering='crispEdges'>\n"
          "<defs><pattern id='hatch' width='4' height='4' patternUnits='userSpaceOnUse'>"
          "<rect width='2' height='3' fill='black'/></pattern></defs>\n"
          "<g stroke='black' fill='none' stroke-linecap='round'>\n";
  // Rows of ruled lines, every other row dashed, and the columns across them.
  for (int row = 0; row < 100; ++row) {
    int y = 720 + row * 150;
    for (int c = 0; c < kColumns; ++c) add_line(f, 720 + c * 700, y, 720 + c * 700 + 640, y, row % 2 == 1);
  }
  for (int c = 0; c < 500; ++c) {
    int x = 720 + (c % 50) * 210, y = 720 + (c / 50) * 1500;
    add_line(f, x, y, x, y + 1400, c % 3 == 0);
  }
  for (int b = 0; b < 300; ++b) {
    int x = 900 + (b % 15) * 700, y = 900 + (b / 15) * 760;
    if (b % 2 == 0) {
      add_rounded_box(f, x, y, x + 560, y + 600, 120);
    } else {
      add_hatched_box(f, x, y, x + 560, y + 600);
    }
  }
  for (int c = 0; c < 100; ++c) add_circle(f, 1200 + (c % 10) * 1000, 1200 + (c / 10) * 1500, 200 + (c % 5) * 40);
  f.svg += "</g></svg>\n";
  return f;
}

double milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The handle and request of the pass, the overlay read by pcom_foreadd33.
struct Pass : pass_handle::PassHandle {
  bool read(const std::string& path) {
    handle.colourMode = 2;
    // OVERLAY_BENCH_NT_PENS: lines drawn with extended (geometric) pens.
    handle.ntPenOption = std::getenv("OVERLAY_BENCH_NT_PENS") != nullptr ? 1 : 0;
    return read_file(path) == 0;
  }
  int32_t draw(gdi::DeviceContext* dc) {
    handle.dc = dc;
    return p_foprintgdi(&handle, &request);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 200;
  Form form = ruled_form();
  testing_support::TempDir dir;
  std::string path = dir.file("RULED.OVD");
  overlay_fixture::write_file(path, overlay_of(2, form.picture, colour_table({0x000000})));
  Pass pass;
  if (!pass.read(path)) {
    std::fprintf(stderr, "the overlay does not read\n");
    return 1;
  }
  std::unique_ptr<gdi::DeviceContext, void (*)(gdi::DeviceContext*)> image(
      gdi::DeviceContext::create_image(kWidth, kHeight, 600, 600), &gdi::DeviceContext::destroy);
  gdi::DeviceContext* recording = gdi::create_metafile_context(image.get(), kWidth, kHeight);
  if (recording == nullptr || pass.draw(recording) != 0) {
    std::fprintf(stderr, "the pass does not record\n");
    return 1;
  }
  std::unique_ptr<gdi::Metafile> page(gdi::close_metafile_context(recording));

  GError* error = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(form.svg.data()), form.svg.size(), &error);
  if (svg == nullptr) {
    std::fprintf(stderr, "librsvg refuses the SVG: %s\n", error != nullptr ? error->message : "");
    return 1;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  RsvgRectangle viewport{0, 0, double(kWidth), double(kHeight)};

  // OVERLAY_BENCH_PASS_ONLY: the pass alone, for a profile of it.
  if (std::getenv("OVERLAY_BENCH_PASS_ONLY") != nullptr) {
    for (int i = 0; i < pages; ++i) pass.draw(image.get());
    return 0;
  }
  std::vector<double> ours, theirs, replays;
  for (int i = 0; i < pages; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (pass.draw(image.get()) != 0) {
      std::fprintf(stderr, "the pass fails\n");
      return 1;
    }
    auto t1 = std::chrono::steady_clock::now();
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    rsvg_handle_render_document(svg, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    auto t2 = std::chrono::steady_clock::now();
    page->play(image.get(), {0, 0, kWidth, kHeight});
    auto t3 = std::chrono::steady_clock::now();
    ours.push_back(milliseconds(t1 - t0));
    theirs.push_back(milliseconds(t2 - t1));
    replays.push_back(milliseconds(t3 - t2));
  }
  if (const char* keep = std::getenv("OVERLAY_BENCH_KEEP")) {
    image->save_png(std::string(keep) + "/pass.png");
    cairo_surface_write_to_png(surface, (std::string(keep) + "/librsvg.png").c_str());
  }
  std::printf("ruled form: %d lines, %d boxes, %d circles; %d pages of %d x %d pixels\n", form.lines, form.boxes,
              form.circles, pages, kWidth, kHeight);
  std::printf("median ms a page: pass %.2f, librsvg %.2f, metafile replay %.2f; pass / librsvg %.2f\n", median(ours),
              median(theirs), median(replays), median(ours) / median(theirs));
  cairo_surface_destroy(surface);
  g_object_unref(svg);
  return 0;
}
