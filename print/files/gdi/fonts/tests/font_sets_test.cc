// The four font sets a GDI print OPEN prepares: the face each typeface
// chooses, the sizes it collects and the fonts of the size classes.
#include <cstring>

#include "platform/gdi/objects.h"
#include "print/files/gdi/fonts/face_names.h"
#include "print/files/gdi/fonts/font_faces.h"
#include "print/files/gdi/tests/gdi_test_fixture.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

// The raster faces of the "Raster" printer, heights in device pixels (600
// dots per inch: the size classes end at 37, 43, 49, 54, 74, 87, 92, 116,
// 149, 174 and 199 pixels).
constexpr const char* kRasterFonts =
    "raster-fonts=\"ﾌﾟﾘﾝﾀ明朝:40,100;@ﾌﾟﾘﾝﾀ明朝:60;ｺﾞｼｯｸ:60,70;@ｺﾞｼｯｸ:250,60\"";

// Each test on this fixture opens a real print file and then looks at the state the OPEN left, so
// the face choice, the size lists and the class fonts are tried together.
class FontSetTest : public GdiPrintTest {
 protected:
  void SetUp() override {
    GdiPrintTest::SetUp();
    pcb_->language_number = 0;  // no language code that narrows the faces
  }
  // Adds the printer "Raster" on COM5: with Alpha's address. A list passed in replaces
  // kRasterFonts instead of adding to it. The tests skip when the printers cannot be set up.
  bool with_raster_printer(const std::string& extra_fonts = "") {
    IppPrinters& p = IppPrinters::get();
    return with_printers("Dest Raster port=COM5: device-uri=" + p.uri("Alpha") + " " +
                         (extra_fonts.empty() ? kRasterFonts : extra_fonts) + "\n");
  }
  std::string face(printfiles::GdiFileState* s, int k) {
    // The bit is tested before the size list is touched, since a typeface without a face need not
    // have a list.
    if (!(s->font_sets & printfiles::font_set_bit(k))) return "";
    return printfiles::utf8_face(s->face_sizes[k - 1][0].face_name);
  }
};

