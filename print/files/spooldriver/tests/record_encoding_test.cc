// The attribute stream of print data records (record kind "2"), played
// through WRITE statements into the recording dispatcher, which sees the
// encoded-record buffer as the record.

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <utility>

#include "print/files/spooldriver/tests/spool_test_fixture.h"
#include "testing/temp_dir.h"

namespace spool_testing {
namespace {

using testing_support::ScopedEnv;
using Unit = std::pair<int, int32_t>;  // code, value; code -1: a data byte run of that length

// The units of a stream; the bytes after a font-name unit and after a
// data-length unit are checked and skipped.
std::vector<Unit> units_of(const std::string& stream) {
  std::vector<Unit> units;
  size_t at = 0;
  while (at + 7 <= stream.size()) {
    EXPECT_EQ(uint8_t(stream[at]), 0x1B) << "at " << at;
    EXPECT_EQ(uint8_t(stream[at + 6]), 0x7F) << "at " << at;
    int code = uint8_t(stream[at + 1]);
    int32_t value;
    std::memcpy(&value, stream.data() + at + 2, 4);
    units.emplace_back(code, value);
    at += 7;
    if (code == 0x07 || code == 0x5B || code == 0x5C) at += static_cast<size_t>(value);
  }
  EXPECT_EQ(at, stream.size());
  return units;
}

std::string escape_unit(uint8_t code, int32_t value) {
  std::string unit = {'\x1B', char(code), char(value), char(value >> 8), char(value >> 16), char(value >> 24), '\x7F'};
  return unit;
}

class RecordEncodingTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    area_.format_level = 40;              // references are addresses
  }

  // Opens a print file (the dispatcher answering `font_flags` and
  // `font_table`) and WRITEs the record as plain data: the stream the
  // destination got (without its length word), or the failure's result.
  struct Outcome {
    std::string stream;
    int32_t result = 0;
  };
  Outcome write_data(SpoolFile& file, uint8_t font_flags = 0, const char* font_table = nullptr) {
    script({.font_flags = font_flags, .font_table_name = font_table});
    EXPECT_EQ(open({&file}), 0);
    recording_dispatch_reset();
    reports().clear();
    file.block()->phrase_flags = 0x00;    // kind "2"
    Outcome outcome;
    script({.act = [&](PSCA* p) {
      const auto* buffer = static_cast<const uint8_t*>(p->record);
      uint16_t length = uint16_t(buffer[0] | buffer[1] << 8);
      EXPECT_EQ(length, p->status_area->data_length);
      outcome.stream.assign(reinterpret_cast<const char*>(buffer) + 2, length);
    }});
    if (file.block()->slots[0](&area_, file.block()) != 0) {
      EXPECT_EQ(reports().size(), 1u);
      if (!reports().empty()) outcome.result = reports()[0].result;
    }
    recording_dispatch_reset();           // an answer left unused follows no later call
    return outcome;
  }
};

SpoolFile* new_print_file() { return new SpoolFile(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3); }

TEST_F(RecordEncodingTest, PlainRecordIsOneSegmentByteForByte) {
  std::unique_ptr<SpoolFile> file(new_print_file());
  std::memcpy(file->storage.record, "HELLO", 5);
  file->block()->record_length = 5;
  Outcome outcome = write_data(*file);
  ASSERT_EQ(outcome.result, 0);
  std::string expected = escape_unit(0x18, 70) + escape_unit(0x38, 70) + escape_unit(0x15, 1000) +
                         escape_unit(0x12, 1000) + escape_unit(0x0E, 0) + escape_unit(0x0C, 0);
  for (uint8_t code : {0x1D, 0x1C, 0x19, 0x39, 0x1A, 0x3A, 0x08}) expected += escape_unit(code, 0);
  expected += escape_unit(0x07, 5) + "HELLO";
  EXPECT_EQ(outcome.stream, expected);
}

