// The ZelpEnv entries: tables with defaults only, values written and read
// back, the special answers, the lists, closing and the fallback open.
#include <cstring>
#include <string>

#include "forms/engine/printerinfo/table_operations.h"
#include "forms/engine/printerinfo/tests/entry_fixture.h"
#include "testing/scoped_env.h"

namespace {

using printerinfo_testing::Entries;

// Drives a printer-information table through the ZelpEnv open, read, write and close entries, and
// checks the out-codes along with the answers. The tests share the fixture's table_: open closes
// the previous table and stores the new one, read and write act on it, and TearDown closes the
// last. read turns a failed call into a text with the out-code, and write returns the out-code
// itself, so both can be compared in one step. Some tests look into the table for state that the
// answers don't show, such as codes and list capacity.
TEST_F(Entries, TableWithoutFileHoldsTheDefaults) {
  ASSERT_NE(open(""), nullptr);
  EXPECT_EQ(out_, 0);
  // Refusals stand in the same table as answers. "prtacs" fails with 50 because names are matched
  // with their case, FONT300 because font numbers end at 255. PRTFORM answers PO although its
  // stored default text is NN, so a read is not always a plain copy of that text.
  const struct {
    const char* keyword;
    const char* answer;
  } defaults[] = {
      {"PRTACS", "SCH"},        {"SUPLY", "CF"},           {"OVLPSUF", "ovd"},      {"PRTFORM", "PO"},
      {"COPYG", "1"},           {"MEDCNT", "10"},          {"EUCGAIJI", "G369"},    {"BARNWRATIO", "0103"},
      {"BARFNC1", "FB"},        {"BARFNC4", "FE"},         {"STAMP", "NO"},         {"PREVIEWZOOM", "E"},
      {"RETRYTIMES!!!", "200"}, {"RETRYINTVL!!!", "10"},   {"XLSXBASEX!!!", "960"}, {"PRTPAGEDGT!!!", "3"},
      {"VUXCASHE!!!", "Y"},     {"VUXPROXYTYPE!!!", "0"},  {"REPANK", "_"},         {"REPKANJI", "\x81\x51"},
      {"PRTID", ""},            {"TITLE", ""},             {"EXITPAGE!!!", "0"},    {"SCALEPER", "0"},
      {"CBLSIDE", "Y"},         {"STREAM", ""},            {"PRTITEMCTL", "3"},     {"INCLUDE", ""},
      {"FONT007", ""},          {"MAPINFO SUPLY,OT", ""},  {"HYPHTOP", ""},         {"REDUCTION", "0"},
      {"prtacs", "<out-code 50>"}, {"FONT300", "<out-code 50>"},
  };
  for (const auto& d : defaults) EXPECT_EQ(read(d.keyword), d.answer) << d.keyword;
  EXPECT_STREQ(table_->found_path, "");

  int32_t out = -1;
  EXPECT_EQ(ZelpEnvRead(table_, "COPYG", nullptr, nullptr, &out), -1);
  EXPECT_EQ(out, 52);
  // Starts as a non-null address, so the null expected below must have been written by the call. A
  // list answer needs both an address and a count; without the count it is refused like a missing
  // answer address.
  void* first = &out;
  int32_t count = -1;
  EXPECT_EQ(ZelpEnvRead(table_, "DISTRIBUTEP", &first, nullptr, &out), -1);
  EXPECT_EQ(out, 52);
  EXPECT_EQ(ZelpEnvRead(table_, "DISTRIBUTEP", &first, &count, &out), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(read_address<void>("MAPFONT"), nullptr);
  // Width keywords write nothing.
  char untouched[4] = "abc";
  EXPECT_EQ(ZelpEnvRead(table_, "UNICODEW", untouched, nullptr, &out), 0);
  EXPECT_STREQ(untouched, "abc");
}

// Each row on a fresh table: the out-code of the write and the answer after it.
TEST_F(Entries, WrittenValuesAreCheckedAndReadBack) {
  const std::string long_title(200, 'T');
  // After a refusal the answer is normally the default: MEDCNT 0 still answers 10. MEDCNT 150 is
  // not refused but capped, and its answer " 99" carries a leading blank.
  const struct {
    const char* keyword;
    const char* value;
    int32_t out;
    const char* answer;
  } cases[] = {
      {"COPYG", "5", 0, "5"},
      {"COPYG", "4294967297", 51, "1"},  // past 32 bits: rejected, never wrapped to 1
      {"COPYG", "\"5\"", 51, "1"},       // quotes are not taken off a written value
      {"MEDCNT", "150", 0, " 99"},
      {"MEDCNT", "0", 51, "10"},
      {"EXITPAGE!!!", "300", 0, "300"},
      {"EXITPAGE!!!", "100000", 51, "0"},
      {"STREAM", "PDF", 0, "PDF"},
      {"STREAM", "DOC", 51, ""},
      {"BARFNC2", "1D", 0, "1D"},
      {"BARFNC2", "00", 51, "00"},
      {"BARFNC3", "1", 51, "00"},
      {"EUCGAIJI", "G301", 0, "G301"},
      {"SCALEPER", "85", 0, "85"},
      {"SCALEPER", "5", 51, "0"},
      {"STAMP", "R", 0, "R"},
      {"STAMP", "GG0000", 51, "NO"},
      {"PRTFORM", "LA", 0, "LA"},
      {"REPKANJI", "\x81\x60", 0, "\x81\x60"},
      {"REPANK", "#", 0, "#"},
      {"FONT012", "Serif", 0, "Serif"},
      {"MAPINFO SUPLY,OT", "Side tray", 0, "Side tray"},
      {"MAPFONT", "\"A\" \"B\"", 0, ""},  // file lines only: nothing changes
      {"SERIALNUMBER!!!", "1 \"x\"", 0, ""},
      {"TITLE", long_title.c_str(), 0, ""},
      {"NOSUCHKEYWORD", "1", 50, "<out-code 50>"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(open(""), nullptr);
    EXPECT_EQ(write(c.keyword, c.value), c.out) << c.keyword << " " << c.value;
    // Three keywords don't fit the answer column. TITLE accepts 200 characters but keeps 127,
    // while MAPFONT and SERIALNUMBER!!! answer with an address, not with text in the caller's
    // buffer.
    if (std::strcmp(c.keyword, "TITLE") == 0) {
      EXPECT_EQ(read(c.keyword), std::string(127, 'T'));
    } else if (std::strcmp(c.keyword, "MAPFONT") == 0) {
      EXPECT_EQ(read_address<void>("MAPFONT"), nullptr);
    } else if (std::strcmp(c.keyword, "SERIALNUMBER!!!") == 0) {
      EXPECT_STREQ(read_address<char>("SERIALNUMBER!!!"), "");
    } else {
      EXPECT_EQ(read(c.keyword), c.answer) << c.keyword << " " << c.value;
    }
  }
  ASSERT_NE(open(""), nullptr);
  write("MAPINFO FORMKIND,F", "Fanfold");
  // Plain MAPINFO answers an array of slot pointers, in which "FORMKIND,F" has slot 33. The check
  // on slot 0 compares addresses, not texts: the array hands out the table's own strings.
  auto** slots = read_address<const char*>("MAPINFO");
  EXPECT_STREQ(slots[33], "Fanfold");
  EXPECT_EQ(slots[0], table_->map_info[0]);
}

// A METAFILE path refused for its length stays marked (coded -1) until a
// value that fits is given.
TEST_F(Entries, RefusedMetafilePathUntilOneFits) {
  // The open still succeeds: a refused line costs its value, not the table.
  ASSERT_NE(open_text("METAFILE " + std::string(519, 'o') + "\n"), nullptr);
  int32_t out = -1;
  const int32_t index = printerinfo::pinf_keyword_index(table_, "METAFILE", &out);
  EXPECT_EQ(table_->codes[index], -1);
  EXPECT_EQ(write("METAFILE", "C:\\OUT"), 0);
  EXPECT_EQ(read("METAFILE"), "C:\\OUT");
  EXPECT_EQ(table_->codes[index], 0);
}

// The count argument serves here as a flag that becomes 1 once NONE has been written. The text
// alone can't tell this for MEDSUF, which is empty by default as well as after NONE.
TEST_F(Entries, SuffixesSayWhetherTheyWereEmptied) {
  ASSERT_NE(open(""), nullptr);
  char answer[1040];
  int32_t empty = -1, out = -1;
  EXPECT_EQ(ZelpEnvRead(table_, "OVLPSUF", answer, &empty, &out), 0);
  EXPECT_EQ(empty, 0);
  EXPECT_EQ(ZelpEnvRead(table_, "MEDSUF", answer, &empty, &out), 0);
  EXPECT_EQ(empty, 0);  // empty, but never given
  write("OVLPSUF", "NONE");
  write("MEDSUF", "NONE");
  EXPECT_EQ(ZelpEnvRead(table_, "OVLPSUF", answer, &empty, &out), 0);
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(ZelpEnvRead(table_, "MEDSUF", answer, &empty, &out), 0);
  EXPECT_EQ(empty, 1);
  // A real suffix takes the flag back to 0, so it describes the present value and not the history.
  write("MEDSUF", "med");
  EXPECT_EQ(ZelpEnvRead(table_, "MEDSUF", answer, &empty, &out), 0);
  EXPECT_EQ(empty, 0);
}

TEST_F(Entries, ListsKeepWhatWasWrittenInOrder) {
  ASSERT_NE(open(""), nullptr);
  EXPECT_EQ(write("DISTRIBUTE", "first"), 0);
  EXPECT_EQ(write("DISTRIBUTE", std::string(600, 'd').c_str()), 0);
  EXPECT_EQ(write("DISTRIBUTEW", "web"), 0);
  int32_t count = 0;
  // Entries lie 1040 bytes apart, so the element type must be char[1040] for entries[1] to reach
  // the second one. Its 600 characters were cut to 518 with out-code 0.
  auto* entries = read_address<char[1040]>("DISTRIBUTE", &count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(entries[0], "first");
  EXPECT_EQ(std::string(entries[1]), std::string(518, 'd'));
  EXPECT_STREQ(read_address<char[1040]>("DISTRIBUTEW", &count)[0], "web");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(read_address<char[1040]>("DISTRIBUTEL", &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(write("DISTRIBUTEP", nullptr), 51);
}

TEST_F(Entries, ListsGrowPastTheirFirstBlock) {
  ASSERT_NE(open(""), nullptr);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(write("DISTRIBUTEL", std::to_string(i).c_str()), 0) << i;
  int32_t count = 0;
  auto* entries = read_address<char[1040]>("DISTRIBUTEL", &count);
  // Reading entries 15 and 39 after the growth shows that earlier entries survived it. The
  // capacity of 48 for 40 entries shows that room is taken in blocks, not singly.
  EXPECT_EQ(count, 40);
  EXPECT_STREQ(entries[15], "15");
  EXPECT_STREQ(entries[39], "39");
  EXPECT_EQ(table_->lists[printerinfo::kListDistributeL].capacity, 48);
}

TEST_F(Entries, MemoryShortagesAreReported) {
  testing_support::ScopedEnv quick("COBPLAT_PRINT_RETRY_WAIT", "0");
  ASSERT_NE(open(""), nullptr);
  // Must come before the fault: it gives DISTRIBUTE its block, so "still room" needs no new
  // memory. DISTRIBUTEW has no block yet, and its first write fails with 10.
  EXPECT_EQ(write("DISTRIBUTE", "kept"), 0);
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_GlobalAlloc");
    EXPECT_EQ(write("DISTRIBUTEW", "x"), 10);
    EXPECT_EQ(write("DISTRIBUTE", "still room"), 0);
    int32_t out = -1;
    // No fallback to a defaults table when memory is short.
    EXPECT_EQ(ZelpEnvOpenEx(nullptr, nullptr, "missing.prt", nullptr, nullptr, 0, &out, nullptr), nullptr);
    EXPECT_EQ(out, 10);
  }
  int32_t count = 0;
  // The failed write left the list empty, not half set up.
  EXPECT_EQ(read_address<void>("DISTRIBUTEW", &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_STREQ(read_address<char[1040]>("DISTRIBUTE", &count)[1], "still room");
}

TEST_F(Entries, MissingFileFailsTheOpenButNotTheFallback) {
  const std::string missing = folder_.file("missing.prt");
  EXPECT_EQ(open(missing), nullptr);
  EXPECT_EQ(out_, 21);
  int32_t out = -1;
  VuxPara settings{};
  settings.user = "someone";
  PrintInfTbl* table = ZelpEnvOpenEx(nullptr, &settings, missing.c_str(), nullptr, nullptr, 0, &out, nullptr);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(out, 0);
  // Lets read use the fallback table and TearDown close it. The failed open above left table_
  // null, so no other table is lost here.
  table_ = table;
  EXPECT_EQ(read("VUXUSERNAME!!!"), "");  // defaults only, without the caller's settings
  EXPECT_EQ(read("COPYG"), "1");
}

TEST_F(Entries, EntriesRefuseWhatIsNoTable) {
  ASSERT_NE(open(""), nullptr);
  int32_t out = -1;
  char answer[16];
  EXPECT_EQ(ZelpEnvRead(nullptr, "COPYG", answer, nullptr, &out), -1);
  EXPECT_EQ(out, 30);
  EXPECT_EQ(ZelpEnvWrite(nullptr, "COPYG", "2", nullptr, &out), -1);
  EXPECT_EQ(out, 30);
  EXPECT_EQ(ZelpEnvClose(nullptr, nullptr, &out), -1);
  EXPECT_EQ(out, 30);
  // A table is recognised by its eye catcher, and one changed letter is enough for refusal.
  table_->eye_catcher[0] = 'y';
  EXPECT_EQ(ZelpEnvClose(table_, nullptr, &out), -1);  // nothing is freed
  EXPECT_EQ(out, 30);
  EXPECT_EQ(ZelpEnvRead(table_, "COPYG", answer, nullptr, &out), -1);
  EXPECT_EQ(out, 30);
  // Has to be put back before the test ends, because the close in TearDown expects success. The
  // read below also shows that the refused close left the table usable.
  table_->eye_catcher[0] = 'Y';
  EXPECT_EQ(read("COPYG"), "1");
}

}  // namespace
