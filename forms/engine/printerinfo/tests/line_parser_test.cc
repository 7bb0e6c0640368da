// Printer information texts through the line parser: line rules, the
// special lines and the page list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {
namespace {

// Each test gets a fresh table, feeds it text through parse and reads the outcome back with text,
// page or the table's own fields. Values of an earlier parse stay in the table until a later line
// replaces them; PageLists and MapFontStopsAtTheLastPair depend on that.
class LineParser : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = pinf_new_table();
    ASSERT_NE(table_, nullptr);
  }
  // Frees whichever table table_ points at by then, so a test that swaps the table, as LineRules
  // does, has to free the old one itself.
  void TearDown() override { pinf_free_table(table_); }

  int32_t parse(const std::string& text) {
    int32_t out = 0;
    // The added line feeds also complete a last line given without one. The text is passed with
    // its size, so a NUL inside it does not end it.
    const std::string loaded = text + std::string(8, '\n');  // as the loader hands it over
    pinf_parse_text(table_, loaded.data(), loaded.size(), &out);
    return out;
  }
  std::string text(const char* name) {
    int32_t out = 0;
    // The index goes in unchecked, so name must be a keyword of the table.
    return pinf_text(table_, pinf_keyword_index(table_, name, &out));
  }
  // Bits count from the high end of each byte: page 9 is byte 1 with mask 0x80 >> 1 = 0x40.
  bool page(uint32_t n) const { return (table_->page_map[n / 8] & (0x80 >> (n % 8))) != 0; }

  PrintInfTbl* table_ = nullptr;
};

TEST_F(LineParser, LineRules) {
  struct Case {
    const char* lines;
    const char* keyword;
    const char* expected;
  };
  const Case cases[] = {
      {"COPYG 3\n", "COPYG", "3"},
      {" COPYG 3\n", "COPYG", "1"},                  // a leading blank makes a comment
      {"copyg 3\n", "COPYG", "1"},                   // small letters too
      {"\tCOPYG 3\n", "COPYG", "1"},
      {"COPYG\t\t3\r\n", "COPYG", "3"},              // tabs before, a carriage return after
      {"COPYG 3\nCOPYG 7\n", "COPYG", "7"},          // the later valid line wins
      {"COPYG 3\nCOPYG 7x\n", "COPYG", "3"},         // a later invalid one leaves it
      {"COPYG 4 copies\n", "COPYG", "4"},            // the rest of the line is a comment
      {"TITLE two words\n", "TITLE", "two"},
      {"TITLE \"two words\" rest\n", "TITLE", "two words"},
      {"TITLE \"open quote\r\n", "TITLE", "open quote"},
      {"TITLE \"tab\tstops\"\n", "TITLE", "tab"},
      {"PRTDEV\n", "PRTDEV", ""},
      {"PRTDEV    \n", "PRTDEV", ""},
      {"PRTDEV\r\nPRTNAME x\n", "PRTNAME", "x"},    // keyword, carriage return, line feed: skipped
      {"* comment\n# another\n\n", "COPYG", "1"},
      {"COPYG \"\"\n", "COPYG", ""},
  };
  for (const Case& c : cases) {
    // With a new table per case, a COPYG of "1" is the default showing through, which proves the
    // line was ignored or refused and no earlier case left its value.
    pinf_free_table(table_);
    table_ = pinf_new_table();
    parse(c.lines);
    EXPECT_EQ(text(c.keyword), c.expected) << c.lines;
  }
}

TEST_F(LineParser, OutCodeIsTheLastLineThatSetOne) {
  EXPECT_EQ(parse("NOSUCHWORD 1\nCOPYG 2\n"), kOutOk);
  // The refused keyword sets the code after COPYG had set it to OK; the comment line that follows
  // sets none, so the refusal is what the caller sees.
  EXPECT_EQ(parse("COPYG 2\nNOSUCHWORD 1\n* comment\n"), kOutNoKeyword);
  EXPECT_EQ(parse("COPYG 2000\n"), kOutBadValue);
}

