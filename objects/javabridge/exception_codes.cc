#include "objects/javabridge/exception_codes.h"

#include <string_view>

#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/local_ref.h"
#include "objects/javabridge/vm_state.h"

namespace javabridge {

namespace {

struct ExceptionClassCode {
  std::string_view name;
  int32_t code;
};

// In the order they are tested; a throwable's text is its class name,
// optionally followed by ": " and the message.
constexpr ExceptionClassCode kExceptionCodes[] = {
    {"java.lang.ArrayIndexOutOfBoundsException", -6}, {"java.lang.ExceptionInInitializerError", -3},
    {"java.lang.InstantiationException", -11},        {"java.lang.ClassCircularityError", -8},
    {"java.lang.NoClassDefFoundError", -10},          {"java.lang.ArrayStoreException", -9},
    {"java.lang.NoSuchMethodError", -2},              {"java.lang.OutOfMemoryError", -4},
    {"java.lang.NoSuchFieldError", -5},               {"java.lang.ClassFormatError", -7},
};

int32_t code_of_text(std::string_view text) {
  for (const ExceptionClassCode& entry : kExceptionCodes) {
    if (text.starts_with(entry.name)) return entry.code;
  }
  return -1;
}

// The throwable's toString text as modified UTF-8, mapped to its code; -1
// when there is no text (toString missing, throwing or giving null).
int32_t code_of_throwable(JNIEnv* env, jthrowable exception) {
  jmethodID to_string;
  {
    LocalRef exception_class(env, env->GetObjectClass(exception));
    to_string = env->GetMethodID(exception_class.get(), "toString", "()Ljava/lang/String;");
  }
  if (to_string == nullptr) {
    env->ExceptionClear();
    return -1;
  }
  LocalRef text(env, static_cast<jstring>(env->CallObjectMethod(exception, to_string)));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return -1;
  }
  if (!text) return -1;
  const char* chars = env->GetStringUTFChars(text.get(), nullptr);
  if (chars == nullptr) {
    env->ExceptionClear();
    return -1;
  }
  int32_t code = code_of_text(chars);
  env->ReleaseStringUTFChars(text.get(), chars);
  return code;
}

}  // namespace

int32_t cobjni_exception_code(JNIEnv* env) {
  jthrowable exception = env->ExceptionOccurred();
  if (exception == nullptr) return 0;
  env->ExceptionClear();
  last_exception() = exception;
  return code_of_throwable(env, exception);
}

void cobjni_throw_out_of_memory(JNIEnv* env) {
  LocalRef exception_class(env, env->FindClass("java/lang/Exception"));
  if (exception_class) env->ThrowNew(exception_class.get(), "Out of memory in Tarvil class runtime.");
}

void cobjni_throw_null_pointer(JNIEnv* env, const char* text) {
  LocalRef null_pointer(env, env->FindClass("java/lang/NullPointerException"));
  if (null_pointer) env->ThrowNew(null_pointer.get(), text);
}

}  // namespace javabridge

using namespace javabridge;

COBJNI_EXPORT jthrowable COBJNI_EXCEPTION_OCCURED() {
  if (last_exception() != nullptr) return last_exception();
  JNIEnv* env = cobjni_current_env();
  return env != nullptr ? env->ExceptionOccurred() : nullptr;
}

COBJNI_EXPORT void COBJNI_EXCEPTION_CLEAR() {
  last_exception() = nullptr;
  if (JNIEnv* env = cobjni_current_env()) env->ExceptionClear();
}
