// Threads of a run entering and leaving COM: single-threaded apartments in
// a single-thread run, the multithreaded apartment with its keep-alive
// thread in a multithread run, and the end of the process.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "objects/automation/automation.h"
#include "objects/automation/com/thread_com.h"
#include "objects/cominit/com_keepalive_block.h"
#include "platform/com/apartments.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/compiled_program.h"
#include "testing/scoped_env.h"

namespace automation {
namespace {

using platform::com::Apartment;
using testing_support::ProgramContext;
using testing_support::ProgramImage;

// Drives enter_thread_com and QTR9TOLE from inside real program calls and checks the marks they
// leave: the thread's flag in the RCB, the process flags and keep-alive block in the PCB, the
// apartment's thread count and whether cominit is loaded. Each body runs as a called program
// because both routines need its control area. Tests enter first, then end the run unit with the
// RCB or the process with the PCB. Failures are provoked through COBPLAT_FAULT, and those that end
// the run are checked by exit code and message.
template <class Body>
void run_program(const char* name, Body body) {
  ProgramImage program(name);
  testing_support::call_program(program, [&](ProgramContext& context) -> uint64_t {
    body(context.area);
    return 0;
  });
}

// Whether the calling thread is in an apartment of `kind` (entering it again
// is only counted).
bool in_apartment(Apartment kind) {
  platform::com::Result result = platform::com::enter_apartment(kind);
  // Every entry that counted is undone, so the probe leaves the thread as it was. kChangedMode
  // means the entry was refused, and leaving then would undo someone else's entry. A thread in no
  // apartment gets another result than kAlreadyEntered, hence false.
  if (result != platform::com::kChangedMode) platform::com::leave_apartment();
  return result == platform::com::kAlreadyEntered;
}

TEST(ThreadComTest, ASingleThreadRunUsesItsOwnApartmentAndNeverLoadsCominit) {
  testing_support::ScopedEnv single("@ZEV_THREAD_MODE", "SINGLE");
  run_program("STAPGM", [](PROGRAM_CONTROL_AREA* area) {
    PCB* pcb = area->pcb;
    ASSERT_EQ(pcb->single_thread, 1);
    ThreadCom first = enter_thread_com(area);
    EXPECT_EQ(first.outcome, ThreadComOutcome::kEntered);
    EXPECT_EQ(first.result, platform::com::kOk);
    EXPECT_TRUE(area->rcb->ole_flags & RCB_THREAD_COM_INITIALISED);
    EXPECT_TRUE(pcb->com_options & PCB_COM_STA_INITIALISED);
    // The RCB flag returns early, before another apartment entry, so the one leave at process end
    // balances the one entry.
    EXPECT_EQ(enter_thread_com(area).outcome, ThreadComOutcome::kEntered);  // marked: nothing more
    EXPECT_EQ(pcb->com_keepalive, nullptr);
    EXPECT_EQ(platform::os::loaded_library("cominit"), nullptr);
    EXPECT_TRUE(in_apartment(Apartment::kSingleThreaded));

    // Set by hand so that the later check sees the process end clear it.
    pcb->services_used |= PCB_USED_COM;
    QTR9TOLE(pcb, QTR9TOLE_PROCESS_END);
    EXPECT_FALSE(pcb->com_options & PCB_COM_STA_INITIALISED);
    EXPECT_TRUE(pcb->com_options & PCB_COM_ENDING);
    EXPECT_FALSE(pcb->services_used & PCB_USED_COM);
    EXPECT_FALSE(in_apartment(Apartment::kSingleThreaded));
  });
}

// Threads of a multithread run each make their first OLE call at the same
// time: one keep-alive thread, and the apartment outlives their run units.
TEST(ThreadComTest, FirstCallsAtOnceStartOneKeepaliveThreadThatHoldsTheApartment) {
  run_program("MTAPGM", [](PROGRAM_CONTROL_AREA* area) {
    PCB* pcb = area->pcb;
    ASSERT_NE(pcb->single_thread, 1);
    constexpr int kThreads = 4;
    std::mutex mutex;
    std::condition_variable changed;
    int ready = 0, entered = 0;
    bool go = false, leave = false;
    std::thread threads[kThreads];
    for (auto& thread : threads) {
      // Each thread calls a program of its own and so checks its own RCB flag, while the
      // keep-alive block is looked up in the shared PCB.
      thread = std::thread([&] {
        run_program("MTATHR", [&](PROGRAM_CONTROL_AREA* own) {
          std::unique_lock<std::mutex> hold(mutex);
          ++ready;
          changed.notify_all();
          changed.wait(hold, [&] { return go; });
          // The mutex must be free during the entry; held, it would let the threads in one at a
          // time and the first calls would never compete.
          hold.unlock();
          ThreadCom result = enter_thread_com(own);
          EXPECT_EQ(result.outcome, ThreadComOutcome::kEntered);
          EXPECT_TRUE(own->rcb->ole_flags & RCB_THREAD_COM_INITIALISED);
          hold.lock();
          ++entered;
          changed.notify_all();
          // Staying in COM until told keeps this thread in the apartment's count while the main
          // thread reads it.
          changed.wait(hold, [&] { return leave; });
        });
      });
    }
    {
      std::unique_lock<std::mutex> hold(mutex);
      changed.wait(hold, [&] { return ready == kThreads; });
      go = true;
      changed.notify_all();
      changed.wait(hold, [&] { return entered == kThreads; });
    }
    auto* block = static_cast<COM_KEEPALIVE_BLOCK*>(pcb->com_keepalive);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block->keepalive_thread, nullptr);
    // Four program threads plus one keep-alive thread make 5; a second keep-alive thread would
    // make 6.
    EXPECT_EQ(platform::com::multithreaded_apartment_threads(), kThreads + 1u);
    {
      // The lock ends with this block, before the joins: a waking thread needs the mutex to return
      // from its wait.
      std::lock_guard<std::mutex> hold(mutex);
      leave = true;
      changed.notify_all();
    }
    for (auto& thread : threads) thread.join();
    // Their run units ended and left COM; the keep-alive thread stays.
    EXPECT_EQ(platform::com::multithreaded_apartment_threads(), 1u);

    pcb->services_used |= PCB_USED_COM;
    QTR9TOLE(pcb, QTR9TOLE_PROCESS_END);
    // The ending thread enters briefly to tell the classes and leaves again, then joins the
    // keep-alive thread, so the count can be read at once.
    EXPECT_EQ(platform::com::multithreaded_apartment_threads(), 0u);
    EXPECT_EQ(pcb->com_keepalive, nullptr);
    EXPECT_EQ(platform::os::loaded_library("cominit"), nullptr);
  });
}

TEST(ThreadComTest, AThreadInASingleThreadedApartmentGoesOnUnmarked) {
  run_program("CHGPGM", [](PROGRAM_CONTROL_AREA* area) {
    ASSERT_EQ(platform::com::enter_apartment(Apartment::kSingleThreaded), platform::com::kOk);
    ThreadCom result = enter_thread_com(area);
    // kChangedMode is tested before the general failure check, so the outcome is kEntered and not
    // kComError.
    EXPECT_EQ(result.outcome, ThreadComOutcome::kEntered);
    EXPECT_EQ(result.result, platform::com::kChangedMode);
    EXPECT_FALSE(area->rcb->ole_flags & RCB_THREAD_COM_INITIALISED);
    // Undoes the test's own entry; with the flag unset, the runtime does not count this apartment
    // as its own to leave.
    platform::com::leave_apartment();
  });
}

TEST(ThreadComTest, NoApartmentEntryIsHandedBackToTheClass) {
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "com_apartment_entry");
  run_program("NOENTRY", [](PROGRAM_CONTROL_AREA* area) {
    EXPECT_EQ(enter_thread_com(area).outcome, ThreadComOutcome::kNoApartmentEntry);
    // The apartment entry is looked up before the block is allocated, so nothing is left behind.
    EXPECT_EQ(area->pcb->com_keepalive, nullptr);
    EXPECT_FALSE(area->rcb->ole_flags & RCB_THREAD_COM_INITIALISED);
  });
}

