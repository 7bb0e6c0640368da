// Fonts of the Windows printer device on a 600 dpi printer page: the
// logical font of a request in twips, the face checked through the
// device's enumeration and substituted, the font made once per change, the
// kanji character-set check, and the enumeration callback's searches.
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "forms/platform/text_services.h"
#include "platform/gdi/font_catalog.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/objects.h"

namespace engine_testing {
namespace {

using formengine::FontRequest;

std::string ansi(const char* utf8) { return platform::gdi::ansi_face(utf8); }

std::string fc_match(const std::string& utf8_face) {
  const std::string command =
      "FONTCONFIG_FILE=" FONT_CONFIG_FILE " fc-match -f '%{file}' '" + utf8_face + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
  }
  return out;
}

class PrinterFonts : public DrawingDeviceTest {
 protected:
  FontRequest request(const std::string& face, int16_t size) {
    FontRequest r{};
    r.size = size;
    std::snprintf(r.face, sizeof r.face, "%s", face.c_str());
    return r;
  }
  int32_t select(FontRequest& r) { return zqfcm310_slfnt(ditbl_, &dev_, r.face, &r); }
  int64_t fonts_made() const { return platform::gdi::objects_made(platform::gdi::ObjectKind::kFont); }
};

TEST_F(PrinterFonts, SizesBecomeHeightsAndWidthsInTwips) {
  struct Case {
    int16_t size;
    uint8_t pitch_flags;
    uint8_t size_flags;
    uint8_t face_kind;
    uint8_t cell_height;
    int32_t height;
    int32_t width;
  } cases[] = {
      {12, 0, 0, 0, 0, -60, 30},       // clamped to 3 points
      {5000, 0, 0, 0, 0, -6000, 3000}, // clamped to 300 points
      {105, 0, 0, 0, 0, -210, 105},
      {105, 0, 0, 2, 0, -210, 0},      // proportional: the font's own width
      {105, 2, 0, 0, 0, -211, 0},      // fixed pitch on half a dot: one twip taller
      {105, 2, 0, 0, 1, 210, 0},       // cell heights are kept as they are
      {100, 0, 0x10, 0, 0, -200, 200}, // double width
      {100, 0, 0x20, 0, 0, -400, 100},  // double height
      {100, 0, 0x01, 0, 0, -200, 50},   // half width
      {100, 0, 0x04, 0, 0, -100, 50},   // half width and height
  };
  for (const Case& c : cases) {
    settings().cell_height = c.cell_height;
    FontRequest r = request("IPAMincho", c.size);
    r.pitch_flags = c.pitch_flags;
    r.size_flags = c.size_flags;
    r.face_kind = c.face_kind;
    ASSERT_EQ(select(r), 0) << c.size;
    EXPECT_EQ(fonts_.requested.height, c.height) << c.size << " " << int(c.size_flags);
    EXPECT_EQ(fonts_.requested.width, c.width) << c.size << " " << int(c.size_flags);
    EXPECT_EQ(fonts_.current.height, c.height);
  }
}

TEST_F(PrinterFonts, MagnificationScalingRotationAndStyle) {
  FontRequest r = request("IPAGothic", 100);
  r.magnify = 0x80;
  r.mag_x = 3;
  r.mag_y = 2;
  r.size_flags = 0x10;  // ignored under the magnification factors
  r.style = 0x03;
  dev_.rotation = 1;
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(fonts_.requested.height, -400);
  EXPECT_EQ(fonts_.requested.width, 300);
  EXPECT_EQ(fonts_.requested.escapement, 900);
  EXPECT_EQ(fonts_.requested.weight, 700);
  EXPECT_EQ(fonts_.requested.italic, 1);

  r = request("IPAGothic", 100);
  r.angle = 45;
  dev_.scale_x = 50;
  dev_.scale_y = 80;
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(fonts_.requested.height, -160);
  EXPECT_EQ(fonts_.requested.width, 50);
  EXPECT_EQ(fonts_.requested.escapement, 450);
  EXPECT_EQ(fonts_.requested.weight, 400);

  // Magnified beyond any sheet: held at 32,767 twips.
  r = request("IPAGothic", 3000);
  r.magnify = 0x80;
  r.mag_x = r.mag_y = 255;
  dev_.scale_x = dev_.scale_y = 0;
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(fonts_.requested.height, -32767);
  EXPECT_EQ(fonts_.requested.width, 32767);

  r = request("IPAGothic", 100);
  r.vertical = 1;
  r.angle = 45;
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(fonts_.requested.escapement, 0);
}

TEST_F(PrinterFonts, AFixedPitchWidthIsMeasuredOnceAndKept) {
  dev_.scale_x = dev_.scale_y = 100;
  FontRequest r = request("Courier New", 100);
  r.pitch_flags = 2;
  r.check_face = 1;
  ASSERT_EQ(select(r), 0);
  // A monospaced face's average width is near 0.6 em of a 200-twip font,
  // and the font made to measure it is given back.
  EXPECT_GT(fonts_.requested.width, 80);
  EXPECT_LT(fonts_.requested.width, 140);
  EXPECT_EQ(r.avg_width5, 5 * fonts_.requested.width);
  r.check_face = 0;
  r.avg_width5 = 5 * 77;
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(fonts_.requested.width, 77);
}

TEST_F(PrinterFonts, TheSameRequestMakesNoNewFont) {
  FontRequest r = request("IPAMincho", 100);
  ASSERT_EQ(select(r), 0);
  const int64_t before = fonts_made();
  void* font = fonts_.cur_font;
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(zqfcm311_gtfnt(&dev_, &r), 1);
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(fonts_made(), before);
  EXPECT_EQ(fonts_.cur_font, font);
  EXPECT_GT(r.metrics.height, 0);
  // Another size makes one font and gives the previous one back.
  const int64_t live = platform::gdi::live_objects(platform::gdi::ObjectKind::kFont);
  r.size = 120;
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(fonts_made(), before + 1);
  EXPECT_EQ(platform::gdi::live_objects(platform::gdi::ObjectKind::kFont), live);
  // The release puts the device's first font back and deletes the engine's.
  zqfwr_ReleaseFont(&dev_, &fonts_);
  EXPECT_EQ(fonts_.cur_font, nullptr);
  EXPECT_EQ(platform::gdi::live_objects(platform::gdi::ObjectKind::kFont), live - 1);
  EXPECT_EQ(fonts_.current.face_name[0], '\0');
}

TEST_F(PrinterFonts, ADeviceFaceIsReplacedWhereItCannotTurnAndScalableFacesStay) {
  const std::string mincho = ExZqEnvGetMinchoFont(session_->module);
  const std::string gothic = ExZqEnvGetGothicFont(session_->module);
  ASSERT_EQ(mincho, ansi("ＭＳ 明朝"));
  struct Case {
    const char* face;
    uint16_t angle;
    uint8_t face_kind;
    uint8_t vertical;
    std::string chosen;
    uint8_t substituted;
  } cases[] = {
      {"PrnMincho", 90, 0, 0, mincho, 1},
      {"PrnGothic", 90, 1, 0, gothic, 1},
      {"PrnMincho", 0, 0, 0, "PrnMincho", 0},      // nothing asks for a scalable face
      {"IPAMincho", 90, 0, 0, "IPAMincho", 0},     // a TrueType face stays
      {"PrnMincho", 90, 0, 1, ansi("@ＭＳ 明朝"), 1},
      {"PrnGothic", 90, 1, 1, ansi("@ＭＳ ゴシック"), 1},
      {"IPAMincho", 90, 0, 1, "@IPAMincho", 0},
      {"NoSuchFace", 90, 0, 0, mincho, 1},         // no font: replaced for an angle
  };
  for (const Case& c : cases) {
    dev_.face_substituted = 0;
    FontRequest r = request(c.face, 100);
    r.angle = c.angle;
    r.face_kind = c.face_kind;
    r.vertical = c.vertical;
    r.check_face = 1;
    ASSERT_EQ(select(r), 0) << c.face << " " << c.angle;
    EXPECT_EQ(std::string(r.face), c.chosen) << c.face << " " << c.angle << " " << int(c.vertical);
    EXPECT_EQ(dev_.face_substituted, c.substituted) << c.face;
  }
  // The device's screen and drawing modes check the face too.
  settings().draw_mode = 2;
  FontRequest r = request("PrnMincho", 100);
  r.check_face = 1;
  ASSERT_EQ(select(r), 0);
  EXPECT_EQ(std::string(r.face), mincho);
}

TEST_F(PrinterFonts, TheSelectedFaceIsTheFileFcMatchNames) {
  for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック", "Courier New"}) {
    FontRequest r = request(ansi(face), 100);
    ASSERT_EQ(select(r), 0) << face;
    char selected[32] = {};
    uint32_t error = 0;
    ASSERT_GT(ExApi_GetTextFace(dc_, sizeof selected, selected, &error), 0);
    EXPECT_EQ(std::string(selected), ansi(face));
    const std::string file = fc_match(face);
    ASSERT_FALSE(file.empty()) << face;
    EXPECT_EQ(platform::gdi::font_file_of(face), file) << face;
  }
}

