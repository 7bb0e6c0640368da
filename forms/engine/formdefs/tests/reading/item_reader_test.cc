// frmditm over definitions built in memory (references in 2-byte units):
// the merge of items and section 13 records by order value with the
// page-break band, the walk of section 68, order 2 at each level, and the
// conversions of fine units into columns and lines.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/reading/item_reading.h"
#include "forms/engine/formdefs/tests/reading/memory_definition.h"

namespace formdefs::testing {
namespace {

struct ItemSpec {
  const char* name;
  uint8_t kind, flags;
  uint16_t position, order;
};

// Items named in section 7 and one section 13 record "REC1" (position
// `record_position`, order `record_order`); a text for "ITEMA".
struct Items {
  MemoryDefinition d;
  FrmdItem item{};
  FrmdHandle handle{d.header(), nullptr, &item, nullptr, nullptr};
  uint8_t text[258] = {};

  Items(const std::vector<ItemSpec>& items, uint16_t record_position, uint16_t record_order, bool with_record = true) {
    d.header()[kHeaderDirectoryFlags] = 1;
    std::vector<uint8_t> names, list, records;
    for (size_t n = 0; n < items.size(); ++n) {
      const ItemSpec& it = items[n];
      add_text(names, it.name, 6), add16(names, static_cast<uint16_t>(n * 8));
      add16(list, static_cast<uint16_t>(n * 24)), add16(list, 0);
      add16(list, it.position), add16(list, 7), add16(list, 60), add16(list, 11), add16(list, it.order), add16(list, 0);
      const size_t at = records.size();
      records.resize(at + 24, 0);
      records[at + 2] = it.kind, records[at + 3] = it.flags;
      records[at + 4] = 0x44, records[at + 12] = 0x99;
    }
    d.place(7, names), d.place(9, list), d.place(10, records);
    d.put16(72, static_cast<uint16_t>(items.size()));
    if (with_record) {
      std::vector<uint8_t> name8, record13(20, 0);
      add_text(name8, "REC1  ", 6), add16(name8, 0);
      record13[0] = 20, record13[2] = 0x21, record13[3] = 1, record13[8] = 0x88, record13[10] = 0x10;
      record13[4] = static_cast<uint8_t>(record_position), record13[12] = static_cast<uint8_t>(record_order);
      record13[14] = 5, record13[16] = 0x16;
      d.place(8, name8), d.place(13, record13);
      d.put16(90, 1);
    }
    std::vector<uint8_t> s(24, 0);
    s[8] = 12, s[10] = 1;  // list 1 at 24 (in 2-byte units), one entry
    add_text(s, "ITEMA", 8), add_text(s, "ITEM A TEXT", 16);
    s.insert(s.end(), 4, 0xFF), s.insert(s.end(), 20, 0);
    d.place(66, s);
  }
  // The names of the elements each call gives until "no more", "BREAK"
  // for the page-break entry.
  std::vector<std::string> walk(uint8_t level, uint8_t order, std::vector<int32_t>* results = nullptr) {
    std::vector<std::string> got;
    for (int calls = 0; calls < 20; ++calls) {
      const int32_t result = frmditm(level, &handle, text, order);
      if (results != nullptr) results->push_back(result);
      if (result == -1) break;
      got.push_back(item.element.line_class == 0x10 ? "BREAK" : std::string(item.element.name, 4));
    }
    return got;
  }
};

using ElementNames = std::vector<std::string>;

TEST(ItemReaderTest, Order1MergesRecordsByOrderValue) {
  Items t({{"ITEMA ", 0x11, 0, 1, 10}, {"ITEMC ", 0x41, 0, 2, 15}, {"ITEMB ", 0x13, 0, 3, 30}}, 4, 20);
  EXPECT_EQ(t.walk(1, 1), (ElementNames{"ITEM", "REC1", "ITEM"}));
  ASSERT_EQ(frreadinit(1, &t.handle, 2), 1);
  ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
  EXPECT_EQ(std::string(t.item.element.name, 6), "ITEMA ");
  EXPECT_EQ(t.item.element.kind, 0x11);
  EXPECT_EQ(t.item.element.line_class, 1);
  EXPECT_EQ(t.item.element.line_value, 11);
  EXPECT_EQ(t.item.element.value_a, 0x44);
  EXPECT_EQ(t.item.element.value_x, 0x99);
  EXPECT_STREQ(reinterpret_cast<char*>(t.text), "ITEM A TEXT     ");
  ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
  const FrmdItemElement& e = t.item.element;
  EXPECT_EQ(std::string(e.name, 6), "REC1  ");
  EXPECT_EQ(e.kind, 0x2E);
  EXPECT_EQ(e.record1, 0x21);
  EXPECT_EQ(e.attribute1, 0x10);
  EXPECT_EQ(e.attribute2, 0x88);
  EXPECT_EQ(e.order, 20);
  EXPECT_EQ(e.width2, 5);
  EXPECT_EQ(e.record3, 0x16);
  EXPECT_EQ(t.text[0], 0);
  ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
  EXPECT_EQ(t.item.element.line_class, 2);  // type 3
}

TEST(ItemReaderTest, PageBreakOncePerReading) {
  Items t({{"ITEMA ", 0x11, 0, 1, 10}, {"ITEMB ", 0x11, 0, 6, 30}, {"ITEMD ", 0x11, 0, 8, 40}}, 5, 20);
  uint8_t* h = t.d.header();
  h[36] = 0x40, h[39] = 5, h[40] = 4, h[41] = 2, h[42] = 9;  // split at 7: ITEMD is never returned
  for (int reading = 0; reading < 2; ++reading) {
    std::vector<int32_t> results;
    EXPECT_EQ(t.walk(1, 1, &results), (ElementNames{"ITEM", "BREAK", "REC1", "ITEM"}));
    ASSERT_EQ(frreadinit(1, &t.handle, 2), 1);
    ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
    ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
    EXPECT_EQ(t.item.element.line_flags, 1);
    EXPECT_EQ(t.item.element.line_extra, 2);  // header byte 41
    EXPECT_EQ(t.text[0], 0);
    ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
    EXPECT_EQ(t.item.element.line_kind, 2);
    ASSERT_EQ(frreadinit(1, &t.handle, 2), 1);
  }
}

TEST(ItemReaderTest, Order2ItemsThenRecordsByLevel) {
  const std::vector<ItemSpec> items = {{"ITEMA ", 0x11, 0x95, 1, 10}, {"ITEMC ", 0x41, 0x95, 2, 15}};
  {
    Items t(items, 4, 20);
    EXPECT_EQ(t.walk(1, 2), (ElementNames{"ITEM", "REC1"}));
  }
  for (uint8_t level : {2, 3}) {
    Items t(items, 4, 20);
    ASSERT_EQ(frmditm(level, &t.handle, t.text, 2), 1);
    EXPECT_EQ(t.item.element.item_flags, 0xC3);  // bits 7, 4, 2, 0 of byte 3 at levels 2 and 3
    ASSERT_EQ(frmditm(level, &t.handle, t.text, 2), 1);
    const FrmdItemElement& e = t.item.element;
    EXPECT_EQ(std::string(e.name, 6), "ITEMC ");
    EXPECT_EQ(e.item_flags, 0x15);  // the class-4 flags of the same byte
    EXPECT_EQ(e.order, 0);
    EXPECT_EQ(e.value_g, 0x11);  // 0x99 without bits 0x80 and 0x08
    EXPECT_EQ(frmditm(level, &t.handle, t.text, 2), 1);
    EXPECT_EQ(frmditm(level, &t.handle, t.text, 2), -1);
  }
  // Only class-4 items at level 1 and no section 8: nothing filled.
  Items t({{"ITEMC ", 0x41, 0, 2, 15}}, 0, 0, false);
  std::memset(&t.item.element, 0x55, sizeof t.item.element);
  EXPECT_EQ(frmditm(1, &t.handle, t.text, 2), -1);
  EXPECT_EQ(t.item.element.name[0] | t.item.element.zero5[3], 0);
}

TEST(ItemReaderTest, RepeatStatusInOrder2) {
  Items t({{"ITEMA ", 0x11, 4, 1, 10}, {"ITEMA ", 0x11, 4, 2, 15}, {"ITEMB ", 0x11, 0, 3, 20}}, 0, 0, false);
  t.d.header()[36] = 0x80, t.d.header()[28] = 1;
  std::vector<int32_t> results;
  t.walk(1, 2, &results);
  EXPECT_EQ(results, (std::vector<int32_t>{2, 3, 1, -1}));
}

TEST(ItemReaderTest, Section68GivesItsLines) {
  Items t({{"ITEMA ", 0x11, 0, 1, 10}, {"ITEMB ", 0x13, 0, 3, 30}}, 4, 20);
  std::vector<uint8_t> lines(2 * 24 + 2, 0);
  lines[1] = 3, lines[2] = 9, lines[4] = 4, lines[5] = 0x40;
  std::memcpy(lines.data() + 16, "ITEMB ", 6);
  lines[24 + 5] = 1, lines[24 + 6] = 77;
  std::memcpy(lines.data() + 24 + 16, "ITEMA ", 6);
  t.d.place(68, lines);
  t.d.header()[36] = 1, t.d.header()[44] = 0x2C;
  ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
  const FrmdItemElement& e = t.item.element;
  EXPECT_EQ(std::string(e.name, 6), "ITEMB ");
  EXPECT_EQ(e.kind, 0x13);
  EXPECT_EQ(e.line_kind, 3);
  EXPECT_EQ(e.line_value, 9);
  EXPECT_EQ(e.line_class, 4);
  // Without bit 6 only the name and its text; bit 0 takes byte 44.
  ASSERT_EQ(frmditm(1, &t.handle, t.text, 1), 1);
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.line_extra, 0x2C);
  EXPECT_STREQ(reinterpret_cast<char*>(t.text), "ITEM A TEXT     ");
  EXPECT_EQ(frmditm(1, &t.handle, t.text, 1), -1);
}

TEST(ItemReaderTest, ArgumentsAndEmptyDefinitions) {
  MemoryDefinition d;
  FrmdItem item{};
  FrmdHandle handle{d.header(), nullptr, &item, nullptr, nullptr};
  uint8_t text[258];
  EXPECT_EQ(frmditm(1, &handle, text, 1), -1);
  EXPECT_EQ(frmditm(1, &handle, text, 2), -1);
  EXPECT_EQ(frmditm(4, &handle, text, 1), -4);
  EXPECT_EQ(frmditm(0, &handle, text, 1), -4);
  EXPECT_EQ(frmditm(1, &handle, text, 3), -5);
  EXPECT_EQ(frmditm(1, &handle, nullptr, 1), 0);
  // A reference past the item list passes the entry over.
  Items t({{"ITEMA ", 0x11, 0, 1, 10}, {"ITEMB ", 0x11, 0, 2, 20}}, 0, 0, false);
  t.d.put16(kDirectoryB[9].length_slot, 16);
  EXPECT_EQ(t.walk(1, 2), (ElementNames{"ITEM"}));
}

TEST(ItemReaderTest, ColumnsAndLinesFromFineUnits) {
  MemoryDefinition d;
  d.put16(20, 4);
  d.place(32, {0x00, 0x01, 0x82, 0x03});
  d.place(66, std::vector<uint8_t>(32, 0));  // the section after the pitch list
  const DefinitionView view{d.header()};
  struct Case {
    uint16_t position1, position2;
    int32_t result;
    uint16_t column, line;
  } cases[] = {{300, 240, 1, 1, 1}, {480, 480, 1, 2, 4}, {570, 120, -1, 95, 20}};
  for (const Case& c : cases) {
    FrmdItemElement e{};
    e.position1 = c.position1, e.position2 = c.position2;
    EXPECT_EQ(frmdgeom(e, view, {}), c.result) << c.position1;
    EXPECT_EQ(e.position1, c.column) << c.position1;
    EXPECT_EQ(e.position2, c.line) << c.position1;
  }
  // Without a list every column is 30 wide when byte 63 is 1.
  MemoryDefinition plain;
  plain.put16(20, 10), plain.header()[63] = 1;
  FrmdItemElement e{};
  e.position1 = 270;
  EXPECT_EQ(frmdgeom(e, DefinitionView{plain.header()}, {}), 1);
  EXPECT_EQ(e.position1, 1);
  // A section 13 record spans columns and lines: its width +8 and depth
  // +10 give the attribute values (columns 40 wide, lines 24 high).
  MemoryDefinition wide;
  wide.put16(20, 10);
  uint8_t r13[20] = {};
  const uint16_t span[] = {300, 288, 360, 300};  // +4, +6, +8, +10
  std::memcpy(r13 + 4, span, sizeof span);
  FrmdItemElement spanned{};
  spanned.kind = 0x2E, spanned.position1 = 300, spanned.position2 = 288;
  EXPECT_EQ(frmdgeom(spanned, DefinitionView{wide.header()}, {r13, sizeof r13}), 1);
  EXPECT_EQ(spanned.position1, 1);
  EXPECT_EQ(spanned.position2, 2);
  EXPECT_EQ(spanned.attribute2, 2);  // to column 2, which holds 109
  EXPECT_EQ(spanned.attribute1, 3);  // 50 / 24 taken up
  // A line divisor of the item record: 2400 / 10 per line.
  plain.header()[71] = 1;
  uint8_t record[22] = {};
  record[20] = 10;
  e.value_g = 0x1000, e.width1 = 3000;
  frmdlines(DefinitionView{plain.header()}, {record, sizeof record}, e);
  EXPECT_EQ(e.width1, 3);
}

TEST(ItemReaderTest, SizeCodes) {
  struct Case {
    uint8_t byte5;
    uint16_t value, code;
  } cases[] = {{0, 0x6034, 0x1234}, {0, 0xC001, 0x2401}, {0, 0x50AB, 0x0FAB}, {16, 0x6034, 0x1034}, {7, 0x6034, 0x2034}};
  for (const Case& c : cases) {
    uint8_t text[8] = {};
    std::memcpy(text + 2, &c.value, 2);
    text[5] = c.byte5;
    EXPECT_EQ(frmdsizecode({text, sizeof text}), c.code) << std::hex << c.value;
  }
}

}  // namespace
}  // namespace formdefs::testing
