// The font chains of the Windows printer device over font folders made for
// each test (copies of installed fonts, some renamed with fontTools to the
// OCR and special family names): the chains the field's font kinds choose,
// the OCR face, the special faces of the extra planes and their failure,
// the Gothic and Mincho chains down to the printer's device fonts and the
// system font, and the two font-name buffers of a failure.
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/engine/printer/text/char_output_route.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/tests/char_output_fixture.h"
#include "forms/engine/printer/tests/font_folder.h"
#include "platform/os/codepages/code_page.h"

namespace engine_testing {
namespace {

using formengine::FontRequest;

std::string ansi(const char* utf8) { return platform::os::utf8_to_ansi(utf8).value_or(std::string()); }

const std::string& kDejaVu = kDejaVuFile;
const std::string& kMincho = kMinchoFile;
const std::string& kGothic = kGothicFile;
const std::string& kOcr = kOcrFile;

// The device over a font folder of its own; the folder is made before the
// drawing layer reads its font configuration.
class FontChains : public CharOutputTest {
 protected:
  explicit FontChains(const std::vector<std::string>& files) : folder_(files) {}
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    CharOutputTest::SetUp();
    settings().faces = {};
  }
  FontRequest request(uint8_t char_kind) {
    FontRequest r{};
    r.size = 100;
    r.check_face = formengine::kCheckFace;
    r.char_kind = char_kind;
    return r;
  }
  std::string selected_face() {
    char face[64] = {};
    uint32_t error = 0;
    ExApi_GetTextFace(dev_.draw_dc, sizeof face, face, &error);
    return face;
  }
  FontFolder folder_;
};

class FontChainsWithSpecialFaces : public FontChains {
 protected:
  FontChainsWithSpecialFaces()
      : FontChains({kDejaVu, kMincho, kGothic, kOcr + "=OCR-B YJ 10cpi", kMincho + "=ＶＺ特殊１１１",
                    kGothic + "=ＶＺ特殊２１１", kGothic + "=ＶＺ特殊１１２"}) {}
};

class FontChainsBare : public FontChains {
 protected:
  FontChainsBare() : FontChains({kDejaVu}) {}
};

TEST_F(FontChainsWithSpecialFaces, AnOcrFieldWithoutAFaceTakesTheOcrFaceAtTwelvePoints) {
  ank_face_[0] = '\0';
  dev_.field_font_kind = 1;
  FontRequest r = request(1);
  ASSERT_EQ(zqfwr355_slakft(ditbl_, &dev_, nullptr, &r), 0);
  EXPECT_EQ(selected_face(), "OCR-B YJ 10cpi");
  EXPECT_EQ(r.size, 120);
  EXPECT_EQ(r.face_kind, formengine::kClassOcr);
  // A field with its own face keeps its size and face.
  std::snprintf(ank_face_, sizeof ank_face_, "%s", "IPAGothic");
  r = request(1);
  ASSERT_EQ(zqfwr355_slakft(ditbl_, &dev_, nullptr, &r), 0);
  EXPECT_EQ(selected_face(), "IPAGothic");
  EXPECT_EQ(r.size, 100);
}

TEST_F(FontChainsWithSpecialFaces, PlaneCharactersTakeTheirSpecialFacesOrFail) {
  struct Case {
    uint8_t plane;
    uint8_t gothic;
    int32_t result;
    std::string face;
  } cases[] = {
      {3, 0, 0, ansi("ＶＺ特殊１１１")},
      {3, 1, 0, ansi("ＶＺ特殊２１１")},   // the first choice for Gothic fields
      {2, 0, 0, ansi("ＶＺ特殊１１２")},
      {4, 1, -1, ""},
      {9, 0, -1, ""},
      {0, 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "plane " << int(c.plane) << " gothic " << int(c.gothic));
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    dev_.current_plane = c.plane;
    dev_.field_gothic = c.gothic;
    FontRequest r = request(2);
    EXPECT_EQ(zqfwr356_sljpft(ditbl_, &dev_, nullptr, &r), c.result);
    if (c.result == 0) {
      EXPECT_EQ(selected_face(), c.face);
    } else {
      EXPECT_EQ(status(), "9J");
      EXPECT_EQ(detail(), 693);
    }
  }
}

// The font kinds as the command stream leaves them, through the layout's
// call: the half-width kind 1 is the OCR face and 3 the Gothic chain; the
// full-width kind 1 (a bold field's) the Gothic chain, 2 the Mincho one.
TEST_F(FontChainsWithSpecialFaces, TheFieldsFontKindsChooseTheChains) {
  formengine::ChainFaces& faces = settings().faces;
  std::snprintf(faces.mincho_jpn, sizeof faces.mincho_jpn, "%s", "IPAMincho");
  std::snprintf(faces.mincho_ank, sizeof faces.mincho_ank, "%s", "IPAMincho");
  std::snprintf(faces.gothic_jpn, sizeof faces.gothic_jpn, "%s", "IPAGothic");
  std::snprintf(faces.gothic_ank, sizeof faces.gothic_ank, "%s", "IPAGothic");
  ank_face_[0] = kanji_face_[0] = '\0';
  formengine::CharCtlEntry cells[2] = {};
  cells[0].code[0] = 'A';
  cells[0].len = 1;
  cells[1].code[0] = 0x88;
  cells[1].code[1] = 0x9F;
  cells[1].len = 2;
  cells[1].wide = 1;
  formengine::CharCtlTbl table{};
  table.entries = cells;
  table.char_count = 2;
  table.sb_count = table.db_count = 1;
  const struct {
    uint8_t half_kind, full_kind;
    const char* ank_face;
    const char* kanji_face;
  } cases[] = {{0, 2, "IPAMincho", "IPAMincho"}, {0, 1, "IPAMincho", "IPAGothic"}, {1, 2, "OCR-B YJ 10cpi", "IPAMincho"},
               {3, 1, "IPAGothic", "IPAGothic"}, {2, 2, "IPAMincho", "IPAMincho"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "half " << int(c.half_kind) << " full " << int(c.full_kind));
    formengine::PdfTextField text{};
    text.half.size = text.full.size = 100;
    text.half.font_kind = c.half_kind;
    text.full.font_kind = c.full_kind;
    ASSERT_EQ(formengine::printer_char_info(&ctx_, ditbl_, &dev_, text, &table), 0) << std::hex << ctx_.primary.code;
    const formengine::ZqCharRun& run = dev_.char_buffers->field;
    EXPECT_STREQ(run.ank_font.face, c.ank_face);
    EXPECT_STREQ(run.kanji_font.face, c.kanji_face);
  }
}

// A field of planes 2 and 3 is measured in two passes, each in its plane's
// special face.
TEST_F(FontChainsWithSpecialFaces, AFieldOfTwoPlanesIsMeasuredInAPassPerPlane) {
  entries_ = {plane_char(2, 0x88, 0x9F), plane_char(3, 0x88, 0xA0), plane_char(2, 0x88, 0xA1)};
  formengine::ZqCharRun& run = set_entries();
  ASSERT_EQ(zqfwr_SetJpnCharInfo(&ctx_, ditbl_, &dev_, &run), 0) << std::hex << ctx_.primary.code;
  EXPECT_EQ(dev_.mixed_planes, 1);
  for (const auto& e : entries_) EXPECT_EQ(e.measured, 1);
  // The last pass was plane 3's, in its face.
  EXPECT_EQ(dev_.current_plane, 3);
  EXPECT_EQ(selected_face(), ansi("ＶＺ特殊１１１"));
}

TEST_F(FontChainsBare, APlaneThreeCharacterWithoutSpecialFacesFallsBackToTheFieldsFace) {
  std::snprintf(kanji_face_, sizeof kanji_face_, "%s", "DejaVu Sans");
  settings().overseas = 1;  // the one face of the folder has no Shift-JIS set
  dev_.current_plane = 3;
  FontRequest r = request(2);
  ASSERT_EQ(zqfwr356_sljpft(ditbl_, &dev_, nullptr, &r), 0);
  EXPECT_EQ(selected_face(), "DejaVu Sans");
}

TEST_F(FontChainsBare, APrinterWithoutTheConfiguredFacesEndsWithTheSystemFont) {
  std::snprintf(ank_face_, sizeof ank_face_, "%s", "NoSuchFace");
  std::snprintf(settings().faces.mincho_ank, sizeof settings().faces.mincho_ank, "%s", "IPAMincho");
  FontRequest r = request(1);
  ASSERT_EQ(zqfwr355_slakft(ditbl_, &dev_, nullptr, &r), 0);
  EXPECT_EQ(selected_face(), "DejaVu Sans");
  EXPECT_STREQ(first_face_, "NoSuchFace");
  EXPECT_STREQ(missing_face_, "DejaVu Sans");

  // A double-byte field cannot take the system font of a Japanese session:
  // "9J" 688, and the write reports both buffers.
  std::snprintf(kanji_face_, sizeof kanji_face_, "%s", "NoSuchKanji");
  record();
  formengine::ZqCharRun& run = field("\x88\x9F");
  EXPECT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run), -1);
  EXPECT_EQ(status(), "9J");
  EXPECT_EQ(detail(), 688);
  EXPECT_STREQ(ctx_.message, "specified=NoSuchKanji,selected=DejaVu Sans");
}

