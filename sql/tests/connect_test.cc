// CONNECT on the SQLite ODBC driver: every form of the statement, machine
// and file data sources, the implicit connection, and the edge cases of the
// connection table.
#include <sql.h>
#include <sqlext.h>

#include "sql/tests/embsql_test.h"

namespace embsql_testing {
namespace {

std::u16string name_of(const char16_t* field) { return std::u16string(field); }

// Asks the driver itself, so the answer also shows that the handle is connected. A failure gives a
// text that no driver name matches, which keeps the comparison readable.
std::string dbms_name(void* connection) {
  char name[64] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(connection, SQL_DBMS_NAME, name, sizeof name, &length))) return "(none)";
  return name;
}

class ConnectTest : public EmbsqlTest {};

// Without a name operand the server's name becomes the connection's name. Blanks around operands
// and around the slash are dropped: " me / pw " leaves the user "me". Only TO DEFAULT fills
// default_name.
TEST_F(ConnectTest, EveryFormConnectsToTheDataSourceTheFileNames) {
  // The FILED section leads to this file through FILE_DS, while LITE goes through the machine data
  // source in odbc.ini. Both open the same database file.
  write_text(folder_.file("lite.dsn"), "[ODBC]\nDriver=SQLite3\nDatabase=" + folder_.file("lite.db") + "\n");
  write_information("[FILED]\n@SQL_DATASRC=" + folder_.file("lite.dsn") + "\n@SQL_DATASRC_KIND=FILE_DS\n");
  struct Case {
    const char* form;
    std::vector<std::pair<int32_t, std::string>> operands;
    std::u16string name, server, user, default_name;
  } cases[] = {
      {"TO server", {{kSqlOperandServer, "LITE"}}, u"LITE", u"LITE", u"", u""},
      {"TO server AS name USER", {{kSqlOperandServer, " LITE  "}, {kSqlOperandName, "FIRST"}, {kSqlOperandUser, " me / pw "}},
       u"FIRST", u"LITE", u"me", u""},
      {"TO DEFAULT", {{kSqlOperandDefault, ""}}, u"LITE", u"LITE", u"", u"LITE"},
      {"TO a file data source", {{kSqlOperandServer, "FILED"}}, u"FILED", u"FILED", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    Operands operands;
    for (const auto& [kind, text] : c.operands) operands.add(kind, text);
    // Made anew for each form: the constructor fills the items with 'x' and 12345, so "00000" and
    // 0 prove that this connect wrote them.
    ResultItems items;
    ASSERT_EQ(connect(&operands, &items), 0) << items.sqlmsg();
    EXPECT_EQ(items.sqlstate(), "00000");
    EXPECT_EQ(items.code, 0);
    // A reference into the connection table, not to be used after the run unit end at the bottom
    // of the loop.
    SqlConnectionEntry& entry = process()->connections[process()->current];
    EXPECT_EQ(name_of(entry.name), c.name);
    EXPECT_EQ(name_of(entry.server), c.server);
    EXPECT_EQ(name_of(entry.user), c.user);
    EXPECT_EQ(name_of(process()->default_name), c.default_name);
    EXPECT_EQ(thread()->current, process()->current);
    EXPECT_EQ(dbms_name(entry.connection), "SQLite");
    QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);  // frees the connections for the next form
  }
}

// No CONNECT is issued here; the connection comes from @SQL_SERVER in the information file and
// counts as the default one, hence default_name is filled as well.
TEST_F(ConnectTest, TheFirstStatementOfASingleThreadProgramConnectsImplicitly) {
  write_information();
  ResultItems items;
  EXPECT_EQ(run(29, nullptr, &items), 0);
  // Stops the test here on failure, since the lines below index the table.
  ASSERT_NE(process()->connections, nullptr);
  ASSERT_EQ(process()->connection_count, 1) << items.sqlmsg();
  SqlConnectionEntry& entry = process()->connections[process()->current];
  EXPECT_EQ(name_of(entry.name), u"LITE");
  EXPECT_EQ(name_of(process()->default_name), u"LITE");
  EXPECT_EQ(dbms_name(entry.connection), "SQLite");
  // Later statements find the environment and connect no more.
  EXPECT_EQ(run(29, nullptr, &items), 0);
  EXPECT_EQ(process()->connection_count, 1);
}

TEST_F(ConnectTest, AMultiThreadRunMakesNoImplicitConnection) {
  write_information();
  // Overrides the 1 that SetUp stores, and has to come before the first statement, which would
  // otherwise connect.
  pcb_->single_thread = 0;
  ResultItems items;
  EXPECT_EQ(run(29, nullptr, &items), 0);
  EXPECT_NE(process()->environment, nullptr);
  EXPECT_EQ(process()->connections, nullptr);
  EXPECT_EQ(thread()->environment, nullptr);  // copied at the thread's next statement
  EXPECT_EQ(run(29, nullptr, &items), 0);
  EXPECT_EQ(thread()->environment, process()->environment);
  // Having the environment does not bring a connection: -1 stands for no current one.
  EXPECT_EQ(thread()->current, -1);
}