TEST_F(LineParser, TextPastTheLastLineFeedIsNotParsed) {
  int32_t out = 0;
  const char bytes[] = {'C', 'O', 'P', 'Y', 'G', ' ', '5'};
  // Called directly, because parse would append the line feeds that must be absent here. The bytes
  // hold no NUL either, so their length is all that bounds the parser.
  pinf_parse_text(table_, bytes, sizeof bytes, &out);
  EXPECT_EQ(text("COPYG"), "1");
}

TEST_F(LineParser, DamagedTextsLoseOnlyTheirLines) {
  std::string lines = "TITLE \"" + std::string(100000, 'T') + "\nCOPYG 5\n";  // a 100 KB line, unclosed
  // The explicit length 12 keeps the bytes after the NUL; built from the literal alone, the string
  // would stop at "PRTNAME a" and lose its line feed.
  lines += std::string("PRTNAME a\0b\n", 12);                                   // a NUL inside a value
  // 0x81 stands right before a line feed and 0x82 right before a quote. A parser that took the
  // line feed as a second byte would swallow the PRTDEV line along with FORMID.
  lines += "FORMID \x81\nPRTDEV \x82\"\n";                                       // lone lead bytes
  lines += "MAPFONT \"open\nSERIALNUMBER!!! 2 \"open\n";
  parse(lines);
  // The long value is cut to 127 characters, and the COPYG line after it still counts.
  EXPECT_EQ(text("TITLE"), std::string(127, 'T'));
  EXPECT_EQ(text("COPYG"), "5");
  EXPECT_EQ(text("PRTNAME"), "a");
  EXPECT_EQ(text("FORMID"), "\x81");
  EXPECT_EQ(text("PRTDEV"), "\x82\"");
  // A name or text whose quote is never closed adds no font pair and leaves serial number 2 empty,
  // unlike TITLE, which accepts an open quote.
  EXPECT_EQ(table_->map_font_count, 0);
  EXPECT_STREQ(table_->serial_numbers[1], "");
}

TEST_F(LineParser, MapInfoLines) {
  parse("MAPINFO SUPLY , H1 = \"Upper tray\"\n"
        "MAPINFO SUPLY,H16=\"none\"\n"
        "MAPINFO FORMSIZE,A4=\"unclosed\n"
        "MAPINFO FORMKIND,F=\"Fanfold\" trailing\n");
  // Blanks around the comma and the equals sign do not matter, while a text without its closing
  // quote leaves the slot empty.
  EXPECT_STREQ(table_->map_info[pinf_map_info_slot("SUPLY", "H1")], "Upper tray");
  EXPECT_STREQ(table_->map_info[pinf_map_info_slot("FORMSIZE", "A4")], "");
  EXPECT_STREQ(table_->map_info[pinf_map_info_slot("FORMKIND", "F")], "Fanfold");
  EXPECT_EQ(pinf_map_info_slot("SUPLY", "H16"), -1);
  // The single-slot keywords address the same slots.
  int32_t out = 0;
  pinf_set_value(table_, 152, "Other tray", &out);
  EXPECT_STREQ(table_->map_info[pinf_map_info_slot("SUPLY", "OT")], "Other tray");
}

TEST_F(LineParser, MapFontPairsAreReplacedByFontName) {
  parse("MAPFONT \"Mincho\" \"Serif\"\nMAPFONT \"Mincho\" \"Serif Bold\"\nMAPFONT \"Gothic\"\n"
        "MAPFONT \"Gothic\" Sans\n");
  // Four lines leave one pair: the second Mincho line replaces the first, and Gothic fails once
  // for a missing second name and once for an unquoted one.
  ASSERT_EQ(table_->map_font_count, 1);
  EXPECT_STREQ(table_->map_fonts[0][0], "Mincho");
  EXPECT_STREQ(table_->map_fonts[0][1], "Serif Bold");
}

