// The bytes the engine writes are the file format: a fixed mix of random
// writes, rewrites that move alternate keys and records, and deletes that
// merge blocks must leave exactly the same file, whatever the engine does to
// be fast. The fingerprints were taken from the engine that decoded and
// encoded every block whole at every change.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "files/manager/indexed/tests/indexed_test_support.h"

namespace filekeeper::indexed {
namespace {

struct Layout {
  const char* name;
  bool compressed_keys;
  bool compressed_records;
  uint16_t block_length;
  uint64_t fingerprint;
  uint64_t same_length_fingerprint;
};

class IndexFileBytesTest : public IndexedFileTest, public ::testing::WithParamInterface<Layout> {
 protected:
  // Prime key 6 bytes at 0, alternate key 3 bytes at 6 with duplicates,
  // alternate key 4 bytes at 9 without, over two segments.
  static std::string record(uint32_t prime, uint32_t group, uint32_t unique, uint32_t version) {
    char text[64];
    std::snprintf(text, sizeof text, "%06u%03u%02u%02u   %0*u", prime, group, unique / 100 % 100, unique % 100,
                  static_cast<int>(5 + (prime + version) % 30), version);
    return text;
  }

  uint64_t fingerprint() {
    EXPECT_EQ(write_header(), kFmOk);
    EXPECT_EQ(flush_blocks(kFlushWrite), kFmOk);
    std::ifstream in(scratch_.path("file.vxk"), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
  }

  RecordAddress address_of(uint32_t prime) {
    char key[7];
    std::snprintf(key, sizeof key, "%06u", prime);
    RecordAddress address;
    vxkf::DataEntry entry;
    EXPECT_EQ(find(key, address, entry), kFmOk) << key;
    return address;
  }

  // The file of the layout under test, with `count` records written in a
  // random order (prime i is i * `step` modulo `count`, times `spread`).
  void create_and_fill(uint32_t count, uint32_t step, uint32_t spread, std::mt19937& random,
                       std::vector<uint32_t>& primes) {
    const Layout& layout = GetParam();
    FileSpec spec;
    spec.keys = {{{{0, 6, false}}, false}, {{{6, 3, false}}, true}, {{{9, 2, false}, {11, 2, false}}, false}};
    spec.block_length = layout.block_length;
    spec.compressed_keys = layout.compressed_keys;
    spec.compressed_records = layout.compressed_records;
    spec.max_record = 60;
    ASSERT_EQ(create(spec), kFmOk);
    primes.resize(count);
    for (uint32_t i = 0; i < count; ++i) primes[i] = i * step % count * spread;
    std::shuffle(primes.begin(), primes.end(), random);
    for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(write(record(primes[i], primes[i] % 17, i, 0)), kFmOk) << i;
  }
};

TEST_P(IndexFileBytesTest, AFixedWorkloadWritesTheSameBytes) {
  const Layout& layout = GetParam();
  std::mt19937 random(2024);
  std::vector<uint32_t> primes;
  ASSERT_NO_FATAL_FAILURE(create_and_fill(1500, 13, 11, random, primes));
  // Every third record is rewritten: a new group (a moved alternate entry),
  // a longer or shorter record; the unique key is kept.
  for (uint32_t i = 0; i < primes.size(); i += 3) {
    RecordAddress moved;
    bool information = false;
    ASSERT_EQ(rewrite_record(address_of(primes[i]), bytes_of(record(primes[i], primes[i] % 5, i, 1)), moved,
                             information),
              kFmOk)
        << i;
  }
  // Two thirds of the rest are deleted, in another random order.
  std::vector<uint32_t> doomed;
  for (uint32_t i = 0; i < primes.size(); ++i) {
    if (i % 3 != 0) doomed.push_back(primes[i]);
  }
  std::shuffle(doomed.begin(), doomed.end(), random);
  doomed.resize(doomed.size() * 2 / 3);
  for (uint32_t prime : doomed) ASSERT_EQ(delete_record(address_of(prime)), kFmOk) << prime;
  // A refused duplicate of the unique key changes nothing.
  RecordAddress address;
  bool information = false;
  EXPECT_EQ(write_record(bytes_of(record(1, 1, 0, 2)), address, information), kDuplicateKey);
  expect_sound();
  EXPECT_EQ(fingerprint(), layout.fingerprint);
}

// Rewrites that keep each record's length (which a REWRITE may make in the
// record's place in its block's bytes), some with a new group (a new
// serial in the entry), between READs that map the blocks' slots and
// removals that carry the maps on: the bytes pinned from the engine that
// decoded and encoded the data block at every REWRITE.
TEST_P(IndexFileBytesTest, RewritesOfTheSameLengthWriteTheSameBytes) {
  const Layout& layout = GetParam();
  std::mt19937 random(77);
  std::vector<uint32_t> primes;
  ASSERT_NO_FATAL_FAILURE(create_and_fill(1200, 7, 3, random, primes));
  auto rewrite = [&](uint32_t i, uint32_t group, uint32_t version) {
    RecordAddress moved;
    bool information = false;
    ASSERT_EQ(rewrite_record(address_of(primes[i]), bytes_of(record(primes[i], group, i, version)), moved,
                             information),
              kFmOk)
        << i;
  };
  // A version 30 apart keeps the record's length.
  for (uint32_t i = 0; i < primes.size(); i += 2) {
    rewrite(i, i % 8 == 0 ? primes[i] % 5 : primes[i] % 17, 30);
    if (i % 6 == 0) address_of(primes[(i + 1) % primes.size()]);
  }
  std::vector<uint32_t> doomed;
  for (uint32_t i = 1; i < primes.size(); i += 2) doomed.push_back(i);
  std::shuffle(doomed.begin(), doomed.end(), random);
  doomed.resize(doomed.size() / 2);
  for (uint32_t i : doomed) ASSERT_EQ(delete_record(address_of(primes[i])), kFmOk) << i;
  for (uint32_t i = 0; i < primes.size(); i += 4) rewrite(i, i % 12 == 0 ? 3 : primes[i] % 5, 60);
  expect_sound();
  EXPECT_EQ(fingerprint(), layout.same_length_fingerprint);
}

INSTANTIATE_TEST_SUITE_P(Layouts, IndexFileBytesTest,
                         ::testing::Values(Layout{"FullKeys", false, false, 512, 1038474703920234371ull, 12098839025430313843ull},
                                           Layout{"FrontCompressed", true, false, 256, 10686250367410709606ull, 10886416875023757950ull},
                                           Layout{"FrontCompressedRecordsCompressed", true, true, 1024,
                                                  6277061860917453381ull, 14901876620114535074ull}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace filekeeper::indexed
