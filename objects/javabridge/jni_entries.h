// The wrapper entries through which a COBOL program works with Java classes,
// objects, fields, methods and arrays, one JNI call at a time. Every item is
// passed by address; references and ids are native 8-byte values. The
// families are declared from the type tables below, and defined from the
// same tables, so each family has one shape for every Java type.
//
// Values go to and from the program's items as they are, except booleans
// (fields and array elements give "1" or "0"; a field is set true unless the
// item is "0", an array element only when it is "1"; a boolean method's
// result is the number 1 or 0) and chars (the run unit's code set).
//
// A null reference, id or name the VM would crash on is refused before JNI
// sees it: NullPointerException, and the entry's failure value (the code for
// entries that give one, else zero). An entry on a thread without a JNIEnv
// makes no JNI call and gives its failure value (-1 for a code).
#pragma once

#include <cstdint>

#include "objects/javabridge/javabridge.h"

// (Name, NAME, JNI type) of the types whose field or method value is the
// entry's result, and of those stored in a result item.
#define COBJNI_INTEGRAL_TYPES(X) \
  X(Boolean, BOOLEAN, jboolean)  \
  X(Byte, BYTE, jbyte)           \
  X(Char, CHAR, jchar)           \
  X(Short, SHORT, jshort)        \
  X(Int, INT, jint)              \
  X(Long, LONG, jlong)
#define COBJNI_RETURNED_TYPES(X) X(Object, OBJECT, jobject) COBJNI_INTEGRAL_TYPES(X)
#define COBJNI_STORED_TYPES(X) \
  X(Float, FLOAT, jfloat)      \
  X(Double, DOUBLE, jdouble)
#define COBJNI_PRIMITIVE_TYPES(X) COBJNI_INTEGRAL_TYPES(X) COBJNI_STORED_TYPES(X)
#define COBJNI_ALL_TYPES(X) X(Object, OBJECT, jobject) COBJNI_PRIMITIVE_TYPES(X)

// Argument lists of the calling entries: count, then (for float and double)
// the result item, then the first and second list; the pairs follow.
#define COBJNI_CALL_LISTS const void* const *first_list, const void* const *second_list, ...

// References and objects.
// 0 and the class in `result`; else the code (-10 for a class not found).
COBJNI_EXPORT int32_t COBJNI_FIND_CLASS(const char* name, jclass* result);
COBJNI_EXPORT jobject COBJNI_NEW_GLOBAL_REF(jobject* object);
COBJNI_EXPORT void COBJNI_DELETE_GLOBAL_REF(jobject* reference);
COBJNI_EXPORT void COBJNI_DELETE_LOCAL_REF(jobject* reference);
// 0 and the object in `result`; else the code (null stored).
COBJNI_EXPORT int32_t COBJNI_NEW_OBJECT(jclass* class_item, jmethodID* constructor, jobject* result,
                                        const int32_t* count, COBJNI_CALL_LISTS);
// 1 when the object is an instance of the class, or the class is null; else 0.
COBJNI_EXPORT int32_t COBJNI_IS_INSTANCE_OF(jobject* object, jclass* class_item);
COBJNI_EXPORT int32_t COBJNI_IS_SAME_OBJECT(jobject* first, jobject* second);

// Arrays. The length itself; 0 for a refused array.
COBJNI_EXPORT jsize COBJNI_GET_ARRAY_LENGTH(jarray* array);
// 0 and the array in `result`; else the code (null stored).
COBJNI_EXPORT int32_t COBJNI_NEW_OBJECT_ARRAY(const jsize* length, jclass* element_class, jobject* initial,
                                              jobjectArray* result);
// The code of what the VM threw (-6 for an index outside the array), else 0.
COBJNI_EXPORT int32_t COBJNI_GET_OBJECT_ARRAY_ELEMENT(jobjectArray* array, const jsize* index, jobject* result);
COBJNI_EXPORT int32_t COBJNI_SET_OBJECT_ARRAY_ELEMENT(jobjectArray* array, const jsize* index, jobject* value);
// Primitive elements: 0; -6 for an index outside the array, with nothing
// thrown and nothing read or written.
#define COBJNI_DECLARE_ARRAY_ENTRIES(Name, NAME, type)                                                    \
  COBJNI_EXPORT int32_t COBJNI_NEW_##NAME##_ARRAY(const jsize* length, jarray* result);                   \
  COBJNI_EXPORT int32_t COBJNI_GET_##NAME##_ARRAY_ELEMENT(jarray* array, const jsize* index, type* result); \
  COBJNI_EXPORT int32_t COBJNI_SET_##NAME##_ARRAY_ELEMENT(jarray* array, const jsize* index, const type* value);
