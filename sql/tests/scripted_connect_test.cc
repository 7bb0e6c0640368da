// CONNECT against the scripted ODBC driver, for the answers real drivers
// never give: the maker's special refusal, IM001 and the SQLConnect
// fallback, an invalid handle, a warning; and what reaches the driver:
// the connection string, sealed passwords, the options of the server's
// section, a trace without the password.
#include <thread>

#include "sql/password/sealed_password.h"
#include "sql/tests/embsql_test.h"

namespace embsql_testing {
namespace {

class ScriptedConnectTest : public EmbsqlTest {
 protected:
  int32_t connect_scripted(const std::string& user = "", ResultItems* items = nullptr, const char* server = "SCRIPTED") {
    Operands operands;
    operands.add(kSqlOperandServer, server);
    if (!user.empty()) operands.add(kSqlOperandUser, user);
    return connect(&operands, items);
  }
};

TEST_F(ScriptedConnectTest, DriverAnswersBecomeTheResultAndTheItems) {
  write_information("[FILED]\n@SQL_DATASRC=" + folder_.file("scripted.dsn") + "\n@SQL_DATASRC_KIND=FILE_DS\n");
  write_text(folder_.file("scripted.dsn"), "[ODBC]\nDriver=Scripted\n");
  struct Case {
    const char* mode;
    const char* server;
    bool state_item;
    int32_t result;
    const char* state;
    int32_t code;
    const char* message;
    const char* log;
  } cases[] = {
      {"refuse", "SCRIPTED", true, 0, "00000", 0, "",
       "DriverConnect:DSN=scripted\nDriverConnect:DSN=scripted;EXT=1\n"},
      {"refuse-other", "SCRIPTED", true, -1, "08001", -12312, "[Karnell][ZEB-QN ODBC Driver] 08001: ",
       "DriverConnect:DSN=scripted\n"},
      {"im001", "SCRIPTED", true, 0, "IM001", 0, "[scripted] SQLDriverConnect is not supported",
       "DriverConnect:DSN=scripted\nConnect:scripted||\n"},
      {"im001", "SCRIPTED", false, -1, "", 0, "[scripted] SQLDriverConnect is not supported",
       "DriverConnect:DSN=scripted\n"},
      {"im001", "FILED", true, -1, "IM001", 0, "[scripted] SQLDriverConnect is not supported", nullptr},
      {"invalid", "SCRIPTED", true, -1, "?????", -999999992, "An ODBC function was called with an invalid handle.",
       "DriverConnect:DSN=scripted\n"},
      {"warn", "SCRIPTED", true, 0, "01000", 7, "[scripted] connected with a warning", "DriverConnect:DSN=scripted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.server + (c.state_item ? "" : " without SQLSTATE"));
    testing_support::ScopedEnv mode("SCRIPTED_ODBC_MODE", c.mode);
    std::remove(folder_.file("driver.log").c_str());
    ResultItems items;
    if (!c.state_item) items.list.items[0].kind = 5;  // a kind the library leaves alone
    EXPECT_EQ(connect_scripted("", &items, c.server), c.result);
    if (c.state_item) {
      EXPECT_EQ(items.sqlstate(), c.state);
    }
    EXPECT_EQ(items.code, c.code);
    if (std::string(c.message).empty()) {
      EXPECT_EQ(items.sqlmsg(), "");
    } else {
      EXPECT_NE(items.sqlmsg().find(c.message), std::string::npos) << items.sqlmsg();
    }
    if (c.log != nullptr) {
      EXPECT_EQ(driver_log(), c.log);
    }
    EXPECT_EQ(process()->connection_count, c.result == 0 ? 1 : 0);
    QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
  }
}

TEST_F(ScriptedConnectTest, OperandTextCannotAddAttributesToTheConnectionString) {
  write_information();
  ResultItems items;
  ASSERT_EQ(connect_scripted("u;DRIVER=x / p}w;d=1", &items), 0) << items.sqlmsg();
  EXPECT_EQ(driver_log(), "DriverConnect:DSN=scripted;UID={u;DRIVER=x};PWD={p}}w;d=1}\n");
}

TEST_F(ScriptedConnectTest, StoredPasswordsAreSealedAndTheDataSourceKeepsItsOwnCredentialsWithoutOne) {
  auto sealed = embsql::seal_password("from;file");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->find("from"), std::string::npos);
  struct Case {
    const char* what;
    std::string section;
    std::string defaults;
    const char* log;
  } cases[] = {
      {"nothing anywhere", "", "", "DriverConnect:DSN=scripted\n"},
      {"in the server's section", "@SQL_USERID=fu\n@SQL_PASSWORD=" + *sealed + "\n", "",
       "DriverConnect:DSN=scripted;UID=fu;PWD={from;file}\n"},
      {"in SQL_DEFAULT_INF", "", "@SQL_USERID=du\n@SQL_PASSWORD=" + *sealed + "\n",
       "DriverConnect:DSN=scripted;UID=du;PWD={from;file}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=SCRIPTED\n" + c.defaults + "[SCRIPTED]\n@SQL_DATASRC=scripted\n" +
                         c.section);
    std::remove(folder_.file("driver.log").c_str());
    ResultItems items;
    ASSERT_EQ(connect_scripted("", &items), 0) << items.sqlmsg();
    EXPECT_EQ(driver_log(), c.log);
    QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
  }
}

TEST_F(ScriptedConnectTest, TheDefaultConnectionTakesItsCredentialsOnlyFromTheDefaultSection) {
  auto sealed = embsql::seal_password("server-pw");
  write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=SCRIPTED\n[SCRIPTED]\n@SQL_DATASRC=scripted\n@SQL_USERID=su\n"
                   "@SQL_PASSWORD=" + *sealed + "\n");
  Operands operands;
  operands.add(kSqlOperandDefault, "");
  ResultItems items;
  ASSERT_EQ(connect(&operands, &items), 0);
  EXPECT_EQ(driver_log(), "DriverConnect:DSN=scripted\n");
}

TEST_F(ScriptedConnectTest, TheTraceOfAConnectHoldsNoPassword) {
  std::string trace = folder_.file("trace.log");
  write_information("@SQL_TRACE=on\n@SQL_TRACEFILE=" + trace + "\n");
  // A connect made while the trace is on (the second) is traced too.
  ResultItems items;
  ASSERT_EQ(connect_scripted("tracer/Tr4ceSecret", &items), 0) << items.sqlmsg();
  ResultItems more;
  Operands second;
  second.add(kSqlOperandServer, "SCRIPTED").add(kSqlOperandName, "AGAIN").add(kSqlOperandUser, "tracer/Tr4ceSecret");
  ASSERT_EQ(connect(&second, &more), 0);
  std::string traced = read_text(trace);
  EXPECT_FALSE(traced.empty());
  EXPECT_EQ(traced.find("Tr4ceSecret"), std::string::npos);
}

TEST_F(ScriptedConnectTest, ConnectOptionsReachTheDriverByTheFirstMatchingName) {
  write_information(
      "@SQL_ACCESS_MODE=READ\n@SQL_COMMIT_MODE=AUTO\n@SQL_ISOLATION=SER\n@SQL_LOGIN_TIMEOUT= +15\n"
      "@SQL_CONCURRENCY=LOCK\n@SQL_QUERY_TIMEOUT=12345678901\n@SQL_CURSOR_TYPE=S\n"
      "@SQL_MULTIPLE_ROWS=ON\n@SQL_DATATYPE_X_BINARY=maybe\n");
  ResultItems items;
  ASSERT_EQ(connect_scripted("", &items), 0) << items.sqlmsg();
  SqlConnectionEntry& entry = process()->connections[process()->current];
  EXPECT_EQ(entry.manual_commit, 0);
  std::string log = read_text(folder_.file("driver.log"));
  for (const char* attribute : {"Attr:101=1\n", "Attr:102=1\n", "Attr:108=8\n", "Attr:103=15\n"}) {
    EXPECT_NE(log.find(attribute), std::string::npos) << attribute << " in " << log;
  }
  // Statement options with a value (a number of more than 10 digits is 0),
  // behaviour options whose value matched a name.
  EXPECT_EQ(entry.statement_options[0].present, 1);
  EXPECT_EQ(entry.statement_options[0].option, SQL_CONCURRENCY);
  EXPECT_EQ(entry.statement_options[0].value, SQL_CONCUR_LOCK);
  EXPECT_EQ(entry.statement_options[1].option, SQL_CURSOR_TYPE);
  EXPECT_EQ(entry.statement_options[1].value, SQL_CURSOR_STATIC);
  EXPECT_EQ(entry.statement_options[2].present, 0);
  EXPECT_EQ(entry.behaviour_options[0].present, 1);
  EXPECT_EQ(entry.behaviour_options[0].option, 1);
  EXPECT_EQ(entry.behaviour_options[0].value, 1);
  EXPECT_EQ(entry.behaviour_options[1].present, 0);
}

TEST_F(ScriptedConnectTest, AFailedConnectOfAMultiThreadRunLeavesTheSqlLockFree) {
  write_information();
  pcb_->single_thread = 0;
  testing_support::ScopedEnv mode("SCRIPTED_ODBC_MODE", "refuse-other");
  ResultItems items;
  EXPECT_EQ(connect_scripted("", &items), -1);
  EXPECT_EQ(process()->current, -1);
  EXPECT_EQ(thread()->current, -1);
  int32_t taken = -1;
  std::thread other([&] {
    uint32_t error = 0;
    taken = pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, LOCK_SQL_LIBRARY, &error);
    if (taken == 0) pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, LOCK_SQL_LIBRARY, &error);
  });
  other.join();
  EXPECT_EQ(taken, 0);
}

}  // namespace
}  // namespace embsql_testing
