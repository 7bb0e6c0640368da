// An application record copied into a table: the rules of the fields, the
// all-zero record, texts behind offsets and the long fields behind flag 0.
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/printerinfo/table_operations.h"
#include "forms/engine/printerinfo/tests/entry_fixture.h"

namespace {

using printerinfo_testing::Entries;

// Each test fills a PrintInfRecord, converts it into the table opened by SetUp and reads the
// keywords back. Fields the conversion passes over keep the table's defaults, so a test that needs
// a clean start midway opens the table again.
class Conversion : public Entries {
 protected:
  void SetUp() override { ASSERT_NE(open(""), nullptr); }
  // Every text and coded value of the table, by keyword index.
  std::vector<std::string> snapshot() {
    std::vector<std::string> values;
    for (int i = 0; i < printerinfo::kKeywordCount; ++i) {
      // Text and code are joined into one string, so a change in either one shows in a single
      // comparison.
      values.push_back(std::string(printerinfo::pinf_text(table_, i)) + "|" + std::to_string(table_->codes[i]));
    }
    return values;
  }
  int32_t conv(const PrintInfRecord& record) {
    // Starts at -1 so that a returned 0 proves the entry wrote its code.
    int32_t out = -1;
    EXPECT_EQ(ZelpEnvConv(table_, nullptr, &record, nullptr, &out), 0);
    return out;
  }
};

TEST_F(Conversion, ZeroRecordSetsOnlyBsupAndBanner) {
  // Taken before the conversion, so the test compares with the table's real defaults and need not
  // list them.
  const std::vector<std::string> before = snapshot();
  PrintInfRecord record{};
  EXPECT_EQ(conv(record), 0);
  const std::vector<std::string> after = snapshot();
  for (int i = 0; i < printerinfo::kKeywordCount; ++i) {
    if (i == 18) EXPECT_EQ(after[i], "L|0");        // BSUP
    else if (i == 43) EXPECT_EQ(after[i], "Y|0");   // BANNER
    else EXPECT_EQ(after[i], before[i]) << i;
  }
}

TEST_F(Conversion, FieldsGiveTextsAndCodes) {
  struct Case {
    void (*fill)(PrintInfRecord&);
    const char* keyword;
    const char* text;
    int32_t code;
  };
  // Numbers may be padded with blanks on the left: 2 copies give "  2". Out of range, copyg 1000
  // leaves the default, whereas medcnt 250 is lowered to 99. For eucgaiji the high byte and the
  // low byte are written separately in decimal: 341 is 1 * 256 + 85 and gives G185, 769 is 3 * 256
  // + 1 and gives G301. An unknown suply such as 77 falls back to CF with code 4. A prtid that
  // fills its 16 bytes without a NUL keeps 15 characters.
  const Case cases[] = {
      {[](PrintInfRecord& r) { r.copyg = 1; }, "COPYG", "1", 1},
      {[](PrintInfRecord& r) { r.copyg = 2; }, "COPYG", "  2", 2},
      {[](PrintInfRecord& r) { r.copyg = 1000; }, "COPYG", "1", 1},
      {[](PrintInfRecord& r) { r.prtdpi = 300; }, "PRTDPI", " 300", 300},
      {[](PrintInfRecord& r) { r.eucgaiji = 0x0105; }, "EUCGAIJI", "G105", 0x0105},
      {[](PrintInfRecord& r) { r.eucgaiji = 769; }, "EUCGAIJI", "G301", 769},
      {[](PrintInfRecord& r) { r.eucgaiji = 341; }, "EUCGAIJI", "G185", 341},
      {[](PrintInfRecord& r) { r.prtacs = 3; }, "PRTACS", "FIL", 3},
      {[](PrintInfRecord& r) { r.prtacs = 2; }, "PRTACS", "SCH", 2},
      {[](PrintInfRecord& r) { r.side = 512; }, "SIDE", "Y", 512},
      {[](PrintInfRecord& r) { r.suply = 5; }, "SUPLY", "CA", 5},
      {[](PrintInfRecord& r) { r.suply = 255; }, "SUPLY", "CF", 4},
      {[](PrintInfRecord& r) { r.suply = 77; }, "SUPLY", "CF", 4},
      {[](PrintInfRecord& r) { r.formsize = 128; }, "FORMSIZE", "LG", 128},
      {[](PrintInfRecord& r) { r.upsize = 9; }, "UPSIZE", "8", 9},
      {[](PrintInfRecord& r) { r.upsize = 16; }, "UPSIZE", "F", 16},
      {[](PrintInfRecord& r) { r.unload = 16; }, "UNLOAD", "NO", 16},
      {[](PrintInfRecord& r) { r.unload = 3; }, "UNLOAD", "S3", 3},
      {[](PrintInfRecord& r) { r.medcnt = 250; }, "MEDCNT", " 99", 99},
      {[](PrintInfRecord& r) { r.prtmposx = 65535; }, "PRTMPOSX", "65535", 65535},
      {[](PrintInfRecord& r) { r.prtkc = 1; }, "PRTKC", "N", 1},
      {[](PrintInfRecord& r) { r.jistype = 2; }, "JISTYPE", "78", 2},
      {[](PrintInfRecord& r) { r.pgleng = 12; }, "PGLENG", "12", 12},
      {[](PrintInfRecord& r) { r.alllog = -3; }, "ALLLOG!!!", "Y", 1},
      {[](PrintInfRecord& r) { r.bsup = 1; }, "BSUP", "U", 1},
      {[](PrintInfRecord& r) { std::memcpy(r.prtid, "ABCDEFGHIJKLMNOPQ", 16); }, "PRTID", "ABCDEFGHIJKLMNO", 0},
      {[](PrintInfRecord& r) { std::memcpy(r.medsuf, "medx", 5); }, "MEDSUF", "med", 0},
      {[](PrintInfRecord& r) { std::memcpy(r.ovlpname, "12345678", 8); }, "OVLPNAME", "12345678", 0},
      {[](PrintInfRecord& r) { std::memcpy(r.scaleper, "85", 3); }, "SCALEPER", "85", 0},
      {[](PrintInfRecord& r) { std::memcpy(r.scaleper, "8", 2); }, "SCALEPER", "0", 0},
      {[](PrintInfRecord& r) { r.repank = '*'; }, "REPANK", "*", 0},
      {[](PrintInfRecord& r) { r.repkanji[0] = 0x81, r.repkanji[1] = 0x40; }, "REPKANJI", "\x81\x40", 0},
      {[](PrintInfRecord& r) { r.repkanji[1] = 0x40; }, "REPKANJI", "\x81\x51", 0},
  };
  for (const Case& c : cases) {
    // A new table for each case, so a field that leaves its default is not judged by the value of
    // the case before.
    ASSERT_NE(open(""), nullptr);
    PrintInfRecord record{};
    c.fill(record);
    EXPECT_EQ(conv(record), 0);
    EXPECT_EQ(read(c.keyword), c.text) << c.keyword;
    int32_t out = -1;
    const int32_t index = printerinfo::pinf_keyword_index(table_, c.keyword, &out);
    // A code of 0 in a case means that the text alone is checked.
    if (c.code != 0) {
      EXPECT_EQ(table_->codes[index], c.code) << c.keyword;
    }
  }
  // MEDSUF from a record does not count as a given MEDSUF.
  EXPECT_NE(table_->flags2 & printerinfo::kFlagNoMedsuf, 0);
}

// A record followed by the texts its offsets point at.
struct RecordWithTexts {
  // Must stay the first member: the offsets count from the start of the record, and the tests
  // write their texts from the start of this struct.
  PrintInfRecord record{};
  // Zeroed, so a run of letters written into it without a NUL still ends where the fill ends.
  char tail[2048] = {};
};

TEST_F(Conversion, TextsBehindOffsetsAreCutToTheirLimit) {
  RecordWithTexts r;
  r.record.title_at = 400;
  std::strcpy(reinterpret_cast<char*>(&r) + 400, "Monthly report");
  r.record.putfile_at = 500;
  // The three texts must not overlap: they take 400 to 414 with the NUL, 500 to 799 and 900 to
  // 1999.
  std::memset(reinterpret_cast<char*>(&r) + 500, 'p', 300);  // no NUL within the limit
  r.record.command_at = 900;
  std::memset(reinterpret_cast<char*>(&r) + 900, 'c', 1100);
  // conv takes the record by reference, which keeps the texts behind it in reach; a copy would
  // leave the offsets pointing at other memory.
  EXPECT_EQ(conv(r.record), 0);
  EXPECT_EQ(read("TITLE"), "Monthly report");
  // 300 letters are cut to 127 here and 1100 to 1023 for COMMAND, one short of 128 and 1024.
  EXPECT_EQ(read("PUTFILE"), std::string(127, 'p'));
  EXPECT_EQ(read("COMMAND"), std::string(1023, 'c'));
}

TEST_F(Conversion, BoundedRecordReadsNothingPastItsEnd) {
  RecordWithTexts r;
  r.record.title_at = 60000;
  r.record.meddir_at = 395;
  // The letters run from 392 to 411, across the limit of 400 passed below. MEDDIR starts at 395,
  // so the bytes 395 to 399 are its five letters, and the title at 60000 lies wholly outside and
  // stays empty.
  std::memset(reinterpret_cast<char*>(&r) + 392, 'm', 20);  // unterminated up to the end
  printerinfo::pinf_conv_record(table_, &r, 400);
  EXPECT_EQ(read("TITLE"), "");
  EXPECT_EQ(read("MEDDIR"), "mmmmm");
}

// A page file path that does not fit is refused (coded -1, empty), never
// cut to another file's name; one that fits is kept whole.
TEST_F(Conversion, MetafilePathsThatDoNotFitAreRefused) {
  int32_t out = -1;
  const int32_t index = printerinfo::pinf_keyword_index(table_, "METAFILE", &out);
  // 518 is the longest path accepted. The table is kept between the rounds, so the last one shows
  // that a good path clears the -1 left by a refusal.
  for (const auto& [length, code] : {std::pair{518, 0}, std::pair{519, -1}, std::pair{518, 0}}) {
    SCOPED_TRACE(length);
    RecordWithTexts r;
    r.record.flags = 1;
    r.record.metafile_at = 400;
    std::memset(reinterpret_cast<char*>(&r) + 400, 'm', static_cast<size_t>(length));
    EXPECT_EQ(conv(r.record), 0);
    EXPECT_EQ(read("METAFILE"), code == 0 ? std::string(518, 'm') : "");
    EXPECT_EQ(table_->codes[index], code);
  }
}

TEST_F(Conversion, LongFieldsNeedFlagBitZero) {
  PrintInfRecord record{};
  std::memcpy(record.prtname, "short", 6);
  // One letter more than the 64 that are kept, and no NUL among them.
  std::memset(record.long_prtname, 'L', 65);
  std::memcpy(record.prtdrv, "Driver", 7);
  record.metaout = 2;
  EXPECT_EQ(conv(record), 0);
  EXPECT_EQ(read("PRTNAME"), "short");
  EXPECT_EQ(read("PRTDRV"), "");
  EXPECT_EQ(read("METAOUT"), "N");

  ASSERT_NE(open(""), nullptr);
  // The record is otherwise unchanged, so each difference from the first conversion comes from
  // this bit: the long name replaces the short one, and PRTDRV and METAOUT are taken over.
  record.flags = 1;
  EXPECT_EQ(conv(record), 0);
  EXPECT_EQ(read("PRTNAME"), std::string(64, 'L'));
  EXPECT_EQ(read("PRTDRV"), "Driver");
  EXPECT_EQ(read("METAOUT"), "R");
}

TEST_F(Conversion, EntryChecksItsArguments) {
  int32_t out = -1;
  EXPECT_EQ(ZelpEnvConv(table_, nullptr, nullptr, nullptr, &out), -1);
  // The out code is written even though the call fails, and it tells the missing record, 40, from
  // the missing table, 30.
  EXPECT_EQ(out, 40);
  PrintInfRecord record{};
  EXPECT_EQ(ZelpEnvConv(nullptr, nullptr, &record, nullptr, &out), -1);
  EXPECT_EQ(out, 30);
}

}  // namespace