// Ending from the process-detach notification frees the block without
// stopping or waiting for the keep-alive thread, whose library stays loaded
// while it waits in it.
TEST(ThreadComTest, ProcessDetachFreesCominitWithoutWaiting) {
  run_program("DETACH", [](PROGRAM_CONTROL_AREA* area) {
    PCB* pcb = area->pcb;
    ASSERT_EQ(enter_thread_com(area).result, platform::com::kOk);
    // Takes the RCB, where the process end takes the PCB; the parameter is untyped, so the code
    // must match the block. This thread leaves here, which is why only the keep-alive thread is
    // counted below.
    QTR9TOLE(area->rcb, QTR9TOLE_RUN_UNIT_END);
    EXPECT_FALSE(area->rcb->ole_flags & RCB_THREAD_COM_INITIALISED);
    pcb->state_flags |= PCB_STATE_DETACHING;
    pcb->services_used |= PCB_USED_COM;
    QTR9TOLE(pcb, QTR9TOLE_PROCESS_END);
    // The program still has to return normally after this body, so the simulated detach is taken
    // back.
    pcb->state_flags &= static_cast<uint8_t>(~PCB_STATE_DETACHING);
    EXPECT_EQ(pcb->com_keepalive, nullptr);
    EXPECT_EQ(platform::com::multithreaded_apartment_threads(), 1u);  // the thread was left waiting
    EXPECT_NE(platform::os::loaded_library("cominit"), nullptr);
  });
}

struct FailureCase {
  const char* fault;
  const char* message;
};

// GoogleTest runs suites named with the ending DeathTest first, before other tests have left
// threads running.
TEST(ThreadComDeathTest, MissingPiecesEndTheRun) {
  const FailureCase cases[] = {
      {"library_load:libcominit.so", "QTR0099I-U.*9999"},
      {"com_event", "QTR0099I-U.*0938"},
      {"com_keepalive_thread", "QTR0099I-U.*0938"},
  };
  for (const auto& c : cases) {
    // The statement runs in a child process, so neither the fault setting nor the exit reaches the
    // next case; the message is a pattern matched against the child's error output.
    EXPECT_EXIT(
        {
          testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
          run_program("FAILS", [](PROGRAM_CONTROL_AREA* area) { enter_thread_com(area); });
        },
        testing::ExitedWithCode(255), c.message)
        << c.fault;
  }
}

}  // namespace
}  // namespace automation
