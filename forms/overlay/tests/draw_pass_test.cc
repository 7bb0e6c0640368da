// One overlay's worth of figures drawn the ways a pass draws them: with and
// without the pen and brush cache, into a PDF page rasterised by poppler,
// and recorded into a metafile played back. Each must give the same pixels
// as the plain image and leave no drawing object behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/overlay/tests/draw_fixture.h"
#include "platform/gdi/metafile.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace {

using namespace draw_fixture;

constexpr int32_t kSize = 1200;  // two inches at 600 dpi

// Overlay units, 1440 an inch. Figures whose edges lie on whole pixels the
// same way for every rasteriser: axis lines, boxes and fills.
void draw_axis_figures(void* dc, MngObjectRecord* record) {
  OverlayLineAttr dashed = line_of(kLineDashed, 10);
  foExtLine(dc, 240, 240, 2640, 240, &dashed, record);
  OverlayLineAttr wide = line_of(kLineLongDashDot, 24, kEndSquare);
  foExtLine(dc, 240, 480, 240, 2640, &wide, record);
  OverlayLineAttr dbl = line_of(kLineDouble, 22);
  foExtLine(dc, 480, 600, 2640, 600, &dbl, record);
  OverlayLineAttr frame = line_of(kLineDashDot, 12);
  OverlayBoxAttr square{0, {0, 0, 0, 0}};
  foExtRectangle(dc, 480, 840, 1440, 1680, 500, 0, &frame, &square, record);
  OverlayLineAttr open = line_of(kLineSolid, 12);
  OverlayBoxAttr left_open{4, {0, 0, 0, 0}};
  foExtRectangle(dc, 1680, 840, 2640, 1680, 250, 0, &open, &left_open, record);
}

// The rest: slants, arcs, ellipses and waves.
void draw_curved_figures(void* dc, MngObjectRecord* record) {
  OverlayLineAttr slant = line_of(kLineDashed, 12, kEndSquare);
  foExtLine(dc, 480, 1900, 2640, 2400, &slant, record);
  OverlayLineAttr rounded = line_of(kLineDotted, 8, kEndRound);
  OverlayBoxAttr radii{0, {120, 60, 0, 240}};
  foExtRectangle(dc, 480, 1800, 1440, 2700, 125, 1, &rounded, &radii, record);
  OverlayLineAttr ring = line_of(kLineLongDash, 10, kEndFlat);
  foExtEllipse(dc, 2000, 2200, 400, 300, 750, 0, &ring, record);
  OverlayLineAttr geometric = line_of(kLineDashed, 10, kEndSquare);
  geometric.geometricPen = 1;
  foExtEllipse(dc, 2000, 2200, 200, 200, 0, 0, &geometric, record);
  OverlayLineAttr wave = line_of(kLineWave, 6, kEndRound);
  wave.waveSize = 60;
  foExtLine(dc, 240, 2760, 2640, 2760, &wave, record);
}

void draw_all(void* dc, MngObjectRecord* record) {
  draw_axis_figures(dc, record);
  draw_curved_figures(dc, record);
}

TEST(DrawPass, TheCacheChangesNoPixelAndLeavesNoObject) {
  int64_t pens = gdi::live_objects(gdi::ObjectKind::kPen);
  int64_t brushes = gdi::live_objects(gdi::ObjectKind::kBrush);
  Dc plain(Units::kOverlay, kSize, kSize), cached(Units::kOverlay, kSize, kSize);
  draw_all(plain, nullptr);
  EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kPen), pens);
  EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kBrush), brushes);

  int64_t made = gdi::objects_made(gdi::ObjectKind::kPen);
  MngObjectRecord record{};
  StartMngObject(cached, &record);
  // The pass selects its own hatch brushes, as the plug-in does.
  auto* hatch = static_cast<gdi::Brush*>(foGetHatchBrush(500));
  gdi::Object* before = cached->select(hatch);
  OverlayLineAttr frame = line_of(kLineDashDot, 12);
  OverlayBoxAttr square{0, {0, 0, 0, 0}};
  foExtRectangle(cached, 480, 840, 1440, 1680, kFillSelectedBrush, 0, &frame, &square, &record);
  cached->select(before);
  gdi::delete_object(hatch);
  EndMngObject(cached, &record);
  // Reused, not made per dash: a handful of pens for some forty dashes.
  EXPECT_LE(gdi::objects_made(gdi::ObjectKind::kPen) - made, 4);
  EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kPen), pens);
  EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kBrush), brushes);

  Dc box_plain(Units::kOverlay, kSize, kSize);
  foExtRectangle(box_plain, 480, 840, 1440, 1680, 500, 0, &frame, &square, nullptr);
  EXPECT_EQ(cached.pixels(), box_plain.pixels());

  // Every kind of figure through one record: nothing outlives the pass.
  Dc all_cached(Units::kOverlay, kSize, kSize);
  StartMngObject(all_cached, &record);
  draw_all(all_cached, &record);
  EndMngObject(all_cached, &record);
  EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kPen), pens);
  EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kBrush), brushes);
}

