// The adapter get programs: array lengths and elements, field and method
// ids, and object fields. Programs that differ only in the entry they call
// share one procedure.

#include "objects/javabridge/jni_entries.h"
#include "objects/javabridge/programs/adapter_program.h"
#include "objects/javabridge/programs/adapter_programs.h"

namespace adapter_programs {
namespace {

template <typename Id>
using IdEntry = int32_t (*)(jclass*, const char*, const char*, Id*);

template <typename Id>
int32_t get_id(object_units::ProgramUnit& unit, IdEntry<Id> entry, OBJECT_REFERENCE* adapter_class,
               jclass* java_class_ref, const char* name, const char* signature, Id* member_id) {
  return static_cast<int32_t>(object_units::run_program(unit, [&](UnitContext& program) {
    if (passed_on(program, object_units::invoke(program, *adapter_class, object_units::method_named("GET-JCLASS-OBJECT"),
                                                object_units::Receiving{}, java_class_ref))) {
      return 0;
    }
    int32_t result_code = entry(java_class_ref, name, signature, member_id);
    reported(program, *adapter_class, result_code);
    return 0;
  }));
}

template <typename Holder>
OBJECT_REFERENCE get_object_field(object_units::ProgramUnit& unit, jobject (*entry)(Holder*, jfieldID*),
                                  OBJECT_REFERENCE* result_class, Holder* holder, jfieldID* field_id) {
  return object_program(unit, [&](UnitContext& program, OBJECT_REFERENCE& result) {
    deliver(program, *result_class, entry(holder, field_id), result);
  });
}

}  // namespace
}  // namespace adapter_programs

using adapter_programs::adapter_unit;

int32_t COBCOM_GET_ARRAY_LENGTH(OBJECT_REFERENCE* adapter_object, jarray* java_ref) {
  static object_units::ProgramUnit unit = adapter_unit("COBCOM_GET_ARRAY_LENGTH");
  return static_cast<int32_t>(object_units::run_program(unit, [&](object_units::UnitContext& program) {
    if (adapter_programs::java_ref_missing(program, *adapter_object, java_ref)) return 0;
    return COBJNI_GET_ARRAY_LENGTH(java_ref);
  }));
}


OBJECT_REFERENCE COBCOM_GET_OBJECT_ARRAY_ELEM(OBJECT_REFERENCE* adapter_object, OBJECT_REFERENCE* adapter_class,
                                              OBJECT_REFERENCE* result_class, jobjectArray* java_ref,
                                              const jsize* index) {
  static object_units::ProgramUnit unit = adapter_unit("COBCOM_GET_OBJECT_ARRAY_ELEM");
  return adapter_programs::object_program(unit, [&](object_units::UnitContext& program, OBJECT_REFERENCE& result) {
    if (adapter_programs::java_ref_missing(program, *adapter_object, java_ref)) return;
    jobject local_ref = nullptr;
    int32_t result_code = COBJNI_GET_OBJECT_ARRAY_ELEMENT(java_ref, index, &local_ref);
    if (adapter_programs::reported(program, *adapter_class, result_code)) return;
    adapter_programs::deliver(program, *result_class, local_ref, result);
  });
}

#define COBCOM_DEFINE_GET_ID(PROGRAM, ENTRY, Id)                                                                   \
  int32_t PROGRAM(OBJECT_REFERENCE* adapter_class, jclass* java_class_ref, const char* name, const char* signature, \
                  Id* member_id) {                                                                                 \
    static object_units::ProgramUnit unit = adapter_unit(#PROGRAM);                                                \
    return adapter_programs::get_id<Id>(unit, &ENTRY, adapter_class, java_class_ref, name, signature, member_id);  \
  }
COBCOM_DEFINE_GET_ID(COBCOM_GET_FIELD_ID, COBJNI_GET_FIELD_ID, jfieldID)
COBCOM_DEFINE_GET_ID(COBCOM_GET_STATIC_FIELD_ID, COBJNI_GET_STATIC_FIELD_ID, jfieldID)
COBCOM_DEFINE_GET_ID(COBCOM_GET_METHOD_ID, COBJNI_GET_METHOD_ID, jmethodID)
COBCOM_DEFINE_GET_ID(COBCOM_GET_STATIC_METHOD_ID, COBJNI_GET_STATIC_METHOD_ID, jmethodID)
#undef COBCOM_DEFINE_GET_ID

OBJECT_REFERENCE COBCOM_GET_OBJECT_FIELD(OBJECT_REFERENCE* result_class, jobject* java_ref, jfieldID* field_id) {
  static object_units::ProgramUnit unit = adapter_unit("COBCOM_GET_OBJECT_FIELD");
  return adapter_programs::get_object_field<jobject>(unit, &COBJNI_GET_OBJECT_FIELD, result_class, java_ref,
                                                     field_id);
}

OBJECT_REFERENCE COBCOM_GET_STATIC_OBJECT_FIELD(OBJECT_REFERENCE* result_class, jclass* java_class_ref,
                                                jfieldID* field_id) {
  static object_units::ProgramUnit unit = adapter_unit("COBCOM_GET_STATIC_OBJECT_FIELD");
  return adapter_programs::get_object_field<jclass>(unit, &COBJNI_GET_STATIC_OBJECT_FIELD, result_class,
                                                    java_class_ref, field_id);
}
