// Field and method ids, field values and method calls, instance and static.
// A field or call failure shows only as a pending Java exception.
#include "objects/javabridge/exception_codes.h"
#include "objects/javabridge/jni_types.h"
#include "objects/javabridge/vm_state.h"

using namespace javabridge;

namespace {

constexpr int32_t kNoEnvironment = -1;

template <typename Id, typename Lookup>
int32_t member_id(jclass* class_item, const char* name, const char* signature, Id* result, Lookup lookup) {
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr) return kNoEnvironment;
  Id id = nullptr;
  if (present(env, item_or_null(class_item), "null class") && present(env, name, "null member name") &&
      present(env, signature, "null member signature")) {
    id = (env->*lookup)(*class_item, name, signature);
  }
  if (result != nullptr) *result = id;
  return code_of_result(env, id);
}

// The calling thread's JNIEnv when the target and id may go to the VM; else
// null (and NullPointerException pending when the thread has a JNIEnv).
template <typename Target, typename Id>
JNIEnv* member_access(Target* target, Id* id) {
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr) return nullptr;
  return present(env, item_or_null(target), "null object or class") && present(env, item_or_null(id), "null id")
             ? env
             : nullptr;
}

template <typename T, bool Static, typename Target>
T get_field(Target* target, jfieldID* field) {
  JNIEnv* env = member_access(target, field);
  if (env == nullptr) return T{};
  if constexpr (Static) {
    return item_value((env->*JniType<T>::get_static_field)(*target, *field));
  } else {
    return item_value((env->*JniType<T>::get_field)(*target, *field));
  }
}

template <typename T, bool Static, typename Target>
void set_field(Target* target, jfieldID* field, const T* value) {
  JNIEnv* env = member_access(target, field);
  if (env == nullptr) return;
  T java = java_value(value, BooleanItem::kUnlessZero);
  if constexpr (Static) {
    (env->*JniType<T>::set_static_field)(*target, *field, java);
  } else {
    (env->*JniType<T>::set_field)(*target, *field, java);
  }
}

// Calls the method with the argument area: the value (true for a void
// method), or nothing when the call could not be made.
template <typename T, bool Static, typename Target>
std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> call(Target* target, jmethodID* method,
                                                                    const int32_t* count,
                                                                    const void* const* first_list,
                                                                    const void* const* second_list, va_list pairs) {
  JNIEnv* env = member_access(target, method);
  if (env == nullptr) return {};
  auto area = call_arguments(env, count, first_list, second_list, pairs);
  if (!area) return {};
  if constexpr (std::is_void_v<T>) {
    if constexpr (Static) {
      env->CallStaticVoidMethodA(*target, *method, area->data());
    } else {
      env->CallVoidMethodA(*target, *method, area->data());
    }
    return true;
  } else {
    T value;
    if constexpr (Static) {
      value = (env->*JniType<T>::call_static)(*target, *method, area->data());
    } else {
      value = (env->*JniType<T>::call)(*target, *method, area->data());
    }
    // A boolean method's result is the number 1 or 0, not an item's "1".
    if constexpr (std::is_same_v<T, jboolean>) return value == JNI_TRUE ? 1 : 0;
    return item_value(value);
  }
}

}  // namespace

#define JAVABRIDGE_ID_ENTRY(entry, Id, lookup)                                                    \
  COBJNI_EXPORT int32_t entry(jclass* class_item, const char* name, const char* signature, Id* result) { \
    return member_id(class_item, name, signature, result, lookup);                                    \
  }
JAVABRIDGE_ID_ENTRY(COBJNI_GET_FIELD_ID, jfieldID, &JNIEnv::GetFieldID)
JAVABRIDGE_ID_ENTRY(COBJNI_GET_STATIC_FIELD_ID, jfieldID, &JNIEnv::GetStaticFieldID)
JAVABRIDGE_ID_ENTRY(COBJNI_GET_METHOD_ID, jmethodID, &JNIEnv::GetMethodID)
JAVABRIDGE_ID_ENTRY(COBJNI_GET_STATIC_METHOD_ID, jmethodID, &JNIEnv::GetStaticMethodID)

// The pairs of a call follow its second list.
#define JAVABRIDGE_CALL(type, Static, target)                                            \
  va_list pairs;                                                                         \
  va_start(pairs, second_list);                                                          \
  auto value = call<type, Static>(target, method, count, first_list, second_list, pairs); \
  va_end(pairs)