TEST_F(LineParser, MapFontStopsAtTheLastPair) {
  std::string lines;
  // The loop runs to i <= kMapFontPairs, one line more than there is room for, so the last line
  // must be refused without touching the count.
  for (int i = 0; i <= kMapFontPairs; ++i) lines += "MAPFONT \"F" + std::to_string(i) + "\" \"R\"\n";
  EXPECT_EQ(parse(lines), kOutBadValue);
  EXPECT_EQ(table_->map_font_count, kMapFontPairs);
  EXPECT_EQ(parse("MAPFONT \"F3\" \"S\"\n"), kOutOk);  // an existing pair is still replaced
  EXPECT_STREQ(table_->map_fonts[3][1], "S");
}

TEST_F(LineParser, SerialNumberLines) {
  parse("SERIALNUMBER!!! 3\"third\"\nSERIALNUMBER!!! \"16\" \"last\"\nSERIALNUMBER!!! 17 \"x\"\n"
        "SERIALNUMBER!!! 0 \"x\"\nSERIALNUMBER!!! 99999999999999999999 \"x\"\nSERIALNUMBER!!! \"2 \"x\"\n");
  // Number n goes to slot n - 1, from 1 to 16, quoted or not, with or without a blank before the
  // text.
  EXPECT_STREQ(table_->serial_numbers[2], "third");
  EXPECT_STREQ(table_->serial_numbers[15], "last");
  // Slot 0 would be filled if 0 or the twenty-digit number were forced into range.
  EXPECT_STREQ(table_->serial_numbers[0], "");
  EXPECT_STREQ(table_->serial_numbers[1], "");
}

TEST_F(LineParser, HyphenLinesTakeTheRawToken) {
  parse("HYPHTOP \"\xE3\x80\x81),. rest\nHYPHEND (\r\n");
  // The token runs to the first blank or line end; its opening quote is kept as a character and
  // does not start a quoted text.
  EXPECT_STREQ(table_->hyphen_top, "\"\xE3\x80\x81),.");
  EXPECT_STREQ(table_->hyphen_end, "(");
}

TEST_F(LineParser, PageLists) {
  parse("PRTPAGE 1-3,5,9-\n");
  // The open range 9- ends at 999, the highest page with three digits, so page 1000 stays clear.
  for (uint32_t n : {1u, 2u, 3u, 5u, 9u, 500u, 999u}) EXPECT_TRUE(page(n)) << n;
  for (uint32_t n : {4u, 6u, 8u, 1000u}) EXPECT_FALSE(page(n)) << n;
  EXPECT_TRUE(page(0));  // a selection is held
  EXPECT_EQ(text("PRTPAGE"), "1-3,5,9-");

  EXPECT_EQ(parse("PRTPAGE 0\n"), kOutBadValue);
  EXPECT_EQ(parse("PRTPAGE 5-2\n"), kOutBadValue);
  EXPECT_EQ(parse("PRTPAGE 2000\n"), kOutBadValue);
  EXPECT_EQ(parse("PRTPAGE 4294967298\n"), kOutBadValue);  // never wrapped to page 2
  EXPECT_TRUE(page(9));                                     // the previous selection stays
  // A missing start means page 1, so -2 selects 1 and 2. The malformed parts 7-8-9 and x are
  // skipped while the rest of the list still replaces the old selection.
  EXPECT_EQ(parse("PRTPAGE -2,7-8-9,x,11\n"), kOutOk);
  for (uint32_t n : {1u, 2u, 11u}) EXPECT_TRUE(page(n)) << n;
  for (uint32_t n : {7u, 8u, 9u}) EXPECT_FALSE(page(n)) << n;

  EXPECT_EQ(parse("PRTPAGE 2000\nPRTPAGEDGT!!! 4\n"), kOutOk);  // the digits line comes too late
  EXPECT_FALSE(page(2000));
  // The digits set by the previous text still hold, so the open range now ends at 9999.
  EXPECT_EQ(parse("PRTPAGE 2000-\n"), kOutOk);
  EXPECT_TRUE(page(9999));
  EXPECT_FALSE(page(10000));
  EXPECT_EQ(parse("PRTPAGEDGT!!! 5\nPRTPAGE 99999\n"), kOutOk);
  EXPECT_TRUE(page(99999));
}

}  // namespace
}  // namespace printerinfo
