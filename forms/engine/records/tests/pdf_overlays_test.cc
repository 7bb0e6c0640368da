// Overlays and background patterns of PDF pages written through records:
// one form object of the document for an overlay on 100 pages, the
// table grown for the 51st overlay, pages compared with the overlay GDI
// pass's own drawing (ImageMagick compare), an image overlay drawn as an
// image, a background JPEG of a library older than 6010, and a library
// without overlays.
#include <fstream>

#include "forms/engine/pdf/pdf_overlays.h"
#include "forms/engine/pdf/tests/pdf_readback.h"
#include "forms/engine/records/tests/records_fixture.h"
#include "forms/overlay/tests/overlay_elements.h"
#include "forms/overlay/tests/pass_handle.h"
#include "platform/gdi/device_context.h"

BACKDROP_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace records_testing {
namespace {

namespace gdi = platform::gdi;

// A box and a thick line, in overlay units (1/1440 inch).
overlay_elements::Bytes box_overlay() {
  using namespace overlay_elements;
  return overlay_of(0, cat({line_width(40), rect(1440, 1440, 5760, 2880), line(1440, 4320, 7200, 4320, 60)}));
}

class PdfOverlays : public RecordsSession {
 protected:
  void SetUp() override {
    RecordsSession::SetUp();
    FormFileBuilder f = plain_form();
    f.field({.name = "A", .type = 0x22, .line = 40, .column = 4, .width = 4, .length = 4});
    form("F", f);
    std::filesystem::create_directories(overlays());
  }
  std::string overlays() const { return dir_.file("overlays"); }
  void overlay_file(const std::string& name, const overlay_elements::Bytes& bytes) const {
    overlay_fixture::write_file(overlays() + "/" + name, bytes);
  }
  void open_with(const std::string& overlay, const std::string& more = "") {
    open_job("OVLPDIR " + overlays() + "\n" + (overlay.empty() ? "" : "OVLPNAME " + overlay + "\n") + more);
  }
  void page_of(const std::string& text) {
    ASSERT_EQ(write("  ", "A", "F", "    ", text), 0) << status();
    ASSERT_EQ(write("CT", "", "F", "PAGE"), 0) << status();
  }
  int forms_in_document() const {
    const std::string json = run("qpdf --json '" + output() + "'");
    int n = 0;
    for (size_t at = 0; (at = json.find("\"/Subtype\": \"/Form\"", at)) != std::string::npos; ++at) ++n;
    return n;
  }
};

TEST_F(PdfOverlays, OneFormObjectForAnOverlayOnEveryPage) {
  overlay_file("BOX.OVD", box_overlay());
  open_with("BOX.OVD");
  for (int i = 0; i < 100; ++i) page_of("P" + std::to_string(i % 10) + "..");
  finish();
  EXPECT_EQ(pages(), 100);
  EXPECT_EQ(recorded("yjov").size(), 1u);
  EXPECT_EQ(recorded("doov").size(), 100u);
  EXPECT_EQ(forms_in_document(), 1);
}

TEST_F(PdfOverlays, TheFiftyFirstOverlayGrowsTheTable) {
  for (int i = 1; i <= 51; ++i) overlay_file("O" + std::to_string(i) + ".OVD", box_overlay());
  open_with("");
  for (int i = 1; i <= 51; ++i) {
    std::string names(8, '\0');
    names[0] = 1;
    const std::string name = overlays() + "/O" + std::to_string(i) + ".OVD";
    names += name + std::string(520 - name.size(), '\0');
    set_padded(22, "  ", 2);
    ASSERT_EQ(write("CT", "", "F", "COVL", names), 0) << status();
    page_of("ONE.");
    EXPECT_EQ(device()->overlay_capacity, i <= 50 ? 50u : 100u);
  }
  EXPECT_EQ(device()->overlay_count, 51u);
  finish();
  EXPECT_EQ(recorded("yjov").size(), 51u);
  EXPECT_EQ(forms_in_document(), 51);
}

// The page drawn by the PDF and the overlay drawn by the GDI pass on an
// image of the page at the same resolution differ in no pixel but the
// field's text.
TEST_F(PdfOverlays, PagesMatchTheOverlayPass) {
  overlay_file("BOX.OVD", box_overlay());
  open_with("BOX.OVD");
  ASSERT_EQ(write("CT", "", "F", "PAGE"), 0) << status();   // an empty page: the overlay alone
  page_of("TWO.");
  finish();
  const std::string pdf_page = dir_.file("pdf");
  run("pdftoppm -r 150 -f 1 -l 1 -aa no -aaVector no -singlefile -png '" + output() + "' '" + pdf_page + "'");
  pass_handle::PassHandle pass;
  ASSERT_EQ(pass.read_file(overlays() + "/BOX.OVD"), 0);
  gdi::DeviceContext* dc = gdi::DeviceContext::create_image(1240, 1754, 150, 150);   // A4 at 150 dpi
  pass.handle.dc = dc;
  pass.handle.lineQuality = 1;
  ASSERT_EQ(p_foprintgdi(&pass.handle, &pass.request), 0);
  ASSERT_TRUE(dc->save_png(dir_.file("gdi.png")));
  gdi::DeviceContext::destroy(dc);
  const std::string differ = run("compare -metric AE -fuzz 25% '" + pdf_page + ".png' '" + dir_.file("gdi.png") +
                                 "' null: 2>&1");
  EXPECT_LT(std::stod(differ), 400) << differ;   // the edges of strokes rounded each their own way
  const std::string inked = run("convert '" + pdf_page + ".png' -threshold 50% -negate -format '%[fx:mean*w*h]' info:");
  EXPECT_GT(std::stod(inked), 2000) << "the overlay is on the page";
}

TEST_F(PdfOverlays, ImageOverlaysAndBackgrounds) {
  engine_testing::write_bitmap(overlays() + "/LOGO.bmp", 20, 10);
  open_with("LOGO.bmp");
  page_of("ONE.");
  finish();
  EXPECT_EQ(recorded("yjov").size(), 0u) << "an image, not an overlay";
  const auto rows = engine_testing::image_rows(run("pdfimages -list '" + output() + "'"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][3], "20");
}

TEST_F(PdfOverlays, ABackgroundJpegBelowVersion6010IsAnOverlayTheLibraryRefuses) {
  const std::string jpeg = overlays() + "/BACK.JPG";
  run("convert -size 40x20 xc:gray '" + jpeg + "'");
  ASSERT_TRUE(std::filesystem::exists(jpeg));
  for (int version : {6009, 6010}) {
    SCOPED_TRACE(version);
    std::filesystem::remove(dir_.file("record.log"));
    env("version=" + std::to_string(version) + "\n");
    open_with("BACK.JPG");
    const int32_t result = write("  ", "A", "F", "    ", "ONE.");
    if (version == 6009) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(status(), "91");
      EXPECT_EQ(detail(), 0x0EF2);
      EXPECT_EQ(recorded("yjov").size(), 1u);
    } else {
      ASSERT_EQ(result, 0) << status();
      EXPECT_EQ(recorded("yjov").size(), 0u);
    }
    finish();
    if (version == 6010) {
      const auto rows = engine_testing::image_rows(run("pdfimages -list '" + output() + "'"));
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0][3], "40") << "drawn as an image";
    }
  }
}

