// QTR9SQLI as compiled programs and the core call it: statements of ASCII,
// Unicode and EBCDIC-type programs, the life-cycle notices, the unloads and
// the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/tests/recorded_program_test.h"
#include "runtime/entries/dbgate.h"
#include "testing/scoped_env.h"

namespace {

using SqlAbnormalEnd = core_testing::RecordedAbnormalEnd;
using core_testing::recorded_messages;

// The text has the form in which the double records a call, so expected and recorded strings can
// be compared whole: request 12 for pointer p gives "12:", p as %p prints it, and ";".
std::string call_text(int request, const void* first) {
  char text[48];
  std::snprintf(text, sizeof text, "%d:%p;", request, first);
  return text;
}

// The block keeps only the address of the record, so the record has to outlive every call made
// with the block. All other fields are zero.
SqlStatementBlock statement_of(const SqlInterfaceRecord* record) {
  SqlStatementBlock block{};
  block.interface_record = record;
  return block;
}

class SqlDispatchTest : public core_testing::RecordedProgramTest {
 protected:
  void SetUp() override {
    RecordedProgramTest::SetUp();
    // The address of a member serves as the base, so a test can tell by pointer identity whether
    // the dispatcher's context took its base from this area.
    area_.data_base = &work_area_;
    // Cleared first, so that a non-null entry seen later was put there by the test's own calls.
    pcb_->vector.sql_library_40 = nullptr;
    pcb_->vector.sql_library_42 = nullptr;
    // Held here so that the record of calls outlives the dispatcher's unload.
    embsql_ = platform::os::load_installed_library("embsql", nullptr, nullptr);
    dpcgateway_ = platform::os::load_installed_library("dpcgateway", nullptr, nullptr);
    // The record of calls only grows while its library stays loaded. The marks are its length at
    // the start of the test, and the new_... methods return what follows them.
    embsql_mark_ = embsql_calls().size();
    dpc_mark_ = dpc_calls().size();
  }
  void TearDown() override {
    // A test may leave the process block behind. With the detaching flag set, the process end
    // frees it without a call to embsql, so the teardown adds nothing to the record. This must
    // come before the library handles are given up.
    if (pcb_->embedded_sql != nullptr) {
      pcb_->state_flags |= PCB_STATE_DETACHING;
      QTR9SQLI(pcb_, kSqlProcessEnd, nullptr);
    }
    platform::os::free_library(embsql_);
    platform::os::free_library(dpcgateway_);
    RecordedProgramTest::TearDown();
  }
  std::string embsql_calls() {
    // The returned pointer is into the double's own string, which a later call may reallocate. The
    // conversion to std::string copies it at once.
    return platform::os::find_entry<const char* (*)()>(embsql_, "EmbsqlCalls")();
  }
  std::string dpc_calls() {
    return platform::os::find_entry<const char* (*)()>(dpcgateway_, "DpcGatewayCalls")();
  }
  std::string new_embsql_calls() { return embsql_calls().substr(embsql_mark_); }
  std::string new_dpc_calls() { return dpc_calls().substr(dpc_mark_); }

