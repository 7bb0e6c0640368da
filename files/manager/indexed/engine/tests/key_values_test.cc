#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

class KeyValuesTest : public IndexedFileTest {
 protected:
  void SetUp() override {
    IndexedFileTest::SetUp();
    FileSpec spec;
    // Key 0: "ab" at 4, then 3 swapped bytes at 0; key 1: 5 bytes at 10.
    spec.keys = {{{{4, 2, false}, {0, 3, true}}, false}, {{{10, 5, false}}, true}};
    spec.compressed_keys = true;
    ASSERT_EQ(create(spec), kFmOk);
  }
};

TEST_F(KeyValuesTest, KeysAreBuiltFromSegmentsWithSwappedPairs) {
  select_key(0);
  std::vector<uint8_t> key;
  extract_key(bytes_of("xyzwABpppp"), key);
  EXPECT_EQ(text_of(key), "AByxz");  // the odd last byte of a swapped segment stays
  EXPECT_EQ(compare_record_key(bytes_of("xyzwABpppp"), bytes_of("AByxz"), false), kValueEqual);
  EXPECT_EQ(compare_record_key(bytes_of("xyzwABpppp"), bytes_of("AByxy"), false), kValueBelow);
  EXPECT_EQ(compare_record_key(bytes_of("xyzwABpppp"), bytes_of("ABz"), false), kValueAbove);
}

// Key 1 is one field: the record is compared where it holds the key, unless
// it ends inside the key (pad bytes stand for the rest) or the file orders
// its keys by collating weights.
TEST_F(KeyValuesTest, RecordsAreComparedWithValuesOfAOneFieldKey) {
  select_key(1);
  std::vector<uint8_t> upper(256);
  for (int byte = 0; byte < 256; ++byte) upper[byte] = static_cast<uint8_t>(std::toupper(byte));
  struct Case {
    const char* record;
    const char* value;
    bool weighed;
    uint8_t result;
  } cases[] = {
      {"0123456789KEY01xx", "KEY01", false, kValueEqual},
      {"0123456789KEY01xx", "KEY02", false, kValueAbove},
      {"0123456789KEY01xx", "KEY00", false, kValueBelow},
      {"0123456789KEY01xx", "KEY", false, kValueEqual},      // a shorter value compares its length
      {"0123456789KE", "KE   ", false, kValueEqual},         // the record ends inside the key
      {"0123456789KE", "KEY01", false, kValueAbove},
      {"0123456789key01", "KEY01", true, kValueEqual},       // by the weights
      {"0123456789key01", "KEY01", false, kValueBelow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " / " + c.value);
    file_state().weights = c.weighed ? upper.data() : nullptr;
    EXPECT_EQ(compare_record_key(bytes_of(c.record), bytes_of(c.value), false), c.result);
  }
  file_state().weights = nullptr;
}

TEST_F(KeyValuesTest, KeyDescriptionsOfStartAndRead) {
  struct Case {
    std::vector<uint8_t> parameter;
    uint32_t limit;
    bool valid;
    uint32_t length;
  } cases[] = {
      {{0, 4, 0, 2, 0, 0, 3}, 20, true, 5},   // the whole key
      {{0, 4, 0, 2, 0, 0, 1}, 20, true, 3},   // a leading part
      {{0, 4, 0, 1}, 20, true, 1},            // part of the first segment
      {{1, 10, 0, 5}, 20, true, 5},
      {{1, 10, 0, 5}, 14, false, 0},          // ends beyond the record
      {{0, 4, 0, 1, 0, 0, 3}, 20, false, 0},  // a short segment before the last
      {{0, 5, 0, 2}, 20, false, 0},           // wrong offset
      {{2, 10, 0, 5}, 20, false, 0},          // no such key
      {{0, 4, 0}, 20, false, 0},              // too short
      {{0, 4, 0, 2, 0}, 20, false, 0},        // not whole triples
      {{1, 10, 0, 5, 10, 0, 1}, 20, false, 0},  // more triples than segments
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.parameter));
    std::optional<KeyDescription> description = parse_key_description(c.parameter, c.limit);
    ASSERT_EQ(description.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(description->key_number, c.parameter[0]);
      EXPECT_EQ(description->length, c.length);
    }
  }
}

TEST_F(KeyValuesTest, PadCharactersAndPartialValuesCompare) {
  ASSERT_EQ(write("    ab         "), kFmOk);  // key 1 is all spaces
  select_key(1);
  Found found;
  ASSERT_EQ(descend(2, bytes_of("     "), found), kFmOk);
  EXPECT_EQ(found.result, kValueEqual);
  IndexEntry entry = found.block.entries[found.position];
  EXPECT_EQ(compare_entry(entry, bytes_of("   ")), kValueEqual);   // shorter compare length
  EXPECT_EQ(compare_entry(entry, bytes_of("    !")), kValueAbove);
  EXPECT_EQ(compare_entry(entry, bytes_of("    \x1f")), kValueBelow);
}

}  // namespace
}  // namespace filekeeper::indexed
