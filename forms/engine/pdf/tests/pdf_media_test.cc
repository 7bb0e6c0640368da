// Images drawn through the PDF device: the media fetch, write and delete
// of the device layer on files written here (bitmaps by hand, JPEG and
// TIFF with gdk-pixbuf), read back with poppler's pdfimages; the image
// kinds each library version draws, the resolutions, the mask colour and
// the failures of a write.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <fstream>

#include "forms/engine/layout/glyph_images.h"
#include "forms/engine/pdf/pdf_media.h"
#include "forms/engine/pdf/tests/pdf_fixture.h"
#include "forms/engine/pdf/tests/pdf_readback.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "testing/scoped_env.h"

namespace {

using namespace engine_testing;
using formengine::result_code;

// The same picture saved by gdk-pixbuf ("jpeg", "tiff", "png").
void write_saved(const std::string& path, const char* type, int width, int height) {
  GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(image, 0x808080FF);
  ASSERT_TRUE(gdk_pixbuf_save(image, path.c_str(), type, nullptr, nullptr)) << type;
  g_object_unref(image);
}

class PdfImages : public PdfSession {
 protected:
  void start(const std::string& lines = "", const std::string& info = "") {
    env(lines);
    ASSERT_NE(open_pdf(info), -1) << status();
    a4_portrait();
    ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
    Zqccm_ErrInit(ctx());
  }
  ZqErrCtx* ctx() { return &block(handle_)->own_context; }
  void* work() const { return block(handle_)->device_work; }
  // A user-defined character's image: fetched, drawn into the rectangle
  // (1/7200 inch from the page origin) and released, as the field layout
  // does; the first failing step's result.
  int32_t draw(const std::string& file, int32_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t fetched = zqfmd001_vdget(ctx(), ditbl(), work(), file.c_str(), kind);
    if (fetched < 0) return fetched;
    const formengine::GlyphImageDraw request{'A', file.c_str(), left, top, right, bottom};
    const int32_t drawn = zqfmd005_vdwrt(ctx(), ditbl(), work(), &request);
    const int32_t released = zqfmd007_vddel(ctx(), ditbl(), work(), &request);
    return drawn < 0 ? drawn : released;
  }
  uint32_t code() const { return block(handle_)->own_context.primary.code; }
  std::string finish() {
    EXPECT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
    EXPECT_EQ(close_pdf(), 0) << status();
    EXPECT_NE(qpdf_check(output()).find("No syntax or stream encoding errors"), std::string::npos);
    return run("pdfimages -list '" + output() + "'");
  }
};

// A bitmap is stretched over its rectangle: 20 by 10 pixels over a fifth
// by a tenth of an inch is 100 dots per inch each way, at the rectangle's
// corners in page space.
TEST_F(PdfImages, BitmapsFillTheirRectangle) {
  start();
  const std::string file = dir_.file("F040.BMP");
  write_bitmap(file, 20, 10);
  ASSERT_EQ(draw(file, formengine::kImageBitmap, 7200, 14400, 7200 + 1440, 14400 + 720), 0) << status();
  const auto drawn = recorded("fimg");
  ASSERT_EQ(drawn.size(), 1u);
  const formengine::DeviceWork& w = block(handle_)->work;
  const double x = (w.origin_x + 7200) / 100.0;
  const double top = 841.88 - (w.origin_y + 14400) / 100.0;
  const double bottom = 841.88 - (w.origin_y + 14400 + 720) / 100.0;
  std::ostringstream expected;
  expected << "fimg from=" << x << "," << top << " to=" << x + 14.4 << "," << bottom
           << " fit=1 keep=1 centre=0,0 file=" << file;
  EXPECT_EQ(drawn[0], expected.str());
  const auto rows = image_rows(finish());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][3], "20");
  EXPECT_EQ(rows[0][4], "10");
  EXPECT_EQ(rows[0][12], "100") << "x-ppi";
  EXPECT_EQ(rows[0][13], "100") << "y-ppi";
  EXPECT_TRUE(std::filesystem::exists(file)) << "a local file is not the fetch's to delete";
}

