// The keyword table through the inner operations: names, defaults, and
// accepted and rejected values of each grammar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {
namespace {

// Tests the functions beneath the ZelpEnv entries: pinf_keyword_index turns a name into an index,
// pinf_set_value checks and stores a value there, and pinf_text and the codes array show the
// result. The helpers go by name and work on table_, which SetUp makes and TearDown frees. FONTnnn
// names share one index, and the lookup leaves their number in the table's font_number. A font
// name must therefore be looked up right before its value is set, as the set helper does.
class KeywordTable : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = pinf_new_table();
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override { pinf_free_table(table_); }

  int32_t index(const char* name) {
    int32_t out = 0;
    return pinf_keyword_index(table_, name, &out);
  }
  // Sets a value by name; the out-code.
  int32_t set(const char* name, const char* value) {
    // Starts at a value that no test expects, so a call that forgets to write its out-code is
    // noticed.
    int32_t out = -7;
    const int32_t i = index(name);
    EXPECT_GE(i, 0) << name;
    pinf_set_value(table_, i, value, &out);
    return out;
  }
  std::string text(const char* name) { return pinf_text(table_, index(name)); }
  // The name has to exist: a failed lookup gives -1, which would read in front of the array.
  int32_t code(const char* name) { return table_->codes[index(name)]; }

  PrintInfTbl* table_ = nullptr;
};

TEST_F(KeywordTable, NewTableHoldsTheDefaults) {
  struct Case {
    const char* name;
    const char* text;
    int32_t code;
  };
  // A code of -1 marks a value that was not given, as for PRTPOSX, and goes with an empty text.
  // Other codes are derived from the text: G369 gives 3 * 256 + 69 = 837.
  const Case cases[] = {
      {"PRTACS", "SCH", 2},      {"SUPLY", "CF", 4},        {"OVLPSUF", "ovd", 0},  {"PRTFORM", "NN", 6},
      {"PRTPOSX", "", -1},       {"PRTMPOSY", "", -1},      {"MEDIADPIX", "", -1},  {"CBLSIDE", "Y", 0},
      {"PHYPAGE", "N", 2},       {"SIDE", "N", 256},        {"MEDCNT", "10", 10},   {"RETRYTIMES!!!", "200", 0},
      {"EUCGAIJI", "G369", 837}, {"BARNWRATIO", "0103", 1}, {"BARFNC1", "FB", 0xFB}, {"BARFNC4", "FE", 0xFE},
      {"STAMP", "NO", 0},        {"CONTSPOOL", "LVZ", 35},  {"ALLTIMELOG!!!", "LV1", 1}, {"XLSXBASEY!!!", "360", 360},
      {"PRTITEMCTL", "3", 3},    {"BARQRDATALEN", "DEF", 0}, {"STREAM", "", 0},     {"PREVIEWZOOM", "E", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(c.name), c.text) << c.name;
    if (std::strcmp(c.name, "OVLPSUF") != 0) {
      EXPECT_EQ(code(c.name), c.code) << c.name;
    }
  }
  // BARNWRATIO "0103" is stored in two parts: 01 is the code checked above, 03 goes here.
  EXPECT_EQ(table_->bar_wide_ratio, 3);
  EXPECT_EQ(std::memcmp(table_->replacement_kanji, "\x81\x51", 2), 0);
  EXPECT_NE(table_->flags2 & kFlagNoMedsuf, 0);
  EXPECT_EQ(table_->version, kTableVersion);
  // Japan or not decides the paper size.
  const bool abroad = (table_->flags & kFlagNotJapan) != 0;
  EXPECT_EQ(text("FORMSIZE"), abroad ? "LT" : "A4");
  EXPECT_EQ(code("FORMSIZE"), abroad ? 33 : 4);
}

TEST_F(KeywordTable, NamesAreExactAndFontNamesCarryTheirNumber) {
  int32_t out = 0;
  EXPECT_EQ(pinf_keyword_index(table_, "PRTACS", &out), 5);
  EXPECT_EQ(pinf_keyword_index(table_, "TRACELOG!!!", &out), 267);
  EXPECT_EQ(pinf_keyword_index(table_, "REDUCTION", &out), 113);
  // Two names for one index, so a value set by either is seen through both.
  EXPECT_EQ(pinf_keyword_index(table_, "REDUCTMODE!!!", &out), 113);
  EXPECT_EQ(pinf_keyword_index(table_, "FONT007", &out), 88);
  EXPECT_STREQ(table_->font_number, "007");
  // Three digits are taken and the rest of the name is ignored. Fewer than three, as in FONT07,
  // make the name unknown.
  EXPECT_EQ(pinf_keyword_index(table_, "FONT0123", &out), 88);
  EXPECT_STREQ(table_->font_number, "012");
  EXPECT_EQ(pinf_keyword_index(table_, "FONT255", &out), 88);
  for (const char* name : {"prtacs", "FONT300", "FONT07", "FONTnnn", "", "MAPINFO"}) {
    // Cleared on each pass, so that the out-code of an earlier name can't satisfy the check for
    // this one.
    out = 0;
    if (std::strcmp(name, "MAPINFO") == 0) {
      EXPECT_EQ(pinf_keyword_index(table_, name, &out), 87);
      continue;
    }
    EXPECT_EQ(pinf_keyword_index(table_, name, &out), -1) << name;
    EXPECT_EQ(out, kOutNoKeyword) << name;
  }
}

