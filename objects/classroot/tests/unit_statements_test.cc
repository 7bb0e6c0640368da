// The statements of compiled units on the objects of classes deriving from
// YJBASE: what an INVOKE stores of a method's result, how SET counts, the
// release of a method's local references, factory objects kept per run
// unit, two run units dropping the last references at once, and the
// comparison of references to deleted objects.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "objects/classroot/tests/played_program.h"

namespace {

using namespace classroot_testing;

using UnitStatementTest = ClassrootTest;

TEST_F(UnitStatementTest, ReturningItemsStayUnchangedWhenTheMethodDeliversNoValue) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made = new_subclass(program);
    // PEEK delivers 1 further down, so 77 can only survive here if INVOKE leaves the item alone.
    int32_t word = 77;
    object_units::InvokeOutcome outcome = invoke(program, made, method_named("NOVALUE"), into_word(word));
    EXPECT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.delivered);
    EXPECT_EQ(word, 77);
    OBJECT_REFERENCE kept = program.subclass_factory;
    // The plain copy into kept raised no count. If INVOKE released the item's old object without
    // storing a new one, it would take away the reference that subclass_factory still holds, and
    // the count would be one lower.
    int32_t factory_count = kept.header->count;
    EXPECT_FALSE(invoke(program, made, method_named("NOVALUE"), into_reference(kept)).delivered);
    EXPECT_EQ(kept.header, program.subclass_factory.header);
    EXPECT_EQ(kept.header->count, factory_count) << "the item's object is not released";
    // A method with a RETURNING item delivers it.
    EXPECT_TRUE(invoke(program, made, method_named("PEEK"), into_word(word)).delivered);
    EXPECT_EQ(word, 1);
    set_null(program, made);
  });
}

TEST_F(UnitStatementTest, StoredResultsAreNotCountedAgainAndSetCounts) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made = new_subclass(program);
    EXPECT_EQ(made.header->count, 1);
    // A second INVOKE into the same item releases what it held.
    int32_t finalized = subclass_finalizations();
    // The target still holds the first object, whose count is 1. Storing the second result drops
    // that count to 0, which adds one finalization, while the new object arrives with a count of 1
    // that the store must not raise to 2.
    invoke(program, program.subclass_factory, method_at("NEW", classroot::kNewIndex),
           into_reference(made, &classroot_testing::kSubclassItem));
    EXPECT_EQ(subclass_finalizations(), finalized + 1) << "the first object was released and deleted";
    EXPECT_EQ(made.header->count, 1);

    OBJECT_REFERENCE copy{};
    // SET leaves two items holding one object, so unlike a stored result it has to count: 1
    // becomes 2, and each set_null below takes one back.
    set_reference(program, copy, made);
    EXPECT_EQ(made.header->count, 2);
    EXPECT_EQ(copy.class_index, made.class_index);
    // SET of an item to itself keeps its object.
    set_reference(program, copy, copy);
    EXPECT_EQ(made.header->count, 2);
    set_null(program, copy);
    EXPECT_EQ(copy.header, nullptr);
    EXPECT_EQ(made.header->count, 1);
    set_null(program, made);
  });
}

TEST_F(UnitStatementTest, LocalReferencesAreReleasedAtEveryExit) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made = new_subclass(program);
    for (int32_t flag : {0, 1}) {
      int32_t factory_count = program.subclass_factory.header->count;
      // HOLD changes its argument, so each pass hands it a fresh copy: flag 1 comes back as 1
      // through the early exit, flag 0 comes back as 2 from the end.
      int32_t asked = flag;
      invoke(program, made, method_at("HOLD", kSubclassHoldIndex), Receiving{}, &asked);
      EXPECT_EQ(asked, flag == 1 ? 1 : 2) << "the early exit left before the end";
      EXPECT_EQ(made.header->count, 1) << flag;
      EXPECT_EQ(made.header->usage, 0) << flag;
      EXPECT_EQ(program.subclass_factory.header->count, factory_count) << flag;
    }
    set_null(program, made);
  });
}

