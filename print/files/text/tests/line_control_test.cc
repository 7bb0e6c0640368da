// Line control of text WRITEs and the trailing-blank rule, as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/files/text/text_driver.h"

namespace {

using printfiles::line_control;
using printfiles::without_trailing_blanks;

// One row of a rule table: the first five values after the label are the rule's arguments, the
// last two the control byte and line count it must return.
struct ControlCase {
  const char* label;
  uint8_t advancing;
  uint16_t count;
  uint8_t channel;
  uint8_t open_mode;
  bool first_done;
  uint8_t byte;
  uint16_t expected_count;
};

// The rule is passed in with the type of line_control, so plain_line_control must keep the same
// signature to run through the same check. A failing row does not stop the rest; its label tells
// which one failed.
void expect_controls(const std::vector<ControlCase>& cases, decltype(&line_control) rule) {
  for (const ControlCase& c : cases) {
    auto control = rule(c.advancing, c.count, c.channel, c.open_mode, c.first_done);
    EXPECT_EQ(control.byte, c.byte) << c.label;
    EXPECT_EQ(control.count, c.expected_count) << c.label;
  }
}

TEST(LineControlTest, Table) {
  // The expected bytes combine: a page skip gives 0x08, writing before it adds 0x10 (0x18), and
  // advancing kinds with 0x30 set add 0xC0, so 0x39 gives 0xD8. An after-page skip is dropped
  // (0x0F, 0) only for the first record in open mode 3; mode 4 or a later record keeps it.
  expect_controls({
      {"after 2 lines", 0x00, 2, 0, 3, true, 0x00, 2},
      {"before 3 lines", 0x08, 3, 0, 3, true, 0x10, 3},
      {"advancing 0", 0x00, 0, 0, 3, true, 0x0F, 0},
      {"before advancing 0", 0x08, 0, 0, 3, true, 0x0F, 0},
      {"kind 6 lines", 0x06, 4, 0, 4, false, 0x00, 4},
      {"first after page, output", 0x01, 0x100, 1, 3, false, 0x0F, 0},
      {"first after page, extend", 0x01, 0x100, 1, 4, false, 0x08, 1},
      {"later after page, output", 0x01, 0x100, 1, 3, true, 0x08, 1},
      {"first before page, output", 0x09, 0x100, 1, 3, false, 0x18, 1},
      {"paper-only skip to channel 1 (kind 5)", 0x05, 0, 0, 3, true, 0x08, 1},
      {"kind 2 count", 0x02, 3, 0, 4, false, 0x08, 3},
      {"channel 2", 0x01, 0x200, 2, 3, false, 0x00, 1},
      {"kind 3", 0x03, 9, 0, 3, false, 0x00, 1},
      {"kind 4", 0x04, 9, 0, 3, false, 0x00, 0},
      {"kind 7", 0x07, 9, 0, 3, false, 0x0F, 0},
      {"positioning, after 1", 0x30, 1, 0, 3, true, 0xC0, 1},
      {"positioning, before page", 0x39, 0x100, 1, 3, true, 0xD8, 1},
  }, line_control);
}

// The plain WRITE takes the advancing byte 0 with the count 0 for a WRITE
// without ADVANCING (the record, then one line down); every other form
// keeps the line control of the statement.
TEST(LineControlTest, PlainWriteEndsALineWithoutAdvancing) {
  // The first row is the one that differs: line_control answers 0x0F with count 0 for the same
  // advancing byte and count.
  expect_controls({
      {"no advancing", 0x00, 0, 0, 3, false, 0x10, 1},
      {"after 2 lines", 0x00, 2, 0, 3, true, 0x00, 2},
      {"before advancing 0", 0x08, 0, 0, 3, true, 0x0F, 0},
      {"kind 4", 0x04, 0, 0, 3, true, 0x00, 0},
      {"before page", 0x09, 0x100, 1, 3, false, 0x18, 1},
  }, printfiles::plain_line_control);
}

// The result is a length in bytes, also for national records. The size comes from the string, so
// records holding NUL bytes must be built with an explicit length.
uint32_t trimmed(const std::string& record, uint8_t code_set, bool national = false, uint8_t flags = 0) {
  return without_trailing_blanks(reinterpret_cast<const uint8_t*>(record.data()), static_cast<uint32_t>(record.size()),
                                 code_set, national, flags);
}

TEST(LineControlTest, TrailingBlankRule) {
  EXPECT_EQ(trimmed("AB  ", CODE_SET_ANSI), 2u);
  EXPECT_EQ(trimmed("    ", CODE_SET_ANSI), 0u);
  // Single-byte and double-byte blanks may alternate: all six bytes after "AB" go.
  EXPECT_EQ(trimmed("AB \x81\x40 \x81\x40", CODE_SET_ANSI), 2u) << "Shift-JIS double-byte blanks";
  EXPECT_EQ(trimmed("AB\xA1\xA1", CODE_SET_ANSI), 4u) << "not a blank in code set 12";
  EXPECT_EQ(trimmed("AB\xA1\xA1 ", CODE_SET_MAKER), 2u);
  EXPECT_EQ(trimmed("\x40", CODE_SET_ANSI), 1u) << "half a double-byte blank stays";
  EXPECT_EQ(trimmed("AB  ", CODE_SET_UNICODE), 2u);
  // National records of UTF-8 programs: U+3000 little-endian by default,
  // U+0020 with flag 0x80, big-endian with 0x20.
  EXPECT_EQ(trimmed(std::string("A\0\x00\x30\x00\x30", 6), CODE_SET_UNICODE, true, 0x00), 2u);
  EXPECT_EQ(trimmed(std::string("A\0 \0", 4), CODE_SET_UNICODE, true, 0x80), 2u);
  EXPECT_EQ(trimmed(std::string("\0A\x30\x00", 4), CODE_SET_UNICODE, true, 0x20), 2u);
  // The odd fifth byte stops the trimming at once, so even the whole blank before it, removed in
  // the four-byte case above, stays.
  EXPECT_EQ(trimmed(std::string("A\0 \0 ", 5), CODE_SET_UNICODE, true, 0x80), 5u) << "no whole unit at the end";
}

}  // namespace
