// QTR5FSYC on files shared by threads. The core's lock-object service is
// played by a recursive timed mutex per lock record, as the service keeps
// one operating-system mutex per record; answers can be scripted to show
// the failures.
#include <gtest/gtest.h>

#include <cstdarg>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/drivers/indexed/tests/indexed_driver_test.h"

namespace {

using namespace indexed_testing;

// Only the address of a record matters. give_lock stores that address in a file's lock_object, the
// played service reads it back from there, and the tests compare it with the recorded calls. The
// record must therefore outlive each request on its file.
struct LockRecord {
  std::recursive_timed_mutex mutex;
};

// One mutex guards both the script and the call list, because the two-thread test enters the
// service from both threads.
struct LockService {
  std::deque<std::pair<int32_t, uint32_t>> scripted;  // answers given before any real wait
  std::vector<std::pair<intptr_t, LockRecord*>> calls;
  std::mutex guard;
};
// The vector slot takes a plain function without a context argument, so the played service finds
// the running test's state through this pointer, which SetUp sets.
LockService* lock_service = nullptr;

// The holder is the address of the file's lock_object field, not of the record. The pointer is
// copied out bytewise, as give_lock copied it in, so the field needs no particular alignment.
LockRecord* record_of(intptr_t holder) {
  LockRecord* record = nullptr;
  std::memcpy(&record, reinterpret_cast<void*>(holder), sizeof record);
  return record;
}

// Plays the core's entry with the argument order of lock_service in QTR5FSYC: run unit, function,
// holder, error word. Function 11 releases and any other function waits for the lock.
intptr_t lock_objects(intptr_t pcb_word, intptr_t function, intptr_t holder, intptr_t out, intptr_t, intptr_t,
                      intptr_t, intptr_t) {
  LockRecord* record = record_of(holder);
  auto* error = reinterpret_cast<uint32_t*>(out);
  {
    // The guard is held for the bookkeeping only. If it were kept during the wait below, the
    // thread owning the record could not get in to release it, and both would hang.
    std::lock_guard<std::mutex> hold(lock_service->guard);
    lock_service->calls.push_back({function, record});
    if (!lock_service->scripted.empty()) {
      auto [answer, code] = lock_service->scripted.front();
      lock_service->scripted.pop_front();
      *error = code;
      // A scripted failure returns without touching the mutex, so nothing is held afterwards. A
      // scripted 0 falls through and really takes or releases the lock.
      if (answer != 0) return answer;
    }
  }
  if (function == 11) {
    record->mutex.unlock();
    return 0;
  }
  int32_t timeout = reinterpret_cast<PCB*>(pcb_word)->thread_timeout;
  // A negative timeout waits without limit. Otherwise it counts milliseconds, and running out of
  // them gives -2, which QTR5FSYC reports as THREAD-TIMEOUT.
  if (timeout < 0) {
    record->mutex.lock();
    return 0;
  }
  return record->mutex.try_lock_for(std::chrono::milliseconds(timeout)) ? 0 : -2;
}

struct Message {
  uint32_t number;
  std::vector<std::string> inserts;
};
std::vector<Message> messages;

// Stands in for the message service. The inserts are copied into strings because report_failure
// passes pointers into its own local strings, which are gone once it returns.
int32_t record_message(PCB*, uint32_t number, int32_t, int32_t count, ...) {
  Message message{number, {}};
  va_list inserts;
  va_start(inserts, count);
  for (int32_t i = 0; i < count; ++i) message.inserts.emplace_back(va_arg(inserts, const char*));
  va_end(inserts);
  messages.push_back(message);
  return 0;
}

class SharedFileLocksTest : public IndexedDriverTest {
 protected:
  // The base SetUp has to come first, since the vector entries and the flag are set in the run
  // unit it prepares. With single_thread left nonzero, QTR5FSYC would return before reaching the
  // service.
  void SetUp() override {
    IndexedDriverTest::SetUp();
    lock_service = &service_;
    messages.clear();
    pcb_->vector.QTR1DSYC = lock_objects;
    pcb_->vector.QTR1MESS = record_message;
    pcb_->single_thread = 0;
  }
  // A file with its own lock record; `shared` marks it shared by threads.
  void give_lock(FileControlBlock* file, LockRecord* record, bool shared) {
    std::memcpy(file->lock_object, &record, sizeof record);
    if (shared) file->option_byte = 0x10;
  }
  // Counts the requests to wait (function 9), failed ones included, because the service records a
  // call before it answers it.
  size_t locks_taken() const {
    size_t n = 0;
    for (auto& call : service_.calls) n += call.first == 9 ? 1 : 0;
    return n;
  }
  LockService service_;
};

TEST_F(SharedFileLocksTest, SingleThreadedNothingHappens) {
  pcb_->single_thread = 1;
  IndexedProgram program(&area_, {spec("a.dat")});
  LockRecord record;
  give_lock(program.block(), &record, true);
  BlockList list{program.block()};
  for (int32_t code : {1, 2, 3, 4, 5}) {
    // Codes 1 and 2 take a list and the others a single block. In this mode the argument is not
    // looked at, and even the unknown code 5 gives 0.
    EXPECT_EQ(QTR5FSYC(&area_, code, code <= 2 ? static_cast<void*>(list.get()) : program.block()), 0);
  }
  EXPECT_EQ(program.block()->state_flags & FCB_HELD_BY_LIST, 0);
  EXPECT_TRUE(service_.calls.empty());
}

TEST_F(SharedFileLocksTest, AListLocksItsSharedFilesAndMarksEveryFile) {
  IndexedProgram program(&area_, {spec("shared.dat"), spec("own.dat")});
  LockRecord shared, own;
  give_lock(program.block(0), &shared, true);
  give_lock(program.block(1), &own, false);
  BlockList list{program.block(0), program.block(1)};
  ASSERT_EQ(QTR5FSYC(&area_, 1, list.get()), 0);
  // Two files but one request: the second file's option byte lacks 0x10, so one_file returns 0 for
  // it without calling the service. Its held flag is set all the same.
  EXPECT_EQ(locks_taken(), 1u);
  EXPECT_EQ(service_.calls[0].second, &shared);
  EXPECT_TRUE(program.block(0)->state_flags & FCB_HELD_BY_LIST);
  EXPECT_TRUE(program.block(1)->state_flags & FCB_HELD_BY_LIST);
  ASSERT_EQ(QTR5FSYC(&area_, 2, list.get()), 0);
  EXPECT_EQ(program.block(0)->state_flags & FCB_HELD_BY_LIST, 0);
  EXPECT_EQ(program.block(1)->state_flags & FCB_HELD_BY_LIST, 0);
  // One file is locked whether or not it is marked shared.
  EXPECT_EQ(QTR5FSYC(&area_, 3, program.block(1)), 0);
  EXPECT_EQ(service_.calls.back().second, &own);
  EXPECT_EQ(QTR5FSYC(&area_, 4, program.block(1)), 0);
  // An unknown code returns 0 before the argument is used, so null is fine here.
  EXPECT_EQ(QTR5FSYC(&area_, 5, nullptr), 0);
}

TEST_F(SharedFileLocksTest, AFailureStopsTheListWithMessage331AndItsReason) {
  struct Case {
    int32_t answer;
    uint32_t code;
    const char* reason;
  };
  for (const Case& c : {Case{-2, 0, "THREAD-TIMEOUT"}, Case{-1, 0, "ABANDONED"}, Case{-3, 0x1F, "THREAD=0x1F"},
                        Case{-3, 0, "THREAD=0x0"}}) {
    SCOPED_TRACE(c.reason);
    IndexedProgram program(&area_, {spec("one.dat"), spec("two.dat"), spec("three.dat")});
    LockRecord records[3];
    for (int i = 0; i < 3; ++i) give_lock(program.block(i), &records[i], true);
    BlockList list{program.block(0), program.block(1), program.block(2)};
    service_.calls.clear();
    messages.clear();
    // The first file gets 0 and its mutex is really locked; the second gets the failure. The
    // script is then empty, so a request for the third file would show up as a third call.
    service_.scripted = {{0, 0}, {c.answer, c.code}};
    EXPECT_EQ(QTR5FSYC(&area_, 1, list.get()), -1);
    EXPECT_EQ(locks_taken(), 2u) << "the third file is not tried";
    // A failure does not roll back. The first file keeps its lock and its flag, and the caller has
    // to release them.
    EXPECT_TRUE(program.block(0)->state_flags & FCB_HELD_BY_LIST);
    EXPECT_EQ(program.block(1)->state_flags & FCB_HELD_BY_LIST, 0);
    EXPECT_EQ(program.block(2)->state_flags & FCB_HELD_BY_LIST, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 331u);
    ASSERT_EQ(messages[0].inserts.size(), 2u);
    EXPECT_EQ(messages[0].inserts[0], "FILE1") << "the file's own name";
    EXPECT_EQ(messages[0].inserts[1], c.reason);
    // The first record is still locked by this thread and goes out of scope with this round.
    // Destroying a mutex that is held is undefined behaviour.
    records[0].mutex.unlock();
  }
}

// Two threads add to one counter record of a shared file, each addition a
// READ and a REWRITE under the file's lock: no addition is lost.
TEST_F(SharedFileLocksTest, TwoThreadsOnASharedFileAreSerialized) {
  // Waiting without limit keeps a slow machine from turning a long wait into a failed addition.
  pcb_->thread_timeout = -1;
  FileSpec s = spec("counter.dat");
  s.access_mode = 2;
  IndexedProgram program(&area_, {s});
  FileControlBlock* file = program.block();
  LockRecord record;
  give_lock(file, &record, true);
  ASSERT_EQ(program.open(kOutput), "00");
  ASSERT_EQ(program.write("0001000000"), "00");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInputOutput), "00");
  constexpr int kAdditions = 100;
  auto add = [&] {
    for (int i = 0; i < kAdditions; ++i) {
      // The lock spans the READ and the REWRITE, as both threads also share the program's one
      // record area. Locking each statement alone would let the other thread replace the value in
      // between.
      ASSERT_EQ(QTR5FSYC(&area_, 3, file), 0);
      ASSERT_EQ(program.read_key("0001"), "00");
      int value = std::stoi(program.record_text().substr(4, 6));
      std::string digits = std::to_string(value + 1);
      // The record is a four-byte key and a six-digit counter. From 000009 the sum 10 gets four
      // zeros in front, which gives 0001000010.
      ASSERT_EQ(program.rewrite("0001" + std::string(6 - digits.size(), '0') + digits), "00");
      ASSERT_EQ(QTR5FSYC(&area_, 4, file), 0);
      std::this_thread::yield();
    }
  };
  std::thread other(add);
  add();
  other.join();
  ASSERT_EQ(program.read_key("0001"), "00");
  // Two threads with 100 additions each, starting from 0, make 200.
  EXPECT_EQ(program.record_text(), "0001000200");
  EXPECT_EQ(program.close(), "00");
}

}  // namespace
