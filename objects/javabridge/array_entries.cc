// Arrays: creation, length, and one element at a time. A primitive element
// is read or written as a region of one element after the bounds test, so
// no access copies the whole array.
#include "objects/javabridge/exception_codes.h"
#include "objects/javabridge/jni_types.h"
#include "objects/javabridge/vm_state.h"

using namespace javabridge;

namespace {

// Returned by the entries with a code when the thread has no JNI environment; no JNI call is made
// then.
constexpr int32_t kNoEnvironment = -1;
// The code of java.lang.ArrayIndexOutOfBoundsException.
constexpr int32_t kIndexOutside = -6;

// Stores the new array in `result`: 0, or the code when the VM made none.
template <typename Make>
int32_t new_array(jarray* result, Make make) {
  // The result item is written even when the VM made no array, so it then holds null and not an
  // earlier reference. Without an environment it is left as it was.
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr) return kNoEnvironment;
  jarray made = make(env);
  if (result != nullptr) *result = made;
  return code_of_result(env, made);
}

// The primitive array's JNI environment when `index` is inside it; null
// (with -6 or the refusal's code in `code`) otherwise.
JNIEnv* element_access(jarray array, const jsize* index, int32_t& code) {
  JNIEnv* env = cobjni_current_env();
  // The code is set ahead of each test, so an early return already carries the right one. It still
  // holds -6 when the access is allowed, so callers must go by the returned environment and not by
  // the code.
  code = kNoEnvironment;
  if (env == nullptr) return nullptr;
  if (!present(env, array, "null array") || !present(env, index, "null array index")) {
    code = cobjni_exception_code(env);
    return nullptr;
  }
  code = kIndexOutside;
  // For an array of length 5 the indexes 0 to 4 pass; -1 and 5 give null with -6. The test is made
  // here, so the region calls are not reached with an index outside the array.
  return *index >= 0 && *index < env->GetArrayLength(array) ? env : nullptr;
}

// T selects both the array type and the region function, and the cast does not test the array's
// real element type: the caller must pass an array of T. When the access is refused, the result
// item keeps its old content.
template <typename T>
int32_t get_element(jarray* array, const jsize* index, T* result) {
  int32_t code;
  JNIEnv* env = element_access(item_or_null(array), index, code);
  if (env == nullptr) return code;
  T element{};
  auto typed = static_cast<typename JniArrayType<T>::Array>(*array);
  (env->*JniArrayType<T>::get_region)(typed, *index, 1, &element);
  if (result != nullptr) *result = item_value(element);
  return 0;
}

// The value is read only after the array and index have passed, so a refused access does not touch
// it. java_value gives the element its Java form before the region call copies it in.
template <typename T>
int32_t set_element(jarray* array, const jsize* index, const T* value) {
  int32_t code;
  JNIEnv* env = element_access(item_or_null(array), index, code);
  if (env == nullptr) return code;
  T element = java_value(value, BooleanItem::kOnlyOne);
  auto typed = static_cast<typename JniArrayType<T>::Array>(*array);
  (env->*JniArrayType<T>::set_region)(typed, *index, 1, &element);
  return 0;
}

// The object element entries: the VM tests the index; the code of what it
// threw is the result.
template <typename Access>
int32_t object_element(jobjectArray* array, const jsize* index, Access access) {
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr) return kNoEnvironment;
  // The tests run in order and stop at the first refusal, so the access dereferences only items
  // that are there. The exception code is read on either path, which lets one return cover a
  // refusal, a throw by the VM and success.
  if (present(env, item_or_null(array), "null array") && present(env, index, "null array index")) {
    access(env, *array, *index);
  }
  return cobjni_exception_code(env);
}

}  // namespace

// A result of 0 also stands for a missing environment or a null array, so it does not by itself
// mean an empty array.
COBJNI_EXPORT jsize COBJNI_GET_ARRAY_LENGTH(jarray* array) {
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr || !present(env, item_or_null(array), "null array")) return 0;
  return env->GetArrayLength(*array);
}

// The length goes to the VM untested; a negative one makes it throw, and new_array turns the
// missing array into a code.
COBJNI_EXPORT int32_t COBJNI_NEW_OBJECT_ARRAY(const jsize* length, jclass* element_class, jobject* initial,
                                              jobjectArray* result) {
  return new_array(reinterpret_cast<jarray*>(result), [&](JNIEnv* env) -> jarray {
    if (!present(env, item_or_null(element_class), "null element class")) return nullptr;
    return env->NewObjectArray(item_or_null(length), *element_class, item_or_null(initial));
  });
}

// The element starts as null and is stored whatever the outcome, so a failed access clears the
// result item, unlike get_element.
COBJNI_EXPORT int32_t COBJNI_GET_OBJECT_ARRAY_ELEMENT(jobjectArray* array, const jsize* index, jobject* result) {
  jobject element = nullptr;
  int32_t code = object_element(array, index, [&](JNIEnv* env, jobjectArray a, jsize i) {
    element = env->GetObjectArrayElement(a, i);
  });
  if (result != nullptr) *result = element;
  return code;
}

// The VM also tests the value's class: an object that does not fit the array's element class makes
// it throw ArrayStoreException, whose code is returned.
COBJNI_EXPORT int32_t COBJNI_SET_OBJECT_ARRAY_ELEMENT(jobjectArray* array, const jsize* index, jobject* value) {
  return object_element(array, index, [&](JNIEnv* env, jobjectArray a, jsize i) {
    env->SetObjectArrayElement(a, i, item_or_null(value));
  });
}

// Defines the create, get and set entries of one primitive type. NAME is pasted into the exported
// names, so INT would give COBJNI_NEW_INT_ARRAY, and type selects the JniArrayType members.
#define JAVABRIDGE_ARRAY_ENTRIES(Name, NAME, type)                                                      \
  COBJNI_EXPORT int32_t COBJNI_NEW_##NAME##_ARRAY(const jsize* length, jarray* result) {                \
    return new_array(result, [&](JNIEnv* env) -> jarray {                                               \
      return (env->*JniArrayType<type>::create)(item_or_null(length));                                  \
    });                                                                                                 \
  }                                                                                                     \
  COBJNI_EXPORT int32_t COBJNI_GET_##NAME##_ARRAY_ELEMENT(jarray* array, const jsize* index, type* result) { \
    return get_element(array, index, result);                                                           \
  }                                                                                                     \
  COBJNI_EXPORT int32_t COBJNI_SET_##NAME##_ARRAY_ELEMENT(jarray* array, const jsize* index,            \
                                                           const type* value) {                         \
    return set_element(array, index, value);                                                            \
  }
// A type added to this list needs a JniArrayType with create, get_region and set_region, or the
// expansion does not compile.
COBJNI_PRIMITIVE_TYPES(JAVABRIDGE_ARRAY_ENTRIES)
