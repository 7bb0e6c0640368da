// What the wrapper entries share: the JNI functions of each Java type, the
// forms of values in the program's items, null refusals and the argument
// area of a call.
#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "objects/javabridge/jni_entries.h"

namespace javabridge {

// The JNI functions of one Java type: fields, calls (jvalue-array forms)
// and, for primitives, arrays.
template <typename T>
struct JniType;

#define JAVABRIDGE_MEMBER_FUNCTIONS(Name, NAME, type)                         \
  template <>                                                                 \
  struct JniType<type> {                                                      \
    static constexpr auto get_field = &JNIEnv::Get##Name##Field;              \
    static constexpr auto get_static_field = &JNIEnv::GetStatic##Name##Field; \
    static constexpr auto set_field = &JNIEnv::Set##Name##Field;              \
    static constexpr auto set_static_field = &JNIEnv::SetStatic##Name##Field; \
    static constexpr auto call = &JNIEnv::Call##Name##MethodA;                \
    static constexpr auto call_static = &JNIEnv::CallStatic##Name##MethodA;   \
  };
COBJNI_ALL_TYPES(JAVABRIDGE_MEMBER_FUNCTIONS)
#undef JAVABRIDGE_MEMBER_FUNCTIONS

template <typename T>
struct JniArrayType;

#define JAVABRIDGE_ARRAY_FUNCTIONS(Name, NAME, type)                            \
  template <>                                                                   \
  struct JniArrayType<type> {                                                   \
    static constexpr auto create = &JNIEnv::New##Name##Array;                   \
    static constexpr auto get_region = &JNIEnv::Get##Name##ArrayRegion;         \
    static constexpr auto set_region = &JNIEnv::Set##Name##ArrayRegion;         \
    using Array = std::invoke_result_t<decltype(create), JNIEnv*, jsize>;       \
  };
COBJNI_PRIMITIVE_TYPES(JAVABRIDGE_ARRAY_FUNCTIONS)
#undef JAVABRIDGE_ARRAY_FUNCTIONS

// How a boolean item is read: true only for "1" (arguments, array
// elements), or true unless "0" (fields).
enum class BooleanItem { kOnlyOne, kUnlessZero };

// The Java value of the item at `item`; zero for a missing item.
template <typename T>
T java_value(const T* item, BooleanItem form);

// The item form of a Java value: booleans as "1" or "0", chars in the run
// unit's code set, other values as they are.
template <typename T>
T item_value(T value);

// The item the caller gave, or a null one.
template <typename T>
T item_or_null(const T* item) {
  return item != nullptr ? *item : T{};
}

// True when `reference` may go to the VM; else NullPointerException naming
// `what` is thrown in the calling thread.
bool present(JNIEnv* env, const void* reference, const char* what);

// 0 when `made` is not null, else the code of what the VM threw.
int32_t code_of_result(JNIEnv* env, const void* made);

// The argument area of a call: the lists, or `count` pairs read from
// `pairs`. Nothing (with the out-of-memory exception thrown) when it cannot
// be built.
std::optional<std::vector<jvalue>> call_arguments(JNIEnv* env, const int32_t* count, const void* const* first_list,
                                                  const void* const* second_list, va_list pairs);

}  // namespace javabridge
