// The RELATIVE KEY conversions: an item of every form into a record
// number, with the conditions at its limits; record numbers stored back;
// and the report of each condition by FILE STATUS level and statement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/drivers/relative/relative_key.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace relative_testing {
namespace {

using recdrivers::RelativeKeyCondition;
using recdrivers::RelativeKeyItem;
using Condition = RelativeKeyCondition;
using recdrivers_testing::reports;

constexpr uint8_t kDisplay = 2, kBig = 4, kLittle = 5, kPacked = 3;
constexpr uint32_t kLargest = 2147483647;

struct ValueCase {
  const char* what;
  uint8_t type;
  std::vector<uint8_t> bytes;
  bool ebcdic;
  uint32_t highest;
  Condition condition;
  uint32_t number;
};

std::vector<uint8_t> text(const char* digits) { return {digits, digits + std::strlen(digits)}; }

TEST(RelativeKeyValueTest, EveryFormGivesItsNumberOrItsCondition) {
  const ValueCase cases[] = {
      {"display", kDisplay, text("0005"), false, 9999, Condition::kNone, 5},
      {"display zero", kDisplay, text("0000"), false, 9999, Condition::kZero, 0},
      {"display non-digit", kDisplay, text("0A05"), false, 9999, Condition::kDigitError, 0},
      {"display blank", kDisplay, text("  12"), false, 9999, Condition::kDigitError, 0},
      {"ASCII minus zone", kDisplay, {0x30, 0x31, 0x55}, false, 999, Condition::kNegative, 0},
      {"ASCII plus zone", kDisplay, {0x30, 0x31, 0x45}, false, 999, Condition::kNone, 15},
      {"last byte beyond 9", kDisplay, {0x30, 0x31, 0x3A}, false, 999, Condition::kDigitError, 0},
      {"EBCDIC digits", kDisplay, {0xF0, 0xF1, 0xF2}, true, 999, Condition::kNone, 12},
      {"EBCDIC minus D", kDisplay, {0xF0, 0xF1, 0xD2}, true, 999, Condition::kNegative, 0},
      {"EBCDIC minus B", kDisplay, {0xF0, 0xF1, 0xB2}, true, 999, Condition::kNegative, 0},
      {"EBCDIC plus C", kDisplay, {0xF0, 0xF1, 0xC2}, true, 999, Condition::kNone, 12},
      {"ASCII digits in EBCDIC", kDisplay, text("012"), true, 999, Condition::kDigitError, 0},
      {"above the item's digits", kDisplay, text("1000"), false, 999, Condition::kAboveHighest, 1000},
      {"ten digits, ninth 3", kDisplay, text("3000000000"), false, kLargest, Condition::kTooLarge, 0},
      {"ten digits, ninth 2", kDisplay, text("2999999999"), false, kLargest, Condition::kAboveHighest, 2999999999u},
      {"eighteen digits", kDisplay, text("000000001000000000"), false, kLargest, Condition::kNone, 1000000000},
      {"eighteen digits, eighth set", kDisplay, text("000000010000000000"), false, kLargest, Condition::kTooLarge, 0},
      {"big-endian", kBig, {0x01, 0x02}, false, 9999, Condition::kNone, 258},
      {"native", kLittle, {0x02, 0x01}, false, 9999, Condition::kNone, 258},
      {"big-endian 3 bytes", kBig, {0x01, 0x00, 0x00}, false, kLargest, Condition::kNone, 65536},
      {"big-endian 8 bytes", kBig, {0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}, false, kLargest, Condition::kNone, kLargest},
      {"8 bytes, high half set", kBig, {0, 0, 0, 1, 0, 0, 0, 1}, false, kLargest, Condition::kTooLarge, 0},
      {"8 bytes, sign bit of the low half", kLittle, {0, 0, 0, 0x80, 0, 0, 0, 0}, false, kLargest, Condition::kTooLarge, 0},
      {"4 bytes all ones", kLittle, {0xFF, 0xFF, 0xFF, 0xFF}, false, 999999999, Condition::kAboveHighest, 0xFFFFFFFF},
      {"binary zero", kBig, {0, 0}, false, 9999, Condition::kZero, 0},
      {"packed", kPacked, {0x00, 0x12, 0x3F}, false, 99999, Condition::kNone, 123},
      {"packed plus C", kPacked, {0x12, 0x3C}, false, 999, Condition::kNone, 123},
      {"packed minus D", kPacked, {0x12, 0x3D}, false, 999, Condition::kNegative, 0},
      {"packed minus B", kPacked, {0x12, 0x3B}, false, 999, Condition::kNegative, 0},
      {"packed bad digit", kPacked, {0x1A, 0x3F}, false, 999, Condition::kDigitError, 0},
      {"packed, fifth of ten above 2", kPacked, {0, 0, 0, 0, 0x03, 0, 0, 0, 0, 0x1F}, false, kLargest,
       Condition::kTooLarge, 0},
      {"packed zero", kPacked, {0x00, 0x0F}, false, 999, Condition::kZero, 0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.bytes;
    RelativeKeyItem item{bytes.data(), c.type, static_cast<uint8_t>(bytes.size()), static_cast<uint8_t>(bytes.size())};
    uint32_t number = 99;
    EXPECT_EQ(static_cast<int>(recdrivers::relative_key_value(item, c.ebcdic, c.highest, &number)),
              static_cast<int>(c.condition));
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(bytes, c.bytes) << "the item is left as it was";
  }
}

TEST(RelativeKeyStoreTest, NumbersAreStoredInTheItemsFormDroppingWhatDoesNotFit) {
  struct StoreCase {
    uint8_t type;
    size_t length;
    bool ebcdic;
    uint32_t number;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {kDisplay, 3, false, 42, text("042")},
      {kDisplay, 3, false, 1000, text("000")},
      {kDisplay, 1, false, 10, text("0")},
      {kDisplay, 3, true, 42, {0xF0, 0xF4, 0xF2}},
      {kBig, 4, false, 258, {0, 0, 1, 2}},
      {kLittle, 2, false, 258, {2, 1}},
      {kBig, 8, false, 258, {0, 0, 0, 0, 0, 0, 1, 2}},
      {kLittle, 1, false, 258, {2}},
      {kPacked, 3, false, 123, {0x00, 0x12, 0x3F}},
      {kPacked, 2, false, 1234, {0x23, 0x4F}},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.length) + ": " + std::to_string(c.number));
    std::vector<uint8_t> bytes(c.length, 0xEE);
    RelativeKeyItem item{bytes.data(), c.type, static_cast<uint8_t>(c.length), static_cast<uint8_t>(c.length)};
    recdrivers::store_relative_key(item, c.ebcdic, c.number);
    EXPECT_EQ(bytes, c.bytes);
  }
}

