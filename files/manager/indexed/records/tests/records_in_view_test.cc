// READ takes records of data blocks in place from the file's view and
// remembers where each block's entries start. Those places must never
// outlive the bytes they were taken from: after changes by the same OPEN or
// by another process (records deleted, rewritten at other lengths, written
// anew, so that entries move inside their blocks), every READ by key and
// every READ next must deliver the records as they are now.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/tests/indexed_requests_support.h"
#include "files/manager/tests/os_test_support.h"

namespace filekeeper::indexed {
namespace {

constexpr int kRecords = 6000;  // in blocks of 512 bytes: more than the pool holds

class RecordsInViewTest : public IndexedRequestsTest {
 protected:
  void SetUp() override {
    IndexedRequestsTest::SetUp();
    spec_.block_bytes = 512;
    spec_.max_record = 40;
    spec_.flags |= kFlagVariableRecords;
  }

  // A record whose body tells its prime key and version apart; its length
  // changes with the version, so that a rewrite moves the entries behind it.
  static std::string record_of(int prime, int version) {
    char body[32];
    std::snprintf(body, sizeof body, "%07d-%03d", prime, version);
    return make_record(prime, "G" + std::to_string(prime % 10) + "  ", body, 24 + (prime + version) % 3 * 8);
  }

  uint32_t open_in_process() {
    client_ = start_client();
    Answer answer = open_file(spec_);
    return answer.result == kFmOk ? answer.file_id : 0;
  }

  struct Step {
    enum { kErase, kRewrite, kWrite } kind;
    std::string record;
  };
  // Deletes, rewrites and writes a share of the records, chosen by `seed`;
  // the expected records become what they will be after the steps.
  std::vector<Step> plan_changes(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int> primes;
    for (const auto& [prime, record] : expected_) primes.push_back(prime);
    std::shuffle(primes.begin(), primes.end(), random);
    std::vector<Step> steps;
    for (size_t i = 0; i < primes.size() / 4; ++i) {
      int prime = primes[i];
      if (i % 3 == 0) {
        steps.push_back({Step::kErase, make_record(prime, "")});
        expected_.erase(prime);
      } else {
        steps.push_back({Step::kRewrite, record_of(prime, static_cast<int>(seed + i))});
        expected_[prime] = steps.back().record;
      }
      if (i % 5 == 0) {
        int fresh = kRecords + static_cast<int>(seed * kRecords + i);
        steps.push_back({Step::kWrite, record_of(fresh, 0)});
        expected_[fresh] = steps.back().record;
      }
    }
    return steps;
  }
  // False at the first step that fails.
  bool apply(uint32_t file, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      Reply reply = step.kind == Step::kErase     ? erase(file, step.record)
                    : step.kind == Step::kRewrite ? rewrite(file, step.record)
                                                  : write(file, step.record);
      if (reply.result != kFmOk) {
        std::fprintf(stderr, "step %d on %s answered 0x%x\n", step.kind, step.record.c_str(), reply.result);
        return false;
      }
    }
    return true;
  }

  // Every record by a key-order scan and a share of them by key.
  void expect_records(uint32_t file) {
    ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
    std::vector<std::string> wanted;
    for (const auto& [prime, record] : expected_) wanted.push_back(record);
    ASSERT_EQ(walk(file), wanted);
    int n = 0;
    for (const auto& [prime, record] : expected_) {
      if (n++ % 7 != 0) continue;
      std::string read = make_record(prime, "");
      ASSERT_EQ(read_key(file, read).result, kFmOk) << prime;
      ASSERT_EQ(read, record);
    }
  }

  // Writes the records 0 .. kRecords - 1 in a random order.
  void load(uint32_t file) {
    std::vector<int> primes(kRecords);
    for (int i = 0; i < kRecords; ++i) primes[i] = i;
    std::shuffle(primes.begin(), primes.end(), std::mt19937(41));
    for (int prime : primes) {
      ASSERT_EQ(write(file, record_of(prime, 0)).result, kFmOk);
      expected_[prime] = record_of(prime, 0);
    }
  }

