// isamlib over ODBC, on the SQLite ODBC driver: sessions, files as tables of
// the session's database, transactions, and its error numbers.
#include "outside/isamlib/isamlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/isamcore/tests/isam_test_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;

// Start and length are in bytes, with start counted from 0: (5, 3) covers bytes 5 to 7.
IsamKeyDescription one_part_key(int16_t start, int16_t length, bool duplicates = false) {
  IsamKeyDescription key{};
  key.flags = duplicates ? kIsamDuplicates : 0;
  key.parts = 1;
  key.part[0] = {start, length, 0};
  return key;
}

// Gives each test its own database and lock folder through the two settings. The members are
// initialized in declaration order: folder_ has to come first, as database_ and both settings are
// built from it.
class IsamlibTest : public ::testing::Test {
 protected:
  IsamlibTest()
      : database_(folder_.file("sessions.sqlite")),
        connection_("COBPLAT_ISAMLIB_CONNECTION", ("DRIVER=SQLite3;Database=" + database_ + ";Timeout=100").c_str()),
        locks_("COBPLAT_ISAMLIB_LOCKS", folder_.file("").c_str()) {}

  // A started session in a zero-filled context, as the session subroutines make it.
  KvdbSessionContext start() {
    // The braces matter: kvdb_start expects a zero-filled context, as leftover bytes could pass
    // for a mark.
    KvdbSessionContext context{};
    EXPECT_EQ(kvdb_start(&context), 0);
    return context;
  }
  // Builds CUSTOMER (20-byte records, unique key 0-4, key 5-7 with duplicates) in the session.
  int32_t build(KvdbSessionContext& context, const char* name = "CUSTOMER") {
    IsamKeyDescription prime = one_part_key(0, 5), alternate = one_part_key(5, 3, true);
    context.open_mark = 1;
    context.operation = 2;
    context.record_length = 1;
    int32_t handle = kvdb_isbuild(&context, name, 20, &prime, 0x802);
    EXPECT_GE(handle, 0) << context.error;
    EXPECT_EQ(context.file_handle, handle);
    EXPECT_EQ(kvdb_isaddindex(&context, &alternate), 0);
    return handle;
  }
  int32_t write(KvdbSessionContext& context, std::string record) {
    // kvdb_iswrite gets no length, so the text is padded to the full 20 bytes that the file's
    // records have.
    record.resize(20, ' ');
    context.operation = 7;
    context.record_length = 20;
    return kvdb_iswrite(&context, record.c_str());
  }
  std::string tool(const std::string& sql) { return isam_test::sqlite3_tool(database_, sql); }

  testing_support::TempDir folder_;
  std::string database_;
  ScopedEnv connection_, locks_;
};

// Takes one file through its whole life: build, write, close, reopen, read, change and delete,
// then looks at the table from outside the library.
TEST_F(IsamlibTest, FilesOfASessionAreTablesOfItsDatabase) {
  KvdbSessionContext context = start();
  EXPECT_EQ(std::string(context.mark, 4), "KVDB");
  build(context);
  // Written out of key order on purpose: reading by the first key must give 00001 first, while the
  // table's id order at the end still has 00002 first.
  for (const char* record : {"00002BBBsecond", "00001AAAfirst", "00003BBBthird"}) EXPECT_EQ(write(context, record), 0);
  EXPECT_EQ(context.error, 100) << "BBB is there twice: the duplicate status";
  context.operation = 3;
  ASSERT_EQ(kvdb_isclose(&context), 0);

  IsamKeyDescription prime = one_part_key(0, 5), alternate = one_part_key(5, 3, true);
  const IsamKeyDescription* keys[] = {&prime, &alternate};
  context.operation = 1;
  context.record_length = 20;
  ASSERT_GE(kvdb_isopen(&context, "CUSTOMER", 2 | 0x200, 2, keys), 0) << context.error;
  char record[20];
  context.operation = 5;
  ASSERT_EQ(kvdb_isread(&context, record, kIsamNext), 0);
  EXPECT_EQ(std::string(record, 13), "00001AAAfirst");
  // Switches reading to the second key. Both 00002 and 00003 have BBB, and 00002 was written
  // first.
  ASSERT_EQ(kvdb_isstart(&context, &alternate, 3, "BBB", kIsamEqual), 0);
  ASSERT_EQ(kvdb_isread(&context, record, kIsamNext), 0);
  EXPECT_EQ(std::string(record, 8), "00002BBB") << "duplicates in insertion order";
  // Offset 8 lies behind both keys (bytes 0-4 and 5-7), so only the data changes and the record
  // keeps its place in both indexes.
  std::memcpy(record + 8, "CHANGED", 7);
  EXPECT_EQ(kvdb_isrewcurr(&context, record), 0);
  // Deletes by the first key, although reading follows the second, so the five key bytes are all
  // it is given here.
  EXPECT_EQ(kvdb_isdelete(&context, "00003"), 0);
  // The deleted 00003 was the only record after 00002 in the second key's order, so the read meets
  // the end of the file.
  EXPECT_EQ(kvdb_isread(&context, record, kIsamNext), -1);
  EXPECT_EQ(context.error, 110);
  IsamFileInfo info{};
  ASSERT_EQ(kvdb_isindexinfo(&context, &info, 0), 0);
  // Three records were written and one was deleted.
  EXPECT_EQ(info.records, 2u);
  ASSERT_EQ(kvdb_isclose(&context), 0);
  EXPECT_EQ(kvdb_end(&context), 0);
  // Read back with the sqlite3 tool.
  EXPECT_EQ(tool("SELECT group_concat(CAST(data AS TEXT), '|') FROM (SELECT data FROM \\\"CUSTOMER\\$records\\\" "
                 "ORDER BY id)"),
            "00002BBBCHANGED     |00001AAAfirst       ");
}