// The kinds a library draws by its version; a kind it cannot draw fails
// the fetch with "42" 0x3ED2 and draws nothing.
TEST_F(PdfImages, ImageKindsByVersion) {
  const std::string bmp = dir_.file("a.bmp");
  const std::string jpeg = dir_.file("b.jpg");
  const std::string tiff = dir_.file("c.tif");
  const std::string png = dir_.file("d.png");
  const std::string wmf = dir_.file("e.wmf");
  write_bitmap(bmp, 4, 4);
  write_saved(jpeg, "jpeg", 4, 4);
  write_saved(tiff, "tiff", 4, 4);
  write_saved(png, "png", 4, 4);
  std::ofstream(wmf) << "not drawn";
  struct Case {
    const char* version;
    const std::string& file;
    int32_t kind;
    bool drawn;
  };
  const int32_t by_extension = formengine::kImageByExtension;
  const Case cases[] = {
      {"6009", bmp, formengine::kImageBitmap, true},   {"6009", jpeg, formengine::kImageJpeg, false},
      {"6009", tiff, formengine::kImageTiff, false},   {"6010", jpeg, formengine::kImageJpeg, true},
      {"6010", tiff, formengine::kImageTiff, true},    {"6010", png, formengine::kImagePng, false},
      {"7010", png, formengine::kImagePng, true},      {"10010", wmf, formengine::kImageWindowsMetafile, false},
      {"10010", jpeg, by_extension, true},             {"10010", wmf, by_extension, false},
      {"10010", png, by_extension, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.file + " " + std::to_string(c.kind));
    start(std::string("version=") + c.version + "\n");
    const int32_t result = draw(c.file, c.kind, 0, 0, 720, 720);
    if (c.drawn) {
      EXPECT_EQ(result, 0) << status();
      EXPECT_EQ(image_rows(finish()).size(), 1u);
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(code(), result_code("42", 0x3ED2));
      EXPECT_TRUE(recorded("fimg").empty());
      close_pdf();
    }
    std::filesystem::remove(dir_.file("record.log"));
  }
}

// From version 8010 the resolution is set before each image: the
// library's own, unless the session's image mode 2 asks for its
// resolution, which becomes 72 by 72 when either value is unusable.
TEST_F(PdfImages, ResolutionsBeforeEachImage) {
  const std::string file = dir_.file("r.bmp");
  write_bitmap(file, 8, 8);
  start("version=8009\n");
  ASSERT_EQ(draw(file, formengine::kImageBitmap, 0, 0, 720, 720), 0);
  EXPECT_TRUE(recorded("ddxy").empty()) << "no resolution before 8010";
  close_pdf();
  start("version=8010\n");
  struct Case {
    uint8_t mode;
    uint16_t x, y;
    const char* recorded;
  };
  const Case cases[] = {{0, 300, 300, "ddxy x=0 y=0"},     {2, 300, 200, "ddxy x=300 y=200"},
                        {2, 0xFFFF, 300, "ddxy x=72 y=72"}, {2, 300, 30, "ddxy x=72 y=72"},
                        {2, 40000, 300, "ddxy x=72 y=72"},  {2, 36, 32768, "ddxy x=36 y=32768"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    ditbl()->pdf.image_mode = c.mode;
    ditbl()->pdf.image_resolution[0] = c.x;
    ditbl()->pdf.image_resolution[1] = c.y;
    ASSERT_EQ(draw(file, formengine::kImageBitmap, 0, 0, 720, 720), 0) << status();
    EXPECT_EQ(recorded("ddxy").back(), c.recorded);
  }
  finish();
}

// The image mode and resolution come from the printer information:
// MEDIAMODE MDA with MEDIADPIX and MEDIADPIY, 72 by 72 for a missing one.
TEST_F(PdfImages, TheImageResolutionOfThePrinterInformation) {
  const std::string file = dir_.file("r.bmp");
  write_bitmap(file, 8, 8);
  for (const auto& [info, recorded_as] :
       {std::pair{"MEDIAMODE MDA\nMEDIADPIX 300\nMEDIADPIY 200\n", "ddxy x=300 y=200"},
        std::pair{"MEDIAMODE MDA\nMEDIADPIX 300\n", "ddxy x=72 y=72"},
        std::pair{"MEDIAMODE PRT\nMEDIADPIX 300\nMEDIADPIY 200\n", "ddxy x=0 y=0"}}) {
    SCOPED_TRACE(info);
    start("version=8010\n", info);
    ASSERT_EQ(draw(file, formengine::kImageBitmap, 0, 0, 720, 720), 0) << status();
    EXPECT_EQ(recorded("ddxy").back(), recorded_as);
    finish();
    std::filesystem::remove(dir_.file("record.log"));
  }
}

// Image colour mode 1 draws bitmaps with the mask colour transparent: the
// PDF holds the picture with a soft mask.
TEST_F(PdfImages, MaskColourOfBitmaps) {
  const std::string file = dir_.file("m.bmp");
  write_bitmap(file, 8, 8);
  start();
  ditbl()->pdf.image_colour_mode = 1;
  std::memset(ditbl()->pdf.mask_colour, 255, 3);
  ASSERT_EQ(draw(file, formengine::kImageBitmap, 0, 0, 720, 720), 0) << status();
  const auto masked = recorded("fimm");
  ASSERT_EQ(masked.size(), 1u);
  EXPECT_NE(masked[0].find(" mask=1,1,1-1,1,1"), std::string::npos) << masked[0];
  const auto rows = image_rows(finish());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][2], "smask");
}

