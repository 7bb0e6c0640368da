// isamlib2 called as the ISAM access method and drivers call it: build and
// open with their key descriptions and modes, record entries by handle,
// status variables in the thread area or the library's own table.
#include "outside/isamlib2/isamlib2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "outside/isamcore/tests/isam_test_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {


// Each pair is the offset and length of one key part: {{5, 3}} makes a key of bytes 5 to 7. The
// part type stays 0, which the tests change to kIsamDescending to search downwards.
IsamKeyDescription key_of(std::vector<std::pair<int, int>> parts, bool duplicates = false) {
  IsamKeyDescription key{};
  key.flags = duplicates ? kIsamDuplicates : 0;
  key.parts = static_cast<int16_t>(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) key.part[i] = {static_cast<int16_t>(parts[i].first),
                                                            static_cast<int16_t>(parts[i].second), 0};
  return key;
}

// A 20-byte record: 5-byte prime key, 3-byte alternate key, text.
std::string rec(const std::string& prime, const std::string& alternate, const std::string& text) {
  // The fields are simply joined, so a prime key of 5 and an alternate key of 3 characters are
  // needed to put the text at offset 8. A call such as rec("00003", "", "") gives the key followed
  // by blanks, which is enough for a delete by key.
  std::string record = prime + alternate + text;
  record.resize(20, ' ');
  return record;
}

class Isamlib2Test : public ::testing::Test {
 protected:
  // A timeout set in the environment, or left by the busy test below, would change how long calls
  // wait.
  void SetUp() override { unsetenv("COBPLAT_ISAM_BUSY_TIMEOUT"); }
  // Builds the indexed file "name" (prime key unique, alternate key with
  // duplicates) holding `records`, and closes it.
  std::string make_indexed(const std::string& name, const std::vector<std::string>& records) {
    std::string path = folder_.file(name);
    IsamKeyDescription prime = key_of({{0, 5}});
    // Clearing the area keeps an error number of an earlier call out of the messages below.
    area_ = {};
    area_.record_length = 1;
    int32_t handle = thr_isbuild(path.c_str(), 20, &prime, 0x802, &area_);
    EXPECT_GE(handle, 0) << area_.error;
    // The alternate key is added while the file is still empty, so the key entries arise with the
    // writes themselves.
    IsamKeyDescription alternate = key_of({{5, 3}}, true);
    EXPECT_EQ(isaddindex(handle, &alternate), 0) << area_.error;
    // The result is 0 even for a repeated alternate key. Such a write succeeds and just leaves
    // error 100 as a notice.
    for (const std::string& record : records) EXPECT_EQ(iswrite(handle, record.c_str()), 0) << record;
    EXPECT_EQ(isclose(handle), 0);
    return path;
  }
  int32_t open_indexed(const std::string& path, int32_t mode) {
    IsamKeyDescription prime = key_of({{0, 5}}), alternate = key_of({{5, 3}}, true);
    // The order matters: prime key first, then the alternate key, as the file was built. The
    // record length below must also be that of the build.
    const IsamKeyDescription* keys[] = {&prime, &alternate};
    area_ = {};
    area_.record_length = 20;
    return thr_isopen2(path.c_str(), mode, 2, keys, &area_);
  }
  std::string read(int32_t handle, int32_t mode) {
    // The extra byte keeps the text terminated. A failure comes back as text such as "error 110",
    // so that a comparison with an expected record fails and shows the number.
    char record[21] = {};
    if (isread(handle, record, mode) != 0) return "error " + std::to_string(area_.error);
    return std::string(record, 20);
  }

  testing_support::TempDir folder_;
  IsamThreadArea area_{};
};

