// The adapter array creation programs: a new Java array of objects of a
// named class or of a primitive type, wrapped in a new instance of the
// calling adapter class. The primitive members share one procedure.

#include "objects/javabridge/jni_entries.h"
#include "objects/javabridge/programs/adapter_program.h"
#include "objects/javabridge/programs/adapter_programs.h"

namespace adapter_programs {
namespace {

OBJECT_REFERENCE new_primitive_array(object_units::ProgramUnit& unit, int32_t (*entry)(const jsize*, jarray*),
                                     OBJECT_REFERENCE* adapter_class, const jsize* length) {
  return object_program(unit, [&](UnitContext& program, OBJECT_REFERENCE& result) {
    jarray local_ref = nullptr;
    int32_t result_code = entry(length, &local_ref);
    deliver_made(program, *adapter_class, result_code, local_ref, result);
  });
}

}  // namespace
}  // namespace adapter_programs

OBJECT_REFERENCE COBCOM_NEW_OBJECT_ARRAY(OBJECT_REFERENCE* adapter_class, const char* element_class_name,
                                         const jsize* length) {
  static object_units::ProgramUnit unit = adapter_programs::adapter_unit("COBCOM_NEW_OBJECT_ARRAY");
  return adapter_programs::object_program(unit, [&](object_units::UnitContext& program, OBJECT_REFERENCE& result) {
    jclass element_class_ref = nullptr;
    int32_t result_code = COBJNI_FIND_CLASS(element_class_name, &element_class_ref);
    if (adapter_programs::reported(program, *adapter_class, result_code)) return;
    jobject initial_element = nullptr;
    jobjectArray local_ref = nullptr;
    result_code = COBJNI_NEW_OBJECT_ARRAY(length, &element_class_ref, &initial_element, &local_ref);
    // The class goes before the result is judged.
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&element_class_ref));
    adapter_programs::deliver_made(program, *adapter_class, result_code, local_ref, result);
  });
}

#define COBCOM_DEFINE_NEW_ARRAY(Name, NAME, type)                                                                \
  OBJECT_REFERENCE COBCOM_NEW_##NAME##_ARRAY(OBJECT_REFERENCE* adapter_class, const jsize* length) {           \
    static object_units::ProgramUnit unit = adapter_programs::adapter_unit("COBCOM_NEW_" #NAME "_ARRAY");       \
    return adapter_programs::new_primitive_array(unit, &COBJNI_NEW_##NAME##_ARRAY, adapter_class, length);     \
  }
COBJNI_PRIMITIVE_TYPES(COBCOM_DEFINE_NEW_ARRAY)
#undef COBCOM_DEFINE_NEW_ARRAY