// A file that is no picture, a page not started and a write without a
// fetch each fail the write with their own result.
TEST_F(PdfImages, WriteFailures) {
  const std::string junk = dir_.file("junk.bmp");
  std::ofstream(junk) << "no picture";
  start();
  EXPECT_EQ(draw(junk, formengine::kImageBitmap, 0, 0, 720, 720), -1);
  EXPECT_EQ(code(), result_code("42", 0x4EE0));
  const std::string file = dir_.file("p.bmp");
  write_bitmap(file, 2, 2);
  Zqccm_ErrInit(ctx());
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  EXPECT_EQ(draw(file, formengine::kImageBitmap, 0, 0, 720, 720), -1);
  EXPECT_EQ(code(), result_code("9M", 0x4EE0)) << "no page";
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  Zqccm_ErrInit(ctx());
  formengine::zqstm_vdsplit("", formengine::stream_media(&device()->stream));
  const formengine::GlyphImageDraw request{'A', file.c_str(), 0, 0, 720, 720};
  EXPECT_EQ(zqfmd005_vdwrt(ctx(), ditbl(), work(), &request), -1);
  EXPECT_EQ(code(), result_code("42", 0x3ED2));
  EXPECT_TRUE(recorded("fimg").size() == 1u) << "only the junk reached the library";
}

// A fetched work copy the media block marks is deleted by the media
// delete; an unmarked file is left.
TEST_F(PdfImages, MarkedWorkCopiesAreDeleted) {
  start();
  const std::string copy = dir_.file("zqvd0001.bmp");
  write_bitmap(copy, 2, 2);
  ASSERT_EQ(zqfmd001_vdget(ctx(), ditbl(), work(), copy.c_str(), formengine::kImageBitmap), 0);
  const formengine::GlyphImageDraw request{'A', copy.c_str(), 0, 0, 720, 720};
  ASSERT_EQ(zqfmd007_vddel(ctx(), ditbl(), work(), &request), 0);
  EXPECT_TRUE(std::filesystem::exists(copy));
  formengine::stream_media(&device()->stream)->delete_mark = 1;
  ASSERT_EQ(zqfmd007_vddel(ctx(), ditbl(), work(), &request), 0);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(formengine::stream_media(&device()->stream)->delete_mark, 0);
}

// A picture on a web server is drawn from a work copy that the fetch
// marks: the media delete removes it, and so does the media end of a
// fetch nobody deleted, or the next fetch.
TEST_F(PdfImages, DownloadedWorkCopiesAreDeletedWhenDone) {
  const std::string served = dir_.file("served");
  const std::string copies = dir_.file("work");
  std::filesystem::create_directories(served);
  std::filesystem::create_directories(copies);
  write_bitmap(served + "/web.bmp", 4, 4);
  testing_support::ScopedEnv tmp("TMPDIR", copies.c_str());
  netfetch_testing::LocalServer server = netfetch_testing::folder_server(served);
  const std::string url = server.url("/web.bmp");
  auto copies_left = [&] {
    return std::distance(std::filesystem::directory_iterator(copies), std::filesystem::directory_iterator());
  };
  start();
  ASSERT_EQ(draw(url, formengine::kImageBitmap, 0, 0, 720, 720), 0) << std::hex << code();
  EXPECT_EQ(copies_left(), 0) << "deleted by the media delete";
  // Fetched twice without a delete, then the job ends.
  ASSERT_EQ(zqfmd001_vdget(ctx(), ditbl(), work(), url.c_str(), formengine::kImageBitmap), 0) << status();
  EXPECT_EQ(copies_left(), 1);
  EXPECT_EQ(formengine::stream_media(&device()->stream)->delete_mark, 1);
  ASSERT_EQ(zqfmd001_vdget(ctx(), ditbl(), work(), url.c_str(), formengine::kImageBitmap), 0) << status();
  EXPECT_EQ(copies_left(), 1) << "the earlier copy went with the next fetch";
  EXPECT_EQ(image_rows(finish()).size(), 1u);
  EXPECT_EQ(copies_left(), 0) << "deleted by the media end";
  EXPECT_TRUE(std::filesystem::exists(served + "/web.bmp"));
}

}  // namespace
