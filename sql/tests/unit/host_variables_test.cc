// Host variables bound on statements of the SQLite ODBC driver: every type
// code sent and read back (the stored values checked with Python's sqlite3),
// indicators in both modes, row arrays with their row counts, and the
// refusals of descriptors and sizes that cannot work.
#include <sql.h>
#include <sqlext.h>

#include <array>
#include <cstdio>
#include <memory>

#include "sql/diagnostics/result_items.h"
#include "sql/host/columns.h"
#include "sql/host/parameters.h"
#include "sql/tests/embsql_test.h"
#include "sql/tests/host_block.h"

namespace embsql_testing {
namespace {

// Calls bind_parameters and fetch_into_host_variables directly on an ODBC statement the fixture
// owns; QTR9SQLI is used here only to end the run unit. A test describes its items in a HostBlock,
// passes it to insert or select, then checks the items, the result items or, through stored, the
// database file itself.
class HostVariablesTest : public EmbsqlTest {
 protected:
  void SetUp() override {
    EmbsqlTest::SetUp();
    // Both sections name the data source lite, so a table made through one server is found through
    // the others; they differ only in the multiple-row settings that the array tests compare.
    write_information("[SINGLE]\n@SQL_DATASRC=lite\n@SQL_MULTIPLE_UPDATE=OFF\n"
                      "[ROWS]\n@SQL_DATASRC=lite\n@SQL_MULTIPLE_ROWS=ON\n");
    use_server("LITE");
  }
  void TearDown() override {
    // The statement belongs to the connection, so it is dropped while that connection still
    // exists, before the base class tears down.
    if (statement_ != nullptr) SQLFreeStmt(statement_, SQL_DROP);
    EmbsqlTest::TearDown();
  }

