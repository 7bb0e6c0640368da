// GDI print OPEN in programs of other kinds: EBCDIC-type programs (names
// through the maker's conversion library, the JIS edition, the special
// faces), per-thread files, and a short mutation run over the values users
// write (print information files, font tables, options).
#include <cstring>
#include <random>

#include "platform/os/libraries/dynamic_library.h"
#include "print/files/gdi/fonts/font_faces.h"
#include "print/files/gdi/fonts/print_fonts.h"
#include "print/files/gdi/tests/gdi_test_fixture.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

// Fixture for programs whose code set or thread option differs from the usual. The conversion
// library is loaded only by tests that ask for it, and it is released before the base class cleans
// up.
class GdiProgramKindTest : public GdiPrintTest {
 protected:
  void TearDown() override {
    if (library_ != nullptr) platform::os::free_library(library_);
    GdiPrintTest::TearDown();
  }
  void use_makers_conversion() {
    library_ = platform::os::load_library("charsetlib");
    ASSERT_NE(library_, nullptr);
    table_.entries[CONVERSION_FROM_YMK_OPEN] = platform::os::find_symbol(library_, "XCnv_Ejopen");
    table_.entries[CONVERSION_FROM_YMK] = platform::os::find_symbol(library_, "XCnv_Ejconv");
    table_.entries[CONVERSION_FROM_YMK_CLOSE] = platform::os::find_symbol(library_, "XCnv_Ejclose");
    pcb_->conversion_library_table = &table_;
    pcb_->process_flags |= PCB_PROC_CONVERSION_LIBS;
  }
  // A member and not a local of the helper, because the process block keeps pointing to it after
  // use_makers_conversion has returned.
  CONVERSION_LIBRARY_TABLE table_{};
  platform::os::LibraryHandle library_ = nullptr;
};

// Takes one EBCDIC-type program through printers with no special faces, with two full groups and
// with an incomplete group, then repeats the edition check as an ANSI program. Only the incomplete
// group fails the OPEN; having no group at all is acceptable.
TEST_F(GdiProgramKindTest, AnEbcdicProgramKeepsItsConvertedNameTheJisEditionAndTheSpecialFaces) {
  IppPrinters& p = IppPrinters::get();
  if (!with_printers("Dest Special port=COM6: device-uri=" + p.uri("Alpha") +
                     " raster-fonts=\"ＶＺ特殊１１１:60;ＶＺ特殊１１２:60;ＶＺ特殊１１３:60;"
                     "@ＶＺ特殊２１１:60;@ＶＺ特殊２１２:60,80;@ＶＺ特殊２１３:60\"\n"
                     "Dest Partial port=COM7: device-uri=" + p.uri("Alpha") +
                     " raster-fonts=\"ＶＺ特殊１１１:60\"\n")) {
    GTEST_SKIP() << "needs the test printers";
  }
  use_makers_conversion();
  area_.code_set = CODE_SET_MAKER_LATIN;
  struct Case {
    const char* jis;
    int32_t edition;
  };
  // BASEX guards against matching by prefix: it begins with BASE, which gives 4, but must give 0
  // like a value that is not known.
  for (Case c : {Case{"JIS90", 2}, Case{"BASE", 4}, Case{"BASEX", 0}, Case{"VORTA83", 3}}) {
    SCOPED_TRACE(c.jis);
    ScopedEnv jis("@JIS_CodeType", c.jis);
    PrintFile file(ASSIGN_LITERAL, "\xD3\xD7\xE3\xF1\x7A");  // LPT1:
    set_up(file);
    ASSERT_EQ(open_output(file), 0);
    printfiles::GdiFileState* s = state(file);
    // The name is kept in its converted form and read back by its stored length, without relying
    // on a terminator.
    EXPECT_EQ(std::string(s->header.file_name, s->header.file_name_length), "LPT1:");
    EXPECT_EQ(s->jis_code_type, c.edition);
    // A printer without the special faces skips their capture.
    EXPECT_EQ(s->special_faces, 0);
    EXPECT_EQ(close({&file}), 0);
  }
  PrintFile special(ASSIGN_LITERAL, "\xC3\xD6\xD4\xF6\x7A");  // COM6:
  set_up(special);
  ASSERT_EQ(open_output(special), 0);
  printfiles::GdiFileState* s = state(special);
  // One bit for each group found: COM6: offers two complete sets of three faces, so two bits are
  // set and together they make 0x90.
  EXPECT_EQ(s->special_faces, 0x80 | 0x10);
  // Each face of the two groups found is captured in its entry.
  for (int i : {0, 2, 4, 7, 9, 11}) {
    ASSERT_NE(s->special_face_fonts[i], nullptr) << i;
    EXPECT_EQ(printfiles::utf8_face(s->special_face_fonts[i]->face_name), printfiles::faces::kSpecial[i].face);
    // One of the faces is listed with the heights 60 and 80, so this also shows that a later
    // description does not replace the one captured first.
    EXPECT_EQ(s->special_face_fonts[i]->height, 60);  // the first description enumerated
  }
  // The twelve entries hold the faces of several groups interleaved; those of the groups this
  // printer lacks must stay null.
  for (int i : {1, 3, 5, 6, 8, 10}) EXPECT_EQ(s->special_face_fonts[i], nullptr) << i;
  EXPECT_EQ(close({&special}), 0);
  // A group found with one of its faces missing: no usable special font.
  status_reports().clear();
  PrintFile partial(ASSIGN_LITERAL, "\xC3\xD6\xD4\xF7\x7A");  // COM7:
  set_up(partial);
  EXPECT_EQ(open_output(partial), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 39);
  EXPECT_EQ(status_reports()[0].detail, "*NO PARM* ");
  // In an ANSI program the edition is not read.
  area_.code_set = CODE_SET_ANSI;
  // The same value gave edition 2 in the loop above, so the 0 expected here comes from the
  // program's code set alone.
  ScopedEnv jis("@JIS_CodeType", "JIS90");
  PrintFile ansi(ASSIGN_LITERAL, "LPT1:");
  set_up(ansi);
  ASSERT_EQ(open_output(ansi), 0);
  EXPECT_EQ(state(ansi)->jis_code_type, 0);
  EXPECT_EQ(close({&ansi}), 0);
}