// The LDWA's settings change the families and values of an ANK segment.
TEST_F(RecordEncodingTest, CompatibilityAndNationalModes) {
  struct Case {
    const char* option;
    const char* value;
    std::vector<Unit> units;
  } cases[] = {
      {"@ZEV_FMT_PRINT_COMPATIBILITY", "V50L10",
       {{0x38, 70}, {0x12, 1000}, {0x0C, 0}, {0x1C, 0}, {0x39, 0}, {0x3A, 0}, {0x08, 0}, {0x07, 3}}},
      {"@ZEV_PRINT_NATIONAL_MODE", "MODE-2(ALL)",
       {{0x18, 90}, {0x38, 70}, {0x15, 800}, {0x12, 1000}, {0x0E, 0}, {0x0C, 0}, {0x1D, 0}, {0x1C, 0},
        {0x19, 0}, {0x39, 0}, {0x1A, 0}, {0x3A, 0}, {0x08, 0}, {0x07, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ScopedEnv option(c.option, c.value);
    std::unique_ptr<SpoolFile> file(new_print_file());
    file->block()->record_length = 3;
    Outcome outcome = write_data(*file);
    ASSERT_EQ(outcome.result, 0);
    EXPECT_EQ(units_of(outcome.stream), c.units);
    QTR5XSPS_yrunfinl(pcb_);              // the next case reads its settings anew
    rcb_->presentation_flags = 0;
  }
}

// A described record: two items with their own attributes, a print
// column, the gap between them plain, a national tail, and the failures of
// the walk and of the buffer.
class DescribedRecordTest : public RecordEncodingTest {
 protected:
  CHARACTER_ATTRIBUTE_ENTRY national{1, 0, {0, 0}, 0, 1000, 0, 0, 1, 2};   // pitch 10 cpi, half, double width
  CHARACTER_ATTRIBUTE_ENTRY bold_font{2, 0x80, {0, 0}, 100, 0, 1, 0, 0, 0};
  const CHARACTER_ATTRIBUTE_ENTRY* table_national[1] = {&national};
  const CHARACTER_ATTRIBUTE_ENTRY* table_font[2] = {&bold_font, &national};
  int32_t index_value = 1;
  PRINT_ITEM_DESCRIPTOR root{}, first{}, second{};
  std::vector<char> data;

  // Root over `length` bytes; first item at 2 (4 bytes, column 11 at 10 cpi),
  // second item at 10 (2 bytes, its entry chosen by the index item).
  void describe(SpoolFile& file, uint32_t length) {
    data.assign(length, 'x');
    index_value = 1;
    root.flags = 0;
    root.occurrences = 1;
    root.length = length;
    root.first_child = reinterpret_cast<uintptr_t>(&first);
    first = {reinterpret_cast<uintptr_t>(&root), 0, reinterpret_cast<uintptr_t>(&second), PRINT_ITEM_PRINTABLE,
             {}, 1, 2, 4, 11, 1000, 1, 0, reinterpret_cast<uintptr_t>(table_national)};
    second = {reinterpret_cast<uintptr_t>(&root), 0, 0, PRINT_ITEM_PRINTABLE,
              {}, 1, 10, 2, 0, 0, 2, reinterpret_cast<uintptr_t>(&index_value),
              reinterpret_cast<uintptr_t>(table_font)};
    PrintFileExtension& x = file.storage.extension.print;
    x.attributed_data = data.data();
    x.attributed_length = length;
    x.attributed_root = &root;
    x.attributed_budget = 2;
    x.attributed_flags = PRINT_DESCRIBED_RECORD;
  }
};

TEST_F(DescribedRecordTest, SegmentsColumnsAndNationalTail) {
  std::unique_ptr<SpoolFile> file(new_print_file());
  describe(*file, 16);
  file->storage.extension.print.leading_part_length = 14;
  file->storage.extension.print.attributed_flags |= PRINT_NEWER_TAIL;
  index_value = 2;
  Outcome outcome = write_data(*file);
  ASSERT_EQ(outcome.result, 0);
  std::vector<Unit> plain = {{0x18, 70}, {0x38, 70}, {0x15, 1000}, {0x12, 1000}, {0x0E, 0}, {0x0C, 0},
                             {0x1D, 0}, {0x1C, 0}, {0x19, 0}, {0x39, 0}, {0x1A, 0}, {0x3A, 0}, {0x08, 0}};
  // Size from the adjusted pitch (description flag 0x80): 1000 / 2 * 2.
  std::vector<Unit> item = {{0x11, 7200}, {0x18, 72}, {0x15, 1000}, {0x0E, 0}, {0x1D, 0}, {0x19, 2},
                            {0x1A, 1}, {0x08, 0}, {0x07, 4}};
  std::vector<Unit> tail = {{0x18, 120}, {0x15, 600}, {0x0E, 0}, {0x1D, 0}, {0x19, 0}, {0x1A, 0}, {0x08, 0}};
  std::vector<Unit> expected = plain;
  expected.emplace_back(0x07, 2);
  expected.insert(expected.end(), item.begin(), item.end());
  expected.insert(expected.end(), plain.begin(), plain.end());
  expected.emplace_back(0x07, 4);                               // bytes 6 to 9
  expected.insert(expected.end(), item.begin() + 1, item.end() - 1);   // index 2: the national entry, no column
  expected.emplace_back(0x07, 2);
  expected.insert(expected.end(), plain.begin(), plain.end());
  expected.emplace_back(0x07, 2);                               // up to the leading part's end
  expected.insert(expected.end(), tail.begin(), tail.end());
  expected.emplace_back(0x07, 2);
  EXPECT_EQ(units_of(outcome.stream), expected);
  EXPECT_EQ(outcome.stream.substr(outcome.stream.size() - 2), "xx");
}

TEST_F(DescribedRecordTest, WalkAndBufferFailures) {
  {
    SCOPED_TRACE("index item 0");
    std::unique_ptr<SpoolFile> file(new_print_file());
    describe(*file, 16);
    index_value = 0;
    EXPECT_EQ(write_data(*file).result, 97);
  }
  {
    SCOPED_TRACE("a link cycle");
    std::unique_ptr<SpoolFile> file(new_print_file());
    describe(*file, 16);
    first.flags = 0;
    first.first_child = reinterpret_cast<uintptr_t>(&root);
    EXPECT_EQ(write_data(*file).result, 97);
  }
  {
    SCOPED_TRACE("past 65,530 bytes");
    std::unique_ptr<SpoolFile> file(new_print_file());
    describe(*file, 65530 - 4 * 91);   // fits without the units, not with them
    Outcome outcome = write_data(*file);
    EXPECT_EQ(outcome.result, 99);
    EXPECT_EQ(file->detail(), "OVER-RECLN");
  }
}

// Font numbers naming a section of the font table: the name and style
// units, the name withdrawn for the next segment, unusable entries.
TEST_F(DescribedRecordTest, FontTableNamesAndStyles) {
  testing_support::TempDir folder;
  std::string table = folder.file("fonts.ini");
  auto font_file = [&](const std::string& name, const std::string& style) {
    std::ofstream(table) << "[FONT-001]\nFontName=" << name << "\nStyle=" << style << "\n";
  };
  font_file("Mincho", "BI");
  std::unique_ptr<SpoolFile> file(new_print_file());
  describe(*file, 16);
  second.index_reference = 0;             // the first entry: font 1 of the table
  first.print_column = 0;
  Outcome outcome = write_data(*file, PSCA_FONT_TABLE | PSCA_FONT_STYLES, table.c_str());
  ASSERT_EQ(outcome.result, 0);
  std::vector<Unit> units = units_of(outcome.stream);
  std::string name = escape_unit(0x5B, 7) + std::string("Mincho\0", 7);
  size_t at = outcome.stream.find(name);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(outcome.stream.substr(at + name.size(), 14), escape_unit(0x5C, 7) + std::string("Mincho\0", 7));
  EXPECT_NE(std::find(units.begin(), units.end(), Unit{0x0F, 3}), units.end());
  EXPECT_NE(std::find(units.begin(), units.end(), Unit{0x0D, 3}), units.end());
  // The segment after the named font withdraws it: one NUL each.
  std::string withdrawn = escape_unit(0x5B, 1) + std::string(1, '\0') + escape_unit(0x5C, 1) + std::string(1, '\0');
  EXPECT_NE(outcome.stream.find(withdrawn, at), std::string::npos);
  EXPECT_EQ(close({file.get()}), 0);

  for (auto [font, style] : {std::pair{std::string(32, 'F'), std::string("R")}, std::pair{std::string("Gothic"),
                                                                                          std::string("X")}}) {
    SCOPED_TRACE(style);
    font_file(font, style);
    std::unique_ptr<SpoolFile> bad(new_print_file());
    describe(*bad, 16);
    second.index_reference = 0;
    Outcome failed = write_data(*bad, PSCA_FONT_TABLE | PSCA_FONT_STYLES, table.c_str());
    EXPECT_EQ(failed.result, 104);
    EXPECT_EQ(bad->detail(), "FONT      ");
  }
}

}  // namespace
}  // namespace spool_testing

namespace spool_testing {
namespace {

// A mutation run over described-record descriptors: links among a few
// nodes (cycles and deep chains included), offsets, lengths, occurrences,
// flags, columns and index values at random. Every WRITE answers 0 or a
// reported failure (97, 99, 104); the sanitizers catch any read outside.
TEST_F(DescribedRecordTest, MutatedDescriptorsNeverFault) {
  std::mt19937 random(49);
  constexpr int kNodes = 6;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::unique_ptr<SpoolFile> file(new_print_file());
    uint32_t length = random() % 300;
    describe(*file, length);
    PRINT_ITEM_DESCRIPTOR nodes[kNodes] = {};
    auto any_node = [&]() -> uintptr_t {
      uint32_t pick = random() % (kNodes + 2);
      return pick < kNodes ? reinterpret_cast<uintptr_t>(&nodes[pick]) : 0;
    };
    for (PRINT_ITEM_DESCRIPTOR& node : nodes) {
      node.first_child = any_node();
      node.next_sibling = any_node();
      node.flags = uint8_t(random());
      node.occurrences = random() % 5;
      node.offset = random() % 400;
      node.length = random() % 80;
      node.print_column = uint16_t(random() % 3 == 0 ? random() % 200 : 0);
      node.column_pitch = uint16_t(random() % 3 == 0 ? 0 : random() % 2000);
      node.largest_index = random() % 3;
      node.index_reference = random() % 2 ? reinterpret_cast<uintptr_t>(&index_value) : 0;
      node.attribute_table = reinterpret_cast<uintptr_t>(table_font);
    }
    national = {uint8_t(1 + random() % 2), 0, {0, 0}, int16_t(random() % 200 - 1), uint16_t(random() % 3),
                int16_t(random() % 20), int16_t(random() % 2 ? 90 : 0), uint8_t(random() % 2), uint8_t(random() % 4)};
    index_value = int32_t(random() % 4) - 1;
    root.first_child = reinterpret_cast<uintptr_t>(&nodes[0]);
    root.occurrences = 1 + random() % 3;
    file->storage.extension.print.attributed_budget = random() % 20;
    file->storage.extension.print.leading_part_length = random() % 2 ? random() % 400 : 0;
    file->storage.extension.print.attributed_flags = uint8_t(random() % 2 ? 0xE8 : 0x08);
    Outcome outcome = write_data(*file);
    EXPECT_TRUE(outcome.result == 0 || outcome.result == 97 || outcome.result == 99 || outcome.result == 104)
        << outcome.result;
    EXPECT_EQ(close({file.get()}), 0);
  }
}

}  // namespace
}  // namespace spool_testing