TEST(DrawPass, MetafilePlaysBackThePixels) {
  Dc direct(Units::kOverlay, kSize, kSize);
  draw_all(direct, nullptr);
  Dc reference(Units::kPixels, kSize, kSize);
  gdi::DeviceContext* recording = gdi::create_metafile_context(reference.dc, kSize, kSize);
  ASSERT_NE(recording, nullptr);
  recording->set_map_mode(gdi::MapMode::kAnisotropic);
  recording->set_window_extent({1440, 1440});
  recording->set_viewport_extent({600, 600});
  draw_all(recording, nullptr);
  std::unique_ptr<gdi::Metafile> recorded(gdi::close_metafile_context(recording));
  ASSERT_NE(recorded, nullptr);
  std::string error;
  std::unique_ptr<gdi::Metafile> loaded(gdi::metafile_from_bytes(recorded->file_bytes(), &error));
  ASSERT_NE(loaded, nullptr) << error;
  Dc played(Units::kPixels, kSize, kSize);
  ASSERT_TRUE(loaded->play(played.dc, {0, 0, kSize, kSize}));
  EXPECT_EQ(played.pixels(), direct.pixels());
}

// The figures drawn on a 600 dpi image and on a PDF page, the page
// rasterised by poppler at 600 dpi without antialiasing: the number of
// pixels in which they differ.
std::string pdf_difference(void (*draw)(void*, MngObjectRecord*)) {
  using testing_support::command_output;
  testing_support::TempDir dir;
  std::string pdf = dir.file("figures.pdf"), png = dir.file("figures.png");
  Dc image(Units::kOverlay, kSize, kSize);
  draw(image, nullptr);
  if (!image->save_png(png)) return "no image";
  gdi::DeviceContext* page = gdi::DeviceContext::create_pdf(pdf, kSize, kSize, 600);
  if (page == nullptr) return "no page";
  page->start_page();
  page->set_map_mode(gdi::MapMode::kAnisotropic);
  page->set_window_extent({1440, 1440});
  page->set_viewport_extent({600, 600});
  draw(page, nullptr);
  page->end_page();
  gdi::DeviceContext::destroy(page);
  command_output("pdftoppm -r 600 -aa no -aaVector no -png -singlefile '" + pdf + "' '" + dir.file("page") + "'");
  std::string differing = command_output("compare -metric AE '" + png + "' '" + dir.file("page.png") + "' null: 2>&1");
  if (getenv("DRAW_PASS_KEEP")) command_output("cp " + dir.file("*.png") + " " + getenv("DRAW_PASS_KEEP"));
  return differing;
}

TEST(DrawPass, PdfPageRasterisedEqualsTheImage) {
  using testing_support::command_output;
  if (command_output("command -v pdftoppm").empty() || command_output("command -v compare").empty())
    GTEST_FAIL() << "pdftoppm (poppler-utils) and compare (imagemagick) are needed";
  // Lines, boxes, hatch fills, slants, arcs, ellipses and waves: pixel for
  // pixel.
  EXPECT_EQ(pdf_difference(draw_axis_figures), "0");
  EXPECT_EQ(pdf_difference(draw_curved_figures), "0");
}

}  // namespace