// The argument bytes each unit's exit hands the frame service, by unit.
std::vector<std::pair<std::string, uint32_t>>& removed_bytes() {
  // The list is static and outlives a test, and no lock guards it, so it has to be cleared before
  // use and filled from one thread at a time.
  static std::vector<std::pair<std::string, uint32_t>> exits;
  return exits;
}
// Must be set before record_exit is installed, because the hook calls through it without a null
// test.
void (*real_exit)(CBL_FRAME*, uint32_t, uint32_t, uint32_t) = nullptr;
void record_exit(CBL_FRAME* frame, uint32_t byte_count, uint32_t high, uint32_t low) {
  const PROGRAM_CONTROL_AREA* area = frame->control_area;
  removed_bytes().emplace_back(std::string(area->program_name, area->name_length), byte_count);
  real_exit(frame, byte_count, high, low);
}

TEST_F(UnitStatementTest, MethodsRemoveTheirArgumentBytesAndProgramsNone) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made = new_subclass(program);
    PCB* pcb = program.area->pcb;
    // The hook goes in after the object is made and comes out before set_null, so the exits of
    // units run by creation or release stay out of the list.
    real_exit = pcb->vector.QTR0EXIT;
    pcb->vector.QTR0EXIT = &record_exit;
    removed_bytes().clear();
    int32_t flag = 0;
    // Units leave innermost first, which gives the expected order YJBASESB, GETCLASS, HOLD. HOLD's
    // single USING item accounts for the 4 bytes by which its 12 exceed GETCLASS's 8.
    invoke(program, made, method_at("HOLD", kSubclassHoldIndex), Receiving{}, &flag);
    pcb->vector.QTR0EXIT = real_exit;
    // HOLD (one USING item) invokes GETCLASS, which calls YJBASESB.
    EXPECT_EQ(removed_bytes(), (std::vector<std::pair<std::string, uint32_t>>{
                                   {"YJBASESB", 0}, {"GETCLASS", 8}, {"HOLD", 12}}));
    set_null(program, made);
  });
}

TEST_F(UnitStatementTest, AClassKeepsAFactoryObjectPerRunUnit) {
  // Runs MAKEPEER twice in one run unit and reports how far each call raised the count of YJBASE's
  // factory object. A factory reference obtained once and kept gives 1, then 0.
  auto make_peers = [](PlayedProgram& program, int32_t* first_growth, int32_t* second_growth) {
    OBJECT_REFERENCE made = new_subclass(program);
    OBJECT_HEADER* root_factory = program.yjbase_factory.header;
    OBJECT_REFERENCE peer{};
    int32_t before = root_factory->count;
    invoke(program, made, method_named("MAKEPEER"), into_reference(peer));
    *first_growth = root_factory->count - before;
    EXPECT_EQ(peer.header->data->block,
              classroot_testing::instance_block_of(&_YJBASE_FACTORY)) << "YJBASE NEW made a YJBASE";
    EXPECT_EQ(peer.header->count, 1);
    // Read again so that the second growth leaves out what the first call added.
    before = root_factory->count;
    invoke(program, made, method_named("MAKEPEER"), into_reference(peer));
    *second_growth = root_factory->count - before;
    set_null(program, peer);
    set_null(program, made);
  };
  int32_t first = 0, second = 0;
  as_program([&](PlayedProgram& program) { make_peers(program, &first, &second); });
  EXPECT_EQ(first, 1) << "obtained once in the run unit";
  EXPECT_EQ(second, 0) << "reused";
  // Another thread's run unit has a class work area of its own.
  std::thread([&] { as_program([&](PlayedProgram& program) { make_peers(program, &first, &second); }); }).join();
  // The join has ended the other thread, so both variables can be read. A 1 here shows that the
  // second run unit obtained a reference of its own; one kept for the whole process would have
  // given 0.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(UnitStatementTest, InvokeWithoutReturningItemReleasesTheNewObject) {
  as_program([](PlayedProgram& program) {
    int32_t finalized = subclass_finalizations();
    // With no item to receive it, the new object's only reference has to be dropped by the INVOKE
    // itself; otherwise the finalization count would not move.
    invoke(program, program.subclass_factory, method_at("NEW", classroot::kNewIndex), Receiving{});
    EXPECT_EQ(subclass_finalizations(), finalized + 1);
  });
}

