// The common form of the adapter programs: each program's unit (it names
// YJ-JAVA-ERROR and YJ-JAVA-BASE, keeps YJ-JAVA-ERROR's class object in its
// WORKING-STORAGE, and has one declarative for YJ-JAVA-ERROR objects) and
// the steps the programs share. A step that returns true has ended the
// program's procedure: the declarative has handed an exception object on
// to the caller, or the failure has been reported.
#pragma once

#include <jni.h>

#include <cstdint>
#include <string>

#include "objects/units/program_unit.h"
#include "objects/units/unit_frame.h"
#include "objects/units/unit_statements.h"

namespace adapter_programs {

using object_units::UnitContext;

object_units::ProgramUnit adapter_unit(const std::string& name);

// The declarative, when the exception test after an INVOKE chose it: the
// YJ-JAVA-ERROR is RAISEd again for the program's caller.
bool passed_on(const UnitContext& program, const object_units::InvokeOutcome& outcome);

// IF the Java reference item is zero: INVOKE the adapter object
// "GET-JAVA-OBJECT" USING the item.
bool java_ref_missing(const UnitContext& program, const OBJECT_REFERENCE& adapter_object, void* java_ref_item);

// IF the entry's result code is not zero: INVOKE the adapter class
// "PRINT-ERROR-MSG" USING it; the program then ends.
bool reported(const UnitContext& program, const OBJECT_REFERENCE& adapter_class, int32_t& result_code);

// INVOKE receiver "NEW" RETURNING the item (which must conform to
// YJ-JAVA-BASE), then the new object "SET-JAVA-OBJECT" USING the reference.
bool wrapped(const UnitContext& program, const OBJECT_REFERENCE& adapter_class, OBJECT_REFERENCE& result,
             jobject* java_ref);

// An object the entry yielded as a local reference: NULL for none, else a
// new instance of `result_class` wrapping it. The local reference is
// deleted also when NEW or SET-JAVA-OBJECT ends by an exception object, so
// that an attached thread keeps none of them.
void deliver(const UnitContext& program, const OBJECT_REFERENCE& result_class, jobject local_ref,
             OBJECT_REFERENCE& result);

// An object an entry made: its result code reported when not 0, a zero
// reference with code 0 reported as -15 (never an adapter object that
// holds nothing), else delivered as by `deliver`.
void deliver_made(const UnitContext& program, const OBJECT_REFERENCE& adapter_class, int32_t result_code,
                  jobject local_ref, OBJECT_REFERENCE& result);

// An adapter program whose RETURNING item is an object reference: the
// procedure fills `result`, which the program delivers as it stands when it
// ends, also after its declarative ran.
template <typename Procedure>
OBJECT_REFERENCE object_program(object_units::ProgramUnit& unit, Procedure&& procedure) {
  OBJECT_REFERENCE result{};
  object_units::run_program(unit, [&](UnitContext& program) {
    procedure(program, result);
    return 0;
  });
  return result;
}

// The procedure of the programs on one element of a Java array of
// primitives, which hand their element item straight to the entry: the
// array's reference from the adapter object while the caller's item is
// zero, the entry, and a failing entry reported.
template <typename Element>
int32_t element_program(object_units::ProgramUnit& unit, int32_t (*entry)(jarray*, const jsize*, Element*),
                        OBJECT_REFERENCE* adapter_object, OBJECT_REFERENCE* adapter_class, jarray* java_ref,
                        const jsize* index, Element* element) {
  return static_cast<int32_t>(object_units::run_program(unit, [&](UnitContext& program) {
    if (java_ref_missing(program, *adapter_object, java_ref)) return 0;
    int32_t result_code = entry(java_ref, index, element);
    reported(program, *adapter_class, result_code);
    return 0;
  }));
}

// The Java reference of a value's adapter object, asked on every call; 0
// for NULL, whose Java form is null.
bool value_ref_missing(const UnitContext& program, const OBJECT_REFERENCE& value_object, jobject& java_value);

}  // namespace adapter_programs