TEST_F(PrinterFonts, AKanjiFaceWithoutShiftJisIsRefusedInJapaneseSessions) {
  struct Case {
    const char* face;
    uint8_t overseas;
    uint8_t code_type;
    uint8_t unicode_font;
    int32_t result;
  } cases[] = {
      {"IPAMincho", 0, 1, 0, 0},  {"Courier New", 0, 1, 0, -1}, {"Courier New", 1, 1, 0, 0},
      {"Courier New", 0, 16, 1, 0}, {"Courier New", 0, 16, 0, -1}, {"Courier New", 0, 1, 1, -1},
  };
  for (const Case& c : cases) {
    settings().overseas = c.overseas;
    settings().unicode_font = c.unicode_font;
    session_->code_type = c.code_type;
    FontRequest r = request(c.face, 100);
    r.char_kind = 2;
    EXPECT_EQ(select(r), c.result) << c.face << " " << int(c.overseas) << " " << int(c.code_type);
  }
  // Half-width characters never need the set.
  settings().overseas = 0;
  session_->code_type = 1;
  FontRequest r = request("Courier New", 100);
  EXPECT_EQ(select(r), 0);
}

TEST_F(PrinterFonts, AMissingFaceOrEmptyNameFails) {
  FontRequest r = request("NoSuchFace", 100);
  EXPECT_EQ(select(r), -1);
  EXPECT_STREQ(missing_face_, "NoSuchFace");
  EXPECT_EQ(fonts_.cur_font, nullptr);
  r = request("", 100);
  EXPECT_EQ(zqfcm310_slfnt(ditbl_, &dev_, "", &r), -1);
  // The job's first face is the first one asked for.
  EXPECT_STREQ(first_face_, "NoSuchFace");
}