TEST_F(Isamlib2Test, IndexedFileRoundTripInKeyOrderWithDuplicatesInInsertionOrder) {
  std::string path = make_indexed("cust", {rec("00003", "BBB", "third"), rec("00001", "AAA", "first"),
                                           rec("00002", "BBB", "second"), rec("00004", "BBB", "fourth")});
  EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT count(*) FROM records"), "4") << "one SQLite database per file";
  int32_t handle = open_indexed(path, 2 | 0x200);
  ASSERT_GE(handle, 0) << area_.error;
  // After an open without a START, the first READ NEXT delivers the record with the lowest prime
  // key, although 00003 was written first.
  EXPECT_EQ(read(handle, kIsamNext).substr(0, 5), "00001");
  EXPECT_EQ(read(handle, kIsamNext).substr(0, 5), "00002");
  EXPECT_EQ(read(handle, kIsamLast).substr(0, 5), "00004");
  // 110 is the end of the file: nothing follows the record that kIsamLast delivered.
  EXPECT_EQ(read(handle, kIsamNext), "error 110");

  // The alternate key: duplicates come back in the order they were written;
  // a read whose record has an equal key behind it answers error 100.
  IsamKeyDescription alternate = key_of({{5, 3}}, true);
  ASSERT_EQ(isstart(handle, &alternate, 3, "BBB", kIsamEqual), 0);
  // 00003 was the first record written, so its number is 1, although two other records also have
  // BBB.
  EXPECT_EQ(area_.record_number, 1) << "the record number of the record found";
  // The first READ NEXT after a START delivers the record found, not the one behind it.
  EXPECT_EQ(read(handle, kIsamNext), rec("00003", "BBB", "third"));
  // The read above succeeded, so 100 with status '2' is a notice here. The same number comes with
  // a result of -1 where a unique key is refused.
  EXPECT_EQ(area_.error, 100);
  EXPECT_EQ(area_.status, '2');
  EXPECT_EQ(read(handle, kIsamNext), rec("00002", "BBB", "second"));
  EXPECT_EQ(read(handle, kIsamNext), rec("00004", "BBB", "fourth"));
  EXPECT_EQ(area_.error, 0) << "no equal key behind the last duplicate";
  // The reads still follow the alternate key, in which 00002 stands before 00004.
  EXPECT_EQ(read(handle, kIsamPrevious).substr(0, 5), "00002");

  // Rewrite of the current record, delete by key, rewrite by key.
  std::string changed = rec("00002", "CCC", "changed");
  // The current record is 00002, delivered by the READ PREVIOUS above. The rewrite moves its
  // alternate key from BBB to CCC.
  EXPECT_EQ(isrewcurr(handle, changed.c_str()), 0);
  EXPECT_EQ(isdelete(handle, rec("00003", "", "").c_str()), 0);
  // 00001 already has AAA, so this rewrite succeeds with the notice 100.
  EXPECT_EQ(isrewrite(handle, rec("00004", "AAA", "again").c_str()), 0);
  EXPECT_EQ(area_.error, 100) << "AAA is now there twice";
  EXPECT_EQ(iswrite(handle, rec("00001", "ZZZ", "").c_str()), -1);
  EXPECT_EQ(area_.error, 100) << "the prime key is unique";
  EXPECT_EQ(isdelete(handle, rec("00009", "", "").c_str()), -1);
  EXPECT_EQ(area_.error, 111);
  EXPECT_EQ(isclose(handle), 0);
  // The database is read past the library. Of the identities 1 to 4, the first belonged to 00003,
  // which was deleted; 2, 3 and 4 are left with their rewritten keys.
  EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT group_concat(substr(data, 1, 8), ',') FROM records ORDER BY id"),
            "00001AAA,00002CCC,00004AAA");
}

TEST_F(Isamlib2Test, AFirstKeyAddedOrdersTheRecordsAndIdentitiesAreNeverGivenTwice) {
  std::string path = folder_.file("keyless");
  // A description without parts builds a file without a key, whose records are read in the order
  // they were written.
  IsamKeyDescription none{}, prime = key_of({{0, 5}});
  area_.record_length = 1;
  int32_t handle = thr_isbuild(path.c_str(), 20, &none, 0x802, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  // The identities follow the writes: 00003 has 1, 00001 has 2 and 00002 has 3.
  for (const char* key : {"00003", "00001", "00002"}) ASSERT_EQ(iswrite(handle, rec(key, "", "").c_str()), 0);
  ASSERT_EQ(isaddindex(handle, &prime), 0) << area_.error;
  EXPECT_EQ(read(handle, kIsamFirst).substr(0, 5), "00003") << "still in record order";
  // Adding a key does not change the order of reading; this START selects the key. With kIsamFirst
  // no key value is needed, hence the length 0.
  ASSERT_EQ(isstart(handle, &prime, 0, "", kIsamFirst), 0);
  EXPECT_EQ(read(handle, kIsamNext).substr(0, 5), "00001");
  EXPECT_EQ(read(handle, kIsamNext).substr(0, 5), "00002");
  EXPECT_EQ(read(handle, kIsamNext).substr(0, 5), "00003");
  EXPECT_EQ(iswrite(handle, rec("00002", "", "").c_str()), -1);
  EXPECT_EQ(area_.error, 100) << "the added key is unique";
  // The last record written (identity 3) deleted: the next one takes 4, in
  // a batch of an exclusive open and in a shared open alike.
  ASSERT_EQ(isdelete(handle, rec("00002", "", "").c_str()), 0);
  ASSERT_EQ(iswrite(handle, rec("00004", "", "").c_str()), 0);
  ASSERT_EQ(isclose(handle), 0);
  const IsamKeyDescription* keys[] = {&prime};
  area_.record_length = 20;
  handle = thr_isopen2(path.c_str(), 2, 1, keys, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  // The same once more after opening the file again: 00004 with identity 4 goes, and 00005 must
  // get 5. The last number given therefore has to outlive the close.
  ASSERT_EQ(isdelete(handle, rec("00004", "", "").c_str()), 0);
  ASSERT_EQ(iswrite(handle, rec("00005", "", "").c_str()), 0);
  EXPECT_EQ(isclose(handle), 0);
  // The inner SELECT sorts the rows before group_concat joins them.
  EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT group_concat(id || '=' || substr(data, 1, 5), ',') FROM "
                                          "(SELECT * FROM records ORDER BY id)"),
            "1=00003,2=00001,5=00005");
}

