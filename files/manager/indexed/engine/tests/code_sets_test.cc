/*
 * Tests how an indexed file translates records through a code set and orders keys by a collating
 * sequence. The helpers build a file specification and the two kinds of table; each test creates a
 * file from them, then checks scan order, stored bytes, in-memory header state or result codes.
 * The fixture keeps one current file and one current OPEN, so cases that loop must close a file
 * before creating the next. Tables reach the engine as whole byte vectors, built-in choices as
 * vectors of one byte.
 */
#include <gtest/gtest.h>

#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

// Records of 2 to 20 bytes; the prime key is the first 2 bytes.
FileSpec one_key(Parameter code_set, Parameter collating, uint16_t block_length = 512) {
  FileSpec spec;
  spec.keys = {{{{0, 2, false}}, false}};
  spec.min_record = 2;
  spec.max_record = 20;
  spec.block_length = block_length;
  spec.code_set = code_set;
  spec.collating = collating;
  return spec;
}

// Takes the records by value, so the caller's list keeps its full texts. Records need at least 2
// bytes, as a shorter one would be filled with NUL bytes.
std::vector<std::string> prime_keys(std::vector<std::string> records) {
  for (std::string& record : records) record.resize(2);
  return records;
}

// A code-set table of 287 + n bytes: the forward table swaps the case of
// letters; the reverse table covers the file bytes 0..n.
std::vector<uint8_t> swapping_table(uint32_t n) {
  std::vector<uint8_t> table(287 + n, 0);
  for (uint32_t b = 0; b < 256; ++b) {
    // Flipping bit 0x20 turns 'A' (0x41) into 'a' (0x61) and back. The test for b < 128 keeps a
    // locale's letters above ASCII unchanged.
    uint8_t mapped = static_cast<uint8_t>(std::isalpha(static_cast<int>(b)) && b < 128 ? b ^ 0x20 : b);
    table[30 + b] = mapped;
    // The reverse table starts at 286 and has n + 1 entries, so a mapped byte above n would land
    // past the end of the vector. For n = 255, 'A' gives table[286 + 0x61] = 0x41.
    if (mapped <= n) table[286 + mapped] = static_cast<uint8_t>(b);
  }
  return table;
}

// The 256 weights follow 30 leading bytes, which makes 286. The weight is a plain function
// pointer, so a lambda passed here cannot capture.
std::vector<uint8_t> collating_table(uint8_t (*weight)(uint8_t)) {
  std::vector<uint8_t> table(286, 0);
  for (uint32_t b = 0; b < 256; ++b) table[30 + b] = weight(static_cast<uint8_t>(b));
  return table;
}

class CodeSetTest : public IndexedFileTest {
 protected:
  void write_all(const std::vector<std::string>& records) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    for (const std::string& record : records) ASSERT_EQ(write(record), kFmOk) << record;
  }
  std::vector<uint8_t> stored_bytes(const std::string& prime) {
    RecordAddress address;
    vxkf::DataEntry entry;
    EXPECT_EQ(find(prime, address, entry), kFmOk);
    return entry.stored;
  }
};

const std::vector<uint8_t> kOne0 = {0}, kOne2 = {2}, kOne3 = {3}, kOne4 = {4};

// ASCII sorts digits, capitals, small letters (0x31, 0x41, 0x61); EBCDIC sorts them the other way
// round (0xF1, 0xC1, 0x81). The cases show that the stored form and the key order can be chosen
// apart.
TEST_F(CodeSetTest, CodeSetsAndCollatingSequencesOrderTheKeys) {
  const std::vector<std::string> records = {"a1 lower", "A1 upper", "11 digit"};
  struct Case {
    const char* name;
    Parameter code_set, collating;
    std::vector<std::string> order;
    bool stored_in_ebcdic;
  } cases[] = {
      {"native", std::nullopt, std::nullopt, {"11", "A1", "a1"}, false},
      {"EBCDIC records, EBCDIC order", kOne4, std::nullopt, {"a1", "A1", "11"}, true},
      {"EBCDIC records, native order", kOne4, kOne2, {"11", "A1", "a1"}, true},
      {"native records, EBCDIC order", kOne0, kOne4, {"a1", "A1", "11"}, false},
      {"native records, 3 counts as 2", kOne3, kOne3, {"11", "A1", "a1"}, false},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(create(one_key(c.code_set, c.collating), "f" + std::to_string(file++)), kFmOk);
    write_all(records);
    EXPECT_EQ(prime_keys(scan(0)), c.order);
    // The key is looked up in native characters even where the record is stored in EBCDIC.
    std::vector<uint8_t> stored = stored_bytes("a1");
    EXPECT_EQ(stored[0], c.stored_in_ebcdic ? 0x81 : 'a');
    expect_sound();
    close_file();
  }
}