TEST_F(FontSetTest, EachTypefaceTakesTheConfiguredFaceThenTheLanguageFaceThenTheFirstPresent) {
  if (!with_raster_printer()) GTEST_SKIP() << "needs the test printers";
  struct Case {
    const char* label;
    const char* assignment;
    const char* face_names;             // @PrinterFontName, or null
    uint16_t language;
    const char* faces[4];               // "" no face
    uint8_t scalable;                   // face_flags 0xF0
  };
  // The fallback works typeface by typeface. With the single name "Liberation Mono" typeface 1
  // takes it, while 2 goes back to the Mincho face because its "@" form is not found, and 3 and 4
  // have no name given. Scalable bits 0xC0 mean that typefaces 1 and 2 are outline faces and the
  // two Gothic ones are raster.
  const Case cases[] = {
      {"outline faces", "PRTNAME:Alpha", nullptr, 0, {"ＭＳ 明朝", "@ＭＳ 明朝", "ＭＳ ゴシック", "@ＭＳ ゴシック"}, 0xF0},
      {"printer Gothic comes first", "PRTNAME:Raster", nullptr, 0,
       {"ＭＳ 明朝", "@ＭＳ 明朝", "ｺﾞｼｯｸ", "@ｺﾞｼｯｸ"}, 0xC0},
      {"configured faces", "PRTNAME:Raster", "(ﾌﾟﾘﾝﾀ明朝,IPAGothic)", 0,
       {"ﾌﾟﾘﾝﾀ明朝", "@ﾌﾟﾘﾝﾀ明朝", "IPAGothic", "@IPAGothic"}, 0x30},
      {"the same without parentheses", "PRTNAME:Raster", "ﾌﾟﾘﾝﾀ明朝,IPAGothic", 0,
       {"ﾌﾟﾘﾝﾀ明朝", "@ﾌﾟﾘﾝﾀ明朝", "IPAGothic", "@IPAGothic"}, 0x30},
      {"one name", "PRTNAME:Alpha", "Liberation Mono", 0,
       {"Liberation Mono", "@ＭＳ 明朝", "ＭＳ ゴシック", "@ＭＳ ゴシック"}, 0xF0},
      {"a face the printer lacks", "PRTNAME:Alpha", "(No Such Face)", 0,
       {"ＭＳ 明朝", "@ＭＳ 明朝", "ＭＳ ゴシック", "@ＭＳ ゴシック"}, 0xF0},
      {"language code 1", "PRTNAME:Raster", nullptr, 1, {"Courier New", "Courier New", "Courier New", "Courier New"},
       0xF0},
      {"language code 1 over configured faces not found", "PRTNAME:Raster", "(Nothing,Else)", 1,
       {"Courier New", "Courier New", "Courier New", "Courier New"}, 0xF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv names("@PrinterFontName", c.face_names);
    // Must be set before the OPEN, which is when the language code is read.
    pcb_->language_number = c.language;
    PrintFile file(ASSIGN_LITERAL, c.assignment);
    set_up(file);
    ASSERT_EQ(open_output(file), 0);
    printfiles::GdiFileState* s = state(file);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(face(s, k), c.faces[k - 1]) << "typeface " << k;
    EXPECT_EQ(s->face_flags & 0xF0, c.scalable);
    // Other language codes set other bits; 0x80 stands for code 1 alone.
    EXPECT_EQ((s->language_flags & 0x80) != 0, c.language == 1);
    // The first description is upright; under language code 1 also of normal weight.
    for (int k = 1; k <= 4; ++k) {
      if (face(s, k).empty()) continue;
      EXPECT_EQ(s->face_sizes[k - 1][0].italic, 0);
      if (c.language == 1) {
        EXPECT_EQ(s->face_sizes[k - 1][0].weight, 400);
      }
    }
    EXPECT_EQ(close({&file}), 0);
  }
}

TEST_F(FontSetTest, RasterFacesGetOneFontPerSizeClassWithTheGapsFilled) {
  if (!with_raster_printer()) GTEST_SKIP() << "needs the test printers";
  ScopedEnv names("@PrinterFontName", "(ﾌﾟﾘﾝﾀ明朝,ｺﾞｼｯｸ)");
  PrintFile file(ASSIGN_LITERAL, "COM5:");
  set_up(file);
  ASSERT_EQ(open_output(file), 0);
  printfiles::GdiFileState* s = state(file);
  // The index counts from 0, one less than the class numbers in the comments here. 40 pixels is
  // above 37 and not above 43, so index 1; 100 is above 92 and not above 116, so index 7.
  auto set = [&](int k) { return s->font_sets_by_class[k - 1]; };
  // Typeface 1: 40 pixels (class 2) and 100 (class 8); the classes below the
  // first take its font, the gaps the font before them.
  for (int c = 0; c < 12; ++c) EXPECT_EQ(set(1)[c], c < 7 ? set(1)[1] : set(1)[7]) << c;
  // Two different fonts must be there, or the comparison of the slots would also hold for a set
  // filled with one.
  EXPECT_NE(set(1)[1], set(1)[7]);
  EXPECT_EQ(set(1)[1]->description.height, 40);
  EXPECT_EQ(set(1)[7]->description.height, 100);
  // Typeface 2: one size, in class 5: every slot holds its font.
  for (int c = 0; c < 12; ++c) EXPECT_EQ(set(2)[c], set(2)[4]);
  // 60 pixels lies above 54 and not above 74, which is index 4.
  EXPECT_EQ(set(2)[4]->description.height, 60);
  // Typeface 3: 60 and 70 pixels, both class 5: the later replaces the first.
  EXPECT_EQ(set(3)[4]->description.height, 70);
  // Typeface 4: the first size is in the last class: one font, and no more.
  for (int c = 0; c < 12; ++c) EXPECT_EQ(set(4)[c], set(4)[11]);
  // 250 is above the last limit of 199, and building stops there, so the 60 that follows gets no
  // font.
  EXPECT_EQ(set(4)[11]->description.height, 250);
  EXPECT_EQ(printfiles::utf8_face(s->face_sizes[3][1].face_name), "@ｺﾞｼｯｸ");  // the list keeps both sizes
  // No typeface is scalable here, which is why all four sets were built.
  EXPECT_EQ(s->face_flags & 0xF0, 0);
  EXPECT_EQ(close({&file}), 0);
}

TEST_F(FontSetTest, AFontThatCannotBeMadeFailsTheOpen) {
  if (!with_raster_printer()) GTEST_SKIP() << "needs the test printers";
  ScopedEnv names("@PrinterFontName", "(ﾌﾟﾘﾝﾀ明朝,ｺﾞｼｯｸ)");
  // Makes the creation of fonts fail, so the OPEN stops at the first class font of typeface 1.
  ScopedEnv fault("COBPLAT_FAULT", "gdi_create_font");
  PrintFile file(ASSIGN_LITERAL, "COM5:");
  set_up(file);
  EXPECT_EQ(open_output(file), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 2);
  // The 8 is the last error that build_font_set sets when a font is not made.
  EXPECT_EQ(status_reports()[0].extra.substr(0, 7), "ERFLD=8");
  // A failed OPEN must leave no state hanging on the file.
  EXPECT_EQ(file.block()->work_area, nullptr);
}

TEST_F(FontSetTest, AFaceInTwoFontTypesEndsTheRunWithMessage365) {
  // The raster face has the name of an outline face the system already offers, so one name turns
  // up in two font types.
  if (!with_raster_printer("raster-fonts=\"ＭＳ 明朝:60\"")) GTEST_SKIP() << "needs the test printers";
  PrintFile file(ASSIGN_LITERAL, "COM5:");
  set_up(file);
  // The OPEN ends the process, so it runs in the child of a death test and there is no file to
  // close here.
  EXPECT_DEATH(open_output(file), "365");
}

TEST(FaceNames, SplitsTheValueOfPrinterFontName) {
  struct Case {
    const char* value;
    bool sound;
    const char* first;
    const char* second;
  };
  // Parentheses must pair up, and an outer pair is dropped while one inside a name stays, as in
  // "A(1)". An empty first name and an empty value are both sound; "(A)(B)" is not, since its
  // first and last parentheses are not one pair.
  for (const Case& c : {Case{"(A,B)", true, "A", "B"}, Case{"A,B", true, "A", "B"}, Case{"A", true, "A", ""},
                        Case{"(A(1),B)", true, "A(1)", "B"}, Case{"(A,B", false, "", ""},
                        Case{"A,B)", false, "", ""}, Case{"(A)(B)", false, "", ""}, Case{"(,B)", true, "", "B"},
                        Case{"", true, "", ""}, Case{"A(,B", false, "", ""}}) {
    SCOPED_TRACE(c.value);
    std::string first, second;
    ASSERT_EQ(printfiles::split_face_names(c.value, first, second), c.sound);
    // The two names are compared only for a sound value.
    if (!c.sound) continue;
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

TEST_F(FontSetTest, AFaceNameLongerThanItsFieldIsCutAndSpillsIntoNothing) {
  if (!with_raster_printer()) GTEST_SKIP() << "needs the test printers";
  // 40 characters is five more than the field keeps. The OPEN still succeeds, because a configured
  // face that is not found gives way to the usual ones.
  std::string long_name(40, 'F');
  ScopedEnv names("@PrinterFontName", ("(" + long_name + ",G)").c_str());
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  set_up(file);
  ASSERT_EQ(open_output(file), 0);
  printfiles::GdiFileState* s = state(file);
  EXPECT_EQ(s->face_name1_length, 35);
  EXPECT_EQ(std::string(s->face_name1), std::string(35, 'F'));
  // The same length as the plain form but one letter fewer: "@" and 34 times F.
  EXPECT_EQ(s->face_name1_vertical_length, 35);
  EXPECT_EQ(s->face_name1_vertical[0], '@');
  // Byte 35 is the last of the 36 and has to stay zero for the field to be read as a string.
  EXPECT_EQ(s->face_name1_vertical[35], '\0');
  EXPECT_EQ(std::string(s->face_name2), "G");
  // The name after the cut one is whole, so nothing was written past the first fields.
  EXPECT_EQ(std::string(s->face_name2_vertical), "@G");
  EXPECT_EQ(close({&file}), 0);
}

}  // namespace