// The prime keys READ NEXT delivers from the first record whose alternate
// key is `value`, while that value lasts: "00002 00001".
std::string duplicates_of(int32_t handle, const std::string& value) {
  // The description must match the key with which the file was built, its duplicates flag
  // included.
  IsamKeyDescription alternate = key_of({{5, 3}}, true);
  if (isstart(handle, &alternate, 3, value.c_str(), kIsamEqual) != 0) return "none";
  std::string keys;
  char record[21] = {};
  // The loop reads one record past the value, or to the end of the file. The alternate key stays
  // selected afterwards, so the callers' later kIsamLast and kIsamPrevious reads go by it.
  while (isread(handle, record, kIsamNext) == 0 && std::string(record + 5, 3) == value) {
    keys += (keys.empty() ? "" : " ") + std::string(record, 5);
  }
  return keys;
}

TEST_F(Isamlib2Test, ARecordGivenAnEqualAlternateKeyComesAfterThoseThatHadItAlready) {
  // Shared (each change committed) and exclusive (changes gathered in one
  // transaction), and again after the file was closed.
  for (int32_t share : {0x200, 0x800}) {
    SCOPED_TRACE(share == 0x800 ? "exclusive" : "shared");
    // Each pass has a file of its own: 0x200 gives "moved512" and 0x800 gives "moved2048".
    std::string path = make_indexed("moved" + std::to_string(share),
                                    {rec("00001", "AAA", "a"), rec("00002", "BBB", "b"), rec("00003", "BBB", "c")});
    int32_t handle = open_indexed(path, 2 | share);
    ASSERT_GE(handle, 0) << area_.error;
    // 00001 has the lowest prime key and the lowest identity, so neither can put it last; what
    // counts is when it got the value BBB.
    ASSERT_EQ(isrewrite(handle, rec("00001", "BBB", "a").c_str()), 0);
    EXPECT_EQ(area_.error, 100) << "BBB was there";
    EXPECT_EQ(duplicates_of(handle, "BBB"), "00002 00003 00001");
    // A WRITE after it comes after it; a REWRITE that keeps the value keeps
    // the place, one that gives it back again goes last once more.
    ASSERT_EQ(iswrite(handle, rec("00004", "BBB", "d").c_str()), 0);
    ASSERT_EQ(isrewrite(handle, rec("00002", "BBB", "kept").c_str()), 0);
    // The order of BBB so far is 00002 00003 00001 00004. This rewrite takes 00003 out, and the
    // next one puts it back at the end, giving 00002 00001 00004 00003.
    ASSERT_EQ(isrewrite(handle, rec("00003", "CCC", "c").c_str()), 0);
    ASSERT_EQ(isrewrite(handle, rec("00003", "BBB", "c").c_str()), 0);
    EXPECT_EQ(duplicates_of(handle, "BBB"), "00002 00001 00004 00003");
    EXPECT_EQ(isclose(handle), 0);
    // Opened again, the same order must come out of the file, so it cannot live in the handle
    // alone.
    handle = open_indexed(path, 0 | 0x200);
    ASSERT_GE(handle, 0) << area_.error;
    EXPECT_EQ(duplicates_of(handle, "BBB"), "00002 00001 00004 00003");
    // duplicates_of left the alternate key selected. BBB is now its highest value, since AAA and
    // CCC are gone, so the last record is the last of the duplicates.
    EXPECT_EQ(read(handle, kIsamLast).substr(0, 5), "00003") << "reading backwards from the last of them";
    EXPECT_EQ(read(handle, kIsamPrevious).substr(0, 5), "00004");
    EXPECT_EQ(read(handle, kIsamPrevious).substr(0, 5), "00001");
    EXPECT_EQ(isclose(handle), 0);
  }
}

