#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/tests/run_unit_test.h"
#include "runtime/entries/netdbbridge.h"

namespace {

// The core's message and abnormal-end services, recorded; the abnormal end
// unwinds back to the test as the real one would leave the program.
struct AbnormalEnd {
  int32_t code;
};
struct Message {
  uint32_t number = 0;
  std::vector<std::string> inserts;
};
Message last_message;

// The network database lock as the bridge holds it, seen by the message.
int lock_depth = 0;
int lock_depth_at_message = 0;
ProcessLockRoutine core_lock = nullptr;
int32_t counted_lock(PCB* pcb, int32_t code, int32_t number, uint32_t* error_word) {
  if (number == LOCK_NETWORK_DATABASE) lock_depth += code == SSYC_LOCK ? 1 : code == SSYC_UNLOCK ? -1 : 0;
  return core_lock(pcb, code, number, error_word);
}

int32_t record_message(PCB*, uint32_t number, int32_t, int32_t count, ...) {
  lock_depth_at_message = lock_depth;
  last_message = {number, {}};
  va_list inserts;
  va_start(inserts, count);
  for (int32_t i = 0; i < count; ++i) last_message.inserts.emplace_back(va_arg(inserts, const char*));
  va_end(inserts);
  return 0;
}
void throw_abnormal_end(PCB*, int32_t, int32_t code) { throw AbnormalEnd{code}; }

struct Resumed {};
void resume_main_program() { throw Resumed{}; }

std::string client_calls() {
  void* library = platform::os::loaded_library("netdbclient");
  if (library == nullptr) return "(not loaded)";
  std::string text = platform::os::find_entry<const char* (*)()>(library, "NetdbclientCalls")();
  platform::os::find_entry<void (*)()>(library, "NetdbclientClearCalls")();
  platform::os::free_library(library);
  return text;
}

class BridgeTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    pcb_->vector.QTR1MESS = record_message;
    pcb_->vector.QTR1ABND = throw_abnormal_end;
    core_lock = pcb_->vector.QTR1SSYC;
    pcb_->vector.QTR1SSYC = counted_lock;
    lock_depth = lock_depth_at_message = 0;
    last_message = {};
    std::memset(communication_, 0, sizeof communication_);
    std::memset(status_, ' ', sizeof status_);
    client_calls();
  }
  void TearDown() override {
    unsetenv("NETDBCLIENT_FAIL");
    unsetenv("COBPLAT_FAULT");
    QTR9BFIN(reinterpret_cast<intptr_t>(rcb_), 4, 0, 0, 0, 0, 0, 0);
    QTR9INIT(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0);
    rcb_->resume_record = nullptr;
    RunUnitTest::TearDown();
  }

  intptr_t dbc_init() {
    void* arguments[] = {init_status_};
    return QTR9INIT(reinterpret_cast<intptr_t>(&area_), 0, reinterpret_cast<intptr_t>(arguments), 0, 0, 0, 0, 0);
  }
  intptr_t ready() {
    void* arguments[] = {communication_, status_, realm_, key_};
    return QTR9BRDY(&area_, arguments);
  }
  intptr_t statement(uint8_t code) {
    communication_[NETDB_FUNCTION_CODE] = code;
    void* arguments[] = {communication_};
    return QTR9BMCR(&area_, arguments);
  }
  intptr_t finish() {
    void* arguments[] = {communication_, status_};
    return QTR9BFIN(reinterpret_cast<intptr_t>(&area_), 0, reinterpret_cast<intptr_t>(arguments), 0, 0, 0, 0, 0);
  }
  // Runs `call` and answers the message that ended the run unit.
  template <typename Call>
  Message ended_by(Call call) {
    try {
      call();
    } catch (const AbnormalEnd& end) {
      EXPECT_EQ(static_cast<uint32_t>(end.code), last_message.number);
      return last_message;
    }
    ADD_FAILURE() << "the run unit did not end";
    return {};
  }
  static Message expected(uint32_t number, std::vector<std::string> inserts) { return {number, std::move(inserts)}; }

  uint8_t communication_[64];
  uint8_t status_[536];
  uint8_t init_status_[536] = {};
  char realm_[4] = "R1";
  char key_[4] = "K1";
};