#define JAVABRIDGE_RETURNED_ENTRIES(Name, NAME, type)                                                        \
  COBJNI_EXPORT type COBJNI_GET_##NAME##_FIELD(jobject* object, jfieldID* field) {                           \
    return get_field<type, false>(object, field);                                                            \
  }                                                                                                          \
  COBJNI_EXPORT type COBJNI_GET_STATIC_##NAME##_FIELD(jclass* class_item, jfieldID* field) {                 \
    return get_field<type, true>(class_item, field);                                                         \
  }                                                                                                          \
  COBJNI_EXPORT type COBJNI_CALL_##NAME##_METHOD(jobject* object, jmethodID* method, const int32_t* count,    \
                                                 const void* const* first_list, const void* const* second_list, \
                                                 ...) {                                                      \
    JAVABRIDGE_CALL(type, false, object);                                                                    \
    return value.value_or(type{});                                                                                          \
  }                                                                                                          \
  COBJNI_EXPORT type COBJNI_CALL_STATIC_##NAME##_METHOD(jclass* class_item, jmethodID* method,               \
                                                        const int32_t* count, const void* const* first_list, \
                                                        const void* const* second_list, ...) {               \
    JAVABRIDGE_CALL(type, true, class_item);                                                                 \
    return value.value_or(type{});                                                                                          \
  }
COBJNI_RETURNED_TYPES(JAVABRIDGE_RETURNED_ENTRIES)

// Float and double values go to the result item, which keeps its value when
// the call could not be made.
#define JAVABRIDGE_STORED_ENTRIES(Name, NAME, type)                                                           \
  COBJNI_EXPORT void COBJNI_GET_##NAME##_FIELD(jobject* object, jfieldID* field, type* result) {              \
    type value = get_field<type, false>(object, field);                                                       \
    if (result != nullptr) *result = value;                                                                   \
  }                                                                                                           \
  COBJNI_EXPORT void COBJNI_GET_STATIC_##NAME##_FIELD(jclass* class_item, jfieldID* field, type* result) {    \
    type value = get_field<type, true>(class_item, field);                                                    \
    if (result != nullptr) *result = value;                                                                   \
  }                                                                                                           \
  COBJNI_EXPORT void COBJNI_CALL_##NAME##_METHOD(jobject* object, jmethodID* method, const int32_t* count,    \
                                                 type* result, const void* const* first_list,                \
                                                 const void* const* second_list, ...) {                       \
    JAVABRIDGE_CALL(type, false, object);                                                      \
    if (value && result != nullptr) *result = *value;                                                         \
  }                                                                                                           \
  COBJNI_EXPORT void COBJNI_CALL_STATIC_##NAME##_METHOD(jclass* class_item, jmethodID* method,                \
                                                        const int32_t* count, type* result,                   \
                                                        const void* const* first_list,                        \
                                                        const void* const* second_list, ...) {                \
    JAVABRIDGE_CALL(type, true, class_item);                                                   \
    if (value && result != nullptr) *result = *value;                                                         \
  }
COBJNI_STORED_TYPES(JAVABRIDGE_STORED_ENTRIES)

#define JAVABRIDGE_SETTERS(Name, NAME, type)                                                                 \
  COBJNI_EXPORT void COBJNI_SET_##NAME##_FIELD(jobject* object, jfieldID* field, const type* value) {        \
    set_field<type, false>(object, field, value);                                                            \
  }                                                                                                          \
  COBJNI_EXPORT void COBJNI_SET_STATIC_##NAME##_FIELD(jclass* class_item, jfieldID* field, const type* value) { \
    set_field<type, true>(class_item, field, value);                                                         \
  }
COBJNI_ALL_TYPES(JAVABRIDGE_SETTERS)

COBJNI_EXPORT void COBJNI_CALL_VOID_METHOD(jobject* object, jmethodID* method, const int32_t* count,
                                           const void* const* first_list, const void* const* second_list, ...) {
  va_list pairs;
  va_start(pairs, second_list);
  (void)call<void, false>(object, method, count, first_list, second_list, pairs);
  va_end(pairs);
}

COBJNI_EXPORT void COBJNI_CALL_STATIC_VOID_METHOD(jclass* class_item, jmethodID* method, const int32_t* count,
                                                  const void* const* first_list, const void* const* second_list,
                                                  ...) {
  va_list pairs;
  va_start(pairs, second_list);
  (void)call<void, true>(class_item, method, count, first_list, second_list, pairs);
  va_end(pairs);
}
