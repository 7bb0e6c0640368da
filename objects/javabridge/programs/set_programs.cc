// The adapter set programs: elements of Java arrays and object fields of
// Java objects and classes. The primitive element programs are in
// element_programs.cc.

#include "objects/javabridge/jni_entries.h"
#include "objects/javabridge/programs/adapter_program.h"
#include "objects/javabridge/programs/adapter_programs.h"

namespace adapter_programs {
namespace {

template <typename Holder>
int32_t set_object_field(object_units::ProgramUnit& unit, void (*entry)(Holder*, jfieldID*, const jobject*),
                         OBJECT_REFERENCE* value_object, Holder* holder, jfieldID* field_id) {
  return static_cast<int32_t>(object_units::run_program(unit, [&](UnitContext& program) {
    jobject java_value = nullptr;
    if (value_ref_missing(program, *value_object, java_value)) return 0;
    entry(holder, field_id, &java_value);
    return 0;
  }));
}

}  // namespace
}  // namespace adapter_programs

using adapter_programs::adapter_unit;


int32_t COBCOM_SET_OBJECT_ARRAY_ELEM(OBJECT_REFERENCE* adapter_object, OBJECT_REFERENCE* adapter_class,
                                     jobjectArray* java_ref, const jsize* index, OBJECT_REFERENCE* element_value) {
  static object_units::ProgramUnit unit = adapter_unit("COBCOM_SET_OBJECT_ARRAY_ELEM");
  return static_cast<int32_t>(object_units::run_program(unit, [&](object_units::UnitContext& program) {
    if (adapter_programs::java_ref_missing(program, *adapter_object, java_ref)) return 0;
    jobject java_value = nullptr;
    if (adapter_programs::value_ref_missing(program, *element_value, java_value)) return 0;
    int32_t result_code = COBJNI_SET_OBJECT_ARRAY_ELEMENT(java_ref, index, &java_value);
    adapter_programs::reported(program, *adapter_class, result_code);
    return 0;
  }));
}

int32_t COBCOM_SET_OBJECT_FIELD(OBJECT_REFERENCE* value_object, jobject* java_ref, jfieldID* field_id) {
  static object_units::ProgramUnit unit = adapter_unit("COBCOM_SET_OBJECT_FIELD");
  return adapter_programs::set_object_field<jobject>(unit, &COBJNI_SET_OBJECT_FIELD, value_object, java_ref,
                                                     field_id);
}

int32_t COBCOM_SET_STATIC_OBJECT_FIELD(OBJECT_REFERENCE* value_object, jclass* java_class_ref, jfieldID* field_id) {
  static object_units::ProgramUnit unit = adapter_unit("COBCOM_SET_STATIC_OBJECT_FIELD");
  return adapter_programs::set_object_field<jclass>(unit, &COBJNI_SET_STATIC_OBJECT_FIELD, value_object,
                                                    java_class_ref, field_id);
}