// OVLSTOP N: the overlay the library refuses leaves its page without it;
// the refusal is the call's warning and the page prints.
TEST_F(PdfOverlays, OvlstopNPrintsThePageOfARefusedOverlay) {
  const std::string jpeg = overlays() + "/BACK.JPG";
  run("convert -size 40x20 xc:gray '" + jpeg + "'");
  env("version=6009\n");
  open_with("BACK.JPG", "OVLSTOP N\n");
  EXPECT_EQ(write("  ", "A", "F", "    ", "ONE."), -1);
  EXPECT_EQ(status(), "91");
  EXPECT_EQ(detail(), 0x0EF2);
  ASSERT_EQ(write("CT", "", "F", "PAGE"), 0) << status();
  finish();
  EXPECT_EQ(pages(), 1);
  EXPECT_NE(word(words(), "ONE."), nullptr);
}

TEST_F(PdfOverlays, ALibraryWithoutOverlaysPrintsThePagesWithout) {
  overlay_file("BOX.OVD", box_overlay());
  open_with("BOX.OVD");
  session()->prinf->stream_output.caps1 &= static_cast<uint16_t>(~0x0001);
  page_of("ONE.");
  finish();
  EXPECT_EQ(pages(), 1);
  EXPECT_EQ(recorded("yjov").size(), 0u);
  EXPECT_EQ(recorded("doov").size(), 0u);
}

}  // namespace
}  // namespace records_testing