// Each value is set on a fresh default; accepted values leave the given
// text and code, rejected ones out-code 51 and the previous values.
TEST_F(KeywordTable, ValuesAreCheckedByTheirGrammar) {
  struct Case {
    const char* name;
    const char* value;
    // Accepted doesn't mean stored as given. MEDCNT 150 is capped to 99, and EUCGAIJI "G30123",
    // PADANK "*x" and FORMID "ABCDEFG" are cut to the length they keep.
    bool accepted;
    const char* text;  // after the call
    // The code can lose what the text keeps: EXITPAGE!!! 300 is stored as 300 - 256 = 44, so the
    // text has to be used for the real number. LFCODE and BARFNC2 are read as hexadecimal: "0A"
    // gives 10.
    int32_t code;
  };
  // Some ranges have gaps. XLSXBASEY!!! takes 0 or 120 and more but not 1 or 119, and SETPRTDIALOG
  // takes 4 and 10 but not 5 or 9. Letters must match in case and length: "imd" and "IMDX" are
  // both refused for PRTACS.
  const Case cases[] = {
      {"COPYG", "7", true, "7", 7},
      {"COPYG", "1000", false, "1", 1},
      {"COPYG", "12a", false, "1", 1},
      {"COPYG", "", true, "", 0},
      {"COPYG", "4294967297", false, "1", 1},  // past 32 bits: never wrapped
      {"COPYG", "4294967296", false, "1", 1},
      {"MEDCNT", "150", true, " 99", 99},
      {"MEDCNT", "0", false, "10", 10},
      {"MEDCNT", "99999999999", false, "10", 10},
      {"MEDIACNT", "0", true, "0", 0},
      {"PRTLPI", "5", false, "0", 0},
      {"PRTLPI", "6", true, "6", 6},
      {"PRTLPI", "12", true, "12", 12},
      {"PRTLPI", "13", false, "0", 0},
      {"SETPRTDIALOG", "4", true, "4", 4},
      {"SETPRTDIALOG", "10", true, "10", 10},
      {"SETPRTDIALOG", "5", false, "0", 0},
      {"SETPRTDIALOG", "9", false, "0", 0},
      {"XLSXBASEY!!!", "0", true, "0", 0},
      {"XLSXBASEY!!!", "120", true, "120", 120},
      {"XLSXBASEY!!!", "1", false, "360", 360},
      {"XLSXBASEY!!!", "119", false, "360", 360},
      {"BARGAP", "70000", true, "70000", 70000},
      {"EXITPAGE!!!", "300", true, "300", 44},
      {"EXITPAGE!!!", "123456", false, "0", 0},
      {"PRTITEMCTL", "10", false, "3", 3},
      {"MEDIADPIX", "65534", true, "65534", 65534},
      {"MEDIADPIX", "65535", false, "", -1},
      {"PRTACS", "IMD", true, "IMD", 1},
      {"PRTACS", "imd", false, "SCH", 2},
      {"PRTACS", "IMDX", false, "SCH", 2},
      {"SIDE", "D", true, "D", 768},
      {"SUPLY", "AT", true, "AT", 255},
      {"SUPLY", "H16", false, "CF", 4},
      {"UPSIZE", "F", true, "F", 16},
      {"UPSIZE", "8", true, "8", 9},
      {"UNLOAD", "S15", true, "S15", 15},
      {"PHYPAGE", "Y", true, "Y", 1},
      {"PRTKC", "N", true, "N", 1},
      {"PRTKC", "n", false, "Y", 0},
      {"STREAM", "PDF", true, "PDF", 2},
      {"STREAM", "TXT", false, "", -1},  // a rejected STREAM resets
      {"BARFNC2", "1D", true, "1D", 0x1D},
      {"BARFNC2", "00", false, "00", 0},  // a rejected BARFNCn resets
      {"BARFNC3", "XYZ", false, "00", 0},
      {"LFCODE", "0A", true, "0A", 10},
      {"LFCODE", "00", false, "", 0},
      {"LFCODE", "A", false, "", 0},
      {"BARNWRATIO", "0299", true, "0299", 2},
      {"BARNWRATIO", "0001", false, "0103", 1},
      {"BARNWRATIO", "0101", false, "0103", 1},
      {"EUCGAIJI", "G301", true, "G301", 769},
      {"EUCGAIJI", "X5AB", true, "X5AB", 1280},
      {"EUCGAIJI", "G30123", true, "G301", 769},
      {"CHRROWMID!!!", "Y", true, "Y", 1},
      {"CHRROWMID!!!", "N", false, "", 0},
      {"PREVIEWZOOM", "400", true, "400", 0},
      {"PREVIEWZOOM", "9", false, "E", 0},
      {"PREVIEWZOOM", "401", false, "E", 0},
      {"PREVIEWZOOM", "W", true, "W", 0},
      {"PADANK", "*x", true, "*", '*'},
      {"OVLPSUF", "NONE", true, "", 0},
      {"FORMID", "ABCDEFG", true, "ABCD", 0},
      {"PRTDEV", "", true, "", 0},
  };
  for (const Case& c : cases) {
    pinf_free_table(table_);
    // Goes back into table_, so that set, text and code work on it and TearDown frees the last
    // one.
    table_ = pinf_new_table();
    const int32_t out = set(c.name, c.value);
    EXPECT_EQ(out, c.accepted ? kOutOk : kOutBadValue) << c.name << " " << c.value;
    EXPECT_EQ(text(c.name), c.text) << c.name << " " << c.value;
    // Accepted rows with an empty text and code 0, such as COPYG "" or PRTDEV "", make no claim
    // about the code, so it isn't compared for them.
    if (c.code != 0 || c.text[0] != '\0' || !c.accepted) {
      EXPECT_EQ(code(c.name), c.code) << c.name << " " << c.value;
    }
  }
}

