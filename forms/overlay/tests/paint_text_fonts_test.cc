// The fonts of overlay text: faces from the font list or the defaults, the
// face-name cache and its replacement, sizes, widths, angles and weights,
// the special families' fallbacks, and the faces the fonts reach in a PDF
// page (pdffonts) and through the project's font configuration (fc-match).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/overlay/paint/text_faces.h"
#include "forms/overlay/paint/text_fonts.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "platform/gdi/log_font.h"
#include "platform/gdi/metafile.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

namespace gdi = platform::gdi;
using namespace backdrop::paint;
using testing_support::command_output;

// The font list holds face names as ANSI bytes, while the descriptions read back from fonts are
// compared with the UTF-8 literals, so Japanese names are converted on the way in and not on the
// way out.
std::string ansi(const char* utf8) { return gdi::ansi_face(utf8); }

// Lays the names out as fixed-length fields: with entry_length 20 the third name starts at byte
// 40. A longer name is cut at the field's length, and one that fills it has no terminating zero.
// The fields together must fit the names array.
OverlayFontList list_of(std::initializer_list<std::string> names, uint16_t entry_length = 20) {
  // Zeroing matters: count starts at 0 as the write position, and the bytes after a short name
  // stay zero.
  OverlayFontList list{};
  list.entryLength = entry_length;
  for (const std::string& n : names) {
    std::memcpy(list.names + list.count * entry_length, n.data(), std::min<size_t>(n.size(), entry_length));
    ++list.count;
  }
  return list;
}

// Expansion 100 is the neutral width, and an index of 0 picks no list entry, so an element made
// from a height alone gets the default face. Single-byte fonts take their face through index1.
OverlayTextElement element_of(uint16_t height, uint16_t index1 = 0, uint16_t index2 = 0) {
  OverlayTextElement e{};
  e.charHeight = height;
  e.expansion = 100;
  e.fontIndex1 = index1;
  e.fontIndex2 = index2;
  return e;
}

