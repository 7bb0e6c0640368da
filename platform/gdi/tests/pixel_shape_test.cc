// Sloping and curved shapes on a PDF page: rasterised by poppler at the
// page's resolution they give the image's pixels, and with antialiasing no
// seam shows inside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace platform::gdi {
namespace {

constexpr int32_t kSide = 300;

// Apart from one another (where two shapes cross, antialiasing lightens
// pixels of any drawing): a filled slanted polygon with its outline, a
// filled ellipse under a wide pen, a wide slanted line, a polyline of steep
// and shallow pieces, a dashed arc of an extended pen with round caps.
void draw_shapes(DeviceContext* dc) {
  Brush* brush = create_solid_brush(rgb(0, 0, 160));
  Pen* pen = create_pen(PenStyle::kSolid, 3, kBlack);
  int32_t dashes[2] = {9, 5};
  Pen* dashed = create_ext_pen(4, kBlack, LineCap::kRound, LineJoin::kRound, dashes, 2);
  Object* old_brush = dc->select(brush);
  Object* old_pen = dc->select(pen);
  Point quad[4] = {{20, 30}, {130, 55}, {120, 100}, {12, 70}};
  dc->polygon(quad, 4);
  dc->ellipse({150, 20, 281, 117});
  dc->move_to({10, 140});
  dc->line_to({140, 175});
  Point zigzag[4] = {{160, 130}, {190, 220}, {220, 140}, {290, 160}};
  dc->polyline(zigzag, 4);
  dc->select(dashed);
  dc->arc({20, 190, 150, 290}, {150, 240}, {20, 240});
  dc->select(old_pen);
  dc->select(old_brush);
  delete_object(brush);
  delete_object(pen);
  delete_object(dashed);
}

TEST(PixelShape, PdfPageRasterisesToTheImagePixels) {
  using testing_support::command_output;
  if (command_output("command -v pdftoppm").empty() || command_output("command -v compare").empty())
    GTEST_FAIL() << "pdftoppm (poppler-utils) and compare (imagemagick) are needed";
  testing_support::TempDir dir;
  std::string png = dir.file("image.png"), pdf = dir.file("page.pdf");
  DeviceContext* image = DeviceContext::create_image(kSide, kSide, 600, 600);
  draw_shapes(image);
  ASSERT_TRUE(image->save_png(png));
  DeviceContext* page = DeviceContext::create_pdf(pdf, kSide, kSide, 600);
  ASSERT_NE(page, nullptr);
  page->start_page();
  draw_shapes(page);
  page->end_page();
  DeviceContext::destroy(page);

  command_output("pdftoppm -r 600 -aa no -aaVector no -png -singlefile '" + pdf + "' '" + dir.file("plain") + "'");
  EXPECT_EQ(command_output("compare -metric AE '" + png + "' '" + dir.file("plain.png") + "' null: 2>&1"), "0");

  // Antialiased by cairo, a pixel whose neighbours are all of its ink
  // colour on the image keeps its shade: the rectangles of neighbouring
  // rows meet.
  command_output("pdftocairo -r 600 -png -singlefile '" + pdf + "' '" + dir.file("smooth") + "'");
  auto grey = [&](const std::string& name) {
    std::string raw = dir.file(name + ".gray");
    command_output("convert '" + dir.file(name + ".png") + "' -colorspace gray -depth 8 'gray:" + raw + "'");
    return command_output("cat '" + raw + "'");
  };
  std::string plain = grey("plain"), smooth = grey("smooth");
  ASSERT_EQ(plain.size(), size_t(kSide) * kSide);
  ASSERT_EQ(smooth.size(), plain.size());
  int inner = 0, lighter = 0;
  for (int32_t y = 1; y + 1 < kSide; ++y)
    for (int32_t x = 1; x + 1 < kSide; ++x) {
      Color c = image->pixel({x, y});
      bool surrounded = c != kWhite;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) surrounded = surrounded && image->pixel({x + dx, y + dy}) == c;
      if (!surrounded) continue;
      ++inner;
      size_t at = size_t(y) * kSide + x;
      lighter += std::abs(int(uint8_t(smooth[at])) - int(uint8_t(plain[at]))) > 2;
    }
  EXPECT_GT(inner, 5000);
  EXPECT_EQ(lighter, 0);
  DeviceContext::destroy(image);
}

TEST(PixelShape, WithoutMemoryForThePixelsTheShapeStaysAPath) {
  using testing_support::command_output;
  testing_support::TempDir dir;
  std::string pdf = dir.file("page.pdf");
  DeviceContext* page = DeviceContext::create_pdf(pdf, kSide, kSide, 600);
  ASSERT_NE(page, nullptr);
  page->start_page();
  setenv("COBPLAT_FAULT", "gdi_shape_pixels", 1);
  draw_shapes(page);
  unsetenv("COBPLAT_FAULT");
  page->end_page();
  DeviceContext::destroy(page);
  // Drawn all the same, by the page's rasteriser's own rule.
  command_output("pdftoppm -r 600 -aa no -aaVector no -png -singlefile '" + pdf + "' '" + dir.file("plain") + "'");
  std::string ink = command_output("convert '" + dir.file("plain.png") +
                                   "' -threshold 50% -negate -format '%[fx:mean*w*h]' info: 2>&1");
  EXPECT_GT(std::stod(ink), 10000) << ink;
}

}  // namespace
}  // namespace platform::gdi
