// The Btrieve call entry as the Btrieve access method and drivers call it.
#include <gtest/gtest.h>

#include <fstream>

#include "outside/isamcore/tests/isam_test_support.h"
#include "testing/temp_dir.h"
#include "outside/wbtrv32/tests/btrieve_test_support.h"

namespace {

using btrieve_test::File;
using btrieve_test::layout;

class Wbtrv32Test : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("COBPLAT_ISAM_MAX_PAGES"); }
  void TearDown() override { unsetenv("COBPLAT_ISAM_MAX_PAGES"); }
  // An indexed file of 16-byte records: a prime key of two string segments
  // (bytes 1-2 and 5-6), an alternate key (bytes 9-11) with duplicates.
  std::string indexed_layout() {
    return layout(16, {{{1, 2, 0, kBtrString}, {5, 2, 0, kBtrString}}, {{9, 3, kBtrDuplicates | kBtrModifiable, 0}}});
  }
  // The orders file with four records, open in `file`.
  void make_orders(const std::string& name, File& file) {
    ASSERT_EQ(file.create(name, indexed_layout()), kBtrOk);
    ASSERT_EQ(file.open(name), kBtrOk);
    for (const char* record : {"B-xx2-xxDUPrest1", "A-xx1-xxONErest2", "B-xx1-xxDUPrest3", "C-xx0-xxTWOrest4"}) {
      ASSERT_EQ(file.insert(record), kBtrOk) << record;
    }
  }
  testing_support::TempDir folder_;
};

TEST_F(Wbtrv32Test, CreateOpenInsertGetAndStat) {
  std::string name = folder_.file("orders.btr");
  File file;
  ASSERT_NO_FATAL_FAILURE(make_orders(name, file));
  EXPECT_EQ(file.insert("A-xx1-xxNEWrest5"), kBtrDuplicateKey) << "the prime key is unique";
  // Prime key order over both segments; the key buffer receives the key.
  EXPECT_EQ(file.read(kBtrGetFirst, 16), "A-xx1-xxONErest2");
  EXPECT_EQ(std::string(file.key, 4), "A-1-");
  EXPECT_EQ(file.read(kBtrGetNext, 16), "B-xx1-xxDUPrest3");
  EXPECT_EQ(file.read(kBtrGetNext, 16), "B-xx2-xxDUPrest1");
  EXPECT_EQ(file.read(kBtrGetNext, 16), "C-xx0-xxTWOrest4");
  EXPECT_EQ(file.read(kBtrGetNext, 16), "status 9");
  // The alternate key: duplicates in insertion order.
  std::memcpy(file.key, "DUP", 3);
  EXPECT_EQ(file.read(kBtrGetEqual, 16, 1), "B-xx2-xxDUPrest1");
  EXPECT_EQ(file.read(kBtrGetNext, 16, 1), "B-xx1-xxDUPrest3");
  std::memcpy(file.key, "NOT", 3);
  EXPECT_EQ(file.read(kBtrGetEqual, 16, 1), "status 4");
  std::memcpy(file.key, "E", 1);
  EXPECT_EQ(file.read(kBtrGetLessOrEqual, 16, 1), "B-xx1-xxDUPrest3") << "the last of the nearest lower key";
  // Step Next goes in insertion order.
  File again;
  ASSERT_EQ(again.open(name), kBtrOk);
  EXPECT_EQ(again.read(kBtrStepNext, 16), "B-xx2-xxDUPrest1");
  EXPECT_EQ(again.read(kBtrStepNext, 16), "A-xx1-xxONErest2");
  // Update of the current record; a changed prime key is refused.
  std::string record = again.read(kBtrGetFirst, 16);
  record.replace(11, 5, "NEWER");
  EXPECT_EQ(again.op(kBtrUpdate, record), kBtrOk);
  record[0] = 'Z';
  EXPECT_EQ(again.op(kBtrUpdate, record), kBtrNotModifiable);
  EXPECT_EQ(again.op(kBtrDelete, record), kBtrOk);
  EXPECT_EQ(again.close(), kBtrOk);
  // Stat: the layout back with the counts; 64 bytes of key buffer at most.
  std::string data(1920, '#');
  char stat_key[64 + 8];
  std::memset(stat_key, '#', sizeof stat_key);
  uint32_t length = 1920;
  ASSERT_EQ(btrieve_call(kBtrStat, file.position, data.data(), &length, stat_key, 255, 0), kBtrOk);
  EXPECT_EQ(length, 64u) << "header and three segments";
  BtrieveFileLayout header;
  std::memcpy(&header, data.data(), sizeof header);
  uint32_t records = header.records;
  uint16_t record_length = header.record_length, indexes = header.indexes;
  EXPECT_EQ(record_length, 16);
  EXPECT_EQ(records, 3u);
  EXPECT_EQ(indexes, 2);
  BtrieveKeySegment alternate;
  std::memcpy(&alternate, data.data() + 48, sizeof alternate);
  uint16_t position = alternate.position;
  uint32_t unique_values = alternate.unique_values;
  EXPECT_EQ(position, 9);
  EXPECT_EQ(unique_values, 2u) << "DUP and TWO";
  EXPECT_EQ(std::string(stat_key + 64, 8), std::string(8, '#'));
  EXPECT_EQ(file.close(), kBtrOk);
  EXPECT_EQ(file.close(), kBtrFileNotOpen);
  EXPECT_EQ(isam_test::sqlite3_tool(name, "PRAGMA integrity_check"), "ok");
}

