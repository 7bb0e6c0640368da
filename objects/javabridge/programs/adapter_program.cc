#include "objects/javabridge/programs/adapter_program.h"

#include "objects/javabridge/classes/java_classes.h"
#include "objects/javabridge/jni_entries.h"
#include "objects/units/unit_tables.h"

namespace adapter_programs {
namespace {

using object_units::into_reference;
using object_units::invoke;
using object_units::method_named;
using object_units::Receiving;

// An entry that succeeded without making its object.
constexpr int32_t kNothingMade = -15;

const std::set<std::string>& named_classes() {
  static const std::set<std::string> names = {"YJ-JAVA-ERROR", "YJ-JAVA-BASE"};
  return names;
}

// Every adapter program has the same name pool, so one pool gives the
// offsets of the names for all of them.
CONFORMANCE_DESCRIPTOR declared_as(const char* class_name) {
  static const std::vector<uint8_t> pool = object_units::name_pool(named_classes());
  return {0, {}, object_units::pool_offset(pool, class_name, "the adapter programs")};
}

OBJECT_REFERENCE& error_class_item(const UnitContext& program) {
  return *static_cast<OBJECT_REFERENCE*>(program.working_storage);
}

}  // namespace

object_units::ProgramUnit adapter_unit(const std::string& name) {
  return object_units::ProgramUnit(name, sizeof(OBJECT_REFERENCE), named_classes(), {"YJ-JAVA-ERROR"});
}

bool passed_on(const UnitContext& program, const object_units::InvokeOutcome& outcome) {
  if (outcome.declarative == 0) return false;
  object_units::factory_object(program, error_class_item(program), &yj_java_error_factory);
  object_units::raise_again(program, declared_as("YJ-JAVA-ERROR"));
  return true;
}

bool java_ref_missing(const UnitContext& program, const OBJECT_REFERENCE& adapter_object, void* java_ref_item) {
  if (*static_cast<jobject*>(java_ref_item) != nullptr) return false;
  return passed_on(program, invoke(program, adapter_object, method_named("GET-JAVA-OBJECT"), Receiving{},
                                   java_ref_item));
}

bool value_ref_missing(const UnitContext& program, const OBJECT_REFERENCE& value_object, jobject& java_value) {
  java_value = nullptr;
  if (object_units::is_null(value_object)) return false;
  return passed_on(program, invoke(program, value_object, method_named("GET-JAVA-OBJECT"), Receiving{}, &java_value));
}

bool reported(const UnitContext& program, const OBJECT_REFERENCE& adapter_class, int32_t& result_code) {
  if (result_code == 0) return false;
  passed_on(program, invoke(program, adapter_class, method_named("PRINT-ERROR-MSG"), Receiving{}, &result_code));
  return true;
}

bool wrapped(const UnitContext& program, const OBJECT_REFERENCE& adapter_class, OBJECT_REFERENCE& result,
             jobject* java_ref) {
  const CONFORMANCE_DESCRIPTOR base_class = declared_as("YJ-JAVA-BASE");
  if (passed_on(program, invoke(program, adapter_class, method_named("NEW"), into_reference(result, &base_class)))) {
    return true;
  }
  return passed_on(program, invoke(program, result, method_named("SET-JAVA-OBJECT"), Receiving{}, java_ref));
}

void deliver(const UnitContext& program, const OBJECT_REFERENCE& result_class, jobject local_ref,
             OBJECT_REFERENCE& result) {
  if (local_ref == nullptr) {
    object_units::set_null(program, result);
    return;
  }
  wrapped(program, result_class, result, &local_ref);
  COBJNI_DELETE_LOCAL_REF(&local_ref);
}

void deliver_made(const UnitContext& program, const OBJECT_REFERENCE& adapter_class, int32_t result_code,
                  jobject local_ref, OBJECT_REFERENCE& result) {
  if (reported(program, adapter_class, result_code)) return;
  if (local_ref == nullptr) {
    int32_t inconsistent = kNothingMade;
    reported(program, adapter_class, inconsistent);
    return;
  }
  deliver(program, adapter_class, local_ref, result);
}

}  // namespace adapter_programs