TEST_F(CodeSetTest, CollatingTableOfTheUsersIsKeptAndChecked) {
  // Weights fall as bytes rise: 'c' (99) weighs 156 and 'a' (97) weighs 158, so "cc" comes first.
  std::vector<uint8_t> descending = collating_table([](uint8_t b) { return static_cast<uint8_t>(255 - b); });
  ASSERT_EQ(create(one_key(std::nullopt, descending)), kFmOk);
  EXPECT_EQ(file_state().header.collating, 6);
  // The pad character is kept as the weight of a space, here 255 - 32 = 223, not as the space
  // itself.
  EXPECT_EQ(file_state().header.pad_char, 255 - 0x20);
  write_all({"bb", "aa", "cc"});
  EXPECT_EQ(prime_keys(scan(0)), (std::vector<std::string>{"cc", "bb", "aa"}));
  ASSERT_EQ(reopen(std::nullopt, descending), kFmOk);
  EXPECT_EQ(prime_keys(scan(0)), (std::vector<std::string>{"cc", "bb", "aa"}));
  expect_sound();
  std::vector<uint8_t> other = collating_table([](uint8_t b) { return b; });
  EXPECT_EQ(check_collating_at_open(other), kCollatingDiffers);
  EXPECT_EQ(check_collating_at_open(kOne4), kCollatingDiffers);
  EXPECT_EQ(check_collating_at_open(kOne0), kCollatingDiffers);
}

TEST_F(CodeSetTest, CodeSetTableInTwoBlocksIsReadBackAtReopen) {
  std::vector<uint8_t> table = swapping_table(255);  // 542 bytes: two blocks of 512
  ASSERT_EQ(create(one_key(table, std::nullopt)), kFmOk);
  write_all({"Ab one", "aB two", "AB three"});
  EXPECT_EQ(stored_bytes("Ab")[0], 'a');  // stored with the case swapped
  ASSERT_EQ(reopen(), kFmOk);
  EXPECT_EQ(file_state().code_set_copy, table);
  // The stored keys are "Ab", "aB" and "ab" in ascending order, which read back as "aB", "Ab" and
  // "AB".
  EXPECT_EQ(scan(0), (std::vector<std::string>{"aB two", "Ab one", "AB three"}));  // by stored bytes: Ab, aB... swapped
  expect_sound();
  // The same table given again keeps the loaded one without a copy of its own.
  ASSERT_EQ(apply_code_set_at_open(table), kFmOk);
  EXPECT_TRUE(open_state().own_code_set.empty());
  // The OPEN points into the file's shared copy, so that vector must not be reallocated while an
  // OPEN uses it.
  EXPECT_EQ(open_state().forward, file_state().code_set_copy.data() + 30);
  // A second OPEN in the process without the parameter still translates.
  ASSERT_EQ(create_fm_open(kOpenRead), kFmOk);
  ASSERT_EQ(attach_indexed_state(), kFmOk);
  // Attaching alone sets no translation; the code set has to be applied afterwards.
  EXPECT_EQ(open_state().forward, nullptr);
  ASSERT_EQ(apply_code_set_at_open(std::nullopt), kFmOk);
  EXPECT_EQ(open_state().forward, file_state().code_set_copy.data() + 30);
  EXPECT_EQ(open_state().highest_code, 255u);
  release_fm_open();
  // Goes back to the first OPEN, since the second has just been released.
  current_file().open = current_file().file->first_open;
}