TEST_F(KeywordTable, YesNoKeywordsSetOnlyTheirOwnCode) {
  EXPECT_EQ(set("BARCUST4DIR", "Y"), kOutOk);
  EXPECT_EQ(set("PDFBARQRPART", "Y"), kOutOk);
  // Takes back just the code of PDFBARQRPART. BARCUST4DIR, set before it, has to stay 1.
  EXPECT_EQ(set("PDFBARQRPART", "N"), kOutOk);
  EXPECT_EQ(code("PDFBARQRPART"), 0);
  EXPECT_EQ(code("BARCUST4DIR"), 1);
  EXPECT_EQ(set("REDUCTION", "2"), kOutOk);
  EXPECT_EQ(text("REDUCTMODE!!!"), "2");
}

TEST_F(KeywordTable, StampTakesLettersHexColoursOrNo) {
  // A colour letter fills the three colour bytes as well as the code: C gives 0, 255, 255.
  EXPECT_EQ(set("STAMP", "C"), kOutOk);
  EXPECT_EQ(code("STAMP"), 1);
  EXPECT_EQ(table_->stamp_rgb[0], 0);
  EXPECT_EQ(table_->stamp_rgb[1], 255);
  EXPECT_EQ(table_->stamp_rgb[2], 255);
  EXPECT_EQ(set("STAMP", "12AB0f"), kOutOk);
  EXPECT_EQ(table_->stamp_rgb[0], 0x12);
  EXPECT_EQ(table_->stamp_rgb[1], 0xAB);
  EXPECT_EQ(table_->stamp_rgb[2], 0x0F);
  EXPECT_EQ(text("STAMP"), "12AB0f");
  // These follow an accepted colour, so the text that stays is the previous value and not the
  // default NO. This differs from STREAM, which a refused value resets.
  for (const char* bad : {"X", "12AB0G", "NOPE", "", "w"}) {
    EXPECT_EQ(set("STAMP", bad), kOutBadValue) << bad;
    EXPECT_EQ(text("STAMP"), "12AB0f") << bad;
  }
  EXPECT_EQ(set("STAMP", "NO"), kOutOk);
  EXPECT_EQ(code("STAMP"), 0);
  EXPECT_EQ(text("STAMP"), "NO");
}

TEST_F(KeywordTable, ScaleFactorComesFromTwoOrThreeCharacters) {
  EXPECT_EQ(set("SCALEPER", "85"), kOutOk);
  // Two characters go behind "0.", while with three the first stands before the point: 85 gives
  // 0.85 and 100 gives 1.00. One or four characters are refused and leave the factor alone.
  EXPECT_STREQ(table_->scale_factor, "0.85");
  EXPECT_EQ(set("SCALEPER", "100"), kOutOk);
  EXPECT_STREQ(table_->scale_factor, "1.00");
  EXPECT_EQ(text("SCALEPER"), "100");
  EXPECT_EQ(set("SCALEPER", "5"), kOutBadValue);
  EXPECT_EQ(set("SCALEPER", "1000"), kOutBadValue);
  EXPECT_STREQ(table_->scale_factor, "1.00");
}

