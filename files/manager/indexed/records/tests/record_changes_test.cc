#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

// Prime key 4 bytes at 0; alternate key 3 bytes at 4 with duplicates;
// alternate key 2 bytes at 7 without duplicates.
class RecordChangesTest : public IndexedFileTest {
 protected:
  void SetUp() override {
    IndexedFileTest::SetUp();
    FileSpec spec;
    spec.keys = {{{{0, 4, false}}, false}, {{{4, 3, false}}, true}, {{{7, 2, false}}, false}};
    spec.block_length = 256;
    spec.compressed_keys = true;
    spec.max_record = 120;
    ASSERT_EQ(create(spec), kFmOk);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(write(record(i, i % 7, i, 10)), kFmOk);
  }
  static std::string record(int prime, int group, int unique, size_t payload) {
    char text[16];
    std::snprintf(text, sizeof text, "%04dg%02d%c%c", prime, group, 'A' + unique / 26, 'a' + unique % 26);
    return text + std::string(payload, 'p');
  }
  std::string on_disk() {
    EXPECT_EQ(write_header(), kFmOk);
    EXPECT_EQ(flush_blocks(kFlushWrite), kFmOk);
    std::ifstream in(scratch_.path("file.vxk"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  RecordAddress address_of(const std::string& prime) {
    RecordAddress address;
    vxkf::DataEntry entry;
    EXPECT_EQ(find(prime, address, entry), kFmOk);
    return address;
  }
};

TEST_F(RecordChangesTest, RefusedDuplicatesLeaveTheFileByteIdentical) {
  std::string before = on_disk();
  RecordAddress address;
  bool information = false;
  EXPECT_EQ(write_record(bytes_of(record(5, 1, 150, 10)), address, information), kDuplicateKey);  // prime taken
  EXPECT_EQ(write_record(bytes_of(record(900, 1, 5, 10)), address, information), kDuplicateKey);  // unique key taken
  RecordAddress moved;
  EXPECT_EQ(rewrite_record(address_of("0007"), bytes_of(record(7, 0, 8, 10)), moved, information), kDuplicateKey);
  EXPECT_EQ(on_disk(), before);
  EXPECT_FALSE(file_state().header.flags & vxkf::kFlagInconsistent);
}

TEST_F(RecordChangesTest, RewriteMovesKeysAndRecords) {
  RecordAddress old_address = address_of("0010");
  RecordAddress new_address;
  bool information = false;
  // Same keys, same place.
  ASSERT_EQ(rewrite_record(old_address, bytes_of(record(10, 3, 10, 5)), new_address, information), kFmOk);
  EXPECT_EQ(new_address.block, old_address.block);
  EXPECT_EQ(new_address.slot, old_address.slot);
  // A record that no longer fits its block moves; its unchanged keys are re-addressed.
  ASSERT_EQ(rewrite_record(new_address, bytes_of(record(10, 3, 10, 110)), new_address, information), kFmOk);
  EXPECT_NE(new_address.block, old_address.block);
  expect_sound();
  // The grouped key changes: the record joins group 99 after its members.
  ASSERT_EQ(write(record(500, 99, 300, 1)), kFmOk);
  ASSERT_EQ(rewrite_record(new_address, bytes_of(record(10, 99, 10, 1)), new_address, information), kFmOk);
  EXPECT_TRUE(information);
  std::vector<std::string> by_group = scan(1);
  ASSERT_EQ(by_group.size(), 201u);
  EXPECT_EQ(by_group[199].substr(0, 4), "0500");
  EXPECT_EQ(by_group[200].substr(0, 4), "0010");
  expect_sound();
}

TEST_F(RecordChangesTest, DeleteRemovesEveryKey) {
  for (int i = 0; i < 200; i += 2) {
    char prime[5];
    std::snprintf(prime, sizeof prime, "%04d", i);
    ASSERT_EQ(delete_record(address_of(prime)), kFmOk);
  }
  expect_sound();
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(scan(k).size(), 100u);
  // A unique value given up can be taken again.
  ASSERT_EQ(write(record(1000, 1, 0, 1)), kFmOk);
  expect_sound();
}

// Each WRITE, REWRITE and DELETE takes the keys in the order the toggle gives
// (upwards, then downwards, by turns) and turns it; a change refused before
// it touches a key leaves the toggle for the next one.
TEST_F(RecordChangesTest, EveryChangeTurnsTheKeyOrderARefusedOneDoesNot) {
  RecordAddress address, moved;
  bool information = false;
  auto write_of = [&](const std::string& text) { return write_record(bytes_of(text), address, information); };
  auto rewrite_of = [&](const char* prime, const std::string& text) {
    return rewrite_record(address_of(prime), bytes_of(text), moved, information);
  };
  struct Step {
    const char* what;
    std::function<FmResultCode()> change;
    FmResultCode result;
    int16_t order_after;
  } steps[] = {
      {"write", [&] { return write_of(record(300, 2, 300, 10)); }, kFmOk, -1},
      {"write of a taken prime key", [&] { return write_of(record(5, 1, 301, 10)); }, kDuplicateKey, -1},
      {"write", [&] { return write_of(record(301, 3, 301, 10)); }, kFmOk, 1},
      {"rewrite with both alternate keys changed", [&] { return rewrite_of("0010", record(10, 6, 302, 90)); }, kFmOk, -1},
      {"rewrite to a taken unique key", [&] { return rewrite_of("0011", record(11, 0, 12, 10)); }, kDuplicateKey, -1},
      {"delete", [&] { return delete_record(address_of("0020")); }, kFmOk, 1},
      {"delete", [&] { return delete_record(address_of("0021")); }, kFmOk, -1},
  };
  ASSERT_EQ(file_state().key_order, 1) << "an even number of writes made the file";
  for (const Step& step : steps) {
    EXPECT_EQ(step.change(), step.result) << step.what;
    EXPECT_EQ(file_state().key_order, step.order_after) << step.what;
  }
  // Changes made in both orders leave every tree whole.
  expect_sound();
  EXPECT_EQ(scan(0).size(), 200u);
  EXPECT_EQ(scan(2).size(), 200u);
}

// A WRITE finds the place of each new entry of a key without duplicates once,
// when it checks the value; an insertion trusts that place only while the
// key's tree is as it was.
TEST_F(RecordChangesTest, AnEntryPlaceIsUsedOnlyWhileItsTreeIsUnchanged) {
  std::vector<uint8_t> stored;
  ASSERT_EQ(accept_record(bytes_of(record(250, 1, 250, 10)), stored), kFmOk);
  RecordAddress address;
  std::vector<uint32_t> serials(1, 0);
  ASSERT_EQ(store_record(stored, serials, std::nullopt, address), kFmOk);
  select_key(0);
  EntryPlace place;
  ASSERT_EQ(find_entry_place(bytes_of("0250"), 0, place), kFmOk);
  ASSERT_TRUE(place.valid);
  // Record 249 takes the place first; 250's entry must still go after it.
  ASSERT_EQ(write(record(249, 1, 249, 10)), kFmOk);
  select_key(0);
  bool met = false;
  ASSERT_EQ(insert_key_entry(bytes_of("0250"), address, 0, met, &place), kFmOk);
  for (uint32_t k = 1; select_key(k); ++k) {
    std::vector<uint8_t> key;
    extract_key(stored, key);
    ASSERT_EQ(insert_key_entry(key, address, k == 1 ? serials[0] : 0, met), kFmOk);
  }
  std::vector<std::string> by_prime = scan(0);
  ASSERT_EQ(by_prime.size(), 202u);
  EXPECT_EQ(by_prime[200].substr(0, 4), "0249");
  EXPECT_EQ(by_prime[201].substr(0, 4), "0250");
  expect_sound();
}

}  // namespace
}  // namespace filekeeper::indexed
