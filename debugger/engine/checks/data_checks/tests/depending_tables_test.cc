// A table of variable size on the data references debuggee, through the
// entries a front end calls: a group holding a count, a table of 1 to 5
// two-byte elements depending on it and an item after the table, whose
// place the count the debuggee holds decides.
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/tests/display_fixture.h"

namespace debugengine::testing {
namespace {

// 01 ODOREC. 02 ODOCNT PIC S9(9) COMP-5 (data offset 8). 02 ODOTAB OCCURS 1 TO 5 DEPENDING
// ON ODOCNT (from offset 12). 02 ODOTAIL, 2 bytes right after the table's
// current end.
constexpr uint32_t kCount = 8;
constexpr uint32_t kTable = 12;

class DependingTablesTest : public DisplayTest {
 protected:
  std::vector<item> more_items() const override {
    // The shown items end with the ones compared with GnuCOBOL's.
    const int kRecord = shown::kAfterShown + static_cast<int>(compared_items().size());
    std::vector<item> items;
    items.push_back(typed(1, "ODOREC", in_data(kCount, 16), 224));
    item count = typed(2, "ODOCNT", in_data(kCount), 2, 9, kRecord);
    count.sign = 0x10;  // signed: -1 is a count of 2^32 - 1
    items.push_back(count);
    items.push_back(table_of(typed(2, "ODOTAB", in_data(kTable, 2), 2, 4, kRecord), 0xC0, kRecord + 1, 1, 5));
    items.push_back(typed(2, "ODOTAIL", in_data(kTable, 2, 0x20), 2, 4, kRecord));
    return items;
  }
  void SetUp() override {
    DisplayTest::SetUp();
    if (HasFatalFailure()) return;
    // The table's elements, and one more for the tail of a full table:
    // 101 to 106.
    for (uint16_t n = 0; n < 6; ++n) poke(kTable + 2 * n, stored_integer(101 + n, 2));
  }

  // DBQ_GDAT of the item in INNER: its result.
  int attributes(const char* name) {
    char program[] = "INNER";
    const program_name_record inner{program, nullptr, 0x1000};
    ERR* err = nullptr;
    caller_name_list* dnm = nullptr;
    caller_name_list* onm = nullptr;
    uint32_t* dat = nullptr;
    const int result = DBQ_GDAT(session_, &err, name, 1, &inner, 0, 0, &dnm, &onm, &dat);
    EXPECT_EQ(dat != nullptr, result == 0);
    return result;
  }
};

// The tail lies after as many elements as the count says; a count outside
// 1 to 5 leaves it without storage, and the first element stays in place.
TEST_F(DependingTablesTest, TheItemAfterTheTableFollowsTheCountTheDebuggeeHolds) {
  struct row {
    int32_t count;
    bool placed;
  };
  for (const row& r : {row{3, true}, row{1, true}, row{5, true}, row{0, false}, row{6, false}, row{-1, false}}) {
    SCOPED_TRACE(r.count);
    poke(kCount, stored_integer(r.count, 4));
    const listed tail = list("ODOTAIL", 1);
    EXPECT_TRUE(internal_errors().empty()) << ::testing::PrintToString(internal_errors());
    if (r.placed) {
      ASSERT_EQ(tail.result, 0) << ::testing::PrintToString(tail.messages);
      EXPECT_EQ(tail.data, memory(kTable + 2 * static_cast<uint32_t>(r.count), 2));
      EXPECT_EQ(tail.data, stored_integer(101 + r.count, 2));
      const tested equal = test_if("ODOTAIL = " + std::to_string(101 + r.count));
      EXPECT_EQ(equal.result, 0) << ::testing::PrintToString(equal.messages);
      EXPECT_EQ(equal.truth, 1);
      // The attribute query evaluates the item the same way.
      EXPECT_EQ(attributes("ODOTAIL"), 0);
    } else {
      EXPECT_NE(tail.result, 0);
      EXPECT_FALSE(tail.messages.empty());
    }
    const listed element = list("ODOTAB(1)", 1);
    ASSERT_EQ(element.result, 0) << ::testing::PrintToString(element.messages);
    EXPECT_EQ(element.data, stored_integer(101, 2));
  }
}

// A data check and a data trace on the item after the table watch it where
// the count places it: the check holds for its value, the trace's image is
// its storage there.
TEST_F(DependingTablesTest, ChecksAndTracesWatchTheItemWhereTheCountPlacesIt) {
  poke(kCount, stored_integer(3, 4));
  const check_answer watched = check("ODOTAIL > 103");
  ASSERT_EQ(watched.result, 0) << ::testing::PrintToString(watched.messages)
                               << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(watched.state, kCheckHolds);

  const trace_answer image = trace("ODOTAIL");
  ASSERT_EQ(image.result, 0) << ::testing::PrintToString(image.messages) << ::testing::PrintToString(internal_errors());
  ASSERT_NE(image.dat, nullptr);
  ASSERT_NE(image.data, nullptr);
  ASSERT_EQ(image.dat[1], 2u);
  EXPECT_EQ(std::string(static_cast<const char*>(image.data), 2), stored_integer(104, 2));
}

}  // namespace
}  // namespace debugengine::testing