TEST_F(ConnectTest, RefusedConnectsReportTheLibrarysOwnCodes) {
  write_information();
  Operands to_default;
  to_default.add(kSqlOperandDefault, "");
  ResultItems items;
  // The connection that the first three cases collide with. It takes the name LITE from its
  // server, so it blocks both a second default and a connect to LITE without a name of its own.
  ASSERT_EQ(connect(&to_default, &items), 0);

  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, std::string>> operands;
    // The length declared for the SQLMSG item. With 10, only "The connec" of the message fits.
    uint16_t message_length;
    const char* state;
    int32_t code;
    // The last two cases pass 64 bytes, one over the limit, and name the connection B so that the
    // name already in use is not what refuses them.
    const char* message;
  } cases[] = {
      {"a second default connection", {{kSqlOperandDefault, ""}}, 200, "99999", -999999999,
       "The connection name is already in use, or a default connection already exists."},
      {"a name in use", {{kSqlOperandServer, "LITE"}}, 200, "99999", -999999999,
       "The connection name is already in use, or a default connection already exists."},
      {"a 10-byte SQLMSG", {{kSqlOperandDefault, ""}}, 10, "99999", -999999999, "The connec"},
      {"a user id over 63 bytes", {{kSqlOperandServer, "LITE"}, {kSqlOperandName, "B"}, {kSqlOperandUser, std::string(64, 'u') + "/pw"}},
       200, "28000", -999999980, "The user id or the password of the USER operand is longer than 63 bytes."},
      {"a password over 63 bytes", {{kSqlOperandServer, "LITE"}, {kSqlOperandName, "B"}, {kSqlOperandUser, "u/" + std::string(64, 'p')}},
       200, "28000", -999999980, "The user id or the password of the USER operand is longer than 63 bytes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Operands operands;
    for (const auto& [kind, text] : c.operands) operands.add(kind, text);
    ResultItems refused(false, c.message_length);
    EXPECT_EQ(connect(&operands, &refused), -1);
    EXPECT_EQ(refused.sqlstate(), c.state);
    EXPECT_EQ(refused.code, c.code);
    EXPECT_EQ(refused.sqlmsg(), c.message);
    // With a length of 200 the item fills the whole array and there is no byte after it to look
    // at.
    if (c.message_length < sizeof refused.message) {
      EXPECT_EQ(refused.message[c.message_length], 'x');  // nothing past the item
    }
    // A refused connect leaves no entry behind.
    EXPECT_EQ(process()->connection_count, 1);
  }
}

TEST_F(ConnectTest, AUnicodeProgramGetsTheTextInUtf8EndedByNulAndABigEndianCodeWhenAsked) {
  write_information();
  area_.code_set = 2;
  Operands operands;
  operands.add(kSqlOperandDefault, "");
  ResultItems items;
  ASSERT_EQ(connect(&operands, &items), 0);
  // The attribute applies to the SQLCODE item only, so the code is compared with its bytes swapped
  // while the message is read as usual.
  ResultItems refused(false, 200, kSqlBigEndianItem);
  EXPECT_EQ(connect(&operands, &refused), -1);
  EXPECT_EQ(refused.code, static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(-999999999))));
  const std::string text = "The connection name is already in use, or a default connection already exists.";
  // Two bytes more than the text: the NUL that ends it and the first of the blanks that follow.
  EXPECT_EQ(std::string(refused.message, text.size() + 2), text + '\0' + ' ');
}

TEST_F(ConnectTest, The129thConnectionOfAScopeIsRefused) {
  write_information();
  ResultItems items;
  for (int i = 0; i < 128; ++i) {
    Operands operands;
    // Each connection needs its own name, C0 to C127; without one, the second would be refused as
    // a name in use. They all share one server.
    operands.add(kSqlOperandServer, "LITE").add(kSqlOperandName, "C" + std::to_string(i));
    ASSERT_EQ(connect(&operands, &items), 0) << i << " " << items.sqlmsg();
  }
  Operands one_more;
  one_more.add(kSqlOperandServer, "LITE").add(kSqlOperandName, "C128");
  EXPECT_EQ(connect(&one_more, &items), -1);
  // Not the 99999 of a name in use: C128 is new, so it is the full table that refuses it.
  EXPECT_EQ(items.sqlstate(), "9999A");
  EXPECT_EQ(items.code, -999999990);
  EXPECT_EQ(process()->connection_count, 128);
}