// Get Next goes on from the current record on the key it names, whichever
// key found the record, and from what an Update made of it.
TEST_F(Wbtrv32Test, GetNextGoesOnFromTheCurrentRecordOnTheKeyItNames) {
  std::string name = folder_.file("orders.btr");
  File file;
  ASSERT_NO_FATAL_FAILURE(make_orders(name, file));
  std::memcpy(file.key, "DUP", 3);
  ASSERT_EQ(file.read(kBtrGetEqual, 16, 1), "B-xx2-xxDUPrest1");
  EXPECT_EQ(file.read(kBtrGetNext, 16, 0), "C-xx0-xxTWOrest4") << "on the prime key, from B-2-";
  EXPECT_EQ(file.read(kBtrGetPrevious, 16, 1), "A-xx1-xxONErest2") << "on the alternate key, from TWO";
  std::string record = file.read(kBtrGetFirst, 16, 1);
  ASSERT_EQ(record, "B-xx2-xxDUPrest1");
  record.replace(8, 3, "PPP");
  ASSERT_EQ(file.op(kBtrUpdate, record, 1), kBtrOk);
  EXPECT_EQ(file.read(kBtrGetNext, 16, 1), "C-xx0-xxTWOrest4") << "from PPP, not from DUP";
  EXPECT_EQ(file.close(), kBtrOk);
}

// Btrieve keeps equal alternate keys in insertion order, an Update too
// (the ISAM libraries over the same tables put a changed record last).
TEST_F(Wbtrv32Test, AnUpdateToAnEqualAlternateKeyKeepsTheInsertionOrder) {
  std::string name = folder_.file("orders.btr");
  File file;
  ASSERT_NO_FATAL_FAILURE(make_orders(name, file));
  std::string record = file.read(kBtrGetFirst, 16);
  ASSERT_EQ(record, "A-xx1-xxONErest2");
  record.replace(8, 3, "DUP");
  ASSERT_EQ(file.op(kBtrUpdate, record), kBtrOk);
  std::memcpy(file.key, "DUP", 3);
  EXPECT_EQ(file.read(kBtrGetEqual, 16, 1), "B-xx2-xxDUPrest1");
  EXPECT_EQ(file.read(kBtrGetNext, 16, 1), "A-xx1-xxDUPrest2");
  EXPECT_EQ(file.read(kBtrGetNext, 16, 1), "B-xx1-xxDUPrest3");
  EXPECT_EQ(file.close(), kBtrOk);
}

