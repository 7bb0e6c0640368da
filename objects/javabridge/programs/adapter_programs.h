// The adapter programs of the Java bridge: separately compiled programs
// that the generated adapter classes CALL, every USING item by reference.
// Each wraps COBJNI_* entries, obtains the Java reference it needs from the
// adapter object when the caller's item is still zero, reports a failing
// entry through the adapter class's PRINT-ERROR-MSG and hands the
// YJ-JAVA-ERROR that this raises on to its caller through its declarative
// (USE AFTER EXCEPTION OBJECT YJ-JAVA-ERROR). A Java object that a program
// delivers comes wrapped in a new adapter object (the RETURNING object
// reference), and the local reference the entry made is deleted.
//
// Java references are native JNI references (8 bytes). Programs without a
// RETURNING item give their RETURN-CODE, which they never assign (0).
#pragma once

#include <jni.h>

#include <cstdint>

#include "objects/javabridge/jni_entries.h"
#include "objects/units/unit_exports.h"
#include "runtime/core/objects/object_blocks.h"

#define ADAPTER_PROGRAM UNIT_EXPORT

// The length of the adapter object's Java array.
ADAPTER_PROGRAM int32_t COBCOM_GET_ARRAY_LENGTH(OBJECT_REFERENCE* adapter_object, jarray* java_ref);

// One element of a Java array of primitives, stored in `element`; an index
// outside the array is reported (-6) and leaves `element` unchanged.
#define COBCOM_DECLARE_GET_ELEMENT(Name, NAME, type)                                                              \
  ADAPTER_PROGRAM int32_t COBCOM_GET_##NAME##_ARRAY_ELEM(OBJECT_REFERENCE* adapter_object,                       \
                                                         OBJECT_REFERENCE* adapter_class, jarray* java_ref, \
                                                         const jsize* index, type* element);
COBJNI_PRIMITIVE_TYPES(COBCOM_DECLARE_GET_ELEMENT)
#undef COBCOM_DECLARE_GET_ELEMENT

// One element of a Java array of objects, wrapped in a new instance of
// `result_class`; NULL for a Java null.
ADAPTER_PROGRAM OBJECT_REFERENCE COBCOM_GET_OBJECT_ARRAY_ELEM(OBJECT_REFERENCE* adapter_object,
                                                              OBJECT_REFERENCE* adapter_class,
                                                              OBJECT_REFERENCE* result_class, jobjectArray* java_ref,
                                                              const jsize* index);

// Field and method ids of the adapter class's Java class, which is left in
// `java_class_ref` for the caller (a local reference the programs do not
// delete).
ADAPTER_PROGRAM int32_t COBCOM_GET_FIELD_ID(OBJECT_REFERENCE* adapter_class, jclass* java_class_ref,
                                            const char* name, const char* signature, jfieldID* member_id);
ADAPTER_PROGRAM int32_t COBCOM_GET_STATIC_FIELD_ID(OBJECT_REFERENCE* adapter_class, jclass* java_class_ref,
                                                   const char* name, const char* signature, jfieldID* member_id);
ADAPTER_PROGRAM int32_t COBCOM_GET_METHOD_ID(OBJECT_REFERENCE* adapter_class, jclass* java_class_ref,
                                             const char* name, const char* signature, jmethodID* member_id);
ADAPTER_PROGRAM int32_t COBCOM_GET_STATIC_METHOD_ID(OBJECT_REFERENCE* adapter_class, jclass* java_class_ref,
                                                    const char* name, const char* signature, jmethodID* member_id);

// The value of an object field, wrapped in a new instance of
// `result_class`; NULL for a Java null. Nothing is tested.
ADAPTER_PROGRAM OBJECT_REFERENCE COBCOM_GET_OBJECT_FIELD(OBJECT_REFERENCE* result_class, jobject* java_ref,
                                                         jfieldID* field_id);
ADAPTER_PROGRAM OBJECT_REFERENCE COBCOM_GET_STATIC_OBJECT_FIELD(OBJECT_REFERENCE* result_class,
                                                                jclass* java_class_ref, jfieldID* field_id);

// A new Java array wrapped in a new instance of `adapter_class`: elements
// of the named class (the name as COBJNI_FIND_CLASS takes it), all null, or
// of a primitive type with its default value.
ADAPTER_PROGRAM OBJECT_REFERENCE COBCOM_NEW_OBJECT_ARRAY(OBJECT_REFERENCE* adapter_class,
                                                         const char* element_class_name, const jsize* length);
#define COBCOM_DECLARE_NEW_ARRAY(Name, NAME, type) \
  ADAPTER_PROGRAM OBJECT_REFERENCE COBCOM_NEW_##NAME##_ARRAY(OBJECT_REFERENCE* adapter_class, const jsize* length);
COBJNI_PRIMITIVE_TYPES(COBCOM_DECLARE_NEW_ARRAY)
#undef COBCOM_DECLARE_NEW_ARRAY

// One element of a Java array stored: a primitive value (a boolean is true
// only for "1"), or the Java object of an adapter object (a Java null for
// NULL). A failing store is reported (-6 outside the array, -9 for an
// object of another type) and leaves the array unchanged.
#define COBCOM_DECLARE_SET_ELEMENT(Name, NAME, type)                                                           \
  ADAPTER_PROGRAM int32_t COBCOM_SET_##NAME##_ARRAY_ELEM(OBJECT_REFERENCE* adapter_object,                    \
                                                         OBJECT_REFERENCE* adapter_class, jarray* java_ref, \
                                                         const jsize* index, const type* element);
COBJNI_PRIMITIVE_TYPES(COBCOM_DECLARE_SET_ELEMENT)
#undef COBCOM_DECLARE_SET_ELEMENT
ADAPTER_PROGRAM int32_t COBCOM_SET_OBJECT_ARRAY_ELEM(OBJECT_REFERENCE* adapter_object, OBJECT_REFERENCE* adapter_class,
                                                     jobjectArray* java_ref, const jsize* index,
                                                     OBJECT_REFERENCE* element_value);

// An object field set to the Java object of `value_object` (a Java null for
// NULL). Nothing is tested: a Java exception stays pending for the caller.
ADAPTER_PROGRAM int32_t COBCOM_SET_OBJECT_FIELD(OBJECT_REFERENCE* value_object, jobject* java_ref,
                                                jfieldID* field_id);
ADAPTER_PROGRAM int32_t COBCOM_SET_STATIC_OBJECT_FIELD(OBJECT_REFERENCE* value_object, jclass* java_class_ref,
                                                       jfieldID* field_id);

// The Java exception pending on the thread (the one the last failing entry
// kept, else the VM's): `local_exception_ref` gets its local reference
// (0 when none), `global_exception_ref` a global reference to it, and the
// exception is cleared.
ADAPTER_PROGRAM int32_t COBCOM_EXCEPTION_OCCURED(OBJECT_REFERENCE* adapter_class, jthrowable* local_exception_ref,
                                                 jobject* global_exception_ref);
// Wraps the exception (a global reference from COBCOM_EXCEPTION_OCCURED) in
// a new instance of `adapter_class` when it is an instance of that class's
// Java class, and deletes the global reference; else `adapter_exception`
// is NULL and the reference stays for the next adapter class.
ADAPTER_PROGRAM int32_t COBCOM_EXCEPTION_COMMON(OBJECT_REFERENCE* adapter_class, void* reserved,
                                                jobject* java_exception_ref, OBJECT_REFERENCE* adapter_exception);