// The option bit decides which list the state is chained into. The file has to appear in the run
// unit's list and not in the process list, and the CLOSE must take it out of the former.
TEST_F(GdiProgramKindTest, APerThreadFileLivesInTheRunUnitsList) {
  if (!with_printers()) GTEST_SKIP() << "needs the test printers";
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  set_up(file);
  file.block()->option_byte = 0x20;
  ASSERT_EQ(open_output(file), 0);
  EXPECT_EQ(rcb_->open_files, &state(file)->header);
  EXPECT_EQ(pcb_->open_files, nullptr);
  EXPECT_EQ(close({&file}), 0);
  EXPECT_EQ(rcb_->open_files, nullptr);
}

// Two files go to the driver in one request and the first has a name that cannot be converted.
// Unlike a missing printer, which fails the whole list, this fails one file, and the other must
// still be open afterwards.
TEST_F(GdiProgramKindTest, AUtf8NameWithoutAnAnsiFormFailsItsFileOnly) {
  if (!with_printers()) GTEST_SKIP() << "needs the test printers";
  // The driver's own conversion, as a caller other than the hub reaches it.
  area_.code_set = CODE_SET_UNICODE;
  PrintFile bad(ASSIGN_DATA_NAME, "\xF0\x9F\x98\x80");
  PrintFile good(ASSIGN_LITERAL, "LPT1:");
  set_up(bad);
  set_up(good);
  bad.block()->open_mode = good.block()->open_mode = 3;
  PrintFileList list{&bad, &good};
  // The request as a whole succeeds although one file was reported, so a caller can tell the
  // failed file only by its block and its status.
  EXPECT_EQ(QTR5PGDI(&area_, DRIVER_OPEN, list.get()), 0);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 127);
  // The number is -1 printed as 32 hexadecimal bits, where a refused opening of the conversion
  // reports its own small code.
  EXPECT_EQ(status_reports()[0].extra, "CNVER=FFFFFFFF");
  EXPECT_EQ(bad.block()->work_area, nullptr);
  EXPECT_TRUE(good.block()->state_flags & FCB_OPEN);
  EXPECT_EQ(close({&good}), 0);
}