  // dpcgateway is found among the deliverables; embsql, the recording one,
  // beside this program and its own copy of the dispatcher.
  testing_support::ScopedEnv library_path_{"COBPLAT_LIBRARY_PATH", DBGATE_DELIVERABLES_DIR};
  int work_area_ = 0;
  // Level 2 is the level that gets forwarded; the first test shows level 1 being answered with 0.
  SqlInterfaceRecord level2_{0, 2};
  SqlStatementBlock statement_ = statement_of(&level2_);
  void* embsql_ = nullptr;
  void* dpcgateway_ = nullptr;
  size_t embsql_mark_ = 0, dpc_mark_ = 0;
};

// The answer 0 cannot come from the double, whose lowest answer here would be 40 for request 0.
// The null pointers show that neither the process block nor the thread context was set up.
TEST_F(SqlDispatchTest, OtherInterfaceLevelsAreNotForwardedAndLoadNothing) {
  SqlInterfaceRecord level1{0, 1};
  SqlStatementBlock statement = statement_of(&level1);
  EXPECT_EQ(QTR9SQLI(&area_, kSqlStatement, &statement), 0);
  EXPECT_EQ(pcb_->embedded_sql, nullptr);
  EXPECT_EQ(rcb_->embedded_sql[0], nullptr);
  EXPECT_EQ(pcb_->vector.sql_library_40, nullptr);
}

// As the double answers 40 plus the request it received, each return value shows which request was
// passed on: 52 stands for 12, 48 for 8, 56 for 16, 44 for 4 and 60 for 20.
TEST_F(SqlDispatchTest, StatementsAndNoticesOfAnAsciiProgramReachEmbsql) {
  EXPECT_EQ(QTR9SQLI(&area_, kSqlStatement, &statement_), 40);
  auto* library = static_cast<SqlProcessState*>(pcb_->embedded_sql);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->library_kind, 3);
  EXPECT_EQ(library->format_level, 70);
  EXPECT_NE(pcb_->vector.sql_library_40, nullptr);
  auto* context = static_cast<SqlThreadState*>(rcb_->embedded_sql[0]);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->work_area_base, &work_area_);
  EXPECT_EQ(context->code_set, CODE_SET_ANSI);
  EXPECT_EQ(context->format_level, 70);
  void* module = library->module;
  EXPECT_EQ(QTR9SQLI(&area_, kSqlStatement, &statement_), 40);
  EXPECT_EQ(library->module, module) << "loaded once";

  // Changing the area leaves the context's copy of the base as it was; the refresh notice stores
  // the new one.
  int other_base = 0;
  area_.data_base = &other_base;
  EXPECT_EQ(QTR9SQLI(&area_, kSqlRefreshBase, nullptr), 52);
  EXPECT_EQ(context->work_area_base, &other_base);
  EXPECT_EQ(QTR9SQLI(rcb_, kSqlProgramCancelled, nullptr), 48);
  EXPECT_EQ(QTR9SQLI(rcb_, kSqlObjectEnded, nullptr), 56);
  // The run-unit end clears only the context in the run unit's slot 0. The process block has to
  // survive it, because the process end below still needs the library to forward request 20.
  EXPECT_EQ(QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr), 44);
  EXPECT_EQ(rcb_->embedded_sql[0], nullptr);
  EXPECT_NE(pcb_->embedded_sql, nullptr) << "embsql stays loaded past the run unit";
  EXPECT_EQ(QTR9SQLI(rcb_, kSqlProgramCancelled, nullptr), 0) << "no context: nothing forwarded";
  EXPECT_EQ(QTR9SQLI(pcb_, kSqlProcessEnd, nullptr), 60);
  EXPECT_EQ(pcb_->embedded_sql, nullptr);
  EXPECT_EQ(pcb_->vector.sql_library_40, nullptr);
  // The pointer passed on is not always the one passed in: statements and the refresh arrive with
  // the area but are recorded with rcb_, and the object end arrives with rcb_ but is recorded with
  // pcb_. The cancel without a context leaves no entry.
  EXPECT_EQ(new_embsql_calls(), call_text(0, rcb_) + call_text(0, rcb_) + call_text(12, rcb_) +
                                    call_text(8, rcb_) + call_text(16, pcb_) + call_text(4, rcb_) +
                                    call_text(20, pcb_));
}

// The answer 0 and a record holding only the statement show that embsql was not called. The record
// is still readable because the fixture holds its own handle.
TEST_F(SqlDispatchTest, ProcessEndDuringDetachFreesTheBlockWithoutCallingEmbsql) {
  area_.code_set = CODE_SET_UNICODE;
  QTR9SQLI(&area_, kSqlStatement, &statement_);
  pcb_->state_flags |= PCB_STATE_DETACHING;
  EXPECT_EQ(QTR9SQLI(pcb_, kSqlProcessEnd, nullptr), 0);
  EXPECT_EQ(pcb_->embedded_sql, nullptr);
  EXPECT_EQ(new_embsql_calls(), call_text(0, rcb_));
}