TEST_F(Isamlib2Test, AFileOfTheEarlierFormatKeepsItsOrderAndStaysUsable) {
  // The earlier format: key entries without a renewal count, equal values
  // in insertion order.
  std::string path = make_indexed("earlier", {rec("00003", "BBB", "c"), rec("00001", "AAA", "a"),
                                             rec("00002", "BBB", "b")});
  // The script turns a file of the present format into the earlier one: it copies the key entries
  // into a table without the renewal count, removes shape item 8 and sets the format mark in item
  // 1. The tool answers with an empty text when the script went through.
  ASSERT_EQ(isam_test::sqlite3_tool(
                path, "BEGIN; CREATE TABLE old_keys (keyno INTEGER NOT NULL, kval BLOB NOT NULL, id INTEGER NOT NULL,"
                      " prime BLOB NOT NULL, PRIMARY KEY (keyno, kval, id)) WITHOUT ROWID;"
                      " INSERT INTO old_keys SELECT keyno, kval, id, prime FROM keys; DROP TABLE keys;"
                      " ALTER TABLE old_keys RENAME TO keys; CREATE INDEX keys_by_record ON keys (id, keyno);"
                      " DELETE FROM shape WHERE item = 8; UPDATE shape SET bytes = 'cobrt isam 2' WHERE item = 1;"
                      " COMMIT;"),
            "");
  int32_t handle = open_indexed(path, 2 | 0x200);
  ASSERT_GE(handle, 0) << area_.error;
  // 00003 was written first and has identity 1, 00002 has identity 3.
  EXPECT_EQ(duplicates_of(handle, "BBB"), "00003 00002");
  // 00001 has identity 2, so with ties settled by identity it lands between 00003 and 00002, not
  // at the end as in the present format.
  ASSERT_EQ(isrewrite(handle, rec("00001", "BBB", "a").c_str()), 0);
  ASSERT_EQ(iswrite(handle, rec("00004", "BBB", "d").c_str()), 0);
  EXPECT_EQ(duplicates_of(handle, "BBB"), "00003 00001 00002 00004") << "ties by identity, as such files had them";
  EXPECT_EQ(read(handle, kIsamLast).substr(0, 5), "00004");
  EXPECT_EQ(read(handle, kIsamPrevious).substr(0, 5), "00002");
  EXPECT_EQ(isclose(handle), 0);
  // The rewrite and the write above must not have converted the file.
  EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT bytes FROM shape WHERE item = 1"), "cobrt isam 2")
      << "left in its format";
}

TEST_F(Isamlib2Test, StartFindsEqualGreaterLowerAndLeadingParts) {
  std::string path = make_indexed("start", {rec("10000", "K01", ""), rec("20000", "K02", ""), rec("30000", "K02", ""),
                                            rec("40000", "K02", ""), rec("50000", "K05", "")});
  int32_t handle = open_indexed(path, 0 | 0x200);
  ASSERT_GE(handle, 0);
  IsamKeyDescription prime = key_of({{0, 5}});
  // This is the same key of the file; the descending type of its part alone asks for a search
  // downwards.
  IsamKeyDescription downwards = prime;
  downwards.part[0].type = kIsamDescending;
  struct Case {
    const IsamKeyDescription* key;
    const char* value;
    // The length counts the bytes of `value` that are compared: "3" with length 1 finds 30000.
    int32_t length;
    int32_t mode;
    const char* first;
    const char* second;  // read in the direction the driver then reads
  } cases[] = {
      {&prime, "30000", 5, kIsamEqual, "30000", "40000"},
      {&prime, "30000", 5, kIsamGreater, "40000", "50000"},
      {&prime, "30001", 5, kIsamGreaterOrEqual, "40000", "50000"},
      {&prime, "3", 1, kIsamEqual, "30000", "40000"},             // a leading part of the key
      {&downwards, "30000", 5, kIsamGreater, "20000", "10000"},  // KEY < on the key searched downwards
      {&downwards, "30000", 5, kIsamGreaterOrEqual, "30000", "20000"},
      {&prime, "", 0, kIsamLast, "50000", "40000"},
  };
  for (const Case& c : cases) {
    // For 30001 with kIsamGreaterOrEqual no equal key exists, so the next higher one, 40000, is
    // found. For 30000 downwards with kIsamGreater the order is turned round, and 20000 is found.
    ASSERT_EQ(isstart(handle, c.key, c.length, c.value, c.mode), 0) << c.value << " mode " << c.mode;
    // After a downward search, or a START at the last record, reading goes backwards.
    int32_t direction = c.key == &downwards || c.mode == kIsamLast ? kIsamPrevious : kIsamNext;
    // The first read delivers the record that START found; the second shows that the position then
    // moves on in the same direction.
    EXPECT_EQ(read(handle, direction).substr(0, 5), c.first) << c.value << " mode " << c.mode;
    EXPECT_EQ(read(handle, direction).substr(0, 5), c.second) << c.value << " mode " << c.mode;
  }
  // START = with the reverse flag on a key with duplicates: the last of them.
  IsamKeyDescription alternate_down = key_of({{5, 3}}, true);
  alternate_down.part[0].type = kIsamDescending;
  // K02 belongs to 20000, 30000 and 40000. Seen from above, the first of them is 40000.
  ASSERT_EQ(isstart(handle, &alternate_down, 3, "K02", kIsamGreaterOrEqual), 0);
  EXPECT_EQ(read(handle, kIsamCurrent).substr(0, 5), "40000");
  // 60000 is above the highest key, so there is no record to find.
  EXPECT_EQ(isstart(handle, &prime, 5, "60000", kIsamGreaterOrEqual), -1);
  EXPECT_EQ(area_.error, 111);
  EXPECT_EQ(area_.status, '3');
  // Neither that START nor an equal one on the unique prime key that finds
  // nothing moves the current record.
  EXPECT_EQ(isstart(handle, &prime, 5, "25000", kIsamEqual), -1);
  EXPECT_EQ(area_.error, 111);
  // The current record is still the one from the START on K02, two failed STARTs ago.
  EXPECT_EQ(read(handle, kIsamCurrent).substr(0, 5), "40000");
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2Test, RelativeFileByRecordNumber) {
  std::string path = folder_.file("rel");
  IsamKeyDescription none{};
  area_ = {};
  // The relative form is built without a key: the record number takes its place.
  int32_t handle = thr_isbuildg(path.c_str(), 8, &none, 0x802, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  // The numbers are written out of order and with gaps, so that a later read in number order
  // differs from the order of writing.
  for (int32_t number : {5, 2, 9}) {
    std::string record = "REC" + std::to_string(number) + "    ";
    area_.record_length = 8;
    EXPECT_EQ(iswrtrecg(handle, number, record.c_str()), 0);
    EXPECT_EQ(area_.record_number, number);
  }
  EXPECT_EQ(iswrtrecg(handle, 5, "DUPLICAT"), -1);
  EXPECT_EQ(area_.error, 100) << "the record number is taken";
  // kIsamLast needs no value, so the key area may be null.
  ASSERT_EQ(isstart(handle, &none, 4, nullptr, kIsamLast), 0);
  EXPECT_EQ(area_.record_number, 9) << "the last record's number, as OPEN EXTEND asks it";
  // A relative read by kIsamEqual takes its record number from the thread area, not from the
  // record.
  area_.record_number = 2;
  char record[9] = {};
  ASSERT_EQ(isread(handle, record, kIsamEqual), 0);
  EXPECT_EQ(std::string(record, 8), "REC2    ");
  // Numbers 3 and 4 were never written, so the record after 2 is 5.
  ASSERT_EQ(isread(handle, record, kIsamNext), 0);
  EXPECT_EQ(area_.record_number, 5) << "next in record-number order";
  EXPECT_EQ(isrewrec(handle, 9, "NINE    "), 0);
  EXPECT_EQ(isdelrec(handle, 2), 0);
  // The record went with the first delete, so the second finds nothing and answers 111.
  EXPECT_EQ(isdelrec(handle, 2), -1);
  EXPECT_EQ(area_.error, 111);
  area_.record_number = 3;
  EXPECT_EQ(isread(handle, record, kIsamEqual), -1);
  EXPECT_EQ(area_.error, 111);
  EXPECT_EQ(isclose(handle), 0);
  // Record 2 is gone, 5 still has its first text since the duplicate was refused, and 9 has the
  // rewritten text.
  EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT group_concat(recno || '=' || CAST(data AS TEXT), ',') FROM "
                                          "(SELECT * FROM records ORDER BY recno)"),
            "5=REC5    ,9=NINE    ");
}