// Values users write, damaged: every OPEN ends in success or a reported
// error, and the fonts of a run come or are refused; nothing else.
TEST_F(GdiProgramKindTest, DamagedSettingsValuesGiveClearErrors) {
  if (!with_printers()) GTEST_SKIP() << "needs the test printers";
  // A fixed seed makes the run repeatable, so the round number in the trace is enough to find the
  // damaged values again with the same build.
  std::mt19937 random(20261218);
  const std::string seeds[] = {"(IPAMincho,IPAGothic)", "TextAlign=TOP\nFOVLNAME=ABCD\nDocumentName=Report\n",
                               "[FONT-001]\nFontName=IPAMincho\nStyle=BI\n", "PRTOUT=PRTNAME:Alpha\n"};
  // Applies one to six random edits to its own copy of a seed. Since a text may become empty on
  // the way, positions are computed and characters erased only when there is something left, which
  // avoids a remainder by zero.
  auto mutate = [&](std::string text) {
    int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits; ++i) {
      size_t at = text.empty() ? 0 : random() % text.size();
      switch (random() % 6) {
        // Inserts 1 to 3000 copies of an opening parenthesis, a closing one or an asterisk, to
        // strain both the nesting of the face list and the lengths of fields.
        case 0: text.insert(at, std::string(1 + random() % 3000, static_cast<char>('(' + random() % 3))); break;
        case 1: if (!text.empty()) text.erase(at, 1 + random() % 8); break;
        case 2: text.insert(at, 1, static_cast<char>(random() % 256)); break;
        case 3: text.insert(at, "\n[PrintInformation]\n"); break;
        case 4: text.insert(at, 1, '\0'); break;
        default: text.clear(); break;
      }
    }
    return text;
  };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    status_reports().clear();
    std::string names = mutate(seeds[0]);
    // An environment value ends at its first null character, so the text is cut there. Without
    // one, find returns npos and the whole text stays.
    names = names.substr(0, names.find('\0'));
    ScopedEnv face_names("@PrinterFontName", names.empty() ? nullptr : names.c_str());
    // The heading in front is never damaged, so the altered lines are still offered as settings of
    // the right section. The two seeds are altered separately, which lets PRTOUT survive when the
    // other lines do not.
    std::string info = information_file("info.ini", "[PrintInformation]\n" + mutate(seeds[1]) + mutate(seeds[3]));
    std::string fonts = information_file("fonts.ini", mutate(seeds[2]));
    PrintFile file(ASSIGN_LITERAL, "LPT1:,,INF(" + info + "),FONT(" + fonts + ")");
    set_up(file);
    int32_t outcome = open_output(file);
    // A refusal is an acceptable end, provided there is exactly one report with a nonzero result
    // and no state is left on the block.
    if (outcome != 0) {
      ASSERT_EQ(status_reports().size(), 1u);
      EXPECT_NE(status_reports()[0].result, 0);
      EXPECT_EQ(file.block()->work_area, nullptr);
      continue;
    }
    printfiles::GdiFileState* s = state(file);
    if (s == nullptr) continue;  // PRTOUT sent the file to the text print driver
    CHARACTER_ATTRIBUTE_ENTRY entry{};
    entry.kind = 1;
    entry.flags = 0x80;
    entry.size = 120;
    // The number belongs to the section FONT-001 of the seed table, so the selection works on the
    // damaged entry whenever it can still be found.
    entry.font_number = 1;
    printfiles::FontHandle font = nullptr;
    bool owned = false;
    int32_t result = printfiles::select_print_font(file.block(), &font, &area_, s, entry, &owned);
    EXPECT_TRUE(result == printfiles::kFontDone || result == printfiles::kNoUsableFont) << result;
    // The selection tells through owned whether the caller has to delete the font. Deleting one
    // that is not owned would take it from whoever still holds it.
    if (owned) platform::gdi::delete_object(font);
    EXPECT_EQ(close({&file}), 0);
  }
}

}  // namespace