// One target and one zeroed work area. The face cache lives in the work area and lasts as long as
// the Rig, so tests of single fonts take a new Rig per case, and the cache tests call make
// repeatedly on the same one.
struct Rig {
  Rig() : dc(gdi::DeviceContext::create_image(100, 100, 600, 600)), work(2048, 0) {}
  ~Rig() { gdi::DeviceContext::destroy(dc); }
  // The face and description of the font CreateTextFont made.
  gdi::Font::Description make(const OverlayTextElement& e, int type, int natural, const OverlayFontList* list) {
    gdi::Font* font = CreateTextFont(dc, &e, type, natural, list, work.data());
    EXPECT_NE(font, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so a null font is recorded as a
    // failure and an empty description goes back to the caller.
    if (font == nullptr) return {};
    // Copied before the font is deleted; the caller never holds a pointer into it.
    gdi::Font::Description d = font->description;
    gdi::delete_object(font);
    return d;
  }
  const FaceNameCacheEntry& cache(int i) const {
    return reinterpret_cast<const FaceNameCacheEntry*>(work.data() + kFaceNameCacheOffset)[i];
  }
  gdi::DeviceContext* dc;
  std::vector<uint8_t> work;
};

TEST(TextFonts, FacesFromTheListOrTheDefaults) {
  // Indexes count from 1, so 1 to 3 reach these names, and 0 and 4 have no entry. The third name
  // stands for a face that is listed but not installed. The last case passes type 3 with index 1
  // and still gets the Mincho default, not the Gothic face listed there.
  OverlayFontList list = list_of({ansi("ＭＳ ゴシック"), "Courier New", "No Such Face 7"});
  struct Case {
    uint16_t index;
    int type;
    const char* face;
  } cases[] = {
      {1, kDoubleByteFont, "ＭＳ ゴシック"}, {2, kSingleByteFont, "Courier New"},
      {3, kSingleByteFont, "Courier New"},  {3, kDoubleByteFont, "ＭＳ 明朝"},  // missing: the type's default
      {0, kDoubleByteFont, "ＭＳ 明朝"},    {4, kSingleByteFont, "Courier New"},  // no entry: never past the list
      {1, 3, "ＭＳ 明朝"},
  };
  for (const Case& c : cases) {
    Rig rig;
    EXPECT_EQ(rig.make(element_of(240, c.index, c.index), c.type, 1, &list).face, c.face) << c.index << " " << c.type;
  }
}

TEST(TextFonts, CacheKeepsTheDefaultForAMissingFace) {
  // The missing name resolves to the same face the second entry asks for by name, which shows
  // whether the cache is searched by the requested or the resolved name.
  OverlayFontList list = list_of({"No Such Face 7", "Courier New"});
  Rig rig;
  EXPECT_EQ(rig.make(element_of(240, 1), kSingleByteFont, 1, &list).face, "Courier New");
  EXPECT_STREQ(rig.cache(0).resolvedName, "Courier New");
  EXPECT_STREQ(rig.cache(0).requestedName, "No Such Face 7");
  EXPECT_EQ(rig.cache(0).useCount, 1);
  // The missing name is looked up again; the default's entry serves its own
  // name with the face it resolved to and its class bytes.
  rig.make(element_of(240, 1), kSingleByteFont, 1, &list);
  EXPECT_STREQ(rig.cache(1).requestedName, "No Such Face 7");
  gdi::Font::Description d = rig.make(element_of(240, 2), kSingleByteFont, 1, &list);
  // The count tells the calls apart: the first made entry 0 with count 1, the second went to entry
  // 1 although it asked for the same missing name, and this third one matched entry 0 by its
  // resolved name. Had the second matched too, the count would be 3.
  EXPECT_EQ(rig.cache(0).useCount, 2);
  EXPECT_EQ(d.face, "Courier New");
  EXPECT_EQ(d.pitch_and_family, rig.cache(0).fontClassBytes[4]);
}

TEST(TextFonts, CacheReplacesTheLeastUsedEntry) {
  // All six faces must be found under their own names. One that was missing would resolve to the
  // default and be cached as Courier New, and the entry expected below would not hold its name.
  OverlayFontList list = list_of({"Courier New", ansi("ＭＳ 明朝"), ansi("ＭＳ ゴシック"), ansi("@ＭＳ 明朝"),
                                  ansi("@ＭＳ ゴシック"), "Liberation Mono"});
  Rig rig;
  // Entries 1 to 5 fill the cache; 1, 2, 4 and 5 are used once more.
  for (uint16_t i : {1, 2, 3, 4, 5, 1, 2, 4, 5}) rig.make(element_of(240, i), kSingleByteFont, 1, &list);
  // At this point the third entry has been used once and the other four twice, so the sixth name
  // takes its place, at index 2.
  rig.make(element_of(240, 6), kSingleByteFont, 1, &list);
  EXPECT_STREQ(rig.cache(2).resolvedName, "Liberation Mono");
  // The new face starts its own count at 1 and does not add to that of the face it replaced.
  EXPECT_EQ(rig.cache(2).useCount, 1);
  EXPECT_STREQ(rig.cache(0).resolvedName, "Courier New");
  EXPECT_EQ(rig.cache(0).useCount, 2);
}

// Widths are half the height times the expansion: 1200 x 150 / 100 / 2 = 900. With the natural
// flag and expansion 100 the width is 0, which lets the face choose its own. A height of 1200 is
// exactly 500 pixels at 600 dpi, so it gets no extra unit. Directions 0 to 3 turn by 0, 1800, 900
// and 2700 tenths of a degree; attribute 2 is bold and 4 italic.
TEST(TextFonts, SizeWidthAngleAndWeight) {
  struct Case {
    uint16_t height, expansion;
    int natural;
    uint8_t direction;
    uint16_t attributes;
    int32_t lf_height, lf_width, escapement, weight;
    bool italic;
  } cases[] = {
      {1000, 100, 1, 0, 0, -1001, 0, 0, 400, false},  // 600,000 mod 1440 = 960: one unit more
      {1000, 100, 0, 1, 2, -1001, 500, 1800, 700, false},
      {1200, 150, 1, 2, 4, -1200, 900, 900, 400, true},
      {1200, 0, 1, 3, 6, -1200, 1, 2700, 700, true},  // no width: one device pixel's
  };
  for (const Case& c : cases) {
    Rig rig;
    OverlayTextElement e = element_of(c.height);
    e.expansion = c.expansion;
    e.direction = c.direction;
    e.attributes = c.attributes;
    gdi::Font::Description d = rig.make(e, kSingleByteFont, c.natural, nullptr);
    EXPECT_EQ(d.height, c.lf_height) << c.height << " " << c.expansion;
    EXPECT_EQ(d.width, c.lf_width) << c.height << " " << c.expansion;
    EXPECT_EQ(d.escapement, c.escapement);
    EXPECT_EQ(d.orientation, c.escapement);
    EXPECT_EQ(d.weight, c.weight);
    EXPECT_EQ(d.italic, c.italic);
  }
}

// The special families are not installed here: font types 2 to 4 with the
// special flag give -1; type 1 and the flag clear fall back.
TEST(SpecialFont, FallbacksWithoutTheSpecialFamilies) {
  OverlayFontList list = list_of({"Courier New"});
  std::string mincho = ansi("ＭＳ 明朝"), gothic = ansi("ＭＳ ゴシック"), vertical = ansi("@ＭＳ 明朝");
  // The first name serves font class 0 and the second class 2. These are pointers into the strings
  // above, which must outlive the loop.
  const char* configured[2] = {vertical.c_str(), gothic.c_str()};
  const char* missing[2] = {"No Such Face 7", "No Such Face 8"};
  struct Case {
    // Without a usable configured name, double-byte text (code kind 4) falls back by class: 0 to
    // Mincho, 2 and 3 to Gothic. Code kind 2 falls back to Courier New.
    uint8_t font_class, code_kind;
    const char* const* names;
    int special, type;
    int32_t result;
    const char* face;
  } cases[] = {
      {2, 4, nullptr, 1, 2, -1, nullptr},          {0, 4, configured, 1, 4, -1, nullptr},
      {2, 4, nullptr, 1, 1, 0, "ＭＳ ゴシック"},   {0, 4, nullptr, 1, 1, 0, "ＭＳ 明朝"},
      {0, 4, configured, 1, 1, 0, "@ＭＳ 明朝"},   {2, 4, configured, 0, 3, 0, "ＭＳ ゴシック"},
      {4, 2, missing, 0, 2, 0, "Courier New"},     {0, 4, missing, 0, 2, 0, "ＭＳ 明朝"},
      {3, 4, missing, 0, 2, 0, "ＭＳ ゴシック"},
  };
  for (const Case& c : cases) {
    gdi::DeviceContext* dc = gdi::DeviceContext::create_image(100, 100, 600, 600);
    // Kept to check that the release puts the context's earlier font back, since a successful
    // create leaves the new font selected.
    gdi::Object* before = dc->font();
    OverlayTextElement e = element_of(240, 1);
    e.fontClass = c.font_class;
    e.codeKind = c.code_kind;
    OverlayGdiContext context{};
    context.yDown = 1;
    SpecialFontSlot slot{};
    EXPECT_EQ(CreateSpecialFont(dc, &slot, &e, c.names, &list, &context, c.special, c.type), c.result)
        << int(c.font_class) << " " << c.type;
    if (c.result == 0) {
      ASSERT_NE(slot.font, nullptr);
      EXPECT_EQ(dc->font(), slot.font);
      EXPECT_EQ(slot.font->description.face, c.face) << int(c.font_class) << " " << c.type;
      EXPECT_EQ(ReleaseSpecialFont(&slot, dc), 0);
      EXPECT_EQ(dc->font(), before);
      // The first release empties the slot, so a second one finds nothing to give back and reports
      // it.
      EXPECT_EQ(ReleaseSpecialFont(&slot, dc), -1);
    } else {
      // A refused create leaves the slot empty, so there is nothing to release on this path.
      EXPECT_EQ(slot.font, nullptr);
    }
    gdi::DeviceContext::destroy(dc);
  }
}

// The scales are a whole part and a tenths digit, here 2.0 and 1.5. Upright text of height 240
// gets 240 x 2.0 = 480 high and 240 x 1.5 / 2 = 180 wide. In directions 2 and 3 the scales change
// places: 240 x 1.5 = 360 high and 240 x 2.0 / 2 = 240 wide. Reversing the y axis swaps the
// quarter turns, 900 for 2700.
TEST(SpecialFont, SizesAndAnglesByDirectionAndAxis) {
  struct Case {
    uint8_t direction, code_kind, y_down;
    int16_t spacing;
    int32_t height, width, escapement;
    uint8_t char_set;
  } cases[] = {
      {0, 4, 1, 0, 480, 180, 0, 128},  // heights x2.0, widths x1.5 of a 240 height, halved
      {2, 4, 1, 0, 360, 240, 900, 128},
      {2, 4, 0, 0, 360, 240, 2700, 128},
      {3, 4, 0, 0, 360, 240, 900, 128},
      {1, 2, 1, 0, -480, 0, 1800, 128},   // single-byte: character height, face width without spacing
      {0, 2, 1, 10, -480, 180, 0, 128},
  };
  for (const Case& c : cases) {
    gdi::DeviceContext* dc = gdi::DeviceContext::create_image(100, 100, 720, 720);
    OverlayTextElement e = element_of(240);
    e.direction = c.direction;
    e.codeKind = c.code_kind;
    e.spacing = c.spacing;
    e.heightScale[0] = 2;
    e.widthScale[0] = 1;
    e.widthScale[1] = 5;
    OverlayGdiContext context{};
    context.yDown = c.y_down;
    SpecialFontSlot slot{};
    ASSERT_EQ(CreateSpecialFont(dc, &slot, &e, nullptr, nullptr, &context, 0, 1), 0);
    const gdi::Font::Description& d = slot.font->description;
    EXPECT_EQ(d.height, c.height) << int(c.direction) << " " << int(c.code_kind);
    EXPECT_EQ(d.width, c.width) << int(c.direction) << " " << int(c.code_kind);
    EXPECT_EQ(d.escapement, c.escapement) << int(c.direction) << " " << int(c.y_down);
    EXPECT_EQ(d.char_set, c.char_set);  // the enumerated Japanese face's for single-byte text
    if (c.code_kind != 2) {
      EXPECT_EQ(d.clip_precision, 16);
    }
    EXPECT_EQ(ReleaseSpecialFont(&slot, dc), 0);
    gdi::DeviceContext::destroy(dc);
  }
}

// The fonts reach the faces the project's font configuration names: drawn
// on a PDF page, pdffonts lists them, and fc-match finds the same families.
TEST(TextFonts, FacesReachedOnAPdfPage) {
  for (const char* tool : {"pdffonts", "fc-match"}) {
    if (command_output(std::string("command -v ") + tool).empty()) GTEST_FAIL() << tool << " is needed";
  }
  testing_support::TempDir dir;
  const std::string pdf = dir.file("fonts.pdf");
  gdi::DeviceContext* dc = gdi::DeviceContext::create_pdf(pdf, 1200, 1200, 600);
  ASSERT_TRUE(dc->start_page());
  // Chosen so that three different fonts end up in the file: the third face is missing, and its
  // double-byte type brings in Mincho, which no entry names.
  OverlayFontList list = list_of({"Courier New", ansi("ＭＳ ゴシック"), "No Such Face 7"});
  std::vector<uint8_t> work(2048, 0);
  struct Draw {
    uint16_t index;
    int type;
    std::u16string text;
  } draws[] = {{1, kSingleByteFont, u"ABC"}, {2, kDoubleByteFont, u"\u3042\u3044"}, {3, kDoubleByteFont, u"\u6f22"}};
  int32_t y = 200;
  for (const Draw& d : draws) {
    OverlayTextElement e = element_of(240, d.index, d.index);
    gdi::Font* font = CreateTextFont(dc, &e, d.type, 1, &list, work.data());
    ASSERT_NE(font, nullptr);
    gdi::Object* previous = dc->select(font);
    // One advance per UTF-16 unit of the text, as the call reads one for each.
    std::vector<int32_t> advances(d.text.size(), 300);
    EXPECT_TRUE(dc->text_out_spaced({100, y}, d.text, advances.data()));
    // The earlier font is selected back first: a GDI object must not be deleted while a context
    // still has it selected.
    dc->select(previous);
    gdi::delete_object(font);
    y += 300;
  }
  ASSERT_TRUE(dc->end_page());
  gdi::DeviceContext::destroy(dc);
  std::string fonts = command_output("pdffonts '" + pdf + "'");
  // Searched as part of the output because an embedded subset's name carries a prefix before the
  // font's own.
  EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("IPAGothic"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("IPAMincho"), std::string::npos) << fonts;
  // The variable applies to this command alone. The first family name is printed because a font
  // can list several, in different languages.
  const std::string config =
      "FONTCONFIG_FILE='" + testing_support::built("bin/cobrt-fonts.conf") + "' fc-match -f '%{family[0]}' ";
  EXPECT_EQ(command_output(config + "'ＭＳ 明朝'"), "IPAMincho");
  EXPECT_EQ(command_output(config + "'ＭＳ ゴシック'"), "IPAGothic");
  EXPECT_EQ(command_output(config + "'Courier New'"), "Liberation Mono");
}

}  // namespace

