// Tests that play compiled programs issuing embedded SQL statements through
// the SQL entry dispatcher (QTR9SQLI), which loads libembsql.so: a run unit
// and the program's control area, an ODBC set-up of the test's own
// (ODBCSYSINI with its drivers, ODBCINI with its data sources), the ODBC
// information file named by @ODBC_Inf, and the current user's settings
// store (for the key of sealed passwords) in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/locks/lock_objects.h"
#include "runtime/core/tests/recorded_program_test.h"
#include "runtime/entries/dbgate.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace embsql_testing {

using core_testing::recorded_messages;
using core_testing::RecordedAbnormalEnd;

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The drivers the tests use, by name.
inline std::string odbcinst_text() {
  return "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
         "[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"
         "[Scripted]\nDriver=" SCRIPTED_ODBC_DRIVER "\n";
}

// SQLSTATE, SQLMSG and SQLCODE items, and a program identification item
// when asked for, as compiled code lays them out.
struct ResultItems {
  char state[5];
  char message[200];
  int32_t code;
  char program[8] = {'P', 'R', 'O', 'G', ' ', ' ', ' ', ' '};
  struct {
    int32_t count;
    SqlResultItem items[5];
  } list{};
  int32_t errd[6] = {};

  explicit ResultItems(bool program_id = false, uint16_t message_length = 200, uint8_t code_attribute = 0) {
    std::memset(state, 'x', sizeof state);
    std::memset(message, 'x', sizeof message);
    code = 12345;
    list.items[0] = SqlResultItem{kSqlItemState, 5, 0, 0, state};
    list.items[1] = SqlResultItem{kSqlItemMessage, message_length, 0, 0, message};
    list.items[2] = SqlResultItem{kSqlItemCode, 4, 0, code_attribute, &code};
    list.items[3] = SqlResultItem{kSqlItemProgram, 8, 0, 0, program};
    list.count = program_id ? 4 : 3;
  }
  SqlResultItemList* items() { return reinterpret_cast<SqlResultItemList*>(&list); }
  // Adds a SQLERRD item (`errd`).
  ResultItems& with_errd() {
    list.items[list.count++] = SqlResultItem{kSqlItemErrd, 24, 0, 0, errd};
    return *this;
  }
  std::string sqlstate() const { return std::string(state, 5); }
  // SQLMSG up to its NUL, without the blanks after it.
  std::string sqlmsg() const {
    std::string text(message, strnlen(message, list.items[1].length));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

// A connect operand list.
struct Operands {
  std::vector<std::string> texts;
  struct {
    uint16_t reserved = 0;
    uint16_t count = 0;
    SqlConnectOperand operands[8];
  } list;

  Operands& add(int32_t kind, std::string text) {
    texts.push_back(std::move(text));
    list.operands[list.count++] = SqlConnectOperand{kind, 0, 0, nullptr};
    return *this;
  }
  const SqlConnectOperandList* get() {
    for (uint16_t i = 0; i < list.count; ++i) {
      list.operands[i].text = texts[i].data();
      list.operands[i].length = static_cast<uint16_t>(texts[i].size());
    }
    return reinterpret_cast<const SqlConnectOperandList*>(&list);
  }
};

class EmbsqlTest : public core_testing::RecordedProgramTest {
 protected:
  void SetUp() override {
    RecordedProgramTest::SetUp();
    area_.data_base = &work_area_;
    rcb_->program_control_area = &area_;
    pcb_->vector.sql_library_40 = nullptr;
    pcb_->single_thread = 1;
    write_text(folder_.file("odbcinst.ini"), odbcinst_text());
    write_text(folder_.file("lite.db"), "");
    write_text(folder_.file("odbc.ini"), "[lite]\nDriver=SQLite3\nDatabase=" + folder_.file("lite.db") +
                                             "\n[scripted]\nDriver=Scripted\n");
  }
  void TearDown() override {
    if (rcb_->embedded_sql[0] != nullptr) QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
    if (pcb_->embedded_sql != nullptr) QTR9SQLI(pcb_, kSqlProcessEnd, nullptr);
    // The lock objects of shared connections were closed; their table goes.
    if (pcb_->lock_objects != nullptr) QTR1DSYC(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    RecordedProgramTest::TearDown();
  }

  // The information file: SQL_DEFAULT_INF names "LITE"; the server
  // sections "LITE" (the SQLite data source) and "SCRIPTED" (the scripted
  // driver); `more` is added at the end.
  void write_information(const std::string& more = "", const std::string& default_more = "") {
    write_text(inf_, "[SQL_DEFAULT_INF]\n@SQL_SERVER=LITE\n" + default_more +
                         "[LITE]\n@SQL_DATASRC=lite\n[SCRIPTED]\n@SQL_DATASRC=scripted\n" + more);
  }

  int32_t run(int32_t code, Operands* operands, ResultItems* items, const int32_t* object_key = nullptr,
              const SqlNameRecord* cursor = nullptr) {
    SqlStatementBlock block{};
    block.code = code;
    block.interface_record = &level2_;
    block.connect_operands = operands != nullptr ? operands->get() : nullptr;
    block.result_items = items != nullptr ? items->items() : nullptr;
    block.object_key = object_key;
    block.cursor = cursor;
    return QTR9SQLI(&area_, kSqlStatement, &block);
  }
  int32_t connect(Operands* operands, ResultItems* items) { return run(kSqlConnect, operands, items); }

  // The lines of the scripted driver's log, without those that start with
  // one of `left_out` (by default the attribute lines).
  std::string driver_log(std::initializer_list<std::string_view> left_out = {"Attr:"}) {
    std::string all = read_text(folder_.file("driver.log")), kept;
    for (size_t start = 0, end; start < all.size(); start = end + 1) {
      end = all.find('\n', start);
      std::string line = all.substr(start, end - start + 1);
      if (std::none_of(left_out.begin(), left_out.end(), [&](std::string_view p) { return line.starts_with(p); })) {
        kept += line;
      }
    }
    return kept;
  }

  SqlProcessState* process() { return static_cast<SqlProcessState*>(pcb_->embedded_sql); }
  SqlThreadState* thread() { return static_cast<SqlThreadState*>(rcb_->embedded_sql[0]); }

  // Runs `statement` in a child process, which ends with the abnormal
  // end's code and writes the messages issued to standard error.
  static void ends_with(const std::function<void()>& statement, int code, const std::string& message) {
    EXPECT_EXIT(
        {
          try {
            statement();
          } catch (const RecordedAbnormalEnd& end) {
            for (const std::string& line : recorded_messages()) std::fprintf(stderr, "[%s]\n", line.c_str());
            std::fflush(stderr);
            _exit(end.code % 256);
          }
          _exit(255);
        },
        testing::ExitedWithCode(code % 256), "\\[" + message + "\\]");
  }

  testing_support::TempDir folder_;
  std::string inf_ = folder_.file("odbc.inf");
  testing_support::ScopedEnv odbc_system_{"ODBCSYSINI", folder_.path().c_str()};
  testing_support::ScopedEnv odbc_user_{"ODBCINI", folder_.file("odbc.ini").c_str()};
  testing_support::ScopedEnv information_{"@ODBC_Inf", inf_.c_str()};
  testing_support::ScopedEnv settings_{"COBPLAT_REGISTRY_USER", folder_.file("settings").c_str()};
  testing_support::ScopedEnv log_{"SCRIPTED_ODBC_LOG", folder_.file("driver.log").c_str()};
  testing_support::ScopedEnv mode_{"SCRIPTED_ODBC_MODE", ""};
  int work_area_ = 0;
  SqlInterfaceRecord level2_{0, 2};
};

}  // namespace embsql_testing