  // Can be called repeatedly: each call drops the old statement, ends the run unit and connects
  // afresh, so settings made on thread() or entry_ before it should not be relied on afterwards.
  // Its ASSERTs leave only this helper; the calling test carries on.
  void use_server(const std::string& server) {
    if (statement_ != nullptr) SQLFreeStmt(statement_, SQL_DROP);
    statement_ = nullptr;
    if (process() != nullptr) QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
    Operands operands;
    operands.add(kSqlOperandServer, server);
    ResultItems items;
    ASSERT_EQ(connect(&operands, &items), 0) << items.sqlmsg();
    thread()->format_level = 66;
    // The same array the tests pass to host.rows as the base of the row count variable
    // data_area_[1].
    thread()->work_area_base = data_area_;
    entry_ = &process()->connections[process()->current];
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocStmt(entry_->connection, &statement_)));
  }
  void execute(const std::string& text) {
    // Closes a cursor left open by an earlier select; without this the statement handle could not
    // run another text.
    SQLFreeStmt(statement_, SQL_CLOSE);
    if (!SQL_SUCCEEDED(SQLExecDirect(statement_, (SQLCHAR*)text.c_str(), SQL_NTS))) {
      SQLCHAR state[6] = {}, message[512] = {};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      SQLError(nullptr, nullptr, statement_, state, &native, message, sizeof message, &length);
      FAIL() << text << ": " << state << " " << message;
    }
    // The commit makes the change visible to the separate process that stored starts. A select is
    // left uncommitted because ending the transaction could close the cursor that the following
    // fetch reads. The test is case-sensitive, so queries must begin with a lower-case "select".
    if (!text.starts_with("select")) SQLEndTran(SQL_HANDLE_DBC, entry_->connection, SQL_COMMIT);
  }
  // The request of the block, its result items reset as at every statement.
  embsql::Request request(HostBlock& host) {
    // host.get ties the result items to the block, so it has to run before request_of reads the
    // block.
    embsql::reset_result_items(host.get(items_->items()));
    return embsql::request_of(rcb_, &host.block);
  }
  // Binds the block's parameters and runs `text`; the bind's result.
  int insert(HostBlock& host, const std::string& text) {
    SQLFreeStmt(statement_, SQL_CLOSE);
    // Parameter bindings outlive an execution and may still point into the previous block's items,
    // so they are removed before this block's are bound.
    SQLFreeStmt(statement_, SQL_RESET_PARAMS);
    int bound = embsql::bind_parameters(request(host), statement_, *entry_);
    if (bound == 0) {
      SQLRETURN result = SQLExecDirect(statement_, (SQLCHAR*)text.c_str(), SQL_NTS);
      EXPECT_TRUE(SQL_SUCCEEDED(result)) << text;
      SQLEndTran(SQL_HANDLE_DBC, entry_->connection, SQL_COMMIT);
    }
    // When binding fails the text is never executed, which is why the refusal tests can pass any
    // statement and find their tables unchanged.
    return bound;
  }
  // Runs `text` and fetches into the block's output items.
  int select(HostBlock& host, const std::string& text) {
    execute(text);
    // Drops column bindings left by an earlier block. fetch_next skips both this and the execute,
    // so it continues on the open cursor and must be given the same block.
    SQLFreeStmt(statement_, SQL_UNBIND);
    return embsql::fetch_into_host_variables(request(host), statement_, *entry_);
  }
  int fetch_next(HostBlock& host) { return embsql::fetch_into_host_variables(request(host), statement_, *entry_); }
  // The database's own answer, through Python's sqlite3.
  std::string stored(const std::string& query) {
    // Reading the file outside the ODBC driver keeps a driver conversion from hiding a wrong
    // value. repr shows the type as well: None for NULL, quotes around text, bare numbers. The
    // query travels inside double quotes on the command line, so it must contain none itself.
    const std::string script = folder_.file("query.py");
    write_text(script, "import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
                       "print(repr(c.execute(sys.argv[2]).fetchall()))\n");
    std::string command = "python3 " + script + " " + folder_.file("lite.db") + " \"" + query + "\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char chunk[256];
    while (fgets(chunk, sizeof chunk, pipe.get()) != nullptr) out += chunk;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  int32_t data_area_[4] = {};          // the program's data: a row count variable
  SQLHSTMT statement_ = nullptr;
  // Points into the process's connection table and is not owned; use_server sets it again after
  // every connect.
  SqlConnectionEntry* entry_ = nullptr;
  // Result items point into themselves: made anew, never copied.
  std::unique_ptr<ResultItems> items_ = std::make_unique<ResultItems>();
};

// Takes the size explicitly so that zero bytes inside an item are compared too, instead of ending
// the string.
std::string bytes_of(const void* item, size_t size) { return std::string(static_cast<const char*>(item), size); }

TEST_F(HostVariablesTest, EveryInputTypeReachesTheDatabase) {
  execute("create table t(a char(5), v varchar(10), z numeric, p numeric, b integer, s integer, f double, "
          "bad numeric, gone varchar(4), sep numeric, n varchar(4))");
  char fixed[5] = {'A', 'B', ' ', ' ', ' '};
  uint8_t varying[8] = {0, 20, 'A', 'B', 'C', 'D', 'E', 'F'};   // prefix 20 beyond its 6 bytes, big-endian
  uint8_t zoned[5] = {'0', '1', '2', '3', 0x44};                 // +012.34, sign over the last digit
  uint8_t packed[3] = {0x00, 0x12, 0x3D};                        // -001.23
  uint8_t big[4] = {0, 0, 1, 2};                                 // 258, big-endian
  int16_t small = -7;
  double real = 2.5;
  uint8_t bad_sign[3] = {'1', '2', '3'};                         // no sign in the last digit
  char gone[4] = {'x', 'x', 'x', 'x'};
  int16_t null_indicator = -1;
  uint8_t separate[4] = {'-', '4', '2', '5'};                    // -42.5, separate sign first
  char with_nul[4] = {'a', '\0', 'b', ' '};                      // binary data in a text item, whole
  HostBlock host;
  host.refer(false, host.variable(fixed, 5, 0, 129));
  host.refer(false, host.variable(varying, 8, 0, 132));
  host.refer(false, host.numeric(zoned, 5, 2, 5, 49));
  // The 0x80 bit set beside the scale leaves it at two decimals: digits 00123 with sign D are
  // stored as -1.23.
  host.refer(false, host.numeric(packed, 5, 2 | 0x80, 3, 65));
  host.refer(false, host.variable(big, 0, 4, 37));
  // Code 35 takes the number in machine order, whereas code 37 above reads its bytes big-endian:
  // 0, 0, 1, 2 is 1 * 256 + 2 = 258.
  host.refer(false, host.variable(&small, 0, 2, 35));
  host.refer(false, host.numeric(&real, 0, 0, 8, 83));
  // Digits without a valid sign do not fail the statement; the column receives NULL, as the None
  // for "bad" shows.
  host.refer(false, host.numeric(bad_sign, 3, 0, 3, 49));
  const uint32_t indicator = host.variable(&null_indicator, 0, 2, 35);
  host.refer(false, host.variable(gone, 4, 0, 129), indicator);
  host.refer(false, host.numeric(separate, 3, 1, 4, 52));
  host.refer(false, host.variable(with_nul, 4, 0, 129));
  ASSERT_EQ(insert(host, "insert into t values(?,?,?,?,?,?,?,?,?,?,?)"), 0) << items_->sqlmsg();
  EXPECT_EQ(stored("select a, length(a), v, z, p, b, s, f, bad, gone, sep, hex(n) from t"),
            "[('AB   ', 5, 'ABCDEF', 12.34, -1.23, 258, -7, 2.5, None, None, -42.5, '61006220')]");
}

TEST_F(HostVariablesTest, FetchedValuesTakeTheFormOfTheirItems) {
  execute("create table r(neg text, long text, absent text, v text, b integer, n text, dbl double, fl double)");
  execute("insert into r values('-5', '1234.567', null, 'abc', 258, 'AB', 0.25, 1.5)");
  uint8_t zoned[3], packed[3], big[4];
  char nothing[4], varying[8];
  // Starts at 7 so that the -1 expected later can only come from the fetch.
  int16_t indicator = 7;
  char16_t national[3];
  double dbl = 0;
  float fl = 0;
  thread()->code_set = kSqlUtf8CodeSet;        // national items hold UTF-16
  area_.national_flags = PCA_NATIONAL_BIG_ENDIAN;
  HostBlock host;
  host.refer(true, host.numeric(zoned, 3, 0, 3, 49));
  host.refer(true, host.numeric(packed, 5, 2, 3, 65));
  const uint32_t indicator_number = host.variable(&indicator, 0, 2, 35);
  host.refer(true, host.variable(nothing, 4, 0, 129), indicator_number);
  host.refer(true, host.variable(varying, 8, 0, 131));
  host.refer(true, host.variable(big, 0, 4, 37));
  host.refer(true, host.variable(national, 6, 0, 145));
  host.refer(true, host.numeric(&dbl, 0, 0, 8, 83));
  host.refer(true, host.numeric(&fl, 21, 0, 4, 83));
  ASSERT_EQ(select(host, "select * from r"), 0) << items_->sqlmsg();
  // -5 fills three digits as 005; the minus sign puts 5 in the upper half of the last byte, giving
  // 0x55, where the input test's 0x44 stood for +4.
  EXPECT_EQ(bytes_of(zoned, 3), "\x30\x30\x55");
  // 1234.567 goes into five digits with two decimals: the third decimal is cut, not rounded, and
  // the leading 1 is lost without an error, leaving 234.56 with sign C.
  EXPECT_EQ(bytes_of(packed, 3), "\x23\x45\x6C");
  EXPECT_EQ(bytes_of(nothing, 4), std::string(4, '\0'));
  EXPECT_EQ(indicator, -1);
  // Code 131 has its length prefix low byte first, so 3 is 03 00, and the rest is padded with
  // blanks. The literal is split because "abc" would otherwise be read as further hex digits of
  // \x00.
  EXPECT_EQ(bytes_of(varying, 8), std::string("\x03\x00" "abc   ", 8));
  EXPECT_EQ(bytes_of(big, 4), std::string("\x00\x00\x01\x02", 4));
  // Two letters fill four of the six bytes; the rest is padded with U+3000, the ideographic space,
  // in big-endian order.
  EXPECT_EQ(bytes_of(national, 6), std::string("\x00" "A" "\x00" "B" "\x30\x00", 6));
  EXPECT_EQ(dbl, 0.25);
  EXPECT_EQ(fl, 1.5f);
  EXPECT_EQ(select(host, "select * from r where 0"), 100);
  EXPECT_EQ(items_->sqlstate(), "02000");
  EXPECT_EQ(items_->code, 100);
}

// With mode 1 both -1 indicators make their values NULL. With mode 0 a reference to descriptor 1
// counts as no indicator, so "ok" is stored, while descriptor 2 is still obeyed. The indicators
// must therefore be added to the block before the values.
TEST_F(HostVariablesTest, IndicatorModeZeroIgnoresTheFirstDescriptor) {
  execute("create table i(first text, second text)");
  int16_t minus_one[2] = {-1, -1};
  char value[2] = {'o', 'k'};
  struct Case {
    int32_t mode;
    const char* stored;
  } cases[] = {{1, "[(None, None)]"}, {0, "[('ok', None)]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    execute("delete from i");
    process()->indicator_mode = c.mode;
    HostBlock host;
    const uint32_t first = host.variable(&minus_one[0], 0, 2, 35);   // descriptor 1
    const uint32_t second = host.variable(&minus_one[1], 0, 2, 35);
    host.refer(false, host.variable(value, 2, 0, 129), first);
    host.refer(false, host.variable(value, 2, 0, 129), second);
    ASSERT_EQ(insert(host, "insert into i values(?,?)"), 0) << items_->sqlmsg();
    EXPECT_EQ(stored("select * from i"), c.stored);
  }
}

// The block declares three rows and data_area_[1] says how many to send. A count of 2 sends the
// first two, 4 exceeds the declaration and 0 is refused as well. SINGLE has multiple updates off,
// so it accepts a count of 1 but not 3.
TEST_F(HostVariablesTest, ParameterArraysFollowTheirRowCount) {
  execute("create table a(k integer, x text)");
  use_server("LITE");
  int32_t keys[3] = {1, 2, 3};
  char texts[3][2] = {{'a', 'a'}, {'b', 'b'}, {'c', 'c'}};
  int16_t indicators[3] = {0, -1, 0};
  struct Case {
    const char* server;
    int32_t count;
    int result;
    const char* state;
    const char* stored;
  } cases[] = {
      {"LITE", 3, 0, "00000", "[(1, 'aa'), (2, None), (3, 'cc')]"},
      {"LITE", 2, 0, "00000", "[(1, 'aa'), (2, None)]"},
      {"LITE", 4, -1, "9999D", "[]"},
      {"LITE", 0, -1, "9999E", "[]"},
      {"SINGLE", 3, -1, "9999G", "[]"},
      {"SINGLE", 1, 0, "00000", "[(1, 'aa')]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " " + std::to_string(c.count));
    use_server(c.server);
    execute("delete from a");
    data_area_[1] = c.count;
    HostBlock host;
    host.rows(3, &data_area_[1], data_area_);
    // One descriptor covers the whole indicator array, one element per row: the -1 in the second
    // element makes only row 2's text NULL.
    const uint32_t indicator = host.variable(indicators, 0, 2, 35);
    host.refer(false, host.variable(keys, 0, 4, 35));
    host.refer(false, host.variable(texts, 2, 0, 129), indicator);
    items_ = std::make_unique<ResultItems>();
    EXPECT_EQ(insert(host, "insert into a values(?,?)"), c.result);
    EXPECT_EQ(items_->sqlstate(), c.state);
    EXPECT_EQ(stored("select * from a order by k"), c.stored);
  }
}

// Five rows in rowsets of three arrive as 3, then 2, then none with result 100. A short rowset
// still returns 0, so errd[2] is what tells how many elements are new. Both server settings must
// give the same outcome.
TEST_F(HostVariablesTest, ColumnArraysFetchRowsetsEitherWay) {
  for (const char* server : {"LITE", "ROWS"}) {
    SCOPED_TRACE(server);
    use_server(server);
    // The second server opens the same database and finds the table left by the first.
    execute("create table if not exists c(k integer)");
    execute("delete from c");
    execute("insert into c values(1),(2),(3),(4),(5)");
    std::array<int32_t, 3> keys{};
    HostBlock host;
    host.rows(3);
    host.refer(true, host.variable(keys.data(), 0, 4, 35));
    items_->with_errd();
    const int32_t* errd = items_->errd;
    ASSERT_EQ(select(host, "select k from c order by k"), 0) << items_->sqlmsg();
    EXPECT_EQ(keys, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(errd[2], 3);
    ASSERT_EQ(fetch_next(host), 0) << items_->sqlmsg();
    EXPECT_EQ(keys, (std::array<int32_t, 3>{4, 5, 3}));   // the third element is left as it was
    EXPECT_EQ(errd[2], 2);
    EXPECT_EQ(fetch_next(host), 100);
    EXPECT_EQ(errd[2], 0);
  }
}

TEST_F(HostVariablesTest, DescriptorsThatCannotWorkFailTheStatement) {
  char text[4] = {};
  int64_t wide_binary = 0;
  uint8_t short_storage[2] = {};
  struct Case {
    // In the initialisers the inner pair holds the text length in {4, 0}, but the digit count as
    // its second member in {0, 5}.
    SqlHostVariable variable;
    uint32_t number_offset;
    const char* state;
  } cases[] = {
      {{text, {4, 0}, 0, 99}, 0, "07006"},                  // type code outside the table
      {{&wide_binary, {0, 0}, 8, 35}, 0, "07006"},          // an 8-byte binary has no ODBC type of its size
      {{short_storage, {0, 5}, 2, 49}, 0, "07006"},         // 5 zoned digits in 2 bytes
      {{text, {4, 0}, 0, 129}, 1, "07009"},                 // reference to descriptor 0
  };
  for (const Case& c : cases) {
    HostBlock host;
    host.descriptors.push_back(c.variable);
    // Descriptors are numbered from 1, so an offset of 0 refers to the one just added and an
    // offset of 1 to the non-existent descriptor 0.
    host.refer(false, 1 - c.number_offset);
    items_ = std::make_unique<ResultItems>();
    EXPECT_EQ(insert(host, "select 1"), -1);
    EXPECT_EQ(items_->sqlstate(), c.state);
  }
}

TEST_F(HostVariablesTest, ABufferThatCannotBeHadEndsTheRunWith370) {
  // Beyond what 64 bits hold, and beyond the 32-bit sizes of the memory
  // service (70,000 rows of two 196,606-byte slots: 27.5 GB, which a cut
  // size would have turned into a block of 1.7 GB).
  for (uint32_t rows : {0xFFFFFFFFu, 70000u}) {
    SCOPED_TRACE(rows);
    HostBlock host;
    host.rows(rows);
    // The item has two bytes while its descriptors claim 65,535, so the run has to end at the
    // allocation, before any value is copied.
    static char item[2];
    host.refer(false, host.variable(item, 0xFFFF, 0, 129));
    host.refer(false, host.variable(item, 0xFFFF, 0, 129));
    ends_with([&] { insert(host, "select 1"); }, 370, "370");
  }
}

}  // namespace
}  // namespace embsql_testing

namespace embsql_testing {
namespace {

// Descriptors, prefixes, signs, row counts and indicator offsets mutated at
// random, each item allocated at exactly the size its descriptor claims:
// under the sanitizers nothing is read or written past an item, and every
// statement ends with a result.
TEST_F(HostVariablesTest, MutatedBlocksStayInsideTheirItems) {
  execute("create table m(x text, y text)");
  // The 300 letters are longer than any item generated below, where lengths stop at 39, and are no
  // number for the numeric types; the second value brings a sign and more digits than small items
  // hold.
  execute("insert into m values('" + std::string(300, 'L') + "', '-98765432109876.54321')");
  const uint8_t types[] = {129, 131, 132, 133, 134, 145, 147, 148, 149, 150, 35, 37, 49, 50, 51, 52, 65, 83, 7, 200};
  // A fixed seed repeats the same mutations on every run, so a failing round can be reproduced;
  // adding or reordering calls to next changes all later rounds.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are shifted away. bound
    // must not be 0.
    return (seed >> 8) % bound;
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    if (round % 2 == 1) thread()->code_set = static_cast<uint8_t>(next(2) == 0 ? kSqlUtf8CodeSet : 0);
    const uint8_t type = types[next(sizeof types)];
    const auto length = static_cast<uint16_t>(next(40));
    const auto digits = static_cast<uint8_t>(next(40));
    const auto scale = static_cast<uint8_t>(next(256));
    const auto storage = static_cast<uint8_t>(next(25));
    const bool text = type >= 129;
    const uint32_t rows = 1 + next(3);
    // Sized without slack: a length of 10 with 3 rows gives 30 bytes, and a length or storage of 0
    // gives an empty item.
    std::vector<uint8_t> item((text ? length : storage) * size_t{rows});
    for (uint8_t& byte : item) byte = static_cast<uint8_t>(next(256));
    std::vector<uint8_t> indicators(8);
    for (uint8_t& byte : indicators) byte = static_cast<uint8_t>(next(256));
    const uint32_t offset = next(3);   // with rows, stays inside the 8 bytes
    // Ranges from -1 to 4 against 1 to 3 declared rows, so negative, zero, fitting and excessive
    // counts all occur.
    data_area_[1] = static_cast<int32_t>(next(6)) - 1;
    // Input comes first, so the random bytes are read as parameters before the fetch can overwrite
    // them.
    for (bool output : {false, true}) {
      HostBlock host;
      host.rows(rows, &data_area_[1], data_area_);
      const uint32_t indicator = host.variable(indicators.data(), 0, 2, 35);
      const uint32_t number = text ? host.variable(item.data(), length, storage, type)
                                   : host.numeric(item.data(), digits, scale, storage, type);
      // The offset applies only to a single row: 0, 2 or 4 plus the two-byte indicator ends at
      // byte 6 at most. With three rows the offset is 0 and the indicators again take 6 of the 8
      // bytes.
      host.refer(output, number, next(2) == 0 ? indicator : 0, offset * (rows == 1 ? 2 : 0));
      host.refer(output, number);
      const int result = output ? select(host, "select x, y from m") : insert(host, "select ?, ?");
      EXPECT_TRUE(result == 0 || result == -1 || result == 100) << result;
    }
  }
}

}  // namespace
}  // namespace embsql_testing