// The printer's own device fonts: a raster face whose name holds the
// Mincho word is the device-font fallback.
class DeviceFontChains : public FontChainsBare {
 protected:
  void SetUp() override {
    FontChainsBare::SetUp();
    platform::gdi::PrinterPage page;
    page.sheet_width = page.printable_width = 4960;
    page.sheet_height = page.printable_height = 7016;
    page.dpi_x = page.dpi_y = 600;
    page.device_fonts = {{"明朝", {50, 100}}};
    set_context(platform::gdi::DeviceContext::create_printer(page));
  }
};

TEST_F(DeviceFontChains, TheDefaultFontFoundByEnumerationIsTriedFirstLater) {
  ASSERT_EQ(zqfwr_SetDefaultFont(ditbl_, &dev_), 0);
  EXPECT_EQ(selected_face(), ansi("明朝"));
  EXPECT_STREQ(dev_.fallback_face, ansi("明朝").c_str());
  EXPECT_TRUE(dev_.dev_flags & formengine::kDevFaceChecked);
  // A later search takes the remembered face before it enumerates again:
  // the candidates stay as they were.
  std::snprintf(fonts_.candidates[0].face_name, sizeof fonts_.candidates[0].face_name, "%s", "Untouched");
  FontRequest r = request(1);
  ASSERT_EQ(zqfwr358_devft(ditbl_, &dev_, &r, 1), 0);
  EXPECT_STREQ(fonts_.candidates[0].face_name, "Untouched");
}

