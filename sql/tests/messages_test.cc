// The configuration and resource failures that end the run, each in a
// child process: the message with its inserts, and the abnormal end with
// the message's number.
#include "sql/tests/embsql_test.h"

namespace embsql_testing {
namespace {

// Drives the library into fatal errors and checks the message number and insert that the run ends
// with. Most tests walk a table of cases: the parent prepares the information file, the program
// area or the operands, then hands a lambda to ends_with, which expects the end. The child
// inherits what was prepared before the lambda, while changes made inside it are lost with the
// child and can't disturb the next case.
class MessagesTest : public EmbsqlTest {
 protected:
  void SetUp() override {
    EmbsqlTest::SetUp();
    // The fast style forks at the check and goes straight on with the parent's memory. The
    // threadsafe style would start the binary again and replay the test up to that point.
    GTEST_FLAG_SET(death_test_style, "fast");
  }
  void connect_to(const std::string& server) {
    Operands operands;
    operands.add(kSqlOperandServer, server);
    ResultItems items;
    connect(&operands, &items);
  }
};

// The insert names the setting at fault, so one number covers all cases. The over-long data source
// is six runs of ten characters plus four, 64 in all, one past the limit.
TEST_F(MessagesTest, MissingOrFaultySettingsEndTheRunWith371) {
  struct Case {
    const char* what;
    const char* information;  // null: @ODBC_Inf names nothing; "": no such file
    std::string server;
    const char* insert;
  } cases[] = {
      {"no @ODBC_Inf", nullptr, "LITE", "@ODBC_Inf"},
      {"no file", "", "LITE", "@ODBC_Inf"},
      {"no default server", "[LITE]\n@SQL_DATASRC=lite\n", "", "@SQL_SERVER"},
      {"no server section", "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n", "OTHER", "@SQL_SERVER"},
      {"no data source", "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n[LITE]\n@SQL_USERID=u\n", "LITE", "@SQL_DATASRC"},
      {"an empty data source", "[LITE]\n@SQL_DATASRC=\n", "LITE", "@SQL_DATASRC"},
      {"a data source over 63 characters", "[LITE]\n@SQL_DATASRC=d123456789d123456789d123456789d123456789d123456789d123456789d123\n",
       "LITE", "@SQL_DATASRC"},
      {"a password that does not open", "[LITE]\n@SQL_DATASRC=lite\n@SQL_PASSWORD=$sb1$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n",
       "LITE", "@SQL_PASSWORD"},
      {"a scrambled password of old", "[LITE]\n@SQL_DATASRC=lite\n@SQL_PASSWORD=KFHGJ\n", "LITE", "@SQL_PASSWORD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScopedEnv information("@ODBC_Inf", c.information ? inf_.c_str() : nullptr);
    // Clears the file left by the case before; the "no file" case depends on this, as it writes
    // none of its own.
    std::remove(inf_.c_str());
    if (c.information && *c.information) write_text(inf_, c.information);
    if (c.server.empty()) {
      // Without an operand list the server can only come from the file's default section, which
      // this case leaves out.
      ends_with([&] { run(kSqlConnect, nullptr, nullptr); }, 371, std::string("371 ") + c.insert);
    } else {
      ends_with([&] { connect_to(c.server); }, 371, std::string("371 ") + c.insert);
    }
  }
}

TEST_F(MessagesTest, UnknownStatementsEndTheRunWith374) {
  write_information();
  SqlNameRecord cursor{2, 0, "C1"};
  struct Case {
    int32_t code;
    const SqlNameRecord* cursor;
  } cases[] = {{7, &cursor}, {13, nullptr}, {999, nullptr}, {81 + 100, &cursor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ends_with([&] { run(c.code, nullptr, nullptr, nullptr, c.cursor); }, 374, "374");
  }
}

TEST_F(MessagesTest, ScopesThatDoNotSuitTheProgramEndTheRunWith375) {
  int32_t key = 7;
  struct Case {
    const char* scope;
    bool program_id;
    const int32_t* object_key;
    uint8_t format_level;
    const char* insert;
  } cases[] = {
      {"THREAD", false, nullptr, 70, "INV-SCOPE-THREAD"},
      {"OBJECT_INSTANCE", true, &key, 70, "INV-SCOPE-OBJECT-INSTANCE"},
      {"OBJECT_INSTANCE", false, nullptr, 70, "INV-SCOPE-OBJECT-INSTANCE"},
      {"OBJECT_INSTANCE", false, &key, 63, "INV-OBJECT-MODULE"},
  };
  // An object key is refused when the program id is present, and a missing key is refused too. The
  // last case has the right pair and fails on its format level of 63 instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    write_information(std::string("[CONNECTION_SCOPE]\n@SQL_CONNECTION_SCOPE=") + c.scope + "\n");
    area_.format_level = c.format_level;
    ends_with(
        [&] {
          Operands operands;
          operands.add(kSqlOperandServer, "LITE");
          ResultItems items(c.program_id);
          run(kSqlConnect, &operands, &items, c.object_key);
        },
        375, std::string("375 ") + c.insert);
  }
}

TEST_F(MessagesTest, OperandsThatDoNotConvertEndTheRunWith86) {
  write_information();
  struct Case {
    // 0x81 opens a two-byte Shift-JIS character and 0xC3 a two-byte UTF-8 one, but both texts stop
    // there; 0xFF and 0xFE never occur in UTF-8.
    uint8_t code_set;
    std::string server;
  } cases[] = {{CODE_SET_ANSI, "LI\x81"}, {2, "LI\xC3"}, {2, "\xFF\xFE"}};
  for (const Case& c : cases) {
    area_.code_set = c.code_set;
    ends_with([&] { connect_to(c.server); }, 86, "86 U\\|CODE=0x[0-9a-f]+");
  }
}

TEST_F(MessagesTest, MemoryThatCannotBeHadEndsTheRunWith370) {
  write_information();
  ends_with(
      [&] {
        ResultItems items;
        pcb_->single_thread = 0;
        run(29, nullptr, &items);  // the library is loaded, the environment made
        run(29, nullptr, &items);  // the thread has its copy
        // Replaced only after the two runs above, so that their own requests succeed and the
        // failure falls in the CONNECT below.
        pcb_->vector.QTR1MEMO = [](PCB*, uint32_t, void** where, uint32_t) -> int32_t {
          *where = nullptr;
          return 8;
        };
        Operands operands;
        operands.add(kSqlOperandServer, "LITE");
        connect(&operands, &items);
      },
      370, "370");
}

}  // namespace
}  // namespace embsql_testing