TEST_F(Isamlib2Test, SingleThreadFormsUseTheLibrarysTable) {
  // The pointers stay good for the whole test, so they are fetched once and read again after each
  // call.
  IsamVariableTable* table = is_gvtblp();
  auto* error = static_cast<int32_t*>(table->entry[kIsamTableError]);
  auto* length = static_cast<int32_t*>(table->entry[kIsamTableRecordLength]);
  auto* status = static_cast<char*>(table->entry[kIsamTableStatus]);
  std::string path = folder_.file("single");
  IsamKeyDescription key = key_of({{0, 2}});
  *length = 1;
  // The record length of 6 is the maximum here. The single-thread forms ignore the area, so null
  // will do.
  int32_t handle = isbuild_ex(path.c_str(), 6, &key, 0x802 | kIsamVariableLength, nullptr);
  ASSERT_GE(handle, 0) << *error;
  *length = 4;
  // The length variable, set to 4 just before, says how much of the record to store.
  EXPECT_EQ(iswrite(handle, "AAxx"), 0);
  *length = 7;
  EXPECT_EQ(iswrite(handle, "BBxxxxx"), -1) << "longer than the maximum";
  EXPECT_EQ(*error, 102);
  EXPECT_EQ(*status, ':');
  EXPECT_EQ(isclose(handle), 0);
  *length = 6;
  // With no keys given there is no list to compare with the file, so the list may be null.
  handle = isopen2_ex(path.c_str(), 0 | kIsamVariableLength, 0, nullptr, nullptr);
  ASSERT_GE(handle, 0) << *error;
  char record[6];
  // The filling shows how far the read writes: four bytes of the record, then two '#' left as they
  // were.
  std::memset(record, '#', sizeof record);
  ASSERT_EQ(isread(handle, record, kIsamFirst), 0);
  EXPECT_EQ(*length, 4) << "the length of the variable record read";
  EXPECT_EQ(std::string(record, 6), "AAxx##");
  IsamFileInfo info{};
  ASSERT_EQ(isindexinfo(handle, &info, 0), 0);
  // The number of keys shares its field with a flag that marks variable-length records.
  EXPECT_EQ(info.keys, 1 | kIsamVariableRecords);
  EXPECT_EQ(info.record_size, 6);
  EXPECT_EQ(info.records, 1u);
  // The file was opened with mode 0, which allows no writes.
  EXPECT_EQ(iswrite(handle, "CCxx"), -1) << "opened for input";
  EXPECT_EQ(*error, 101);
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2Test, ErrorNumbersOfOpenAndBuild) {
  std::string path = make_indexed("errors", {rec("00001", "AAA", "")});
  IsamKeyDescription prime = key_of({{0, 5}}), other = key_of({{0, 4}});
  // The first key matches the file and the second does not: bytes 0 to 3 instead of 5 to 7.
  const IsamKeyDescription* wrong_keys[] = {&prime, &other};
  std::string empty = folder_.file("empty"), garbage = folder_.file("garbage"), foreign = folder_.file("foreign");
  // Three files that are not ISAM files in different ways: one of zero bytes, one whose content is
  // not a SQLite database, and one that is a database with another program's table.
  std::ofstream(empty).close();
  std::ofstream(garbage) << std::string(4096, 'x');
  isam_test::sqlite3_tool(foreign, "CREATE TABLE payroll(x); INSERT INTO payroll VALUES (1)");
  struct Case {
    const char* what;
    std::string name;
    int32_t max_length;
    int32_t keys;
    const IsamKeyDescription* const* list;
    int32_t error;
    char status;
  } cases[] = {
      {"missing", folder_.file("missing"), 20, 0, nullptr, 2, '5'},
      {"empty file: build it", empty, 20, 0, nullptr, 17, '5'},
      {"record length differs", path, 30, 0, nullptr, 102, ':'},
      {"keys differ", path, 20, 2, wrong_keys, 102, '9'},
      {"not a database", garbage, 20, 0, nullptr, 105, '9'},
      {"a database of something else", foreign, 20, 0, nullptr, 105, '9'},
      {"no name", "", 20, 0, nullptr, 114, '1'},
  };
  for (const Case& c : cases) {
    area_ = {};
    area_.record_length = c.max_length;
    // Each case must set its own error and status, so the area is cleared before it and a value of
    // the case before cannot pass for the answer.
    EXPECT_EQ(thr_isopen2(c.name.c_str(), 2 | 0x200, c.keys, c.list, &area_), -1) << c.what;
    EXPECT_EQ(area_.error, c.error) << c.what;
    EXPECT_EQ(area_.status, c.status) << c.what;
  }
  // A build never replaces what is not an ISAM file of ours.
  EXPECT_EQ(thr_isbuild(foreign.c_str(), 20, &prime, 0x802, &area_), -1);
  EXPECT_EQ(area_.error, 105);
  // The one row is still there, so the refused build did not touch the other program's table.
  EXPECT_EQ(isam_test::sqlite3_tool(foreign, "SELECT count(*) FROM payroll"), "1");
  EXPECT_EQ(std::filesystem::file_size(garbage), 4096u);
  // Bad key descriptions: parts past the record, 255 parts, no parts as a new key.
  IsamKeyDescription past = key_of({{18, 5}});
  IsamKeyDescription many{};
  many.parts = 255;
  // A description without parts is good for building a file without a key, but not as a key to
  // add.
  IsamKeyDescription none{};
  for (const IsamKeyDescription* bad : {&past, &many}) {
    EXPECT_EQ(thr_isbuild(folder_.file("bad").c_str(), 20, bad, 0x802, &area_), -1);
    EXPECT_EQ(area_.error, 103);
  }
  int32_t handle = open_indexed(path, 2 | 0x800);
  ASSERT_GE(handle, 0);
  for (const IsamKeyDescription* bad : {&past, &many, &none}) {
    EXPECT_EQ(isaddindex(handle, bad), -1);
    EXPECT_EQ(area_.error, 103);
  }
  // isindexinfo writes the parts the key has and nothing beyond them.
  std::vector<char> area(4 + 6 + 8, '#');
  ASSERT_EQ(isindexinfo(handle, area.data(), 1), 0);
  EXPECT_EQ(std::string(area.end() - 8, area.end()), std::string(8, '#'));
  // The file has two keys, and index 0 asks for the file's own data, so 3 is the first number out
  // of range.
  EXPECT_EQ(isindexinfo(handle, area.data(), 3), -1);
  EXPECT_EQ(area_.error, 255) << "no third key";
  // A handle that was never given out is refused before any file is touched.
  EXPECT_EQ(isread(handle + 1000, area.data(), kIsamFirst), -1);
  EXPECT_EQ(area_.error, 101);
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2Test, ABusyDatabaseAnswers22WithStatusD) {
  std::string path = make_indexed("busy", {rec("00001", "AAA", "")});
  // With a timeout of 0 the write below answers at once and does not wait for the other
  // connection.
  setenv("COBPLAT_ISAM_BUSY_TIMEOUT", "0", 1);
  int32_t handle = open_indexed(path, 2 | 0x400);
  ASSERT_GE(handle, 0);
  isam_test::Child writer([&] {
    // Another connection holds the database's write lock.
    std::string command = "sqlite3 '" + path + "'";
    FILE* tool = popen(command.c_str(), "w");
    // The transaction is opened and never committed, so the lock lasts as long as the tool runs.
    fputs("BEGIN EXCLUSIVE;\nUPDATE records SET data = data;\n", tool);
    // Without the flush the commands could stay in this process's buffer and never reach the tool.
    fflush(tool);
    // The tool runs on its own and gives no sign when it has the lock; the pause gives it time to
    // carry out the commands.
    sleep(1);
  });
  ASSERT_TRUE(writer.ready());
  EXPECT_EQ(iswrite(handle, rec("00002", "BBB", "").c_str()), -1);
  EXPECT_EQ(area_.error, 22);
  EXPECT_EQ(area_.status, 'D');
  writer.kill_now();
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2Test, NewRecordsOfAFileBuiltForExclusiveUseAnswerAsIfWrittenAtOnce) {
  // The prime key alone, built empty: new records may be held back and
  // written 32 at a time; every call answers as if each had been written.
  std::string path = folder_.file("held");
  IsamKeyDescription prime = key_of({{0, 5}});
  area_.record_length = 1;
  int32_t handle = thr_isbuild(path.c_str(), 20, &prime, 0x802, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  auto key = [](int n) {
    char text[6];
    std::snprintf(text, sizeof text, "%05d", n);
    return std::string(text);
  };
  std::string by_identity;
  for (int n = 0; n < 40; ++n) {
    // 7 and 40 have no common factor, so each key from 0 to 39 comes once, but out of order: 0, 7,
    // 14, 21, 28, 35, 2 and so on.
    int k = n * 7 % 40;
    ASSERT_EQ(iswrite(handle, rec(key(k), "", "w" + std::to_string(n)).c_str()), 0) << n;
    // The record number must be right at once, even for a record that is not in the database yet.
    EXPECT_EQ(area_.record_number, n + 1);
    by_identity += (n ? "," : "") + std::to_string(n + 1) + "=" + key(k);
  }
  // A taken key, among those written (the first 32) and those still held.
  for (int k : {0, 33}) {
    // Key 0 came with the first write. Key 33 came with the last, as 39 * 7 = 273 leaves 33 when
    // divided by 40, so it lies beyond the first 32.
    EXPECT_EQ(iswrite(handle, rec(key(k), "", "again").c_str()), -1) << k;
    EXPECT_EQ(area_.error, 100);
  }
  // The two refused writes used up no identity: this record gets 41.
  ASSERT_EQ(iswrite(handle, rec(key(40), "", "last").c_str()), 0);
  by_identity += ",41=" + key(40);
  IsamFileInfo info{};
  ASSERT_EQ(isindexinfo(handle, &info, 0), 0);
  // The count includes records that are still held back.
  EXPECT_EQ(info.records, 41u);
  // A fresh record is written before each of the next kinds of call, so that the read, the rewrite
  // and the delete each meet one that may still be held.
  ASSERT_EQ(iswrite(handle, rec(key(41), "", "held").c_str()), 0);
  by_identity += ",42=" + key(41);
  char record[21] = {};
  std::memcpy(record, key(41).data(), 5);
  ASSERT_EQ(isread(handle, record, kIsamEqual), 0) << area_.error;
  EXPECT_EQ(std::string(record, 20), rec(key(41), "", "held"));
  ASSERT_EQ(iswrite(handle, rec(key(42), "", "held").c_str()), 0);
  EXPECT_EQ(isrewrite(handle, rec(key(42), "", "rewritten").c_str()), 0);
  ASSERT_EQ(iswrite(handle, rec(key(43), "", "held").c_str()), 0);
  // Key 43 had identity 44. The number is not used again, as the write after the second open
  // shows.
  EXPECT_EQ(isdelete(handle, rec(key(43), "", "").c_str()), 0);
  by_identity += ",43=" + key(42);
  ASSERT_EQ(isstart(handle, &prime, 0, "", kIsamFirst), 0);
  std::string in_order;
  while (isread(handle, record, kIsamNext) == 0) in_order += std::string(record, 5) + " ";
  std::string expected;
  // Keys 0 to 42 are left, in key order although they were written mixed; 43 was deleted.
  for (int k = 0; k <= 42; ++k) expected += key(k) + " ";
  EXPECT_EQ(in_order, expected);
  EXPECT_EQ(isclose(handle), 0);
  EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT group_concat(id || '=' || substr(data, 1, 5), ',') FROM "
                                          "(SELECT * FROM records ORDER BY id)"),
            by_identity)
      << "identities in the order of the writes";
  // The record has no alternate key, so its text begins right after the five key bytes, at
  // character 6 counted from 1.
  EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT rtrim(substr(data, 6)) FROM records WHERE id = 43"), "rewritten");
  // Opened again with its records, a taken key is refused as before.
  const IsamKeyDescription* keys[] = {&prime};
  area_.record_length = 20;
  handle = thr_isopen2(path.c_str(), 2 | 0x800, 1, keys, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  // Key 7 is in the database since the first build, and refusing it takes no identity.
  EXPECT_EQ(iswrite(handle, rec(key(7), "", "").c_str()), -1);
  EXPECT_EQ(area_.error, 100);
  EXPECT_EQ(iswrite(handle, rec(key(99), "", "").c_str()), 0);
  EXPECT_EQ(area_.record_number, 45) << "identities go on, the deleted record's (44) not given again";
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2Test, AKeyAddedAfterRecordsWereHeldBackIndexesThemAll) {
  std::string path = folder_.file("added");
  IsamKeyDescription prime = key_of({{0, 5}}), alternate = key_of({{5, 3}}, true);
  area_.record_length = 1;
  int32_t handle = thr_isbuild(path.c_str(), 20, &prime, 0x802, &area_);
  ASSERT_GE(handle, 0) << area_.error;
  // At this point the file has just the prime key and is open exclusively, so these three records
  // may still be held back when the second key is added.
  for (const std::string& record : {rec("00002", "BBB", "b"), rec("00001", "AAA", "a"), rec("00003", "BBB", "c")}) {
    ASSERT_EQ(iswrite(handle, record.c_str()), 0);
  }
  ASSERT_EQ(isaddindex(handle, &alternate), 0) << area_.error;
  ASSERT_EQ(isstart(handle, &alternate, 3, "BBB", kIsamEqual), 0) << area_.error;
  // 00002 was written before 00003, and the entries made afterwards for the new key keep that
  // order.
  EXPECT_EQ(read(handle, kIsamNext), rec("00002", "BBB", "b"));
  EXPECT_EQ(area_.error, 100) << "an equal key behind it";
  EXPECT_EQ(read(handle, kIsamNext), rec("00003", "BBB", "c"));
  // With two keys new records are written at once.
  ASSERT_EQ(iswrite(handle, rec("00004", "BBB", "d").c_str()), 0);
  // The notice about the equal key must come with the write itself, so the alternate key has to be
  // looked up during the call.
  EXPECT_EQ(area_.error, 100) << "BBB was there";
  EXPECT_EQ(isclose(handle), 0);
}