TEST_F(DeviceFontChains, WithoutDeviceFontsTheFamiliesAreNeverEnumerated) {
  settings().faces.no_device_fonts = 1;
  std::snprintf(fonts_.candidates[0].face_name, sizeof fonts_.candidates[0].face_name, "%s", "Untouched");
  FontRequest r = request(1);
  r.last_resort = 1;
  ASSERT_EQ(zqfwr352_Mincho(ditbl_, &dev_, &r), 0);
  EXPECT_EQ(selected_face(), "DejaVu Sans");
  EXPECT_STREQ(fonts_.candidates[0].face_name, "Untouched");
  EXPECT_STREQ(dev_.fallback_face, "DejaVu Sans");
}

TEST_F(FontChainsBare, NoSystemFontFailsWith9J689AndTheDefaultFontLeavesNoStatus) {
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GetStockObject=1000/6");
  FontRequest r = request(1);
  EXPECT_EQ(zqfwr352_Mincho(ditbl_, &dev_, &r), -1);
  EXPECT_EQ(status(), "9J");
  EXPECT_EQ(detail(), 689);
  EXPECT_STREQ(missing_face_, "System Font");
  EXPECT_EQ(zqfwr_SetDefaultFont(ditbl_, &dev_), -1);
  EXPECT_EQ(ctx_.primary.code, 0x3030u);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

TEST_F(FontChainsBare, TheChainsTakeThePrinterInformationsFacesWhereTheSessionHasNone) {
  const intptr_t other = open_plain("MINCHOW IPAMincho\nMINCHO Mincho1\nGOTHICW IPAGothic\nGOTHIC Gothic1\n");
  ASSERT_NE(other, -1) << status();
  formengine::Ditbl* d = block(other)->ditbl;
  std::snprintf(d->printer.faces.gothic_ank, sizeof d->printer.faces.gothic_ank, "%s", "Own");
  std::snprintf(d->device.page.kanji_font, sizeof d->device.page.kanji_font, "%s", "PageKanji");
  formengine::take_chain_faces(d);
  EXPECT_STREQ(d->printer.faces.mincho_jpn, "IPAMincho");
  EXPECT_STREQ(d->printer.faces.mincho_ank, "Mincho1");
  EXPECT_STREQ(d->printer.faces.gothic_jpn, "IPAGothic");
  EXPECT_STREQ(d->printer.faces.gothic_ank, "Own");
  EXPECT_STREQ(d->printer.faces.default_jpn, "PageKanji");
  EXPECT_STREQ(d->printer.faces.default_ank, "");
  close(other);
}

}  // namespace
}  // namespace engine_testing