TEST_F(UnitStatementTest, TwoRunUnitsDroppingTheLastReferencesFinalizeOnce) {
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    OBJECT_REFERENCE shared{};
    // The program ends without set_null, so the object outlives it with its count of 1. Adding 1
    // afterwards makes 2, one for each dropping thread.
    as_program([&](PlayedProgram& program) { shared = new_subclass(program); }, "SHAREOUT");
    // The main program's item went with its run unit uncounted: the two
    // threads' items hold the object now.
    QTRYCORFC(shared.header, 1, nullptr);
    int32_t finalized = subclass_finalizations();
    // A starting gate, new in each round: each thread adds itself and spins until both have
    // arrived, so that the two releases fall as close together as possible.
    std::atomic<int> ready{0};
    auto drop = [&] {
      as_program(
          [&](PlayedProgram& program) {
            // A plain copy, because this thread's reference is already in the count of 2. Counting
            // it again would keep the object from reaching 0.
            OBJECT_REFERENCE mine = shared;
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            set_null(program, mine);
          },
          "DROPPER");
    };
    std::thread one(drop), two(drop);
    one.join();
    two.join();
    // A growth of 0 would mean that neither thread saw the last release, and 2 that both did. The
    // assertion ends the test at the first bad round.
    ASSERT_EQ(subclass_finalizations(), finalized + 1) << "round " << round;
  }
}

TEST_F(UnitStatementTest, RunUnitsOnSeveralThreadsUseTheClassesAtOnce) {
  constexpr int kThreads = 4, kObjects = 30;
  int32_t finalized = subclass_finalizations();
  int32_t factory_count = 0;
  // The baseline already includes the reference kept by this first program. If it were 3, the last
  // check would expect 3 + 4 + 1 = 8, the final 1 being the checking program's own.
  as_program([&](PlayedProgram& program) { factory_count = program.subclass_factory.header->count; });
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      as_program(
          [&](PlayedProgram& program) {
            for (int i = 0; i < kObjects; ++i) {
              OBJECT_REFERENCE made = new_subclass(program);
              OBJECT_REFERENCE factory{};
              invoke(program, made, method_named("GETCLASS"), into_reference(factory));
              // Starts at -1 so that a PEEK that delivers nothing counts as a failure.
              int32_t inits = -1;
              invoke(program, made, method_named("PEEK"), into_word(inits));
              if (made.header->count != 1 || compare_references(&factory, &program.subclass_factory) != 0 ||
                  inits != 1) {
                ++failures;
              }
              // GETCLASS returns a counted reference. Keeping it would raise the factory's count
              // by 30 per thread and upset the final check.
              set_null(program, factory);
              set_null(program, made);
            }
          },
          "THREADED");
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Each object must be finalized exactly once: 4 threads times 30 objects make 120.
  EXPECT_EQ(subclass_finalizations(), finalized + kThreads * kObjects);
  as_program([&](PlayedProgram& program) {
    // Each run unit's program kept one reference in its work area.
    EXPECT_EQ(program.subclass_factory.header->count, factory_count + kThreads + 1);
  });
}

TEST_F(UnitStatementTest, AReferenceToADeletedObjectComparesAsNull) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE live = new_subclass(program);
    OBJECT_REFERENCE doomed = new_subclass(program);
    OBJECT_REFERENCE stale = doomed;  // a copy the program never counted
    // The count goes from 1 to 0 and the object is deleted. Only doomed is cleared; stale keeps
    // its old header address, so is_null cannot judge by the pointer alone.
    set_null(program, doomed);
    const OBJECT_REFERENCE null_reference{};
    EXPECT_NE(stale.header, nullptr);
    EXPECT_TRUE(object_units::is_null(stale));
    EXPECT_EQ(compare_references(&stale, &null_reference), 0);
    EXPECT_EQ(compare_references(&null_reference, &stale), 0);
    // The comparison answers 0 for equal and 128 for unequal, whichever operand comes first.
    EXPECT_EQ(compare_references(&stale, &live), 128);
    EXPECT_EQ(compare_references(&live, &stale), 128);
    OBJECT_REFERENCE other_level = live;
    other_level.class_index = 1;
    EXPECT_EQ(compare_references(&live, &other_level), 0) << "the same object through another class level";
    EXPECT_EQ(compare_references(&live, &null_reference), 128);
    EXPECT_EQ(compare_references(&null_reference, &null_reference), 0);
    set_null(program, live);
  });
}

}  // namespace
