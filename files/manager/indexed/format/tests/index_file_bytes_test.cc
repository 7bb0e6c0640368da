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
};

TEST_P(IndexFileBytesTest, AFixedWorkloadWritesTheSameBytes) {
  const Layout& layout = GetParam();
  FileSpec spec;
  spec.keys = {{{{0, 6, false}}, false}, {{{6, 3, false}}, true}, {{{9, 2, false}, {11, 2, false}}, false}};
  spec.block_length = layout.block_length;
  spec.compressed_keys = layout.compressed_keys;
  spec.compressed_records = layout.compressed_records;
  spec.max_record = 60;
  ASSERT_EQ(create(spec), kFmOk);
  std::mt19937 random(2024);
  std::vector<uint32_t> primes(1500);
  for (uint32_t i = 0; i < primes.size(); ++i) primes[i] = i * 13 % 1500 * 11;
  std::shuffle(primes.begin(), primes.end(), random);
  for (uint32_t i = 0; i < primes.size(); ++i) ASSERT_EQ(write(record(primes[i], primes[i] % 17, i, 0)), kFmOk) << i;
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

INSTANTIATE_TEST_SUITE_P(Layouts, IndexFileBytesTest,
                         ::testing::Values(Layout{"FullKeys", false, false, 512, 1038474703920234371ull},
                                           Layout{"FrontCompressed", true, false, 256, 10686250367410709606ull},
                                           Layout{"FrontCompressedRecordsCompressed", true, true, 1024,
                                                  6277061860917453381ull}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace filekeeper::indexed