TEST_F(PrinterFonts, LongFaceNamesAreCutToTheirBuffers) {
  FontRequest r{};
  r.size = 100;
  std::memset(r.face, 'A', sizeof r.face);  // no terminator
  std::string long_name(40, 'B');
  EXPECT_EQ(zqfcm310_slfnt(ditbl_, &dev_, long_name.c_str(), &r), -1);
  EXPECT_EQ(std::strlen(first_face_), 31u);
  EXPECT_EQ(std::strlen(fonts_.requested.face_name), 31u);
  // A double-byte character is never cut in half.
  const std::string kanji = ansi("明朝明朝明朝明朝明朝明朝明朝明朝");
  formengine::copy_face(fonts_.requested.face_name, kanji.c_str());
  EXPECT_EQ(std::strlen(fonts_.requested.face_name), 30u);

  std::string face_text(600, 'C');
  EXPECT_EQ(zqfwr_SetFontName(ditbl_, &dev_, face_text.c_str(), 600, 1), 0);
  EXPECT_EQ(std::strlen(ank_face_), 511u);
  EXPECT_EQ(zqfwr_SetFontName(ditbl_, &dev_, "Mincho", 6, 0), 0);
  EXPECT_STREQ(kanji_face_, "Mincho");
}

TEST_F(PrinterFonts, TheCallbackSearchesDeviceFacesByTheirWord) {
  platform::gdi::PrinterPage page;
  page.sheet_width = page.printable_width = 4960;
  page.sheet_height = page.printable_height = 7016;
  page.dpi_x = page.dpi_y = 600;
  page.device_fonts = {{"@明朝", {50}}, {"新明朝", {50}}, {"明朝体", {50}}, {"明朝", {50}}, {"角ゴシック", {50}}};
  set_context(platform::gdi::DeviceContext::create_printer(page));
  formengine::FontSearch search{};
  search.mode = formengine::kFontMincho;
  uint32_t error = 0;
  formengine::enumerate_face(&dev_, nullptr, search, &error);
  EXPECT_GT(search.count, 5);
  EXPECT_EQ(std::string(fonts_.candidates[0].face_name), ansi("明朝"));
  EXPECT_EQ(std::string(fonts_.candidates[1].face_name), ansi("明朝体"));
  EXPECT_EQ(std::string(fonts_.candidates[2].face_name), ansi("新明朝"));

  fonts_ = {};
  search.mode = formengine::kFontGothic;
  formengine::enumerate_face(&dev_, nullptr, search, &error);
  EXPECT_EQ(std::string(fonts_.candidates[2].face_name), ansi("角ゴシック"));
  EXPECT_EQ(fonts_.candidates[0].face_name[0], '\0');

  // The probe stops at the first font and names its kind.
  search.mode = formengine::kFontProbe;
  EXPECT_EQ(formengine::enumerate_face(&dev_, ansi("明朝体").c_str(), search, &error), 0);
  EXPECT_EQ(search.result, formengine::kProbeDevice);
  EXPECT_EQ(search.count, 1);
  formengine::enumerate_face(&dev_, "IPAGothic", search, &error);
  EXPECT_EQ(search.result, formengine::kProbeTrueType);
}

}  // namespace
}  // namespace engine_testing