// Each pass has to build its context anew, since the run-unit end empties slot 1. Unlike embsql,
// the gateway is handed the area itself with a statement, and rcb_ only with the end.
TEST_F(SqlDispatchTest, EbcdicProgramsGoThroughDpcgatewayLoadedPerRunUnit) {
  for (uint8_t code_set : {CODE_SET_MAKER, CODE_SET_MAKER_LATIN}) {
    area_.code_set = code_set;
    // Differs from the 70 of the ASCII test, so the context can only have its 66 from the area.
    area_.format_level = 66;
    EXPECT_EQ(QTR9SQLI(&area_, kSqlStatement, &statement_), 50);
    auto* context = static_cast<DpcRunUnitContext*>(rcb_->embedded_sql[1]);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->kind, 5);
    EXPECT_EQ(context->format_level, 66);
    EXPECT_NE(pcb_->vector.sql_library_42, nullptr);
    EXPECT_EQ(QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr), 54);
    EXPECT_EQ(rcb_->embedded_sql[1], nullptr);
    EXPECT_EQ(pcb_->embedded_sql, nullptr) << "embsql untouched";
  }
  EXPECT_EQ(new_dpc_calls(), call_text(0, &area_) + call_text(4, rcb_) + call_text(0, &area_) + call_text(4, rcb_));
  EXPECT_EQ(new_embsql_calls(), "");
}

// Changing the area's code set between two statements gives one run unit a context in both slots.
// A single end notice must then reach each library once as request 4 and empty both slots.
TEST_F(SqlDispatchTest, RunUnitEndTellsBothLibrariesWhenItUsedBoth) {
  QTR9SQLI(&area_, kSqlStatement, &statement_);
  area_.code_set = CODE_SET_MAKER;
  QTR9SQLI(&area_, kSqlStatement, &statement_);
  QTR9SQLI(rcb_, kSqlRunUnitEnd, nullptr);
  EXPECT_EQ(rcb_->embedded_sql[0], nullptr);
  EXPECT_EQ(rcb_->embedded_sql[1], nullptr);
  EXPECT_EQ(new_embsql_calls(), call_text(0, rcb_) + call_text(4, rcb_));
  EXPECT_EQ(new_dpc_calls(), call_text(0, &area_) + call_text(4, rcb_));
}

TEST_F(SqlDispatchTest, MissingLibraryOrUnknownRequestEndsTheRunUnit) {
  // A fault names the library whose load is made to fail. The cases without one use requests that
  // do not exist: 7 falls between the forwarded 4 and 8, and 24 is the next step after 20.
  struct Case {
    const char* fault;
    uint8_t code_set;
    int32_t request;
    int32_t code;
    const char* message;
  } cases[] = {
      {"library_load:libdpcgateway.so", CODE_SET_MAKER, kSqlStatement, 372, "372 LOAD|CODE=0x000000C1"},
      {"library_load:libembsql.so", CODE_SET_ANSI, kSqlStatement, 372, "372 LOAD|CODE=0x000000C1"},
      {nullptr, CODE_SET_ANSI, 7, 9999, "9999"},
      {nullptr, CODE_SET_ANSI, 24, 9999, "9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault ? c.fault : "");
    area_.code_set = c.code_set;
    // Emptied for each case, so that the comparison below also proves that exactly one message was
    // issued.
    recorded_messages().clear();
    try {
      QTR9SQLI(&area_, c.request, &statement_);
      // Reached only if the dispatcher returns; the fixture turns the abnormal end into an
      // exception, which skips this line.
      ADD_FAILURE() << "the run unit goes on";
    } catch (const SqlAbnormalEnd& end) {
      EXPECT_EQ(end.code, c.code);
    }
    EXPECT_EQ(recorded_messages(), std::vector<std::string>{c.message});
    if (c.code == 372 && c.code_set == CODE_SET_ANSI) {
      // The abnormal end would have ended the process holding lock 19.
      uint32_t ignored = 0;
      pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, LOCK_SQL_LIBRARY, &ignored);
    }
    // Emptied by hand so that the next case starts without a gateway context, whatever the aborted
    // call left there.
    rcb_->embedded_sql[1] = nullptr;
  }
}

}  // namespace