TEST_F(Isamlib2Test, AFullDatabaseAnswers110OnAWriteAndKeepsWhatItHeld) {
  // With an alternate key, and with the prime key alone (whose new records
  // an exclusive open could hold back and write later, 32 at a time: not
  // where a cap on the size must refuse the very write that crosses it).
  for (bool alternate : {true, false}) {
    SCOPED_TRACE(alternate ? "alternate key" : "prime key alone");
    // The file with the alternate key is made before the cap is set, so its building is not
    // limited. The other one is built below, under the cap.
    std::string path = alternate ? make_indexed("full2", {}) : folder_.file("full1");
    IsamKeyDescription prime = key_of({{0, 5}});
    const IsamKeyDescription* keys[] = {&prime};
    area_ = {};
    // The setting lasts to the end of the pass, so the second open below runs under the same cap.
    testing_support::ScopedEnv cap("COBPLAT_ISAM_MAX_PAGES", "8");
    area_.record_length = 1;
    int32_t handle = alternate ? open_indexed(path, 2 | 0x800) : thr_isbuild(path.c_str(), 20, &prime, 0x802, &area_);
    ASSERT_GE(handle, 0);
    int32_t written = 0, result = 0;
    // The bound of 5000 ends the loop if the cap has no effect, and the check of the result then
    // fails.
    while (result == 0 && written < 5000) {
      char key[6];
      std::snprintf(key, sizeof key, "%05u", static_cast<unsigned>(written));
      result = iswrite(handle, rec(key, "AAA", "").c_str());
      // Only acknowledged writes are counted, so `written` is the number of records the file must
      // hold in the end.
      if (result == 0) ++written;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(area_.error, 110) << "no space: the drivers map it to 0x7F06 on a write";
    EXPECT_EQ(area_.status, '4');
    // The close succeeds although the database is full: no record was left to be written at this
    // point.
    EXPECT_EQ(isclose(handle), 0);
    // As many records as were acknowledged: none reported as written is lost, and the refused one
    // is not there.
    EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT count(*) FROM records"), std::to_string(written));
    area_.record_length = 20;
    handle = alternate ? open_indexed(path, 0 | 0x200) : thr_isopen2(path.c_str(), 0 | 0x200, 1, keys, &area_);
    EXPECT_GE(handle, 0) << area_.error;
    EXPECT_EQ(isam_test::sqlite3_tool(path, "SELECT count(*) FROM records"), std::to_string(written))
        << "the next open puts nothing back";
    isclose(handle);
  }
}

}  // namespace