TEST_F(KeywordTable, ShiftJisReplacementCharacters) {
  // Just the first two-byte character is kept and "rest" is dropped. REPKANJI refuses single-byte
  // letters, and REPANK in turn refuses a two-byte character.
  EXPECT_EQ(set("REPKANJI", "\x81\x60rest"), kOutOk);  // a full-width wave dash
  EXPECT_EQ(std::memcmp(table_->replacement_kanji, "\x81\x60", 2), 0);
  EXPECT_EQ(text("REPKANJI"), "\x81\x60");
  EXPECT_EQ(set("REPKANJI", "AB"), kOutBadValue);
  EXPECT_EQ(set("REPANK", "\x81\x60"), kOutBadValue);
  EXPECT_EQ(set("REPANK", "\x07"), kOutOk);  // accepted, but nothing changes
  EXPECT_EQ(text("REPANK"), "_");
  EXPECT_EQ(set("REPANK", "#"), kOutOk);
  EXPECT_EQ(text("REPANK"), "#");
}

TEST_F(KeywordTable, FontNamesMarkTheirBitAndStayInTheirSlot) {
  EXPECT_EQ(set("FONT009", "Mincho"), kOutOk);
  // One bit per font, highest bit first: font 9 is in byte 9 / 8 = 1 at 0x80 >> 1 = 0x40.
  EXPECT_EQ(table_->font_set[1], 0x40);
  EXPECT_STREQ(table_->font_names[9], "Mincho");
  const std::string longer(63, 'F');
  EXPECT_EQ(set("FONT255", longer.c_str()), kOutOk);
  EXPECT_EQ(std::string(table_->font_names[255]), longer.substr(0, kFontNameLimit));
  // An empty name is accepted but doesn't mark the font. Font 10 would add 0x20 and turn the byte
  // into 0x60.
  EXPECT_EQ(set("FONT010", ""), kOutOk);
  EXPECT_EQ(table_->font_set[1], 0x40);
}

TEST_F(KeywordTable, MedsufClearsItsNotGivenBit) {
  EXPECT_EQ(set("MEDSUF", "NONE"), kOutOk);
  EXPECT_EQ(text("MEDSUF"), "");
  // The text is empty before and after NONE, so this bit alone tells an emptied suffix from one
  // never given.
  EXPECT_EQ(table_->flags2 & kFlagNoMedsuf, 0);
}

TEST_F(KeywordTable, AbsentValuesRestoreNotGivenWhereAllowed) {
  EXPECT_EQ(set("PAPERSIZEX", "210"), kOutOk);
  EXPECT_EQ(set("PAPERSIZEX", nullptr), kOutOk);
  EXPECT_EQ(code("PAPERSIZEX"), -1);
  EXPECT_EQ(text("PAPERSIZEX"), "");
  // Absent is not the same as empty: COPYG accepts "" and then has code 0, but refuses null.
  EXPECT_EQ(set("COPYG", nullptr), kOutBadValue);
  EXPECT_EQ(set("TITLE", nullptr), kOutBadValue);
}

TEST_F(KeywordTable, TableCheckAndLineKeywords) {
  int32_t out = 0;
  EXPECT_EQ(pinf_check_table(table_, &out), 0);
  EXPECT_EQ(pinf_check_table(nullptr, &out), -1);
  EXPECT_EQ(out, kOutNotTable);
  PrintInfTbl copy;
  // The eye catcher is damaged in a copy, so table_ stays intact for the checks below and for
  // TearDown. The copy shares the table's pointers and must not be freed.
  std::memcpy(&copy, table_, sizeof copy);
  copy.eye_catcher[0] = 'y';
  out = 0;
  EXPECT_EQ(pinf_check_table(&copy, &out), -1);
  EXPECT_EQ(out, kOutNotTable);
  // List, file-line-only and unused indices store nothing and succeed.
  for (int32_t i : {86, 87, 98, 142, 145, 192, 212, 213, 217, 218, 262, 263, 264, 268, 1000}) {
    // Starts at -1, so kOutOk must come from the call even where nothing is stored.
    out = -1;
    EXPECT_EQ(pinf_set_value(table_, i, "x", &out), 0) << i;
    EXPECT_EQ(out, kOutOk) << i;
  }
}

}  // namespace
}  // namespace printerinfo
