// The field editor takes a text field's attributes from its item: the trim
// mode and the not-printed bit of byte 113, leading blanks kept by byte
// 181, blank when zero (byte 123), hidden fields (byte 179), the item's
// initial value for a record part of zero bytes and its fill character;
// the numbering fields of one write share their number. Each case is one
// write of its own field, one below the other, read back from the PDF.
#include <algorithm>
#include <cstring>

#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

class FieldAttributes : public RecordsSession {
 protected:
  void SetUp() override {
    RecordsSession::SetUp();
    FormFileBuilder f = plain_form();
    // Fields A to H at column 4 of lines 2, 4, ... 16, each of the
    // record's first 8 bytes.
    for (uint16_t i = 0; i < 8; ++i)
      f.field({.name = std::string(1, static_cast<char>('A' + i)), .type = 0x22, .line = static_cast<uint16_t>(2 + 2 * i),
               .column = 4, .width = 8, .length = 8});
    form("F", f);
    open_job();
    ASSERT_EQ(write("  ", "A", "F", "    ", "        "), 0) << status();
  }
  // A write of field `name` with its item's attributes as `change` leaves
  // them.
  template <typename Change>
  void write_with(const char* name, const std::string& data, Change change) {
    formengine::form_model::PMedItem* item = field_item(name);
    ASSERT_NE(item, nullptr);
    change(item->text);
    ASSERT_EQ(write("  ", name, "F", "    ", data), 0) << status();
  }
};

TEST_F(FieldAttributes, TrimModesAndLeadingBlanks) {
  using Tail = formengine::form_model::PMedTextTail;
  write_with("A", "  AA    ", [](Tail& t) { t.attr113 = 0; });
  write_with("B", "  BB    ", [](Tail& t) { t.attr113 = 1; });
  write_with("C", "  CC    ", [](Tail& t) { t.attr113 = 2; });
  write_with("D", "  DD    ", [](Tail& t) { t.attr113 = 1, t.attr181 = 0x02; });
  finish();
  const std::vector<Word> all = words();
  const Word* kept = word(all, "AA");
  const Word* trimmed = word(all, "BB");
  const Word* right = word(all, "CC");
  const Word* leading = word(all, "DD");
  ASSERT_TRUE(kept && trimmed && right && leading);
  // Mode 1 trims both ends: BB stands at the field's column; mode 0 keeps
  // the blanks, mode 2 trims the right end only, and byte 181 bit 1 keeps
  // the leading blanks of mode 1.
  EXPECT_NEAR(units_x(*trimmed), column_x(4 * 720), 1);
  EXPECT_GT(units_x(*kept), units_x(*trimmed) + 720);
  EXPECT_NEAR(units_x(*right), units_x(*kept), 1);
  EXPECT_NEAR(units_x(*leading), units_x(*kept), 1);
}

TEST_F(FieldAttributes, FieldsThatPrintNothing) {
  using Tail = formengine::form_model::PMedTextTail;
  write_with("A", "NOPRINT ", [](Tail& t) { t.attr113 = 0x80; });
  write_with("B", "HIDDEN  ", [](Tail& t) { t.attr179 = 1; });
  write_with("C", "00000000", [](Tail& t) { t.sub_kind = 1, t.attr123 = 1; });
  write_with("D", "SHOWN   ", [](Tail&) {});
  // A field of nothing but its fill character; a mixed field whose length
  // prefix passes the field (6 bytes after the prefix), the record still
  // written.
  auto fill = [this](const char* name, const std::string& data) {
    field_item(name)->head.flags |= 0x08;
    write_with(name, data, [](Tail& t) { t.fill = '*'; });
  };
  fill("E", "********");
  fill("F", "**FILL**");
  write_with("G", std::string("\x1E\x00MIXED ", 8), [](Tail& t) { t.sub_kind = 4; });
  write_with("H", std::string("\x05\x00MIXED ", 8), [](Tail& t) { t.sub_kind = 4; });
  finish();
  const std::vector<Word> all = words();
  EXPECT_EQ(word(all, "********"), nullptr);
  EXPECT_NE(word(all, "**FILL**"), nullptr);
  ASSERT_EQ(std::count_if(all.begin(), all.end(), [](const Word& w) { return w.text == "MIXED"; }), 1);
  EXPECT_EQ(word(all, "NOPRINT"), nullptr);
  EXPECT_EQ(word(all, "HIDDEN"), nullptr);
  EXPECT_EQ(word(all, "00000000"), nullptr) << "blank when zero";
  EXPECT_NE(word(all, "SHOWN"), nullptr);
}

TEST_F(FieldAttributes, InitialValueForARecordOfZeroBytes) {
  static const uint8_t kFirst[8] = {'F', 'I', 'R', 'S', 'T', ' ', ' ', ' '};  // no zero after it
  static const uint8_t kSecond[8] = {'S', 'E', 'C', 'O', 'N', 'D', ' ', ' '};
  field_item("B")->head.initial_value = kFirst;
  field_item("C")->head.initial_value = kSecond;
  ASSERT_EQ(write("  ", "B", "F", "    ", std::string(8, '\0')), 0) << status();
  // Initial values are not taken once the session's mode is off.
  session()->read_suppressed = 1;
  ASSERT_EQ(write("  ", "C", "F", "    ", std::string(8, '\0')), 0) << status();
  finish();
  const std::vector<Word> all = words();
  EXPECT_NE(word(all, "FIRST"), nullptr);
  EXPECT_EQ(word(all, "SECOND"), nullptr);
}

// Fields P and Q of group G are numbering fields: one write prints one
// number in both, the next write the next number.
TEST_F(RecordsSession, NumberingFieldsOfOneWriteShareTheNumber) {
  FormFileBuilder f = plain_form();
  f.field({.name = "P", .type = 0x22, .line = 2, .column = 4, .width = 4, .length = 4})
      .field({.name = "Q", .type = 0x22, .line = 2, .column = 20, .width = 4, .length = 4});
  f.group({.name = "G", .record = true, .start = 1, .height = 10, .fields = {0, 1}});
  form("F", f);
  open_job();
  ASSERT_EQ(write("  ", "P", "F", "    ", "    "), 0) << status();
  for (const char* name : {"P", "Q"}) field_item(name)->text.sub_kind = 7;
  ASSERT_EQ(write("  ", "G", "F", "    ", "    "), 0) << status();
  ASSERT_EQ(write("  ", "G", "F", "    ", "    "), 0) << status();
  finish();
  std::vector<std::string> printed;
  for (const Word& w : words()) printed.push_back(w.text);
  EXPECT_EQ(printed, (std::vector<std::string>{"1", "1", "2", "2"}));
}

}  // namespace
}  // namespace records_testing