class RelativeKeyReportTest : public recdrivers_testing::DriverTest {};

// Each condition by statement and FILE STATUS level: reported with its
// result, text and FWA flag, or ignored.
TEST_F(RelativeKeyReportTest, ConditionsAreReportedByLevelAndStatement) {
  constexpr uint8_t kNoFlag = 0;
  struct ReportCase {
    Condition condition;
    uint8_t statement;
    uint8_t level;
    int16_t result;                     // 0: ignored
    const char* text;
    uint8_t flag;
  } cases[] = {
      {Condition::kTooLargeOnRead, FILE_READ, 3, 13, "RRN>R.KEY ", FWA_AT_END},
      {Condition::kTooLargeOnRead, FILE_READ, 2, 0, nullptr, kNoFlag},
      {Condition::kTooLargeOnStore, FILE_WRITE, 3, 24, "RRN>R.KEY ", FWA_NO_SPACE},
      {Condition::kTooLargeOnStore, FILE_WRITE, 1, 0, nullptr, kNoFlag},
      {Condition::kZero, FILE_WRITE, 3, 21, "*NO SPACE*", kNoFlag},
      {Condition::kZero, FILE_WRITE, 2, 21, "*NO SPACE*", FWA_NO_SPACE},
      {Condition::kZero, FILE_READ, 3, 18, "*NO REC*  ", kNoFlag},
      {Condition::kTooLarge, FILE_START, 1, 18, "*NO REC*  ", kNoFlag},
      {Condition::kNegative, FILE_READ, 3, 55, "R.KEY-ERR ", kNoFlag},
      {Condition::kNegative, FILE_DELETE, 2, 18, "*NO REC*  ", kNoFlag},
      {Condition::kNegative, FILE_WRITE, 1, 21, "*NO SPACE*", FWA_NO_SPACE},
      {Condition::kAboveHighest, FILE_READ, 3, 55, "R.KEY-ERR ", kNoFlag},
      {Condition::kAboveHighest, FILE_WRITE, 2, 0, nullptr, kNoFlag},
      {Condition::kDigitError, FILE_REWRITE, 1, 55, "R.KEY-ERR ", kNoFlag},
      {Condition::kDigitError, FILE_READ, 3, 55, "R.KEY-ERR ", kNoFlag},
  };
  record_reports();
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.condition)) + " statement " + std::to_string(c.statement) +
                 " level " + std::to_string(c.level));
    reports().clear();
    area_.standard_level = c.level;
    FileControlBlock file{};
    file.statement_code = c.statement;
    FileWorkArea header{};
    bool reported = recdrivers::report_relative_key_condition(recdrivers::frame_for(&area_, 0), &file, &header,
                                                             c.condition);
    ASSERT_EQ(reported, c.result != 0);
    EXPECT_EQ(header.state_flags, c.flag);
    if (!reported) {
      EXPECT_TRUE(reports().empty());
      continue;
    }
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].result, c.result);
    EXPECT_EQ(reports()[0].detail, c.text);
    EXPECT_TRUE(reports()[0].error_byte & FCB_RESULT_PENDING);
  }
}

}  // namespace
}  // namespace relative_testing