TEST_F(ConnectTest, ScopeAndIndicatorModeComeFromTheFileAtTheFirstStatement) {
  // Section and key names match in either case, but values must match exactly: "thread" is not
  // taken while "THREAD" is, and THREADS and OLD are not accepted as near matches. Whatever is not
  // recognised leaves the defaults, process scope and indicator mode 1.
  struct Case {
    const char* file;
    int32_t scope;
    int32_t indicator_mode;
  } cases[] = {
      {"", kSqlProcessScope, 1},
      {"[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=thread\n", kSqlProcessScope, 1},
      {"[connection_scope]\n@sql_connection_scope=THREAD\n[INTERCHANGE_OPTIONS]\n@SQL_IND_VAR=OLD_OPERATION\n",
       kSqlThreadScope, 0},
      {"[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=OBJECT_INSTANCE\n", kSqlObjectScope, 1},
      {"[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=THREADS\n[INTERCHANGE_OPTIONS]\n@SQL_IND_VAR=OLD\n",
       kSqlProcessScope, 1},
  };
  pcb_->single_thread = 0;  // no implicit connection
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write_information(c.file);
    ResultItems items(true);
    EXPECT_EQ(run(29, nullptr, &items), 0);
    EXPECT_EQ(process()->scope, c.scope);
    EXPECT_EQ(process()->indicator_mode, c.indicator_mode);
    // Ends the process state, so that the next case's first statement reads the rewritten file;
    // otherwise the settings of the first case would stay.
    QTR9SQLI(pcb_, kSqlProcessEnd, nullptr);
  }
}

TEST_F(ConnectTest, WithoutACommitModeTheConnectionCommitsByHandAndKnowsItsCursorBehaviour) {
  write_information();
  Operands operands;
  operands.add(kSqlOperandServer, "LITE");
  ResultItems items;
  ASSERT_EQ(connect(&operands, &items), 0);
  SqlConnectionEntry& entry = process()->connections[process()->current];
  EXPECT_EQ(entry.manual_commit, 1);
  // A start value that is neither on nor off, so an option left unwritten would show.
  SQLULEN autocommit = 99;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLGetConnectOption(entry.connection, SQL_AUTOCOMMIT, &autocommit)));
  EXPECT_EQ(autocommit, SQL_AUTOCOMMIT_OFF);
  // Compared with what the driver answers rather than with constants. run_transaction relies on
  // the stored copies to decide which cursors a COMMIT or ROLLBACK closes.
  SQLUSMALLINT commit = 0, rollback = 0;
  SQLGetInfo(entry.connection, SQL_CURSOR_COMMIT_BEHAVIOR, &commit, sizeof commit, nullptr);
  SQLGetInfo(entry.connection, SQL_CURSOR_ROLLBACK_BEHAVIOR, &rollback, sizeof rollback, nullptr);
  EXPECT_EQ(entry.cursor_commit_behavior, commit);
  EXPECT_EQ(entry.cursor_rollback_behavior, rollback);
}

// With a null item list the return value alone tells success from refusal, so both outcomes are
// tried.
TEST_F(ConnectTest, StatementsWithoutResultItemsRunAndReportNothing) {
  write_information();
  Operands operands;
  operands.add(kSqlOperandDefault, "");
  ASSERT_EQ(connect(&operands, nullptr), 0);
  EXPECT_EQ(connect(&operands, nullptr), -1);
  EXPECT_EQ(process()->connection_count, 1);
}

TEST_F(ConnectTest, OnlyTheListedKindsOfResultItemAreReset) {
  write_information();
  int32_t errd[6] = {1, 2, 3, 4, 5, 6};
  int32_t word = 7;
  char other[4] = {'k', 'e', 'e', 'p'};
  // Built by hand because ResultItems cannot hold arbitrary kinds; the count comes straight before
  // the items, as in the list it is cast to.
  struct {
    int32_t count = 4;
    SqlResultItem items[4];
  } list;
  list.items[0] = SqlResultItem{kSqlItemErrd, 24, 0, 0, errd};
  list.items[1] = SqlResultItem{kSqlItemWord, 4, 0, 0, &word};
  // Kinds 5 and 9 share one buffer, so a reset of either would spoil "keep".
  list.items[2] = SqlResultItem{5, 4, 0, 0, other};
  list.items[3] = SqlResultItem{9, 4, 0, 0, other};
  SqlStatementBlock block{};
  block.code = 29;
  block.interface_record = &level2_;
  block.result_items = reinterpret_cast<SqlResultItemList*>(&list);
  EXPECT_EQ(QTR9SQLI(&area_, kSqlStatement, &block), 0);
  // The SQLERRD item's 24 bytes are six 4-byte integers, and all six must be cleared.
  EXPECT_EQ(std::vector<int32_t>(errd, errd + 6), std::vector<int32_t>(6, 0));
  EXPECT_EQ(word, 0);
  EXPECT_EQ(std::string(other, 4), "keep");
}

}  // namespace
}  // namespace embsql_testing