bool operator==(const Message& a, const Message& b) { return a.number == b.number && a.inserts == b.inserts; }
void PrintTo(const Message& m, std::ostream* out) {
  *out << m.number;
  for (const auto& insert : m.inserts) *out << " [" << insert << "]";
}

TEST_F(BridgeTest, StatementsOutOfOrder) {
  EXPECT_EQ(ended_by([&] { ready(); }), expected(395, {"READY", "NOT #DBC-INIT"}));
  ASSERT_EQ(dbc_init(), 0);
  EXPECT_EQ(ended_by([&] { statement(3); }), expected(395, {"FIND", "NOT READY"}));
  EXPECT_EQ(ended_by([&] { finish(); }), expected(395, {"FINISH", "NOT READY"}));
  ASSERT_GT(ready(), 0);
  EXPECT_EQ(ended_by([&] { ready(); }), expected(395, {"READY", "DUPLICATE READY"}));
}

TEST_F(BridgeTest, ClientThatCannotBeBound) {
  setenv("COBPLAT_FAULT", "library_load:libnetdbclient.so", 1);
  ASSERT_EQ(pcb_->single_thread, 0) << "the lock is taken only in a multi-threaded run";
  EXPECT_EQ(ended_by([&] { dbc_init(); }), expected(393, {"0x7e"}));
  EXPECT_EQ(pcb_->network_database_bridge, nullptr);
  EXPECT_EQ(lock_depth_at_message, 0) << "message 393 was issued while the lock was held";
}

TEST_F(BridgeTest, EveryEntryReachesTheClientWithTheReadyHandle) {
  ASSERT_EQ(dbc_init(), 0);
  intptr_t handle = ready();
  ASSERT_GT(handle, 0);
  auto* record = static_cast<NetDbReadyRecord*>(rcb_->network_database_bridge);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->communication, communication_);
  EXPECT_EQ(record->status, status_);
  EXPECT_EQ(statement(9), 0);
  char load_name[] = "LD", a[] = "A1", b[] = "B2", c[] = "C3", d[] = "D4", txn[] = "TX";
  void* load_arguments[] = {load_name};
  EXPECT_EQ(QTR9LOAD(&area_, load_arguments), 0);
  void* set_arguments[] = {a, b, c, d};
  EXPECT_EQ(QTR9SLIT(&area_, set_arguments), 0);
  void* transaction_arguments[] = {txn};
  EXPECT_EQ(QTR9TRCN(&area_, transaction_arguments), 0);
  communication_[NETDB_FUNCTION_CODE] = 2;
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(rcb_->network_database_bridge, nullptr);
  std::string h = std::to_string(handle);
  EXPECT_EQ(client_calls(), "KXPBINIT();KXPBRDY(11);KXPBMCR(" + h + ":9);KXPBLOAD(" + h + ":LD);KXPBSLIT(" + h +
                                ":A1B2C3D4);KXPBTRCN(" + h + ":TX);KXPBFIN(" + h + ":2);");
}

TEST_F(BridgeTest, ClientErrorGivesErrorCodeAndReason) {
  ASSERT_EQ(dbc_init(), 0);
  ASSERT_GT(ready(), 0);
  setenv("NETDBCLIENT_FAIL", "KXPBMCR:99", 1);
  Message message = ended_by([&] { statement(4); });
  EXPECT_EQ(message.number, 394u);
  ASSERT_EQ(message.inserts.size(), 2u);
  EXPECT_EQ(message.inserts[0], "GET");
  EXPECT_EQ(message.inserts[1], "ERRORCODE=ERR-KXPBMCR    ,REASON=SCRIPTED" + std::string(504, ' '));
  // "99" with the #DBC- entries, other statuses return the failure.
  setenv("NETDBCLIENT_FAIL", "KXPBTRCN:99", 1);
  char txn[] = "TX";
  void* transaction_arguments[] = {txn};
  EXPECT_EQ(ended_by([&] { QTR9TRCN(&area_, transaction_arguments); }).inserts[0], "#DBC-TRCN");
  setenv("NETDBCLIENT_FAIL", "KXPBTRCN:98", 1);
  EXPECT_EQ(QTR9TRCN(&area_, transaction_arguments), -1) << "98 is no condition for #DBC-TRCN";
  setenv("NETDBCLIENT_FAIL", "KXPBMCR:01", 1);
  EXPECT_EQ(statement(5), -1);
}

