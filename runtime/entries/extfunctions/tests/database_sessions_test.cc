/*
 * Runs the COB_KVDB subroutines against the real isamlib, with a SQLite database in a temporary
 * folder for each test. A start puts a session's context into a slot of the table behind
 * pcb_->database_sessions and makes it current in both the PCB and the calling thread's RCB; a
 * change moves those two pointers, and an end clears them and frees the slot. The tests therefore
 * compare three places after a call: the slot, pcb_->database_session and rcb_->database_session.
 */
#include <cstring>
#include <string>
#include <thread>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/entries/extfunctions.h"
#include "runtime/entries/extfunctions/database_sessions.h"
#include "runtime/entries/extfunctions/tests/threaded_run_fixture.h"
#include "testing/temp_dir.h"

namespace {

using extfunctions::DatabaseSessionTable;

// A 30-byte session name area.
std::string session(std::string name) {
  // Pads or cuts to exactly 30 bytes. All 30 count in a session name, where a lock name stops at
  // its first space.
  name.resize(30, ' ');
  return name;
}

// An entry of the loaded isamlib.
template <typename Entry>
Entry isamlib_entry(const char* name) {
  // Gives null while isamlib is not loaded, so callers look entries up after a session has
  // started.
  void* library = platform::os::loaded_library("isamlib");
  if (library == nullptr) return nullptr;
  auto entry = platform::os::find_entry<Entry>(library, name);
  // The handle goes back before the entry is used, so the address is good only as long as
  // something else, such as a started session, keeps the library loaded.
  platform::os::free_library(library);
  return entry;
}

// isamlib's number of the session in a context.
int32_t number_of(const DatabaseSessionContext* context) {
  // The number is in bytes 8 to 11; memcpy reads it without relying on the alignment of the byte
  // array.
  int32_t number;
  std::memcpy(&number, context->bytes + 8, 4);
  return number;
}

class DatabaseSessionTest : public ThreadedRunTest {
 protected:
  // isamlib's sessions connect to a database of the test's own, through
  // the SQLite ODBC driver.
  void SetUp() override {
    ThreadedRunTest::SetUp();
    // Set before any start, since the library connects when a session starts.
    setenv("COBPLAT_ISAMLIB_CONNECTION", ("DRIVER=SQLite3;Database=" + folder_.file("sessions.sqlite")).c_str(), 1);
    setenv("COBPLAT_ISAMLIB_LOCKS", folder_.file("").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("COBPLAT_ISAMLIB_CONNECTION");
    unsetenv("COBPLAT_ISAMLIB_LOCKS");
    // Tests that set a fault may leave it set and rely on this line, which keeps it from reaching
    // the next test.
    unsetenv("COBPLAT_FAULT");
    ThreadedRunTest::TearDown();
  }
  testing_support::TempDir folder_;
  // Null until a start gets as far as loading the library; a start that fails later leaves an
  // empty table behind.
  const DatabaseSessionTable* table() const { return static_cast<const DatabaseSessionTable*>(pcb_->database_sessions); }
};

TEST_F(DatabaseSessionTest, EverySubroutineWaitsForTheRuntime) {
  // Without PCB_STATE_STARTED each call must stop before it looks at its other arguments or makes
  // the table.
  pcb_->state_flags = 0;
  const std::string name = session("S");
  EXPECT_EQ(COB_KVDB_START(name.c_str()), COB_KVDB_NOT_ACTIVE);
  EXPECT_EQ(COB_KVDB_END(name.c_str()), COB_KVDB_NOT_ACTIVE);
  EXPECT_EQ(COB_KVDB_CHG(name.c_str()), COB_KVDB_NOT_ACTIVE);
  EXPECT_EQ(COB_KVDB_TRAN(name.c_str(), 1), COB_KVDB_NOT_ACTIVE);
  EXPECT_EQ(COB_KVDB_AUTH(name.c_str(), 1, 2), COB_KVDB_NOT_ACTIVE);
  EXPECT_EQ(pcb_->database_sessions, nullptr);
}

TEST_F(DatabaseSessionTest, NoSessionBeforeTheFirstStart) {
  const std::string name = session("S");
  EXPECT_EQ(COB_KVDB_END(name.c_str()), COB_KVDB_NO_SESSION);
  EXPECT_EQ(COB_KVDB_CHG(name.c_str()), COB_KVDB_NO_SESSION);
  EXPECT_EQ(COB_KVDB_TRAN(name.c_str(), 1), COB_KVDB_NO_SESSION);
  EXPECT_EQ(COB_KVDB_AUTH(name.c_str(), 1, 2), COB_KVDB_NO_SESSION);
}

TEST_F(DatabaseSessionTest, LibraryThatCannotBeLoaded) {
  setenv("COBPLAT_FAULT", "library_load:libisamlib.so", 1);
  EXPECT_EQ(COB_KVDB_START(session("S").c_str()), COB_KVDB_NO_LIBRARY);
  EXPECT_EQ(pcb_->database_sessions, nullptr);
}

TEST_F(DatabaseSessionTest, StartChangeAndEndKeepTheCurrentSession) {
  // Cut at the first space, both names would be SALES; compared over 30 bytes they are two
  // sessions in two slots.
  const std::string a = session("SALES"), b = session("SALES  X");
  ASSERT_EQ(COB_KVDB_START(a.c_str()), 0);
  DatabaseSessionContext* first = table()->slots[0].context;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pcb_->database_session, first);
  EXPECT_EQ(rcb_->database_session, first);
  ASSERT_EQ(COB_KVDB_START(b.c_str()), 0) << "a name that differs after a space is another session";
  DatabaseSessionContext* second = table()->slots[1].context;
  EXPECT_EQ(table()->active, 2);
  EXPECT_EQ(pcb_->database_session, second);
  EXPECT_EQ(COB_KVDB_CHG(a.c_str()), 0);
  EXPECT_EQ(rcb_->database_session, first);
  // Ending the one that is not current clears the current session all the same.
  EXPECT_EQ(COB_KVDB_END(b.c_str()), 0);
  EXPECT_EQ(pcb_->database_session, nullptr);
  EXPECT_EQ(rcb_->database_session, nullptr);
  EXPECT_EQ(table()->slots[1].context, nullptr);
  EXPECT_EQ(std::string(table()->slots[1].name, 30), std::string(30, ' '));
  // The session of a was never ended, only no longer current, so a change brings back the same
  // context.
  EXPECT_EQ(COB_KVDB_CHG(a.c_str()), 0);
  EXPECT_EQ(pcb_->database_session, first);
  EXPECT_EQ(COB_KVDB_END(b.c_str()), COB_KVDB_NO_SESSION);
  EXPECT_EQ(COB_KVDB_END(a.c_str()), 0);
  EXPECT_EQ(table()->active, 0);
  // A freed slot's name is 30 spaces, so a blank name would match it if names alone were compared.
  EXPECT_EQ(COB_KVDB_CHG(std::string(30, ' ').c_str()), COB_KVDB_NO_SESSION) << "free slots hold no session";
}

TEST_F(DatabaseSessionTest, StartOfAnActiveNameRestartsItInItsSlot) {
  const std::string a = session("A"), b = session("B");
  ASSERT_EQ(COB_KVDB_START(a.c_str()), 0);
  ASSERT_EQ(COB_KVDB_START(b.c_str()), 0);
  // Both the context's address and the library's session number are noted, to show that the second
  // start reuses the slot and does not open a new session.
  DatabaseSessionContext* context = table()->slots[0].context;
  int32_t number = number_of(context);
  ASSERT_EQ(COB_KVDB_START(a.c_str()), 0);
  EXPECT_EQ(table()->active, 2);
  EXPECT_EQ(table()->slots[0].context, context);
  EXPECT_EQ(table()->slots[2].context, nullptr);
  EXPECT_EQ(pcb_->database_session, context);
  EXPECT_EQ(number_of(context), number) << "the library keeps the session it started";
  EXPECT_EQ(COB_KVDB_END(a.c_str()), 0);
  EXPECT_EQ(COB_KVDB_END(b.c_str()), 0);
}

TEST_F(DatabaseSessionTest, FailedStartLeavesNothingBehind) {
  // Copied into a string, because the pointer from getenv may not survive the setenv that follows.
  std::string connection = getenv("COBPLAT_ISAMLIB_CONNECTION");
  setenv("COBPLAT_ISAMLIB_CONNECTION", "DRIVER=No Such Driver", 1);
  EXPECT_EQ(COB_KVDB_START(session("BAD").c_str()), 150) << "the database cannot be reached";
  // The table exists after this failure, unlike after a failed load, but it counts no session and
  // its first slot is free.
  EXPECT_EQ(table()->active, 0);
  EXPECT_EQ(table()->slots[0].context, nullptr);
  EXPECT_EQ(pcb_->database_session, nullptr);
  EXPECT_EQ(COB_KVDB_CHG(session("BAD").c_str()), COB_KVDB_NO_SESSION);
  setenv("COBPLAT_ISAMLIB_CONNECTION", connection.c_str(), 1);
  ASSERT_EQ(COB_KVDB_START(session("OK").c_str()), 0);
  // A session with a file open refuses to end.
  using Build = int32_t (*)(void*, const char*, int32_t, const void*, int32_t);
  using Close = int32_t (*)(void*);
  auto build = isamlib_entry<Build>("kvdb_isbuild");
  auto close = isamlib_entry<Close>("kvdb_isclose");
  ASSERT_NE(build, nullptr);
  int16_t no_key[2] = {0, 0};
  // The open file is what makes the next end fail; once it is closed, the same end succeeds.
  ASSERT_GE(build(table()->slots[0].context, "FILE", 10, no_key, 0x802), 0);
  EXPECT_EQ(COB_KVDB_END(session("OK").c_str()), 151) << "a failed end keeps the session";
  EXPECT_NE(pcb_->database_session, nullptr);
  EXPECT_EQ(close(table()->slots[0].context), 0);
  EXPECT_EQ(COB_KVDB_END(session("OK").c_str()), 0);
}

TEST_F(DatabaseSessionTest, TransactionAndAuthorizationRequestsReachTheLibrary) {
  ASSERT_EQ(COB_KVDB_START(session("T").c_str()), 0);
  // isamlib serves 1 begin, 2 commit, 3 rollback; 152: a request it does not serve.
  const std::pair<int32_t, int32_t> codes[] = {{0, COB_KVDB_BAD_REQUEST}, {100, COB_KVDB_BAD_REQUEST},
                                               {-1, COB_KVDB_BAD_REQUEST}, {1, 0}, {99, 152}, {3, 0}};
  // 0, 100 and -1 are refused before the library is asked, while 99 gets through and the library
  // itself answers 152. The order of the rows matters too: 1 begins a transaction and the final 3
  // rolls it back, so none is open when the session ends.
  for (auto [code, answer] : codes) EXPECT_EQ(COB_KVDB_TRAN(session("T").c_str(), code), answer) << code;
  EXPECT_EQ(COB_KVDB_AUTH(session("T").c_str(), 7, -8), 152);
  EXPECT_EQ(COB_KVDB_END(session("T").c_str()), 0);
}

TEST_F(DatabaseSessionTest, EndClearsTheSessionInEveryRunUnitThatHoldsIt) {
  ASSERT_EQ(COB_KVDB_START(session("SHARED").c_str()), 0);
  RCB* other = nullptr;
  // The thread gets an RCB of its own and makes the shared session current there. The join comes
  // before the checks, so other is set and nothing else is changing the RCB.
  std::thread([&] {
    other = QTR1GRCB(GRCB_GET);
    EXPECT_EQ(COB_KVDB_CHG(session("SHARED").c_str()), 0);
  }).join();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->database_session, table()->slots[0].context);
  EXPECT_EQ(COB_KVDB_END(session("SHARED").c_str()), 0);
  // The end came from another run unit, so clearing only the caller's RCB would leave a dangling
  // pointer here.
  EXPECT_EQ(other->database_session, nullptr) << "no run unit keeps a freed context";
}