TEST_F(IsamlibTest, TransactionsBeginCommitAndRollBack) {
  KvdbSessionContext context = start();
  build(context);
  KvdbRequest begin{kKvdbBegin, {}}, commit{kKvdbCommit, {}}, rollback{kKvdbRollback, {}};
  ASSERT_EQ(kvdb_sub(&context, &begin, 0, 0), 0);
  EXPECT_EQ(write(context, "00001rolled back"), 0);
  ASSERT_EQ(kvdb_sub(&context, &rollback, 0, 0), 0);
  EXPECT_EQ(tool("SELECT count(*) FROM \\\"CUSTOMER\\$records\\\""), "0");
  ASSERT_EQ(kvdb_sub(&context, &begin, 0, 0), 0);
  // The refused begin leaves the first transaction open: the next write still belongs to it and is
  // counted after the commit.
  EXPECT_EQ(kvdb_sub(&context, &begin, 0, 0), 153) << "one transaction at a time";
  EXPECT_EQ(write(context, "00002committed"), 0);

  // Another session meets the database locked by the open transaction.
  KvdbSessionContext other = start();
  IsamKeyDescription prime = one_part_key(0, 5);
  // The build has to write to the database while the first session's uncommitted write holds it.
  // The Timeout=100 in the connection string keeps the wait short.
  EXPECT_EQ(kvdb_isbuild(&other, "OTHER", 20, &prime, 0x802), -1);
  EXPECT_EQ(other.error, 22);
  EXPECT_EQ(other.status, 'D');

  ASSERT_EQ(kvdb_sub(&context, &commit, 0, 0), 0);
  EXPECT_EQ(tool("SELECT count(*) FROM \\\"CUSTOMER\\$records\\\""), "1");
  EXPECT_EQ(kvdb_sub(&context, &commit, 0, 0), 153) << "nothing to commit";
  KvdbRequest unknown{99, {}}, authorization{100, {}};
  EXPECT_EQ(kvdb_sub(&context, &unknown, 0, 0), 152);
  // The two extra arguments make no difference: the code alone decides.
  EXPECT_EQ(kvdb_sub(&context, &authorization, 7, -8), 152);
  EXPECT_EQ(kvdb_isclose(&context), 0);
  EXPECT_EQ(kvdb_end(&context), 0);
  // The failed build left no file in this session, so it can end at once.
  EXPECT_EQ(kvdb_end(&other), 0);
}

TEST_F(IsamlibTest, ErrorNumbersOfSessionsAndFiles) {
  {
    // Lasts only for this block; the start() below connects to the fixture's database again.
    ScopedEnv nowhere("COBPLAT_ISAMLIB_CONNECTION", "DRIVER=No Such Driver;Database=x");
    KvdbSessionContext context{};
    EXPECT_EQ(kvdb_start(&context), 150);
    EXPECT_EQ(context.error, 150);
  }
  KvdbSessionContext context = start();
  IsamKeyDescription prime = one_part_key(0, 5);
  const IsamKeyDescription* keys[] = {&prime};
  context.record_length = 20;
  EXPECT_EQ(kvdb_isopen(&context, "MISSING", 2 | 0x200, 1, keys), -1);
  EXPECT_EQ(context.error, 2);
  // An empty name is turned away before the database is asked, hence a different number from that
  // of a missing file.
  EXPECT_EQ(kvdb_isopen(&context, "", 2 | 0x200, 1, keys), -1);
  EXPECT_EQ(context.error, 114);
  // A name that would end an SQL statement is only a table name.
  tool("CREATE TABLE sentinel(x)");
  // The quote in the name would close a quoted SQL identifier. The count of 0 below shows that the
  // sentinel table still exists, as a dropped one could not be counted.
  build(context, "X\"; DROP TABLE sentinel; --");
  EXPECT_EQ(write(context, "00001"), 0);
  EXPECT_EQ(tool("SELECT count(*) FROM sentinel"), "0");
  // The refused end leaves the session working, as the later close and second end show.
  EXPECT_EQ(kvdb_end(&context), 151) << "a file is still open in the session";
  // Another open of the file, in a second session, meets its exclusive use.
  KvdbSessionContext other = start();
  other.record_length = 20;
  EXPECT_EQ(kvdb_isopen(&other, "X\"; DROP TABLE sentinel; --", 2 | 0x200, 0, nullptr), -1);
  EXPECT_EQ(other.error, 113);
  EXPECT_EQ(kvdb_isclose(&context), 0);
  EXPECT_EQ(kvdb_end(&context), 0);
  // The null record is never reached, because the missing session is noticed first. As a file
  // entry it returns -1 and leaves the number in the context.
  EXPECT_EQ(kvdb_isread(&context, nullptr, kIsamFirst), -1);
  EXPECT_EQ(context.error, 101) << "the session has ended";
  EXPECT_EQ(kvdb_end(&other), 0);
}

}  // namespace
