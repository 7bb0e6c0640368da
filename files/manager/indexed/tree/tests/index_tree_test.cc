#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <tuple>

#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

// Prime key: 8 bytes at 0; alternate key with duplicates: 4 bytes at 8.
FileSpec two_keys(bool compressed_keys, uint16_t block_length = 512) {
  FileSpec spec;
  spec.keys = {{{{0, 8, false}}, false}, {{{8, 4, false}}, true}};
  spec.block_length = block_length;
  spec.compressed_keys = compressed_keys;
  spec.max_record = 40;
  return spec;
}

std::string record(uint32_t prime, uint32_t group) {
  char text[41];
  std::snprintf(text, sizeof text, "%08u%04u payload of record %08u", prime, group % 10000, prime);
  return text;
}

class IndexTreeTest : public IndexedFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IndexTreeTest, RandomAndOrderedInsertionKeepTheTreesSound) {
  ASSERT_EQ(create(two_keys(GetParam())), kFmOk);
  std::vector<uint32_t> primes;
  for (uint32_t i = 0; i < 1500; ++i) primes.push_back(i * 7);
  std::shuffle(primes.begin(), primes.end(), std::mt19937(42));
  for (uint32_t i = 0; i < 3000; ++i) {
    uint32_t prime = i < 1500 ? primes[i] : 20000 + i;  // then ascending, always at the right end
    ASSERT_EQ(write(record(prime, prime % 37)), kFmOk) << i;
    if (i % 500 == 499) expect_sound();
  }
  EXPECT_GE(height(0), 3u);
  std::vector<std::string> by_prime = scan(0);
  ASSERT_EQ(by_prime.size(), 3000u);
  EXPECT_TRUE(std::is_sorted(by_prime.begin(), by_prime.end()));
  // The alternate key orders by group, then in the order of writing.
  std::vector<std::string> by_group = scan(1);
  ASSERT_EQ(by_group.size(), 3000u);
  EXPECT_TRUE(std::is_sorted(by_group.begin(), by_group.end(), [](const std::string& a, const std::string& b) {
    return a.substr(8, 4) < b.substr(8, 4);
  }));
  ASSERT_EQ(reopen(), kFmOk);
  expect_sound();
  EXPECT_EQ(scan(0), by_prime);
}

TEST_P(IndexTreeTest, DeletionDownToAnEmptyTree) {
  ASSERT_EQ(create(two_keys(GetParam(), 256)), kFmOk);
  std::vector<uint32_t> primes;
  for (uint32_t i = 0; i < 1200; ++i) primes.push_back(i);
  for (uint32_t prime : primes) ASSERT_EQ(write(record(prime, prime % 5)), kFmOk);
  ASSERT_GE(height(0), 3u);
  std::shuffle(primes.begin(), primes.end(), std::mt19937(7));
  char key[9];
  for (size_t i = 0; i < primes.size(); ++i) {
    std::snprintf(key, sizeof key, "%08u", primes[i]);
    ASSERT_EQ(erase(key), kFmOk) << i;
    if (i % 300 == 299) expect_sound();
  }
  expect_sound();
  for (uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(height(k), 1u);
    select_key(k);
    IndexBlock root;
    ASSERT_EQ(load_index(key_descriptor().root, 0, root), kFmOk);
    EXPECT_TRUE(root.entries.empty());
  }
  EXPECT_EQ(file_state().header.record_count, 0u);
  EXPECT_TRUE(scan(0).empty());
  // The space comes back: the file does not grow when it is filled again.
  uint32_t blocks = file_state().header.block_count;
  for (uint32_t prime = 0; prime < 1200; ++prime) ASSERT_EQ(write(record(prime, 1)), kFmOk);
  EXPECT_EQ(file_state().header.block_count, blocks);
  expect_sound();
}

