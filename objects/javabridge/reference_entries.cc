// Classes, references and objects.
#include "objects/javabridge/exception_codes.h"
#include "objects/javabridge/jni_types.h"
#include "objects/javabridge/vm_state.h"

using namespace javabridge;

namespace {

constexpr int32_t kNoEnvironment = -1;
constexpr int32_t kClassNotFoundCode = -2;
constexpr int32_t kNoClassDefinitionCode = -10;

}  // namespace

COBJNI_EXPORT int32_t COBJNI_FIND_CLASS(const char* name, jclass* result) {
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr) return kNoEnvironment;
  jclass found = present(env, name, "null class name") ? env->FindClass(name) : nullptr;
  if (result != nullptr) *result = found;
  int32_t code = code_of_result(env, found);
  return code == kClassNotFoundCode ? kNoClassDefinitionCode : code;
}

COBJNI_EXPORT jobject COBJNI_NEW_GLOBAL_REF(jobject* object) {
  JNIEnv* env = cobjni_current_env();
  return env != nullptr ? env->NewGlobalRef(item_or_null(object)) : nullptr;
}

COBJNI_EXPORT void COBJNI_DELETE_GLOBAL_REF(jobject* reference) {
  if (JNIEnv* env = cobjni_current_env()) env->DeleteGlobalRef(item_or_null(reference));
}

COBJNI_EXPORT void COBJNI_DELETE_LOCAL_REF(jobject* reference) {
  if (JNIEnv* env = cobjni_current_env()) env->DeleteLocalRef(item_or_null(reference));
}

COBJNI_EXPORT int32_t COBJNI_NEW_OBJECT(jclass* class_item, jmethodID* constructor, jobject* result,
                                        const int32_t* count, const void* const* first_list,
                                        const void* const* second_list, ...) {
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr) return kNoEnvironment;
  jobject made = nullptr;
  if (present(env, item_or_null(class_item), "null class") &&
      present(env, item_or_null(constructor), "null constructor id")) {
    va_list pairs;
    va_start(pairs, second_list);
    auto area = call_arguments(env, count, first_list, second_list, pairs);
    va_end(pairs);
    if (area) made = env->NewObjectA(*class_item, *constructor, area->data());
  }
  if (result != nullptr) *result = made;
  return code_of_result(env, made);
}

COBJNI_EXPORT int32_t COBJNI_IS_INSTANCE_OF(jobject* object, jclass* class_item) {
  jclass tested = item_or_null(class_item);
  if (tested == nullptr) return 1;
  JNIEnv* env = cobjni_current_env();
  return env != nullptr && env->IsInstanceOf(item_or_null(object), tested) == JNI_TRUE ? 1 : 0;
}

COBJNI_EXPORT int32_t COBJNI_IS_SAME_OBJECT(jobject* first, jobject* second) {
  JNIEnv* env = cobjni_current_env();
  return env != nullptr && env->IsSameObject(item_or_null(first), item_or_null(second)) == JNI_TRUE ? 1 : 0;
}
