// A test's procedure run as a compiled program that uses objects: the
// program's exception record (where exceptions raised by the methods it
// invokes arrive), its name pool with the class names its object
// reference items declare, and the statements' view of it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "objects/classroot/classroot.h"
#include "objects/classroot/tests/classes/test_classes.h"
#include "objects/units/unit_statements.h"
#include "testing/class_records.h"
#include "testing/object_program.h"

namespace classroot_testing {

// The statements the tests' programs use.
using object_units::compare_references;
using object_units::into_reference;
using object_units::into_word;
using object_units::invoke;
using object_units::method_at;
using object_units::method_named;
using object_units::Receiving;
using object_units::set_null;
using object_units::set_reference;

// The program's name pool: "SUBCLASS" at 1, "YJBASE" at 10.
inline const uint8_t kNamePool[] = {0, 8, 'S', 'U', 'B', 'C', 'L', 'A', 'S', 'S', 6, 'Y', 'J', 'B', 'A', 'S', 'E'};
inline const CONFORMANCE_DESCRIPTOR kSubclassItem{0, {}, 1};
inline const CONFORMANCE_DESCRIPTOR kYjbaseItem{0, {}, 10};

struct PlayedProgram : object_units::UnitState {
  testing_support::ProgramContext* context;
  // Items of the program's WORKING-STORAGE.
  OBJECT_REFERENCE subclass_factory{};
  OBJECT_REFERENCE yjbase_factory{};
};

// The tests share one process's runtime, as the programs of a process do:
// the classes' factory objects and the object storage live as long as the
// process.
class ClassrootTest : public testing::Test {
 protected:
  // Runs `body` (given the PlayedProgram) as a main program: a run unit of
  // its own, which ends when the program does.
  template <typename Body>
  void as_program(Body body, const char* name = "ROOTTEST") {
    testing_support::call_object_program(
        name, kNamePool, nullptr, [&](testing_support::ProgramContext& context, EXCEPTION_HANDLER_RECORD& record) {
          PlayedProgram program{};
          program.area = context.area;
          program.exception_record = &record;
          program.context = &context;
          object_units::factory_object(program, program.subclass_factory, &_SUBCLASS_FACTORY);
          object_units::factory_object(program, program.yjbase_factory, &_YJBASE_FACTORY);
          body(program);
        });
  }
};

// INVOKE factory "NEW" RETURNING an item declared as SUBCLASS.
inline OBJECT_REFERENCE new_subclass(PlayedProgram& program) {
  OBJECT_REFERENCE made{};
  object_units::invoke(program, program.subclass_factory, object_units::method_at("NEW", classroot::kNewIndex),
                       object_units::into_reference(made, &kSubclassItem));
  return made;
}

using testing_support::instance_block_of;

}  // namespace classroot_testing
