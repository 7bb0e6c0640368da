// The programs on one element of a Java array of primitives, which read or
// store it: one procedure under the sixteen names, differing only in the
// entry they call.

#include "objects/javabridge/jni_entries.h"
#include "objects/javabridge/programs/adapter_program.h"
#include "objects/javabridge/programs/adapter_programs.h"

#define COBCOM_DEFINE_ELEMENT_PROGRAM(VERB, NAME, type)                                                          \
  int32_t COBCOM_##VERB##_##NAME##_ARRAY_ELEM(OBJECT_REFERENCE* adapter_object, OBJECT_REFERENCE* adapter_class, \
                                              jarray* java_ref, const jsize* index, type* element) {             \
    static object_units::ProgramUnit unit = adapter_programs::adapter_unit("COBCOM_" #VERB "_" #NAME "_ARRAY_ELEM"); \
    return adapter_programs::element_program(unit, &COBJNI_##VERB##_##NAME##_ARRAY_ELEMENT, adapter_object,     \
                                             adapter_class, java_ref, index, element);                          \
  }
#define COBCOM_DEFINE_GET_ELEMENT(Name, NAME, type) COBCOM_DEFINE_ELEMENT_PROGRAM(GET, NAME, type)
#define COBCOM_DEFINE_SET_ELEMENT(Name, NAME, type) COBCOM_DEFINE_ELEMENT_PROGRAM(SET, NAME, const type)
COBJNI_PRIMITIVE_TYPES(COBCOM_DEFINE_GET_ELEMENT)
COBJNI_PRIMITIVE_TYPES(COBCOM_DEFINE_SET_ELEMENT)
