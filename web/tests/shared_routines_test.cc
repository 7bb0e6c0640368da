// The shared text routines: character lengths by item kind, the base-name
// split, the case-folding comparison, the text search and the leading
// number.
#include <gtest/gtest.h>

#include "web/frame/request_lifecycle.h"
#include "web/services/text_routines.h"
#include "web/tests/web_harness.h"

namespace {

using namespace websub;

TEST(SharedRoutinesTest, BaseNameSplitNeverTakesATrailByteForASeparator) {
  struct Case {
    std::string text;
    char mode, kind;
    int32_t length;
    std::string base;  // when length > 0
  } cases[] = {
      {"dir\\file", '1', '1', 4, "file"},
      {"dir/", '1', '1', 0, ""},
      {"file", '1', '1', 4, "file"},
      {"a/b\\c", '3', '1', 3, "b\\c"},
      {"a/b\\c", '2', '1', 1, "c"},
      {"a\\b/c", '1', '6', 1, "c"},
      // Shift-JIS "表" is X'95 5C': its trail byte is no separator.
      {"dir\\\x95\\x.txt", '1', '3', 7, "\x95\\x.txt"},
      {"\x95\\", '2', '3', 2, "\x95\\"},
      // EUC rules under kind "1": X'A1'-X'FE' leads two bytes.
      {"a\\\xB0\\b", '2', '1', 3, "\xB0\\b"},
      {"a\\\xB0\\b", '2', '6', 1, "b"},
      // X'8F' leads three bytes.
      {"x\\\x8F\\\\y", '2', '1', 4, "\x8F\\\\y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " " + c.mode + c.kind);
    const char* start = nullptr;
    ASSERT_EQ(WBSUB_SPLIT_BASENAME(c.text.data(), int32_t(c.text.size()), c.mode, c.kind, &start), c.length);
    if (c.length > 0) {
      EXPECT_EQ(std::string(start, size_t(c.length)), c.base);
    }
  }
  const char* start = nullptr;
  EXPECT_EQ(WBSUB_SPLIT_BASENAME(nullptr, 3, '1', '1', &start), -1);
  EXPECT_EQ(WBSUB_SPLIT_BASENAME("abc", -1, '1', '1', &start), -1);
  EXPECT_EQ(WBSUB_SPLIT_BASENAME("abc", 0, '1', '1', &start), 0);
  EXPECT_EQ(start, nullptr);
}

TEST(SharedRoutinesTest, CharacterLengthsByKind) {
  struct Case {
    uint8_t first;
    char kind;
    int32_t length;
  } cases[] = {{0x41, '3', 1}, {0x81, '3', 2}, {0x9F, '3', 2}, {0xA0, '3', 1}, {0xE0, '3', 2}, {0xFC, '3', 2},
               {0xFD, '3', 1}, {0xA1, '1', 2}, {0xFE, '2', 2}, {0x8E, '1', 2}, {0x8F, '2', 3}, {0x81, '1', 1},
               {0xA1, '6', 1}, {0x81, '6', 1}};
  for (const auto& c : cases) EXPECT_EQ(WBSUB_CHAR_LENGTH(c.first, c.kind), c.length) << int(c.first) << c.kind;
}

TEST(SharedRoutinesTest, ComparisonSearchAndNumber) {
  EXPECT_EQ(WBSUB_COMPARE_NOCASE("Content-Type", "content-type", 12), 0);
  EXPECT_EQ(WBSUB_COMPARE_NOCASE("abc", "abd", 3), 'c' - 'd');
  EXPECT_EQ(WBSUB_COMPARE_NOCASE("abc", "abd", 2), 0);
  EXPECT_EQ(WBSUB_COMPARE_NOCASE("ab", "abc", 5), -'c') << "stops at the NUL";
  EXPECT_LT(WBSUB_COMPARE_NOCASE("a\x80", "a\x01", 2), 0) << "bytes compare signed";
  const char* text = "name=\"file\"; filename=\"x\"";
  EXPECT_EQ(WBSUB_FIND_TEXT(text, "filename="), text + 13);
  EXPECT_EQ(WBSUB_FIND_TEXT(text, "FILENAME="), nullptr) << "exact";
  EXPECT_EQ(WBSUB_FIND_TEXT("", "a"), nullptr);
  EXPECT_EQ(WBSUB_LEADING_NUMBER("1234abc"), 1234);
  EXPECT_EQ(WBSUB_LEADING_NUMBER("x12"), 0);
  EXPECT_EQ(WBSUB_LEADING_NUMBER(""), 0);
}

TEST(SharedRoutinesTest, NationalSpaceFollowsTheRunUnitsNationalForm) {
  struct Case {
    uint8_t code_set, national_flags;
    int32_t result;
    uint16_t space;
  } cases[] = {{CODE_SET_UNICODE, 0, 0, 0x3000}, {CODE_SET_UNICODE, 0x80, 0, 0x0020}, {CODE_SET_ANSI, 0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code_set) * 1000 + c.national_flags);
    int context = 0;
    WBSUB_WORK_AREA work{};
    work.WBSUB_SERVER_CONTEXT = &context;
    web_testing::as_program([&] {
      ASSERT_EQ(websub::init_request(&work), 0);
      RCB* rcb = QTR1PCBD()->vector.QTR1GRCB(GRCB_QUERY);
      auto* area = static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
      area->national_flags = c.national_flags;
      work.WBSUB_RESULT = 0;
      EXPECT_EQ(WBSUB_GET_NATIONAL_SPACE(&work), c.result);
      if (c.result == 0) {
        EXPECT_EQ(work.WBSUB_WORK_ADDR->national_space, c.space);
      }
      area->national_flags = 0;
      websub::free_request(&work);
    }, c.code_set);
  }
}

}  // namespace
