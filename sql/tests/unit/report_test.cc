// The report into SQLSTATE, SQLCODE and SQLMSG for the outcomes no connect
// gives: a return code that chooses nothing, an invalid handle under the
// wide SQL flag, a driver's message led by the cursor's name.
#include <sql.h>
#include <sqlext.h>

#include "sql/diagnostics/report.h"
#include "sql/tests/embsql_test.h"

namespace embsql_testing {
namespace {

// The request points at the fixture's own members, so a test changes thread_, block_ or area_
// directly and the next report() call sees it.
class ReportTest : public EmbsqlTest {
 protected:
  void SetUp() override {
    EmbsqlTest::SetUp();
    request_.pcb = pcb_;
    request_.rcb = rcb_;
    request_.process = &process_;
    request_.thread = &thread_;
    request_.block = &block_;
    block_.result_items = items_.items();
  }
  void TearDown() override {
    // The connection goes before its environment, since ODBC refuses to free an environment that
    // still has connections. Both stay null in tests that never call refused_connection().
    if (connection_ != nullptr) SQLFreeConnect(connection_);
    if (process_.environment != nullptr) SQLFreeEnv(process_.environment);
    EmbsqlTest::TearDown();
  }
  // A connection handle whose diagnostic is the scripted driver's refusal.
  void refused_connection() {
    testing_support::ScopedEnv mode("SCRIPTED_ODBC_MODE", "refuse-other");
    SQLAllocEnv(&process_.environment);
    SQLAllocConnect(process_.environment, &connection_);
    SQLCHAR text[] = "DSN=scripted";
    // The refused connect leaves the handle allocated but not connected. Its diagnostic stays
    // readable for report(), and TearDown can free it without a disconnect.
    ASSERT_EQ(SQLDriverConnect(connection_, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT), SQL_ERROR);
  }

  SqlProcessState process_{};
  SqlThreadState thread_{};
  SqlStatementBlock block_{};
  ResultItems items_;
  embsql::Request request_;
  SQLHDBC connection_ = nullptr;
};

TEST_F(ReportTest, AReturnCodeThatChoosesNothingWritesEmptyValues) {
  struct Case {
    uint8_t code_set;
    bool wide;
    std::string state;
    // The expected start of the message is two bytes: two blanks under ANSI, a null and a blank
    // under UTF-8. The nulls are built with counts because a plain literal would end at the first
    // one.
    std::string message_start;
  } cases[] = {
      {CODE_SET_ANSI, false, std::string(5, '\0'), "  "},
      {kSqlUtf8CodeSet, false, std::string(5, '\0'), std::string(1, '\0') + " "},
      {CODE_SET_ANSI, true, "00000", "  "},
  };
  for (const Case& c : cases) {
    thread_.code_set = c.code_set;
    area_.method_flags = c.wide ? PCA_UTF16_SQL : 0;
    EXPECT_EQ(embsql::report(request_, SQL_NO_DATA, 0, false, nullptr, nullptr), embsql::kReported);
    EXPECT_EQ(items_.sqlstate(), c.state);
    EXPECT_EQ(items_.code, 0);
    // Taken by length, so that a leading null counts as a byte of the comparison.
    EXPECT_EQ(std::string(items_.message, 2), c.message_start);
  }
}

TEST_F(ReportTest, AnInvalidHandleUnderTheWideFlagKeepsTheResetValues) {
  area_.method_flags = PCA_UTF16_SQL;
  EXPECT_EQ(embsql::report(request_, SQL_INVALID_HANDLE, 0, false, nullptr, nullptr), embsql::kReported);
  EXPECT_EQ(items_.sqlstate(), "00000");
  EXPECT_EQ(items_.code, 0);
  EXPECT_EQ(items_.sqlmsg(), "");
  area_.method_flags = 0;
  embsql::report(request_, SQL_INVALID_HANDLE, 0, false, nullptr, nullptr);
  EXPECT_EQ(items_.sqlstate(), "?????");
}

TEST_F(ReportTest, TheCursorsNameLeadsTheDriversMessage) {
  refused_connection();
  // The 6 matches the length of "CUR-01". The block keeps only a pointer to this local record, so
  // it has to live through the report() call.
  SqlNameRecord cursor{6, 0, "CUR-01"};
  block_.cursor = &cursor;
  EXPECT_EQ(embsql::report(request_, SQL_ERROR, 0, true, connection_, nullptr), embsql::kReported);
  EXPECT_EQ(items_.sqlstate(), "08001");
  EXPECT_EQ(items_.code, -12312);
  // Only the start is compared: the cursor's name, the driver's prefixes and the state. The rest
  // of the message may vary.
  EXPECT_TRUE(items_.sqlmsg().starts_with("Cursor_Name:CUR-01 [Karnell][ZEB-QN ODBC Driver] 08001: ")) << items_.sqlmsg();
}

TEST_F(ReportTest, ADiagnosticTheDriverCannotDeliverLeavesTheResetValues) {
  // SQL_ERROR without any handle leaves nothing to fetch a diagnostic from, so the result differs
  // from kReported while state and code still hold their reset values.
  EXPECT_EQ(embsql::report(request_, SQL_ERROR, 0, false, nullptr, nullptr), embsql::kDiagnosticUnavailable);
  EXPECT_EQ(items_.sqlstate(), "00000");
  EXPECT_EQ(items_.code, 0);
}

}  // namespace
}  // namespace embsql_testing