TEST_F(DatabaseSessionTest, TheTableHoldsFiveHundredTwelveSessions) {
  // On an empty table the starts fill the slots in order, so N300 sits in slot 300; the check
  // after its end depends on that.
  for (int i = 0; i < 512; ++i) ASSERT_EQ(COB_KVDB_START(session("N" + std::to_string(i)).c_str()), 0) << i;
  EXPECT_EQ(COB_KVDB_START(session("ONE MORE").c_str()), COB_KVDB_NO_SESSION);
  // A restart needs no free slot, so it works while the table is full.
  EXPECT_EQ(COB_KVDB_START(session("N7").c_str()), 0) << "an active name still restarts";
  ASSERT_EQ(COB_KVDB_END(session("N300").c_str()), 0);
  ASSERT_EQ(COB_KVDB_START(session("ONE MORE").c_str()), 0);
  EXPECT_EQ(std::string(table()->slots[300].name, 8), "ONE MORE") << "the first free slot";
  // Results are ignored because N300 has already ended and its slot now holds ONE MORE.
  for (int i = 0; i < 512; ++i) COB_KVDB_END(session("N" + std::to_string(i)).c_str());
  EXPECT_EQ(COB_KVDB_END(session("ONE MORE").c_str()), 0);
  EXPECT_EQ(table()->active, 0);
}

}  // namespace