namespace {

// Run in a child of the test below, whose font configuration adds a folder
// of the special families ＶＺ特殊２１１, ＶＺ特殊１１２ and ＶＺ特殊２１３.
TEST(SpecialFont, DISABLED_FamiliesOfTheFontFolder) {
  // The last digit follows the font type: 2, 3 and 4 ask for 1, 2 and 3. Class 2 with type 3 tries
  // ２１２, then １１２. The fallback does not run the other way: class 0 with type 2 wants １１１ and
  // fails although ２１１ exists. A configured ２１１ name lets class 0 reach the 2xx families, as in
  // the fourth case.
  std::string at211 = ansi("@ＶＺ特殊２１１"), plain211 = ansi("ＶＺ特殊２１１");
  const char* vertical[2] = {at211.c_str(), nullptr};
  const char* plain[2] = {plain211.c_str(), nullptr};
  struct Case {
    uint8_t font_class;
    const char* const* names;
    int type;
    int32_t result;
    const char* face;
  } cases[] = {
      {2, nullptr, 2, 0, "ＶＺ特殊２１１"},
      {2, nullptr, 3, 0, "ＶＺ特殊１１２"},     // no ２１２: the 1xx family
      {0, vertical, 3, 0, "@ＶＺ特殊１１２"},   // "@" carried to both tries
      {0, plain, 4, 0, "ＶＺ特殊２１３"},
      {0, nullptr, 2, -1, nullptr},             // 1xx family only, and no １１１
      {3, nullptr, 4, 0, "ＶＺ特殊２１３"},
  };
  for (const Case& c : cases) {
    gdi::DeviceContext* dc = gdi::DeviceContext::create_image(100, 100, 600, 600);
    OverlayTextElement e = element_of(240);
    e.fontClass = c.font_class;
    e.codeKind = 4;
    OverlayGdiContext context{};
    SpecialFontSlot slot{};
    EXPECT_EQ(CreateSpecialFont(dc, &slot, &e, c.names, nullptr, &context, 1, c.type), c.result)
        << int(c.font_class) << " " << c.type;
    if (c.result == 0 && slot.font != nullptr) {
      EXPECT_EQ(slot.font->description.face, c.face) << int(c.font_class) << " " << c.type;
      EXPECT_EQ(ReleaseSpecialFont(&slot, dc), 0);
    }
    gdi::DeviceContext::destroy(dc);
  }
  // A metafile target looks its faces up on the screen.
  gdi::DeviceContext* reference = gdi::DeviceContext::create_image(100, 100, 600, 600);
  gdi::DeviceContext* recording = gdi::create_metafile_context(reference, 1000, 1000);
  ASSERT_NE(recording, nullptr);
  OverlayTextElement e = element_of(240);
  e.fontClass = 2;
  OverlayGdiContext context{};
  SpecialFontSlot slot{};
  EXPECT_EQ(CreateSpecialFont(recording, &slot, &e, nullptr, nullptr, &context, 1, 2), 0);
  if (slot.font != nullptr) {
    EXPECT_EQ(slot.font->description.face, "ＶＺ特殊２１１");
  }
  // Released while the recording context still exists, since the release selects the earlier font
  // back into it.
  EXPECT_EQ(ReleaseSpecialFont(&slot, recording), 0);
  delete gdi::close_metafile_context(recording);
  gdi::DeviceContext::destroy(reference);
}

// Renamed copies of IPAGothic (python3-fonttools) in a font folder that a
// configuration of its own adds to the project's: the child process finds
// the special families there.
TEST(SpecialFont, SpecialFamiliesInAFontFolder) {
  testing_support::TempDir dir;
  const std::string source = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  const std::string script = testing_support::in_source("forms/overlay/tests/rename_font.py");
  int n = 0;
  // Exactly these three are made: the child's cases rely on ２１２ and １１１ being absent.
  for (const char* family : {"ＶＺ特殊２１１", "ＶＺ特殊１１２", "ＶＺ特殊２１３"}) {
    std::string target = dir.file("vz" + std::to_string(++n) + ".ttf");
    command_output("/usr/bin/python3 '" + script + "' '" + source + "' '" + target + "' '" + family + "'");
    // The script's own result is not looked at; scanning the written file shows whether the
    // renaming worked.
    ASSERT_EQ(command_output("fc-scan --format '%{family}' '" + target + "'"), family) << "python3-fonttools";
  }
  std::string project = testing_support::read_file(testing_support::built("bin/cobrt-fonts.conf"));
  // The folder has to be added inside the root element, so the text goes in just before its
  // closing tag.
  size_t end = project.rfind("</fontconfig>");
  ASSERT_NE(end, std::string::npos);
  project.insert(end, "  <dir>" + dir.path().string() + "</dir>\n  <cachedir>" + dir.file("cache") + "</cachedir>\n");
  const std::string config = dir.file("fonts.conf");
  overlay_fixture::write_file(config, overlay_fixture::Bytes(project.begin(), project.end()));
  // The program runs itself again with the variable set for the child alone, so the fallback test
  // in this process still finds no special families. The filter names the one disabled test, which
  // also keeps the child from starting this test again.
  std::string out = command_output("COBPLAT_FONT_CONFIG='" + config + "' '" + platform::os::executable_path() +
                                   "' --gtest_also_run_disabled_tests"
                                   " --gtest_filter=SpecialFont.DISABLED_FamiliesOfTheFontFolder 2>&1");
  // The count is part of the match: a filter that no longer named a test would report 0 tests and
  // fail here.
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

}  // namespace