TEST_F(CodeSetTest, BytesAboveTheHighestCodeAreRefused) {
  std::vector<uint8_t> table = swapping_table(0);  // highest code 0
  ASSERT_EQ(create(one_key(table, std::nullopt)), kFmOk);
  // The field holds the highest code, not a length: the table itself has 287 bytes.
  EXPECT_EQ(file_state().header.code_set_size, 0);
  std::vector<uint8_t> stored;
  // 'a' maps to 'A' (0x41), which is above 0. Byte 0 maps to itself and passes below.
  EXPECT_EQ(accept_record(bytes_of("ab"), stored), kByteOutsideCodeSet);
  EXPECT_EQ(accept_record(std::vector<uint8_t>{0, 0}, stored), kFmOk);
  select_key(0);
  std::vector<uint8_t> key;
  EXPECT_EQ(extract_key_native(bytes_of("xy"), key), kByteOutsideCodeSet);
  // A stored byte the reverse table does not cover comes back as it is.
  std::vector<uint8_t> record = {0, 7};
  EXPECT_EQ(deliver_record(record), kByteOutsideCodeSet);
  EXPECT_EQ(record, (std::vector<uint8_t>{0, 7}));
}

TEST_F(CodeSetTest, ParametersAndHeadersThatAreRefused) {
  // A valid table, so the last two cases fail only for the one-byte collating given with it.
  std::vector<uint8_t> table = swapping_table(10);
  // Each wrong length is one byte under the smallest accepted: 287 for a code set, 286 for a
  // collating table.
  std::vector<uint8_t> short_table(286, 0), wrong_collating(285, 0), five = {5}, seven = {7};
  struct Case {
    const char* name;
    Parameter code_set, collating;
    FmResultCode result;
  } cases[] = {
      {"one-byte code set 5", five, std::nullopt, kBadCodeSetParameter},
      {"code set of 286 bytes", short_table, std::nullopt, kBadCodeSetParameter},
      {"one-byte collating 7", std::nullopt, seven, kBadCollatingParameter},
      {"collating of 285 bytes", std::nullopt, wrong_collating, kBadCollatingParameter},
      {"native order over a table", table, kOne2, kBadCollatingParameter},
      {"EBCDIC order over a table", table, kOne4, kBadCollatingParameter},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(create(one_key(c.code_set, c.collating), "g" + std::to_string(file++)), c.result);
    close_file();
  }
  // A header built before that already names a code set or a collating sequence.
  ASSERT_EQ(open_os("h", true, 512), kFmOk);
  file_state().header.flags = 0x1000;
  file_state().header.code_set = 4;
  EXPECT_EQ(setup_code_set_for_create(std::nullopt), kCodeSetAlreadyInHeader);
  file_state().header.collating_block = 9;
  EXPECT_EQ(setup_collating_for_create(std::nullopt), kCollatingAlreadyInHeader);
  // Headers that name unknown kinds.
  file_state().header.code_set = 9;
  EXPECT_EQ(load_code_set(), kBadCodeSetKind);
  file_state().header.collating = 9;
  EXPECT_EQ(load_collating(), kBadCollatingKind);
}

TEST_F(CodeSetTest, DamagedTableBlocksAreReported) {
  std::vector<uint8_t> table = swapping_table(255);
  // Identity weights given as a table, so that the file has a collating block as well as code-set
  // blocks.
  std::vector<uint8_t> weights = collating_table([](uint8_t b) { return b; });
  ASSERT_EQ(create(one_key(table, weights)), kFmOk);
  write_all({"ab"});
  ASSERT_EQ(reopen(), kFmOk);
  vxkf::IndexedFileHeader& header = file_state().header;
  // The collating block and the first code-set block swap places.
  std::swap(header.code_set_block, header.collating_block);
  // Each loader now reads a block of the other kind and must report its own error code.
  EXPECT_EQ(load_code_set(), vxkf::kBadCodeSetBlock);
  EXPECT_EQ(load_collating(), vxkf::kBadCollatingBlock);
}

}  // namespace
}  // namespace filekeeper::indexed