COBJNI_PRIMITIVE_TYPES(COBJNI_DECLARE_ARRAY_ENTRIES)

// Fields and methods: ids are stored in `result` (0; else the code).
COBJNI_EXPORT int32_t COBJNI_GET_FIELD_ID(jclass* class_item, const char* name, const char* signature,
                                          jfieldID* result);
COBJNI_EXPORT int32_t COBJNI_GET_STATIC_FIELD_ID(jclass* class_item, const char* name, const char* signature,
                                                 jfieldID* result);
COBJNI_EXPORT int32_t COBJNI_GET_METHOD_ID(jclass* class_item, const char* name, const char* signature,
                                           jmethodID* result);
COBJNI_EXPORT int32_t COBJNI_GET_STATIC_METHOD_ID(jclass* class_item, const char* name, const char* signature,
                                                  jmethodID* result);

// Field values and method results: failures show only as a pending Java
// exception (COBJNI_EXCEPTION_OCCURED).
#define COBJNI_DECLARE_RETURNED_ENTRIES(Name, NAME, type)                                                   \
  COBJNI_EXPORT type COBJNI_GET_##NAME##_FIELD(jobject* object, jfieldID* field);                           \
  COBJNI_EXPORT type COBJNI_GET_STATIC_##NAME##_FIELD(jclass* class_item, jfieldID* field);                 \
  COBJNI_EXPORT type COBJNI_CALL_##NAME##_METHOD(jobject* object, jmethodID* method, const int32_t* count,   \
                                                 COBJNI_CALL_LISTS);                                        \
  COBJNI_EXPORT type COBJNI_CALL_STATIC_##NAME##_METHOD(jclass* class_item, jmethodID* method,              \
                                                        const int32_t* count, COBJNI_CALL_LISTS);
COBJNI_RETURNED_TYPES(COBJNI_DECLARE_RETURNED_ENTRIES)
#define COBJNI_DECLARE_STORED_ENTRIES(Name, NAME, type)                                                      \
  COBJNI_EXPORT void COBJNI_GET_##NAME##_FIELD(jobject* object, jfieldID* field, type* result);              \
  COBJNI_EXPORT void COBJNI_GET_STATIC_##NAME##_FIELD(jclass* class_item, jfieldID* field, type* result);    \
  COBJNI_EXPORT void COBJNI_CALL_##NAME##_METHOD(jobject* object, jmethodID* method, const int32_t* count,   \
                                                 type* result, COBJNI_CALL_LISTS);                           \
  COBJNI_EXPORT void COBJNI_CALL_STATIC_##NAME##_METHOD(jclass* class_item, jmethodID* method,               \
                                                        const int32_t* count, type* result, COBJNI_CALL_LISTS);
COBJNI_STORED_TYPES(COBJNI_DECLARE_STORED_ENTRIES)
#define COBJNI_DECLARE_SETTERS(Name, NAME, type)                                                   \
  COBJNI_EXPORT void COBJNI_SET_##NAME##_FIELD(jobject* object, jfieldID* field, const type* value); \
  COBJNI_EXPORT void COBJNI_SET_STATIC_##NAME##_FIELD(jclass* class_item, jfieldID* field, const type* value);
COBJNI_ALL_TYPES(COBJNI_DECLARE_SETTERS)
COBJNI_EXPORT void COBJNI_CALL_VOID_METHOD(jobject* object, jmethodID* method, const int32_t* count,
                                           COBJNI_CALL_LISTS);
COBJNI_EXPORT void COBJNI_CALL_STATIC_VOID_METHOD(jclass* class_item, jmethodID* method, const int32_t* count,
                                                  COBJNI_CALL_LISTS);