TEST_F(Wbtrv32Test, StatusesOfOpenCreateAndBuffers) {
  std::string name = folder_.file("status.btr");
  File file;
  ASSERT_EQ(file.create(name, indexed_layout()), kBtrOk);
  std::string empty = folder_.file("empty.btr"), foreign = folder_.file("foreign.btr");
  std::ofstream(empty).close();
  isam_test::sqlite3_tool(foreign, "CREATE TABLE ledger(x)");
  File other;
  EXPECT_EQ(other.open(folder_.file("missing.btr")), kBtrFileNotFound);
  EXPECT_EQ(other.open(empty), kBtrMustCreate) << "the access method then creates it";
  EXPECT_EQ(other.open(foreign), kBtrIoError);
  EXPECT_EQ(other.create(foreign, indexed_layout()), kBtrIoError) << "never replaced";
  EXPECT_EQ(isam_test::sqlite3_tool(foreign, "SELECT count(*) FROM ledger"), "0");
  // Bad layouts: an index without segments, a key past the record,
  // 255 segments, a float key of 3 bytes.
  std::string no_segments = layout(16, {});
  reinterpret_cast<BtrieveFileLayout*>(no_segments.data())->indexes = 1;
  std::vector<btrieve_test::Segment> many(255, {1, 1, 0, kBtrString});
  struct Case {
    const char* what;
    std::string layout;
    int32_t status;
  } cases[] = {
      {"an index without segments", no_segments, kBtrInvalidKeyCount},
      {"a key past the record", layout(16, {{{15, 4, 0, kBtrString}}}), kBtrInvalidKeyPosition},
      {"255 segments", layout(300, {many}), kBtrInvalidKeyCount},
      {"a float of 3 bytes", layout(16, {{{1, 3, 0, kBtrFloat}}}), kBtrInvalidKeyLength},
      {"a header cut short", std::string(10, '\0'), kBtrDataBufferTooShort},
  };
  for (const Case& c : cases) EXPECT_EQ(other.create(folder_.file("bad.btr"), c.layout), c.status) << c.what;
  // A record longer than the caller's buffer: status 22, nothing written.
  ASSERT_EQ(file.open(name), kBtrOk);
  ASSERT_EQ(file.insert("A-xx1-xxONErest2"), kBtrOk);
  std::string small(20, '#');
  file.length = 8;
  EXPECT_EQ(btrieve_call(kBtrGetFirst, file.position, small.data(), &file.length, file.key, 255, 0),
            kBtrDataBufferTooShort);
  EXPECT_EQ(small, std::string(20, '#'));
  EXPECT_EQ(file.insert("short"), kBtrDataBufferTooShort) << "a fixed-length record of another length";
  EXPECT_EQ(file.read(kBtrGetFirst, 16, 7), "status 6");
  // A position block that names no open file.
  char stray[kBtrPositionBlockSize];
  std::memset(stray, 'x', sizeof stray);
  EXPECT_EQ(btrieve_call(kBtrGetFirst, stray, small.data(), &file.length, file.key, 255, 0), kBtrFileNotOpen);
  EXPECT_EQ(file.close(), kBtrOk);
}

TEST_F(Wbtrv32Test, ACappedDatabaseAnswersDiskFullAndKeepsWhatItHeld) {
  std::string name = folder_.file("full.btr");
  File file;
  ASSERT_EQ(file.create(name, layout(200, {{{1, 8, 0, kBtrString}}})), kBtrOk);
  setenv("COBPLAT_ISAM_MAX_PAGES", "8", 1);
  ASSERT_EQ(file.open(name), kBtrOk);
  int32_t status = kBtrOk;
  int inserted = 0;
  while (status == kBtrOk && inserted < 1000) {
    char record[200];
    std::memset(record, 'r', sizeof record);
    std::string number = std::to_string(inserted);
    number.insert(0, 8 - number.size(), '0');
    std::memcpy(record, number.c_str(), 9);  // eight digits and their terminating zero
    status = file.insert(std::string(record, 200));
    if (status == kBtrOk) ++inserted;
  }
  EXPECT_EQ(status, kBtrDiskFull);
  EXPECT_GT(inserted, 0);
  file.close();
  unsetenv("COBPLAT_ISAM_MAX_PAGES");
  EXPECT_EQ(isam_test::sqlite3_tool(name, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(isam_test::sqlite3_tool(name, "SELECT count(*) FROM records"), std::to_string(inserted));
}

}  // namespace
