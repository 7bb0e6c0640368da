// The object a session of data kind "1" holds, given back through the
// programs decreaseRefCounter and invokeSweepSession: the last reference
// deletes the object; SWEEP-SESSION runs first when the class has it, also
// on a thread without a run unit; an exception object it ends with goes to
// the runtime's exception service, which ends the run. The NSAPI library's
// class WBSUB-SESSION-ADAPTER is such a class, with a SWEEP-SESSION that
// does nothing and the root class's other methods.

#include <gtest/gtest.h>

#include <thread>

#include "objects/classroot/classroot.h"
#include "objects/units/unit_statements.h"
#include "testing/object_program.h"
#include "web/nsapi/session_adapter.h"
#include "web/session/release_programs.h"
#include "web/session/session_objects.h"
#include "web/tests/classes/sweeper_class.h"

namespace {

using object_units::UnitState;
using web_testing::sweeper_raises;
using web_testing::sweeper_sweeps;

constexpr uint8_t kNamePool[] = {0};

template <typename Body>
void as_program(Body body) {
  // The program area and the exception record come from this call and end with it, so a UnitState
  // must not be kept after the body returns.
  testing_support::call_object_program(
      "SESSPROG", kNamePool, nullptr, [&](testing_support::ProgramContext& context, EXCEPTION_HANDLER_RECORD& record) {
        UnitState program{context.area, &record};
        body(program);
      });
}

// A new instance of the class, through the factory object's NEW: one
// count, and a second one for the session when `counts` is 2.
OBJECT_REFERENCE made(const UnitState& program, OBJECT_REFERENCE& factory, ClassFactoryEntry entry, int counts = 2) {
  // The factory reference is filled for the caller, who has to set it to null when done.
  object_units::factory_object(program, factory, entry);
  OBJECT_REFERENCE object{};
  object_units::invoke(program, factory, object_units::method_at("NEW", classroot::kNewIndex),
                       object_units::into_reference(object));
  // Copying an OBJECT_REFERENCE does not change the count. The second count is taken here by hand,
  // so a test can release its copy and still read the header through the other.
  if (counts == 2) websub::count_reference(object);
  return object;
}

class SessionObjectTest : public testing::Test {
 protected:
  // The sweeper class reports through these globals, which outlive a test. Without the reset, a
  // sweep counted or a raise requested by one test would show in the next.
  void SetUp() override {
    sweeper_sweeps = 0;
    sweeper_raises = false;
  }
};

TEST_F(SessionObjectTest, SweepRunsTheMethodOnceThenTheObjectHasOneReferenceLess) {
  as_program([](const UnitState& program) {
    OBJECT_REFERENCE factory{};
    OBJECT_REFERENCE object = made(program, factory, &_SWEEPER_FACTORY);
    ASSERT_FALSE(object_units::is_null(object));
    // A plain copy that stands for the session's reference: its release uses up one of the two
    // counts, and `object` keeps the other.
    OBJECT_REFERENCE held = object;
    EXPECT_EQ(websub::invoke_sweep_session(&held), 0);
    EXPECT_EQ(sweeper_sweeps, 1);
    EXPECT_EQ(web_testing::last_sweep_invoker(), "invokeSweepSession") << "a program entered as compiled ones are";
    EXPECT_EQ(held.header, nullptr);
    EXPECT_EQ(held.class_index, 0u);
    EXPECT_EQ(object.header->count, 1);
    // Saved because the release clears `object`; the deleted data can be seen only through the
    // header.
    OBJECT_HEADER* header = object.header;
    EXPECT_EQ(websub::decrease_ref_counter(&object), 0);
    EXPECT_EQ(object.header, nullptr);
    EXPECT_EQ(header->data, nullptr) << "the last reference deleted the object";
    EXPECT_EQ(sweeper_sweeps, 1) << "decreaseRefCounter sweeps nothing";
    object_units::set_null(program, factory);
  });
}

TEST_F(SessionObjectTest, AClassWithoutTheMethodIsOnlyReleased) {
  as_program([](const UnitState& program) {
    OBJECT_REFERENCE factory{};
    OBJECT_REFERENCE object = made(program, factory, &_YJBASE_FACTORY);
    OBJECT_REFERENCE held = object;
    // The class has no SWEEP-SESSION, so the call must skip the method and still take the count
    // from 2 to 1.
    websub::sweep_and_release_reference(&held);
    EXPECT_EQ(held.header, nullptr);
    EXPECT_EQ(object.header->count, 1);
    object_units::set_null(program, object);
    object_units::set_null(program, factory);
  });
  // Called outside as_program, so the NULL case is tried without an object program around it.
  OBJECT_REFERENCE none{};
  EXPECT_EQ(websub::invoke_sweep_session(&none), 0) << "a NULL reference binds nothing";
}

TEST_F(SessionObjectTest, ATimerThreadWithoutARunUnitSweepsInARunUnitOfItsOwn) {
  as_program([](const UnitState& program) {
    OBJECT_REFERENCE factory{};
    OBJECT_REFERENCE object = made(program, factory, &_SWEEPER_FACTORY);
    OBJECT_REFERENCE held = object;
    // Joining at once means the checks below read the counter and the reference after the thread
    // has finished with them.
    std::thread([&] { websub::sweep_and_release_reference(&held); }).join();
    EXPECT_EQ(sweeper_sweeps, 1);
    EXPECT_EQ(web_testing::last_sweep_invoker(), "invokeSweepSession");
    EXPECT_EQ(held.header, nullptr);
    EXPECT_EQ(object.header->count, 1);
    object_units::set_null(program, object);
    object_units::set_null(program, factory);
  });
}

TEST_F(SessionObjectTest, TheAdapterClassSweepsNothingAndKeepsTheRootClassMethods) {
  as_program([](const UnitState& program) {
    OBJECT_REFERENCE factory{};
    OBJECT_REFERENCE adapter = made(program, factory, &websub::session_adapter_class);
    ASSERT_FALSE(object_units::is_null(adapter));
    // GETCLASS hands back a reference to the class object, which has to be released below like the
    // others.
    OBJECT_REFERENCE its_class{};
    object_units::invoke(program, adapter, object_units::method_named("GETCLASS"),
                         object_units::into_reference(its_class));
    EXPECT_EQ(object_units::compare_references(&its_class, &factory), 0);
    // Looked up by name, since the method is the class's own and is not reached by a root class
    // index as NEW is. The empty Receiving says that no result is expected.
    auto outcome = object_units::invoke(program, adapter, object_units::method_named("SWEEP-SESSION"),
                                        object_units::Receiving{});
    EXPECT_TRUE(outcome.called);
    OBJECT_REFERENCE held = adapter;
    websub::sweep_and_release_reference(&held);
    // Sweeping through the release path must also drop exactly one count, although the method
    // itself does nothing.
    EXPECT_EQ(adapter.header->count, 1);
    object_units::set_null(program, its_class);
    object_units::set_null(program, adapter);
    object_units::set_null(program, factory);
  });
}

using SessionObjectDeathTest = SessionObjectTest;

// The suite has a name of its own ending in DeathTest because GoogleTest runs such suites before
// the others, while fewer threads exist.
TEST_F(SessionObjectDeathTest, AnExceptionOfSweepSessionEndsTheRun) {
  // In this style the child process starts the test program afresh and runs only this test, so it
  // does not inherit a fork of a process with threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(as_program([](const UnitState& program) {
                OBJECT_REFERENCE factory{};
                OBJECT_REFERENCE object = made(program, factory, &_SWEEPER_FACTORY, 1);
                // Set after the object is made, so the exception can come only from SWEEP-SESSION.
                sweeper_raises = true;
                websub::invoke_sweep_session(&object);
                // Reached only if the exception does not end the run; the child then does not exit
                // with 255 and the test fails with this line in its output.
                std::fputs("the sweep returned\n", stderr);
              }),
              testing::ExitedWithCode(255), "QTR0104I-U .*EXCEPTION=OBJECT");
}

}  // namespace
