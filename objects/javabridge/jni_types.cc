#include "objects/javabridge/jni_types.h"

#include "objects/javabridge/argument_values.h"
#include "objects/javabridge/exception_codes.h"
#include "objects/javabridge/vm_state.h"

namespace javabridge {

template <typename T>
T java_value(const T* item, BooleanItem form) {
  if (item == nullptr) return T{};
  if constexpr (std::is_same_v<T, jboolean>) {
    return form == BooleanItem::kOnlyOne ? boolean_argument(*item) : boolean_field(*item);
  } else if constexpr (std::is_same_v<T, jchar>) {
    return cobol_char_to_java(reinterpret_cast<const unsigned char*>(item), vm_state().runtimeCodeSet);
  } else {
    return *item;
  }
}

template <typename T>
T item_value(T value) {
  if constexpr (std::is_same_v<T, jboolean>) {
    return boolean_item(value);
  } else if constexpr (std::is_same_v<T, jchar>) {
    jchar item;
    java_char_to_cobol(value, vm_state().runtimeCodeSet, reinterpret_cast<unsigned char*>(&item));
    return item;
  } else {
    return value;
  }
}

#define JAVABRIDGE_INSTANTIATE(Name, NAME, type)               \
  template type java_value<type>(const type*, BooleanItem);    \
  template type item_value<type>(type);
COBJNI_ALL_TYPES(JAVABRIDGE_INSTANTIATE)
#undef JAVABRIDGE_INSTANTIATE

bool present(JNIEnv* env, const void* reference, const char* what) {
  if (reference == nullptr) cobjni_throw_null_pointer(env, what);
  return reference != nullptr;
}

int32_t code_of_result(JNIEnv* env, const void* made) {
  if (made != nullptr) return 0;
  int32_t code = cobjni_exception_code(env);
  return code != 0 ? code : -1;
}

std::optional<std::vector<jvalue>> call_arguments(JNIEnv* env, const int32_t* count_item,
                                                  const void* const* first_list, const void* const* second_list,
                                                  va_list pairs) {
  int32_t count = item_or_null(count_item);
  std::vector<const void*> pair_items;
  // The pairs are read only when the call uses them and the count is one
  // the area can hold: the caller passed exactly that many.
  if (count > 0 && count <= kMaxArguments && !uses_two_lists(first_list, second_list)) {
    pair_items.resize(2 * static_cast<size_t>(count));
    for (auto& item : pair_items) item = va_arg(pairs, const void*);
  }
  auto area = build_arguments(count, first_list, second_list, pair_items.empty() ? nullptr : pair_items.data());
  if (!area) cobjni_throw_out_of_memory(env);
  return area;
}

}  // namespace javabridge
