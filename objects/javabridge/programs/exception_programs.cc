// The exception reporting programs: the pending Java exception taken as a
// global reference, and tested against (and wrapped by) one adapter class
// after another.

#include "objects/javabridge/jni_entries.h"
#include "objects/javabridge/programs/adapter_program.h"
#include "objects/javabridge/programs/adapter_programs.h"

namespace {

using object_units::UnitContext;

// The code of java.lang.OutOfMemoryError: no global reference was made.
constexpr int32_t kNoGlobalReference = -4;

}  // namespace

int32_t COBCOM_EXCEPTION_OCCURED(OBJECT_REFERENCE* adapter_class, jthrowable* local_exception_ref,
                                 jobject* global_exception_ref) {
  static object_units::ProgramUnit unit = adapter_programs::adapter_unit("COBCOM_EXCEPTION_OCCURED");
  return static_cast<int32_t>(object_units::run_program(unit, [&](UnitContext& program) {
    *global_exception_ref = nullptr;
    *local_exception_ref = COBJNI_EXCEPTION_OCCURED();
    if (*local_exception_ref == nullptr) return 0;
    COBJNI_EXCEPTION_CLEAR();
    jobject local = *local_exception_ref;
    *global_exception_ref = COBJNI_NEW_GLOBAL_REF(&local);
    COBJNI_DELETE_LOCAL_REF(&local);
    if (*global_exception_ref == nullptr) {
      int32_t result_code = kNoGlobalReference;
      adapter_programs::reported(program, *adapter_class, result_code);
    }
    return 0;
  }));
}

int32_t COBCOM_EXCEPTION_COMMON(OBJECT_REFERENCE* adapter_class, void*, jobject* java_exception_ref,
                                OBJECT_REFERENCE* adapter_exception) {
  static object_units::ProgramUnit unit = adapter_programs::adapter_unit("COBCOM_EXCEPTION_COMMON");
  return static_cast<int32_t>(object_units::run_program(unit, [&](UnitContext& program) {
    object_units::set_null(program, *adapter_exception);
    jclass java_class_ref = nullptr;
    if (adapter_programs::passed_on(
            program, object_units::invoke(program, *adapter_class, object_units::method_named("GET-JCLASS-OBJECT"),
                                          object_units::Receiving{}, &java_class_ref))) {
      return 0;
    }
    int32_t is_instance = COBJNI_IS_INSTANCE_OF(java_exception_ref, &java_class_ref);
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&java_class_ref));
    if (is_instance != 1) return 0;
    if (adapter_programs::wrapped(program, *adapter_class, *adapter_exception, java_exception_ref)) return 0;
    COBJNI_DELETE_GLOBAL_REF(java_exception_ref);
    return 0;
  }));
}
