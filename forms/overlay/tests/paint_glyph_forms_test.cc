// JIS glyph forms through the usp10 stand-in: the glyph DrawGlyphVariant
// draws for jp90, jp04 and jp78 is the one hb-shape (libharfbuzz-bin)
// gives for that feature on the same Noto CJK font, compared pixel by
// pixel on 600 dpi images; private-use characters are never shaped; a
// pass without the library draws plain glyphs and turns glyph forms off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "forms/overlay/paint/uniscribe.h"
#include "forms/overlay/tests/paint_fixture.h"
#include "platform/gdi/font_catalog.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"

namespace {

using namespace paint_fixture;
using testing_support::command_output;

constexpr const char* kNotoFace = "Noto Serif CJK JP";

// The glyph number hb-shape gives the text with `feature` ("" none).
int hb_glyph(const std::string& file, const std::string& feature, const std::string& utf8) {
  std::string out = command_output("hb-shape --no-positions --no-clusters --no-glyph-names " +
                                   (feature.empty() ? std::string() : "--features=" + feature + " ") + "'" + file +
                                   "' '" + utf8 + "'");
  std::smatch m;
  return std::regex_search(out, m, std::regex(R"(\[(\d+))")) ? std::stoi(m[1]) : -1;
}

struct GlyphImage {
  gdi::DeviceContext* dc;
  gdi::Font* font;
  GlyphImage() : dc(gdi::DeviceContext::create_image(600, 600, 600, 600)) {
    gdi::Font::Description d;
    d.face = kNotoFace;
    d.height = -300;
    font = gdi::create_font(d);
    dc->select(font);
    dc->set_text_align(gdi::kTextAlignBottom);
  }
  ~GlyphImage() {
    gdi::DeviceContext::destroy(dc);
    gdi::delete_object(font);
  }
  // The ink pixels, each by its place.
  std::string ink() const {
    std::string s;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 600; ++x) s += dc->pixel({x, y}) == gdi::kWhite ? '.' : '#';
    }
    return s;
  }
};

TEST(GlyphForms, VariantsDrawTheGlyphsHarfBuzzGives) {
  if (command_output("command -v hb-shape").empty()) GTEST_FAIL() << "hb-shape (libharfbuzz-bin) is needed";
  std::string file = gdi::font_file_of(kNotoFace);
  ASSERT_NE(file.find("NotoSerifCJK"), std::string::npos) << "fonts-noto-cjk is needed: " << file;
  backdrop::paint::UniscribeBinding binding{};
  ASSERT_EQ(backdrop::paint::UspBind(&binding), 1);
  const char16_t tsuji = u'\u8FBB';  // 辻: two dots of the road radical in jp90, one in jp04
  struct Case {
    int32_t variant;
    const char* feature;
  } cases[] = {{1, "jp90"}, {2, "jp04"}, {3, "jp78"}};
  std::string plain;
  {
    GlyphImage image;
    uint16_t glyph = static_cast<uint16_t>(hb_glyph(file, "", "\xE8\xBE\xBB"));
    ASSERT_TRUE(image.dc->glyphs_out({100, 400}, &glyph, 1, nullptr));
    plain = image.ink();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    int expected = hb_glyph(file, c.feature, "\xE8\xBE\xBB");
    ASSERT_GT(expected, 0);
    GlyphImage drawn, reference;
    EXPECT_EQ(backdrop::paint::DrawGlyphVariant(&binding, drawn.dc, 100, 400, 0, &tsuji, c.variant), 1);
    uint16_t glyph = static_cast<uint16_t>(expected);
    ASSERT_TRUE(reference.dc->glyphs_out({100, 400}, &glyph, 1, nullptr));
    EXPECT_EQ(drawn.ink(), reference.ink());
    EXPECT_NE(drawn.ink().find('#'), std::string::npos);
    // jp90 changes the glyph; the font's default is the jp04 form.
    if (c.variant == 1) {
      EXPECT_NE(drawn.ink(), plain);
    }
  }
  // Private use and codes outside 1 to 4 are not drawn.
  GlyphImage image;
  const char16_t private_use = u'\uE000';
  EXPECT_EQ(backdrop::paint::DrawGlyphVariant(&binding, image.dc, 100, 400, 0, &private_use, 1), 0);
  EXPECT_EQ(backdrop::paint::DrawGlyphVariant(&binding, image.dc, 100, 400, 0, &tsuji, 5), 0);
  EXPECT_EQ(image.ink().find('#'), std::string::npos);
  backdrop::paint::UspUnbind(&binding);
  EXPECT_EQ(binding.module, nullptr);
  EXPECT_EQ(backdrop::paint::DrawGlyphVariant(&binding, image.dc, 100, 400, 0, &tsuji, 1), 0);
}

// A G-form text and box text of "辻" in the Noto face through the pass:
// with glyph form jp90 each shows the jp90 glyph; without the library (a load fault)
// the plain one, and the pass still succeeds.
TEST(GlyphForms, ThePassWithAndWithoutTheLibrary) {
  if (command_output("command -v hb-shape").empty()) GTEST_FAIL() << "hb-shape (libharfbuzz-bin) is needed";
  // A FONT LIST of the one face, 32 bytes a name.
  Bytes name(kNotoFace, kNotoFace + std::strlen(kNotoFace));
  name.resize(32, 0);
  Bytes list_parameters = cat({w({32}), name});
  Bytes font_list = cat({w({0x11BF, uint16_t(list_parameters.size())}), list_parameters});
  Bytes fonts = cat({text_font_index(1), font_selection(1, 1), font_selection(2, 1), char_height(720)});
  BoxLayout layout;
  layout.pitch = 720;
  layout.placement = 2;
  Bytes plain_text = cat({fonts, text(240, 1200, {0x92, 0xD2})});
  Bytes box = cat({fonts, box_layout(layout), box_text(60, 240, 1200, 1200, {0x92, 0xD2})});
  const Bytes* picture = &plain_text;
  auto draw = [&](uint8_t variant) {
    PassRig rig(1);
    rig.handle.glyphVariant = variant;
    EXPECT_EQ(rig.print(ascii_overlay_of(*picture, 5, font_list)), 0);
    std::string s;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 600; ++x) s += rig.dc()->pixel({x, y}) == gdi::kWhite ? '.' : '#';
    }
    return s;
  };
  for (const Bytes* p : {&plain_text, &box}) {
    SCOPED_TRACE(p == &box ? "box text" : "text");
    picture = p;
    std::string plain = draw(0), jp90 = draw(1);
    EXPECT_NE(plain.find('#'), std::string::npos);
    EXPECT_NE(plain, jp90);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "library_load:libusp10.so");
    EXPECT_EQ(draw(1), plain);
  }
}

}  // namespace