INSTANTIATE_TEST_SUITE_P(KeyForms, IndexTreeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FrontCompressed" : "FullKeys"; });

TEST_F(IndexedFileTest, MergingTheLastTwoLeavesCollapsesTheRoot) {
  FileSpec spec = two_keys(false);
  spec.keys.resize(1);
  ASSERT_EQ(create(spec), kFmOk);
  uint32_t prime = 0;
  while (height(0) == 1) ASSERT_EQ(write(record(prime++, 0)), kFmOk);
  uint32_t old_root = key_descriptor().root;
  select_key(0);
  IndexBlock root;
  ASSERT_EQ(load_index(key_descriptor().root, 1, root), kFmOk);
  ASSERT_EQ(root.entries.size(), 2u);
  EXPECT_EQ(root.entries[1].key, std::vector<uint8_t>(8, 0xFF));
  uint32_t free_before = file_state().header.free_block_count;
  char key[9];
  while (height(0) == 2) {
    std::snprintf(key, sizeof key, "%08u", --prime);
    ASSERT_EQ(erase(key), kFmOk);
  }
  expect_sound();
  EXPECT_EQ(file_state().header.free_block_count, free_before + 2);  // the old root and the merged leaf
  uint32_t next = 0;
  uint8_t* data = nullptr;
  ASSERT_EQ(read_block(old_root, data), kFmOk);
  EXPECT_EQ(vxkf::decode_free_block(std::span<const uint8_t>(data, 512), next), kFmOk);
  give_back(data);
}

TEST_F(IndexedFileTest, DuplicatesStayInSerialOrderAcrossSplits) {
  ASSERT_EQ(create(two_keys(true, 256)), kFmOk);
  bool met = false;
  ASSERT_EQ(write(record(1, 7), &met), kFmOk);
  EXPECT_FALSE(met);
  for (uint32_t prime = 2; prime <= 60; ++prime) {
    met = false;
    ASSERT_EQ(write(record(prime, 7), &met), kFmOk);
    EXPECT_TRUE(met);
  }
  EXPECT_GE(height(1), 2u);
  std::vector<std::string> by_group = scan(1);
  ASSERT_EQ(by_group.size(), 60u);
  for (uint32_t i = 0; i < 60; ++i) EXPECT_EQ(by_group[i], record(i + 1, 7));
  // A second record with the same prime key is refused and leaves nothing behind.
  EXPECT_EQ(write(record(5, 8)), kDuplicateKey);
  expect_sound();
  EXPECT_EQ(file_state().header.record_count, 60u);
  // Searching the key alone stops at the lowest serial; with a serial above
  // all, after the last one.
  select_key(1);
  Found found;
  ASSERT_EQ(descend(2, bytes_of("0007"), found), kFmOk);
  EXPECT_EQ(found.result, kValueEqual);
  EXPECT_EQ(found.block.entries[found.position].serial, 0u);
  std::vector<uint8_t> after = bytes_of("0007");
  after.insert(after.end(), {0x7F, 0xFF, 0xFF, 0xFF});
  ASSERT_EQ(descend(3, after, found), kFmOk);
  EXPECT_EQ(found.result, kValueAbove);
  EXPECT_EQ(found.block.next, 0u);
}

// A 4-byte prime key and a key with duplicates of `length` bytes behind
// it, in small blocks.
FileSpec numeric_duplicates(uint16_t length, uint16_t block_length = 256) {
  FileSpec spec;
  spec.keys = {{{{0, 4, false}}, false}, {{{4, length, false}}, true}};
  spec.block_length = block_length;
  spec.max_record = 40;
  return spec;
}

// A record of numeric_duplicates(8): the prime key, the alternate key of
// eight `value` bytes and a number that tells the record apart.
std::string duplicates_record(uint32_t prime, char value, uint32_t number) {
  char record[32];  // 20 characters for primes below 10,000 and numbers below 10^8
  std::snprintf(record, sizeof record, "%04u%s%08u", prime, std::string(8, value).c_str(), number);
  return record;
}

// Keys with duplicates of 8 and 16 bytes (searched as numbers): the entries
// lie in the order of their bytes and serials, a search with an entry's key
// and serial stops at that entry, "above" at the next, and one with the key
// alone at the key's first entry.
TEST_F(IndexedFileTest, ASearchWithItsSerialFindsEachDuplicate) {
  for (uint16_t length : {8, 16}) {
    SCOPED_TRACE(length);
    ASSERT_EQ(create(numeric_duplicates(length), "duplicates" + std::to_string(length) + ".vxk"), kFmOk);
    for (uint32_t i = 0; i < 200; ++i) {
      // Values told apart by their first, middle or last byte.
      std::string value(length, 'a');
      value[i % 3 == 0 ? 0 : i % 3 == 1 ? length / 2 : length - 1] = static_cast<char>('b' + i / 3 % 4);
      char prime[5];
      std::snprintf(prime, sizeof prime, "%04u", (i * 37) % 10000);
      ASSERT_EQ(write(prime + value), kFmOk);
    }
    ASSERT_GE(height(1), 2u);
    select_key(1);
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> entries;
    Found found;
    ASSERT_EQ(descend(2, std::vector<uint8_t>(length, 0), found), kFmOk);
    do {
      const IndexEntry& entry = found.block.entries[found.position];
      entries.emplace_back(entry.key, entry.serial);
    } while (next_leaf_entry(found) == kFmOk);
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    for (size_t j = 0; j < entries.size(); ++j) {
      if (j == 0 || entries[j].first != entries[j - 1].first) {
        ASSERT_EQ(descend(2, entries[j].first, found), kFmOk);
        ASSERT_LT(found.position, found.block.entries.size()) << j;
        EXPECT_EQ(found.block.entries[found.position].serial, entries[j].second) << j;
      }
      std::vector<uint8_t> value = entries[j].first;
      for (int shift = 24; shift >= 0; shift -= 8) value.push_back(static_cast<uint8_t>(entries[j].second >> shift));
      ASSERT_EQ(descend(2, value, found), kFmOk);
      ASSERT_EQ(found.result, kValueEqual) << j;
      EXPECT_EQ(found.block.entries[found.position].serial, entries[j].second) << j;
      ASSERT_EQ(descend(1, value, found), kFmOk);
      if (found.position == found.block.entries.size()) {
        ASSERT_EQ(next_leaf_entry(found), j + 1 == entries.size() ? kEndOfFile : kFmOk) << j;
        if (j + 1 == entries.size()) continue;
      }
      ASSERT_LT(j + 1, entries.size());
      EXPECT_EQ(found.block.entries[found.position].key, entries[j + 1].first) << j;
      EXPECT_EQ(found.block.entries[found.position].serial, entries[j + 1].second) << j;
    }
    close_file();
  }
}

TEST_F(IndexedFileTest, HighValueKeysMeetTheRightmostSentinel) {
  for (bool duplicates : {false, true}) {
    SCOPED_TRACE(duplicates);
    FileSpec spec;
    spec.keys = {{{{0, 4, false}}, duplicates}};
    spec.block_length = 128;
    ASSERT_EQ(create(spec, duplicates ? "dup.vxk" : "unique.vxk"), kFmOk);
    std::string high(4, '\xFF');
    for (uint32_t i = 0; i < 40; ++i) {
      char key[5];
      std::snprintf(key, sizeof key, "%04u", i % 10000);
      ASSERT_EQ(write(std::string(key) + "-x"), kFmOk);
    }
    ASSERT_GE(height(0), 2u);
    ASSERT_EQ(write(high + "-a"), kFmOk);
    EXPECT_EQ(write(high + "-b"), duplicates ? kFmOk : kDuplicateKey);
    expect_sound();
    std::vector<std::string> all = scan(0);
    EXPECT_EQ(all.back(), duplicates ? high + "-b" : high + "-a");
    // Nothing lies above HIGH-VALUES; READ by key finds it.
    select_key(0);
    Found found;
    ASSERT_EQ(descend(1, bytes_of(high), found), kFmOk);
    EXPECT_EQ(found.result, kValueAbove);
    EXPECT_EQ(found.position, found.block.entries.size());
    RecordAddress address;
    vxkf::DataEntry entry;
    ASSERT_EQ(find(high, address, entry), kFmOk);
    EXPECT_EQ(record_of(entry), high + "-a");
    while (find(high, address, entry) == kFmOk) ASSERT_EQ(erase(high), kFmOk);
    expect_sound();
    EXPECT_EQ(scan(0).size(), 40u);
    close_file();
  }
}

TEST_F(IndexedFileTest, RelationsLessAndLessOrEqual) {
  FileSpec spec;
  spec.keys = {{{{0, 4, false}}, false}};
  spec.block_length = 128;
  ASSERT_EQ(create(spec), kFmOk);
  for (uint32_t i = 10; i < 200; i += 2) {
    char key[5];
    std::snprintf(key, sizeof key, "%04u", i % 10000);
    ASSERT_EQ(write(key), kFmOk);
  }
  ASSERT_GE(height(0), 2u);
  select_key(0);
  auto key_at = [](const Found& found) { return text_of(found.block.entries[found.position].key); };
  struct Case {
    const char* value;
    uint8_t mode;
    uint8_t result;
    const char* key;
  } cases[] = {
      {"0010", 4, kValueBelow, nullptr}, {"0005", 6, kValueBelow, nullptr}, {"0010", 6, kValueEqual, "0010"},
      {"0011", 4, kValueAbove, "0010"},  {"0100", 4, kValueAbove, "0098"},  {"0100", 6, kValueEqual, "0100"},
      {"0101", 1, kValueBelow, "0102"},  {"0100", 3, kValueEqual, "0100"},  {"9999", 4, kValueAbove, "0198"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " mode " + std::to_string(c.mode));
    Found found;
    ASSERT_EQ(descend(c.mode, bytes_of(c.value), found), kFmOk);
    EXPECT_EQ(found.result, c.result);
    if (c.key != nullptr) {
      EXPECT_EQ(key_at(found), c.key);
    }
  }
  // Every leaf's first key searched with "less" finds the previous leaf's last key.
  Found found;
  ASSERT_EQ(descend(2, bytes_of("0000"), found), kFmOk);
  std::string previous;
  do {
    std::string key = key_at(found);
    if (!previous.empty()) {
      Found less;
      ASSERT_EQ(descend(4, bytes_of(key), less), kFmOk);
      EXPECT_EQ(key_at(less), previous);
    }
    previous = key;
  } while (next_leaf_entry(found) == kFmOk);
}

TEST_F(IndexedFileTest, HighestKeyFollowsTheLastLeafAfterASplit) {
  FileSpec spec;
  spec.keys = {{{{0, 4, false}}, false}};
  spec.block_length = 128;
  ASSERT_EQ(create(spec), kFmOk);
  ASSERT_EQ(read_highest_key(), kFmOk);
  EXPECT_FALSE(open_state().last_key_valid);
  uint32_t i = 0;
  char key[5];
  for (; height(0) == 1; ++i) {
    std::snprintf(key, sizeof key, "%04u", i % 10000);
    ASSERT_EQ(write(key), kFmOk);
  }
  ASSERT_EQ(read_highest_key(), kFmOk);
  uint32_t last_leaf = open_state().last_leaf;
  EXPECT_EQ(text_of(open_state().last_key), key);
  for (uint32_t stop = i + 20; i < stop; ++i) {
    std::snprintf(key, sizeof key, "%04u", i % 10000);
    ASSERT_EQ(write(key), kFmOk);
  }
  ASSERT_EQ(read_highest_key(), kFmOk);
  EXPECT_TRUE(open_state().last_key_valid);
  EXPECT_EQ(text_of(open_state().last_key), key);
  EXPECT_NE(open_state().last_leaf, last_leaf);
}

// A change finds its leaf's entry in the parent where the descent followed
// it; when the parent changed since (a split or merge of a leaf before it
// moved the entry), the entry is found again.
TEST_F(IndexedFileTest, AParentEntryMovedSinceTheDescentIsFoundAgain) {
  struct Case {
    const char* what;
    int moved;  // places the leaf's entry moves
  };
  const Case cases[] = {{"a leaf before it split", 1}, {"two leaves before it merged", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileSpec spec;
    spec.keys = {{{{0, 4, false}}, false}};
    spec.block_length = 128;
    ASSERT_EQ(create(spec, std::string(c.moved > 0 ? "split" : "merge") + ".vxk"), kFmOk);
    char key[5];
    auto put = [&](uint32_t k) {
      std::snprintf(key, sizeof key, "%04u", k);
      return write(key);
    };
    auto children = [&] {
      select_key(0);
      IndexBlock root;
      EXPECT_EQ(load_index(key_descriptor().root, 1, root), kFmOk);
      return root.entries;
    };
    auto keys_of = [&](uint32_t leaf) {
      IndexBlock block;
      EXPECT_EQ(load_index(leaf, 0, block), kFmOk);
      std::vector<std::string> keys;
      for (const IndexEntry& entry : block.entries) keys.push_back(text_of(entry.key));
      return keys;
    };
    // Keys ten apart, the leaves filled three quarters by the keys between.
    for (uint32_t k = 10; height(0) == 1 || children().size() < 5; k += 10) ASSERT_EQ(put(k), kFmOk);
    for (const IndexEntry& child : children()) {
      std::vector<std::string> keys = keys_of(child.block);
      for (size_t i = 0; i < keys.size() / 2; ++i) ASSERT_EQ(put(std::stoul(keys[i]) + 5), kFmOk);
    }
    ASSERT_EQ(height(0), 2u);
    std::vector<IndexEntry> before = children();
    uint32_t leaf = before[3].block;
    select_key(0);
    Found found;
    ASSERT_EQ(descend_to_position(2, bytes_of(keys_of(leaf).front()), found), kFmOk);
    ASSERT_EQ(found.leaf, leaf);
    SearchPath path = current_key().path;
    // The parent changes before the change of the leaf.
    if (c.moved > 0) {
      for (const std::string& k : keys_of(before[1].block)) {
        for (uint32_t d = 1; d < 5 && children().size() == before.size(); ++d) ASSERT_EQ(put(std::stoul(k) + d), kFmOk);
      }
    } else {
      while (children().size() == before.size()) ASSERT_EQ(erase(keys_of(children()[0].block).front()), kFmOk);
    }
    std::vector<IndexEntry> after = children();
    ASSERT_EQ(height(0), 2u);
    ASSERT_EQ(after.size(), before.size() + c.moved);
    ASSERT_EQ(after[3 + c.moved].block, leaf);
    IndexBlock block;
    ASSERT_EQ(load_index(leaf, 0, block), kFmOk);
    current_key().path = path;
    bool quiet = false;
    ASSERT_EQ(settles_quietly(1, leaf, encoded_size(block), block.next, block.entries.back().key,
                              block.entries.back().serial, quiet),
              kFmOk);
    EXPECT_TRUE(quiet);
    ASSERT_EQ(settle_block(1, leaf, block), kFmOk);
    expect_sound();
    EXPECT_EQ(children().size(), after.size());
    close_file();
  }
}

// A new entry of a key with duplicates goes behind its key's run when its
// serial is above the run's, as the file's counter gives them; one below
// the run's highest (a file whose counter fell behind) still goes into its
// place in serial order, and one already in the run is refused.
TEST_F(IndexedFileTest, ANewDuplicateTakesItsPlaceInSerialOrder) {
  for (uint16_t length : {8, 16}) {
    SCOPED_TRACE(length);
    ASSERT_EQ(create(numeric_duplicates(length), "new_duplicates" + std::to_string(length) + ".vxk"), kFmOk);
    // Two values in turn: "a..." takes the even serials, "b..." the odd ones,
    // enough of them for runs over several leaves.
    auto write_with = [&](uint32_t i, char value) {
      char prime[5];
      std::snprintf(prime, sizeof prime, "%04u", i);
      return write(prime + std::string(length, value));
    };
    for (uint32_t i = 0; i < 120; ++i) ASSERT_EQ(write_with(i, i % 2 == 0 ? 'a' : 'b'), kFmOk);
    ASSERT_GE(height(1), 2u);
    select_key(1);
    const RecordAddress elsewhere{1, 0};
    auto serials_of = [&](char value) {
      std::vector<uint32_t> serials;
      select_key(1);
      Found found;
      EXPECT_EQ(descend(2, std::vector<uint8_t>(length, static_cast<uint8_t>(value)), found), kFmOk);
      while (found.position < found.block.entries.size() && found.block.entries[found.position].key[0] == value) {
        serials.push_back(found.block.entries[found.position].serial);
        if (next_leaf_entry(found) != kFmOk) break;
      }
      return serials;
    };
    std::vector<uint8_t> a(length, 'a');
    bool met = false;
    EXPECT_EQ(insert_key_entry(a, elsewhere, 40, met), kDuplicateSerial);
    // Into the middle of the run, then behind it, each where the last
    // insertion into the leaf went and elsewhere.
    for (uint32_t serial : {41u, 1u, 117u, 500u, 501u, 502u, 3u, 503u}) {
      met = false;
      ASSERT_EQ(insert_key_entry(a, elsewhere, serial, met), kFmOk) << serial;
      EXPECT_TRUE(met);
    }
    EXPECT_EQ(insert_key_entry(a, elsewhere, 502, met), kDuplicateSerial);
    std::vector<uint32_t> serials = serials_of('a');
    EXPECT_EQ(serials.size(), 68u);
    EXPECT_TRUE(std::is_sorted(serials.begin(), serials.end()));
    EXPECT_EQ(serials.back(), 503u);
    // Records written one value after another: each new entry goes behind
    // the one before it.
    for (uint32_t i = 120; i < 160; ++i) ASSERT_EQ(write_with(i, 'b'), kFmOk);
    std::vector<uint32_t> b_serials = serials_of('b');
    EXPECT_EQ(b_serials.size(), 100u);
    EXPECT_TRUE(std::is_sorted(b_serials.begin(), b_serials.end()));
    close_file();
  }
}

// In a file held by one process a new duplicate goes into the leaf where
// its key's run last took one, without a descent, when that leaf still
// holds its place. Records of a few values written and deleted at random
// (leaves split, merge, and come back as other leaves) leave the file
// sound, and each value's records in the order they were written.
TEST_F(IndexedFileTest, RunsOfDuplicatesStayInOrderThroughWritesAndDeletes) {
  ASSERT_EQ(create(numeric_duplicates(8), "run_ends.vxk"), kFmOk);
  current_file().file->flags |= kFileHeldExclusively;
  auto text = duplicates_record;
  std::map<uint32_t, std::pair<char, uint32_t>> records;  // by prime key: the value and when it was written
  std::mt19937 random(11);
  uint32_t written = 0;
  for (uint32_t step = 0; step < 4000; ++step) {
    uint32_t prime = random() % 1500;
    if (auto it = records.find(prime); it != records.end()) {
      ASSERT_EQ(erase(text(prime, 'a', 0).substr(0, 4)), kFmOk) << step;
      records.erase(it);
    } else {
      char value = static_cast<char>('a' + random() % 4);
      ASSERT_EQ(write(text(prime, value, written)), kFmOk) << step;
      records[prime] = {value, written++};
    }
    if (step % 1000 == 999) expect_sound();
  }
  ASSERT_GE(height(1), 2u);
  expect_sound();
  std::vector<std::tuple<char, uint32_t, uint32_t>> order;
  for (const auto& [prime, record] : records) order.emplace_back(record.first, record.second, prime);
  std::sort(order.begin(), order.end());
  std::vector<std::string> expected;
  for (const auto& [value, when, prime] : order) expected.push_back(text(prime, value, when));
  EXPECT_EQ(scan(1), expected);
}

// The leaf noted for a run is only a guess: one that holds none of the
// run's place, one of another key, one above the leaves and one where the
// run goes on in the next leaf are each passed over, and the run's next
// entry goes where the tree puts it.
TEST_F(IndexedFileTest, ALeafNotedForARunIsCheckedBeforeItIsUsed) {
  ASSERT_EQ(create(numeric_duplicates(8, 512), "noted_leaves.vxk"), kFmOk);
  current_file().file->flags |= kFileHeldExclusively;
  auto text = [](uint32_t prime, char value) { return duplicates_record(prime, value, prime); };
  // Records of "n" and "o" in turn, so that the run of "n" grows inside the
  // leaves and they give entries to their neighbours: its leaves are full.
  std::vector<std::string> expected, of_o;
  for (uint32_t prime = 0; prime < 40; ++prime) expected.push_back(text(prime, 'm'));
  for (const std::string& record : expected) ASSERT_EQ(write(record), kFmOk);
  for (uint32_t prime = 100; prime < 300; ++prime) {
    std::string record = text(prime, prime % 2 == 0 ? 'n' : 'o');
    ASSERT_EQ(write(record), kFmOk);
    (prime % 2 == 0 ? expected : of_o).push_back(record);
  }
  expected.insert(expected.end(), of_o.begin(), of_o.end());
  ASSERT_GE(height(1), 2u);
  // Leaves of the file: one of the prime key, one above the alternate key's
  // leaves, and one in the middle of the run of "n", behind others of it.
  Found found;
  select_key(0);
  ASSERT_EQ(descend(2, bytes_of("0250"), found), kFmOk);
  uint32_t prime_leaf = found.leaf;
  select_key(1);
  std::vector<uint8_t> middle_of_n(8, 'n');
  for (uint8_t byte : {0, 0, 0, 140}) middle_of_n.push_back(byte);  // the 50th record of "n"
  ASSERT_EQ(descend(2, middle_of_n, found), kFmOk);
  ASSERT_EQ(found.result, kValueEqual);
  uint32_t inner_n_leaf = found.leaf, above_leaves = current_key().path.blocks[0];
  ASSERT_GT(found.position, 0u);
  auto drop = [&](uint32_t prime, char value) {
    ASSERT_EQ(erase(text(prime, value).substr(0, 4)), kFmOk) << prime;
    expected.erase(std::find(expected.begin(), expected.end(), text(prime, value)));
  };
  // Room in that leaf for one more entry: records of "n" beside it go.
  for (uint32_t gone : {196u, 198u, 202u, 204u, 206u}) drop(gone, 'n');
  select_key(1);
  const vxkf::IndexView* inner = held_index_view(inner_n_leaf, 0);
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(takes_entry_in_place(*inner));
  // And the first leaf of the run of "m", which goes on in the next leaf,
  // with room made in it the same way.
  for (uint32_t gone = 5; gone < 10; ++gone) drop(gone, 'm');
  select_key(1);
  ASSERT_EQ(descend(2, std::vector<uint8_t>(8, 'm'), found), kFmOk);
  uint32_t first_m_leaf = found.leaf;
  const vxkf::IndexView* first_m = held_index_view(first_m_leaf, 0);
  ASSERT_NE(first_m, nullptr);
  ASSERT_TRUE(takes_entry_in_place(*first_m));
  ASSERT_EQ(first_m->key(first_m->count - 1)[0], 'm');
  ASSERT_NE(first_m->next, 0u);
  uint32_t prime = 40;
  for (uint32_t guess : {inner_n_leaf, prime_leaf, above_leaves, first_m_leaf}) {
    select_key(1);
    note_run_end_leaf(std::vector<uint8_t>(8, 'm'), guess, 0);
    std::string record = text(prime++, 'm');
    ASSERT_EQ(write(record), kFmOk) << guess;
    auto last_m = std::find_if(expected.rbegin(), expected.rend(), [](const std::string& r) { return r[4] == 'm'; });
    expected.insert(last_m.base(), record);
  }
  expect_sound();
  EXPECT_EQ(scan(1), expected);
}

TEST_F(IndexedFileTest, ReaddressKeepsTheKeyAndMovesThePointer) {
  ASSERT_EQ(create(two_keys(false)), kFmOk);
  ASSERT_EQ(write(record(1, 1)), kFmOk);
  RecordAddress address;
  vxkf::DataEntry entry;
  ASSERT_EQ(find("00000001", address, entry), kFmOk);
  select_key(0);
  RecordAddress moved{address.block, 9};
  EXPECT_EQ(readdress_key_entry(bytes_of("00000001"), {address.block, 3}, 0, moved), kEntryToRemoveMissing);
  ASSERT_EQ(readdress_key_entry(bytes_of("00000001"), address, 0, moved), kFmOk);
  Found found;
  ASSERT_EQ(descend(2, bytes_of("00000001"), found), kFmOk);
  EXPECT_EQ(found.block.entries[found.position].slot, 9);
}

}  // namespace
}  // namespace filekeeper::indexed