TEST_F(BridgeTest, ConditionResumesTheMainProgramOrEndsTheRun) {
  ASSERT_EQ(dbc_init(), 0);
  ASSERT_GT(ready(), 0);
  setenv("NETDBCLIENT_FAIL", "KXPBMCR:98", 1);
  EXPECT_EQ(ended_by([&] { statement(6); }), expected(396, {"ERASE"}));
  void (*resume_record[2])() = {resume_main_program, nullptr};
  rcb_->resume_record = resume_record;
  EXPECT_THROW(statement(6), Resumed);
}

TEST_F(BridgeTest, FailedInitLeavesTheProcessUnbound) {
  setenv("NETDBCLIENT_FAIL", "KXPBINIT:99", 1);
  EXPECT_EQ(ended_by([&] { dbc_init(); }).inserts[0], "#DBC-INIT");
  EXPECT_EQ(pcb_->network_database_bridge, nullptr);
  setenv("NETDBCLIENT_FAIL", "KXPBINIT:00", 1);
  EXPECT_EQ(dbc_init(), -1);
  EXPECT_EQ(pcb_->network_database_bridge, nullptr);
  unsetenv("NETDBCLIENT_FAIL");
  EXPECT_EQ(ended_by([&] { ready(); }), expected(395, {"READY", "NOT #DBC-INIT"}));
  ASSERT_EQ(dbc_init(), 0);
  EXPECT_EQ(dbc_init(), 0) << "a second #DBC-INIT reuses the binding";
}

TEST_F(BridgeTest, FailedReadyAndFinish) {
  ASSERT_EQ(dbc_init(), 0);
  setenv("NETDBCLIENT_FAIL", "KXPBRDY:99", 1);
  EXPECT_EQ(ended_by([&] { ready(); }).inserts[0], "READY");
  EXPECT_EQ(rcb_->network_database_bridge, nullptr);
  unsetenv("NETDBCLIENT_FAIL");
  ASSERT_GT(ready(), 0);
  setenv("NETDBCLIENT_FAIL", "KXPBFIN:99", 1);
  EXPECT_EQ(ended_by([&] { finish(); }).inserts[0], "FINISH");
  EXPECT_EQ(rcb_->network_database_bridge, nullptr) << "the READY ends whatever the answer";
}

TEST_F(BridgeTest, MessageEntryAlwaysReportsTheControlBlockCodes) {
  ASSERT_EQ(dbc_init(), 0);
  ASSERT_GT(ready(), 0);
  communication_[NETDB_FUNCTION_CODE] = 7;
  std::memcpy(communication_ + NETDB_DBSCB, "S1E2", 4);
  char txn[] = "TX";
  void* arguments[] = {communication_, txn};
  EXPECT_EQ(ended_by([&] { QTR9BMSG(&area_, arguments); }), expected(394, {"CONNECT", "DBSCB=S1,DBECB=E2"}));
  EXPECT_NE(client_calls().find("KXPBTRCN("), std::string::npos);
}

TEST_F(BridgeTest, StopRunFinishesAReadyRunUnitAndRuntimeEndUnbinds) {
  ASSERT_EQ(dbc_init(), 0);
  intptr_t handle = ready();
  std::memset(communication_ + 36, 0x55, 4);
  pcb_->vector.QTR9BFIN = QTR9BFIN;
  pcb_->vector.QTR9BFIN(reinterpret_cast<intptr_t>(rcb_), 4, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(communication_[36], 0);
  EXPECT_EQ(communication_[NETDB_FUNCTION_CODE], 2);
  EXPECT_EQ(communication_[38], 0);
  EXPECT_EQ(communication_[39], 0);
  EXPECT_EQ(rcb_->network_database_bridge, nullptr);
  EXPECT_NE(client_calls().find("KXPBFIN(" + std::to_string(handle) + ":2);"), std::string::npos);
  pcb_->vector.QTR9INIT = QTR9INIT;
  EXPECT_EQ(pcb_->vector.QTR9INIT(reinterpret_cast<intptr_t>(pcb_), 4, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(pcb_->network_database_bridge, nullptr);
}

}  // namespace