  void reads_follow_changes_of_the_same_open() {
    uint32_t file = open_ok(spec_);
    load(file);
    for (uint32_t round = 1; round <= 3; ++round) {
      expect_records(file);
      ASSERT_TRUE(apply(file, plan_changes(round)));
    }
    expect_records(file);
    expect_sound(file);
  }

  IndexedFile spec_;
  std::map<int, std::string> expected_;
};

TEST_F(RecordsInViewTest, ReadsFollowTheChangesOfTheSameOpen) { reads_follow_changes_of_the_same_open(); }

// An exclusive OPEN under write policy 0: changed data blocks stay in the
// pool unwritten, so the file's bytes (and the view) are older than the
// pool's copy.
TEST_F(RecordsInViewTest, ReadsFollowChangesTheFileDoesNotHoldYet) {
  spec_.header_flags = 0;
  spec_.flags |= kFlagExclusive;
  reads_follow_changes_of_the_same_open();
}

TEST_F(RecordsInViewTest, ReadsFollowTheChangesOfAnotherProcess) {
  uint32_t file = open_ok(spec_);
  load(file);
  for (uint32_t round = 1; round <= 2; ++round) {
    // The places of this process's READs are taken before the other
    // process changes the file under them.
    expect_records(file);
    std::vector<Step> steps = plan_changes(round);
    HelperProcess other([&] {
      uint32_t id = open_in_process();
      return id != 0 && apply(id, steps) && close(client_, id) == kFmOk;
    });
    ASSERT_TRUE(other.ok());
  }
  expect_records(file);
  expect_sound(file);
}

// A READ of a block the pool holds remembers where the pool's copy lies and
// reads it there again while the pool places no other block. Another file's
// writes then take every unit of a small pool, the copies' places among
// them, while this file's records stay as they are: every READ must still
// deliver this file's records, not the bytes the units hold now.
TEST_F(RecordsInViewTest, ReadsOfCopiesThePoolGaveToAnotherFile) {
  ASSERT_EQ(TermFileManager(client_), kFmOk);
  client_ = start_client(32 * 1024);  // 64 units of 512 bytes
  constexpr int kHeld = 60;           // a few data blocks and leaves
  spec_.name = "held.vxk";
  uint32_t held = open_ok(spec_);
  for (int prime = 0; prime < kHeld; ++prime) {
    ASSERT_EQ(write(held, record_of(prime, 0)).result, kFmOk);
    expected_[prime] = record_of(prime, 0);
  }
  expect_records(held);  // the maps taken from the pool's copies
  expect_records(held);  // and read there
  IndexedFile other = spec_;
  other.name = "other.vxk";
  uint32_t taker = open_ok(other);
  for (int prime = 0; prime < 1000; ++prime) ASSERT_EQ(write(taker, record_of(prime, 1)).result, kFmOk);
  expect_records(held);
  ASSERT_EQ(close(client_, taker), kFmOk);
  ASSERT_EQ(close(client_, held), kFmOk);
}

// READ by key searches a leaf the pool does not hold in place in the view.
// Keys of one to eight letters from a small alphabet, padded with spaces,
// share long prefixes and trailing pad bytes; the absent values lie between
// them, below the first and above the last, and end in bytes just below and
// just above the pad byte. Each is read once in a random order (leaves met
// in place) and once in key order (each leaf met again, so it comes into
// the pool), with keys stored whole and front-compressed. The OPEN is
// exclusive: a shared file's READ that finds no record searches again
// under the read lock, through the pool, and would hide a wrong answer.
TEST_F(RecordsInViewTest, ReadByKeyFindsExactlyTheKeysWritten) {
  spec_.flags |= kFlagExclusive;
  std::mt19937 random(5);
  auto random_key = [&] {
    std::string key(1 + random() % 8, ' ');
    for (char& c : key) c = "ABC "[random() % 4];
    key.resize(8, ' ');
    return key;
  };
  std::map<std::string, bool> values;  // true: written
  while (values.size() < 3000) values[random_key()] = true;
  for (int i = 0; i < 1500; ++i) values.emplace(random_key(), false);
  for (std::string edge : {"AAAAAAA", "CCCCCCC", "B      ", "AB  C  "}) {
    for (char last : {'\x1F', '!', '\x00', '\xFF'}) values.emplace(edge + last, false);
  }
  values.emplace(std::string(8, '\x00'), false);
  values.emplace(std::string(8, '\xFF'), false);
  std::vector<std::string> keys;
  for (const auto& [key, written] : values) keys.push_back(key);
  std::vector<std::string> shuffled = keys;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  for (uint32_t compression : {1u, 2u}) {
    SCOPED_TRACE(compression);
    spec_.key_compression = compression;
    spec_.name = "keys" + std::to_string(compression) + ".vxk";
    auto record_of_key = [](const std::string& key) {
      std::string record = key + "G1  " + key;
      record.resize(40, '.');
      return record;
    };
    uint32_t file = open_ok(spec_);
    for (const std::string& key : shuffled) {
      if (values[key]) {
        ASSERT_EQ(write(file, record_of_key(key)).result, kFmOk);
      }
    }
    ASSERT_EQ(close(client_, file), kFmOk);
    file = open_ok(spec_);
    for (const auto* order : {&shuffled, &keys}) {
      for (const std::string& key : *order) {
        std::string record = key;
        record.resize(40, '.');
        Reply reply = read_key(file, record);
        if (values[key]) {
          ASSERT_EQ(reply.result, kFmOk) << '"' << key << '"';
          ASSERT_EQ(record, record_of_key(key));
        } else {
          ASSERT_EQ(reply.result, kRecordNotFound) << '"' << key << '"';
        }
      }
    }
    expect_sound(file);
    ASSERT_EQ(close(client_, file), kFmOk);
  }
}

// A leaf whose last entry claims a key longer than the key, met by a READ
// of its first key: searched in place or through the pool, the READ
// answers the damage the decoder finds (the OPEN exclusive, so that no
// second search under the read lock answers instead). Every leaf was
// searched in place whole by an earlier OPEN of the same process before
// the damage: what that OPEN knew of the leaves does not outlive it.
TEST_F(RecordsInViewTest, ReadByKeyOfADamagedLeafAnswersTheDamage) {
  spec_.flags |= kFlagExclusive;
  uint32_t file = open_ok(spec_);
  for (int prime = 0; prime < 3000; ++prime) ASSERT_EQ(write(file, make_record(prime, "G1  ")).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  file = open_ok(spec_);
  for (int prime = 0; prime < 3000; prime += 7) {
    std::string record = make_record(prime, "G1  ");
    ASSERT_EQ(read_key(file, record).result, kFmOk) << prime;
  }
  ASSERT_EQ(close(client_, file), kFmOk);
  std::fstream bytes(spec_.name, std::ios::in | std::ios::out | std::ios::binary);
  std::string first_key;
  for (uint32_t at = 512; first_key.empty(); at += 512) {
    uint8_t block[512];
    bytes.seekg(at);
    ASSERT_TRUE(bytes.read(reinterpret_cast<char*>(block), sizeof block));
    if (block[0] != 0 || block[1] != vxkf::kIndexBlockType || block[9] != 0) continue;
    uint32_t used = get_be16(block + 6), last = vxkf::kIndexBlockHeader;
    for (uint32_t entry = last; entry < used; entry += 7 + block[entry + 6]) last = entry;
    ASSERT_GT(last, vxkf::kIndexBlockHeader);
    first_key.assign(reinterpret_cast<const char*>(block) + vxkf::kIndexBlockHeader + 7, 8);
    bytes.seekp(at + last + 5);
    bytes.put(static_cast<char>(0xFF));
  }
  bytes.close();
  file = open_ok(spec_);
  for (int round = 0; round < 2; ++round) {
    std::string record = first_key;
    record.resize(40, '.');
    EXPECT_EQ(read_key(file, record).result, vxkf::kIndexKeyTooLong) << round;
  }
  ASSERT_EQ(close(client_, file), kFmOk);
}

}  // namespace
}  // namespace filekeeper::indexed
