// Clipping on a PDF page keeps the device pixels' edges: a page in points
// rasterised by poppler at the page's resolution shows what the clipped
// drawing gives on an image, even where a clip's edge falls inside a point.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/device_context.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace platform::gdi {
namespace {

constexpr int32_t kClipPage = 120;

// Narrow bars and one-pixel lines across a clip of two columns and a band
// with a one-pixel slit cut out of it; none of the edges is on a point at
// 300 dpi (25 pixels make 6 points).
void draw_clipped(DeviceContext* dc) {
  Region clip(Rect{11, 0, 13, kClipPage});
  clip.combine(Region(Rect{37, 0, 39, kClipPage}), RegionOp::kOr);
  clip.combine(Region(Rect{51, 0, 101, kClipPage}), RegionOp::kOr);
  dc->select_clip_region(&clip);
  Region slit(Rect{76, 0, 77, kClipPage});
  dc->combine_clip_region(&slit, RegionOp::kDiff);
  for (int32_t x = 0; x < kClipPage; x += 2) dc->fill_rect({x, 0, x + 1, 60}, stock_black_brush());
  dc->select(stock_black_pen());
  for (int32_t y = 60; y < kClipPage; y += 2) {
    dc->move_to({0, y});
    dc->line_to({kClipPage, y});
  }
  dc->select_clip_region(nullptr);
}

TEST(ClipEdges, APdfPageClipsAtThePixelsAnImageClipsAt) {
  using testing_support::command_output;
  if (command_output("command -v pdftoppm").empty() || command_output("command -v compare").empty())
    GTEST_FAIL() << "pdftoppm (poppler-utils) and compare (imagemagick) are needed";
  testing_support::TempDir dir;
  const std::string png = dir.file("image.png"), pdf = dir.file("page.pdf");
  DeviceContext* image = DeviceContext::create_image(kClipPage, kClipPage, 300, 300);
  draw_clipped(image);
  ASSERT_TRUE(image->save_png(png));
  DeviceContext::destroy(image);
  DeviceContext* page = DeviceContext::create_pdf(pdf, kClipPage, kClipPage, 300);
  ASSERT_NE(page, nullptr);
  page->start_page();
  draw_clipped(page);
  page->end_page();
  DeviceContext::destroy(page);
  // Rasterised finely and brought back to the page's pixels, each pixel
  // black when most of it is.
  command_output("pdftoppm -r 1200 -png -singlefile '" + pdf + "' '" + dir.file("fine") + "'");
  command_output("convert '" + dir.file("fine.png") + "' -scale 25% -threshold 50% '" + dir.file("page.png") + "'");
  EXPECT_EQ(command_output("compare -metric AE '" + png + "' '" + dir.file("page.png") + "' null: 2>&1"), "0");
}

}  // namespace
}  // namespace platform::gdi
