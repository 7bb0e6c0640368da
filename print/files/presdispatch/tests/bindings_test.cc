// The binding of destination libraries: once per process, also when two
// threads open at once; a library lacking a routine leaves nothing bound;
// refusals by thread mode and code set.
#include <thread>

#include "print/files/presdispatch/tests/destination_fixture.h"

namespace {

using namespace destination_testing;
using testing_support::ScopedEnv;

class BindingTest : public DispatcherTest {};

// One aamcheck followed by two aaopen calls shows that the check belongs to the binding, while
// each file still runs its own open routine. The answers start at 1, so a thread that never stored
// its result would fail the test.
TEST_F(BindingTest, TwoThreadsBindTheLibraryOnce) {
  several_threads();
  StandIn queue("destinations", "queuedriver");
  ControlArea first(&view_, "ZUB", "A,ZUB"), second(&view_, "ZUB", "B,ZUB");
  first.psca.run_flags = second.psca.run_flags = PSCA_RUN_THREADS;
  int32_t answers[2] = {1, 1};
  std::thread one([&] { answers[0] = qfdlopen(&first.cell); });
  std::thread two([&] { answers[1] = qfdlopen(&second.cell); });
  one.join();
  two.join();
  EXPECT_EQ(answers[0], 0);
  EXPECT_EQ(answers[1], 0);
  EXPECT_EQ(queue.journal(), "aamcheck\naaopen\naaopen\n") << "the library was bound once";
  EXPECT_EQ(bound(), BINDINGS_QUEUE);
  EXPECT_EQ(view_.dispatcher_flags[3], BINDINGS_QUEUE);
  EXPECT_EQ(first.work[0], second.work[0]) << "both files use the same routines";
}

TEST_F(BindingTest, LibraryLackingARoutineIsNotBoundAndLoadedAgainLater) {
  {
    ScopedEnv broken("COBPLAT_LIBRARY_PATH", stand_in_path("destinations_broken").c_str());
    ControlArea file(&view_, "APL", "F");
    EXPECT_EQ(qfdlopen(&file.cell), -2);
    EXPECT_EQ(file.psca.error_code, 14);
    // Here the library is found but lacks a routine, which gives system error 127; the library
    // that is not found at all, further down, gives 126. Both are error code 14.
    EXPECT_EQ(file.extension.system_error, 127u);
    EXPECT_EQ(bound(), 0);
    EXPECT_EQ(view_.dispatcher_flags[0], 0);
    EXPECT_EQ(view_.mutexes[2].dispatcher_words[BINDING_MODULE], nullptr);
    // A refused binding returns before the file's routine table is touched.
    EXPECT_EQ(file.routines.open, nullptr);
  }
  StandIn qoln("destinations", "qolndriver");
  ControlArea file(&view_, "APL", "F");
  EXPECT_EQ(qfdlopen(&file.cell), 0);
  EXPECT_EQ(bound(), BINDINGS_QOLN);
  // For QOLN the dispatcher fills the read, write and close slots itself before it calls the open
  // routine.
  EXPECT_NE(file.routines.write, nullptr);

  // This needs a destination not bound so far, as one already bound would not be searched for on
  // the new path.
  ControlArea missing(&view_, "XYZ", "F,VRKE");
  ScopedEnv nowhere("COBPLAT_LIBRARY_PATH", "/nonexistent");
  EXPECT_EQ(qfdlopen(&missing.cell), -2);
  EXPECT_EQ(missing.psca.error_code, 14);
  EXPECT_EQ(missing.extension.system_error, 126u);
}

TEST_F(BindingTest, RefusalsByThreadModeAndCodeSet) {
  struct Case {
    const char* folder;
    const char* type;
    const char* name;
    bool threads;
    uint8_t run_flags;
    const char* aamcheck;
  } cases[] = {
      {"destinations_lean", "APL", "F", true, 0, nullptr},        // QOLN without qoln_MTcheck
      {"destinations_lean", "ZUB", "F,ZUB", true, 0, nullptr},    // queue without aamcheck
      {"destinations", "ZUB", "F,ZUB", true, 0, "rc=0"},          // aamcheck answering 0
      {"destinations", "XYZ", "F,VRKE", true, 0, nullptr},
      {"destinations", "XYZ", "F,ZELDNET", true, 0, nullptr},
      {"destinations", "XYZ", "F,ZELDNET", false, PSCA_RUN_UTF8, nullptr},
      {"destinations", "VQM", "F", false, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Clears what the case before left behind; the last two cases need a process without several
    // threads. The framework calls TearDown once more at the end, so it must bear being repeated.
    DispatcherTest::TearDown();
    ScopedEnv path("COBPLAT_LIBRARY_PATH", stand_in_path(c.folder).c_str());
    StandIn queue(c.folder, "queuedriver");
    if (c.aamcheck != nullptr) queue.script("aamcheck", c.aamcheck);
    if (c.threads) several_threads();
    ControlArea file(&view_, c.type, c.name);
    // With threads off, the UTF-8 case is refused for its code set alone, and VQM for the missing
    // thread mode.
    file.psca.run_flags = static_cast<uint8_t>(c.run_flags | (c.threads ? PSCA_RUN_THREADS : 0));
    EXPECT_EQ(qfdlopen(&file.cell), -2) << c.folder << " " << c.name;
    EXPECT_EQ(file.psca.error_code, 20) << c.folder << " " << c.name;
  }
}

// The run flag asks for threads but several_threads() was not called, which gives error 10, unlike
// the 20 of the refusals above.
TEST_F(BindingTest, SeveralThreadsNeedTheEntrysMutex) {
  ControlArea file(&view_, "APL", "F");
  file.psca.run_flags = PSCA_RUN_THREADS;
  EXPECT_EQ(qfdlopen(&file.cell), -2);
  EXPECT_EQ(file.psca.error_code, 10);
}

}  // namespace
