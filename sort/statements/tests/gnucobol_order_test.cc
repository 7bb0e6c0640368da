// The orders of SORT statements compared with GnuCOBOL's SORT on the same
// records: binary, native binary, packed, zoned, floating and alphanumeric
// keys with duplicates kept in arrival order. gnucobol_orders.py writes the
// records and GnuCOBOL's outputs into data/.
#include <fstream>
#include <iterator>

#include "sort/statements/tests/statement_fixture.h"
#include "testing/tree_paths.h"

namespace sortstatements_testing {
namespace {

constexpr size_t kRecordLength = 25;

std::vector<std::string> read_records(const std::string& name) {
  std::ifstream in(testing_support::in_source("sort/statements/tests/data/" + name), std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> records;
  for (size_t at = 0; at + kRecordLength <= all.size(); at += kRecordLength) {
    records.push_back(all.substr(at, kRecordLength));
  }
  return records;
}

// GnuCOBOL overpunches a negative zoned item's last digit as 0x70-0x79;
// the ASCII programs here use 0x50-0x59. The same values are sorted, each
// in its own encoding.
constexpr size_t kZonedSignByte = 16;
std::string with_zoned_sign(std::string record, uint8_t from, uint8_t to) {
  auto byte = static_cast<uint8_t>(record[kZonedSignByte]);
  if (byte >= from && byte <= from + 9) record[kZonedSignByte] = static_cast<char>(to + (byte - from));
  return record;
}

struct KeyOf {
  uint32_t position, length;
  uint8_t item_type, order, flags;
};

TEST_F(StatementTest, OrdersMatchGnuCobolsSort) {
  const KeyOf alpha{1, 4, 129, 0, 0}, binary{5, 4, 2, 0, 0}, native{9, 2, 1, 0, kSortKeyUnsigned},
      packed{11, 3, 8, 0, 0}, zoned{14, 4, 12, 0, 0}, floating{18, 8, 16, 0, 0};
  auto descending = [](KeyOf key) {
    key.order = 1;
    return key;
  };
  struct Case {
    const char* expected;
    std::vector<KeyOf> keys;
  } cases[] = {
      {"order1.out", {binary, descending(packed)}},
      {"order2.out", {zoned, floating}},
      {"order3.out", {descending(alpha), native}},
  };
  std::vector<std::string> input;
  for (const std::string& record : read_records("records.in")) input.push_back(with_zoned_sign(record, 0x70, 0x50));
  ASSERT_EQ(input.size(), 400u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CompiledSort sort(true, kRecordLength, kSortFixedLength,
                      kSortKeyProgramInput | kSortKeyReturn | kSortKeyKeepOrder);
    for (const KeyOf& key : c.keys) sort.key(key.position, key.length, key.item_type, key.order, key.flags);
    std::vector<std::string> out = sort_records(sort, input);
    std::vector<std::string> expected = read_records(c.expected);
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(with_zoned_sign(out[i], 0x50, 0x70), expected[i]) << "record " << i;
    }
  }
}

}  // namespace
}  // namespace sortstatements_testing
