// Java strings to and from the COBOL program's text: Shift-JIS, UTF-8 and
// UTF-16, with trailing blanks cut on request. Texts handed to the caller
// are its own, given back with COBJNI_RELEASE_STRING_CHARS.
#include <cstdlib>
#include <cstring>
#include <new>

#include "objects/javabridge/exception_codes.h"
#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/local_ref.h"
#include "objects/javabridge/text_conversion.h"
#include "objects/javabridge/vm_state.h"

using namespace javabridge;

namespace {

constexpr int32_t kUnicodeCodeSet = 4;

// The string of the caller's item; null (with NullPointerException thrown
// when the VM can be reached) for a missing item or reference, which JNI
// must never be given.
jstring string_of(JNIEnv* env, jstring* item) {
  jstring string = item != nullptr ? *item : nullptr;
  if (string == nullptr) cobjni_throw_null_pointer(env, "null Java string");
  return string;
}

// A new buffer for the caller holding `bytes` and two zero bytes; null with
// the bridge's out-of-memory exception when there is no memory.
char* caller_copy(JNIEnv* env, const void* bytes, size_t size) {
  auto copy = static_cast<char*>(calloc(1, size + 2));
  if (copy == nullptr) {
    cobjni_throw_out_of_memory(env);
    return nullptr;
  }
  if (size != 0) memcpy(copy, bytes, size);
  return copy;
}

// The string's UTF-16 units; nothing when the VM gives none.
std::optional<std::u16string> units_of(JNIEnv* env, jstring string) {
  const jchar* chars = env->GetStringChars(string, nullptr);
  if (chars == nullptr) return std::nullopt;
  std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(env->GetStringLength(string)));
  env->ReleaseStringChars(string, chars);
  return units;
}

std::optional<std::string> java_string_to_sjis(JNIEnv* env, jstring* item) {
  jstring string = string_of(env, item);
  if (string == nullptr) return std::nullopt;
  auto units = units_of(env, string);
  if (!units) return std::nullopt;
  return utf16_to_sjis(*units);
}

// Stores the new string in the result item: 0, or the exception's code when
// the VM made none.
int32_t store_new_string(JNIEnv* env, jstring string, jstring* result) {
  *result = string;
  return string != nullptr ? 0 : cobjni_exception_code(env);
}

// The caller's data and length, checked: a negative length or missing data
// (with a positive length) is refused.
bool valid_input(const void* data, const int32_t* length, jstring* result) {
  return length != nullptr && result != nullptr && *length >= 0 && (data != nullptr || *length == 0);
}

// Runs an entry's body with the calling thread's environment; `failure`
// without it, and the out-of-memory exception when a copy finds no memory.
template <typename Result, typename Body>
Result with_env(Result failure, Body body) {
  JNIEnv* env = cobjni_current_env();
  if (env == nullptr) return failure;
  try {
    return body(env);
  } catch (const std::bad_alloc&) {
    cobjni_throw_out_of_memory(env);
    return failure;
  }
}

int32_t new_string_sjis(JNIEnv* env, const char* data, int32_t length, jstring* result) {
  auto units = sjis_to_utf16(std::string_view(data, static_cast<size_t>(length)));
  std::u16string text = units.value_or(u"");
  return store_new_string(env, env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                              static_cast<jsize>(text.size())), result);
}

int32_t new_string_utf8(JNIEnv* env, const char* data, int32_t length, jstring* result) {
  std::string text(data, static_cast<size_t>(length));
  return store_new_string(env, env->NewStringUTF(text.c_str()), result);
}

int32_t new_string_utf16(JNIEnv* env, const char* data, int32_t length, jstring* result) {
  std::u16string units(static_cast<size_t>(length) / 2, u'\0');
  if (!units.empty()) memcpy(units.data(), data, units.size() * 2);
  if (vm_state().runtimeCodeSet == kUnicodeCodeSet) units = swap_utf16_bytes(units);
  units.resize(std::u16string_view(units.data()).size());
  return store_new_string(env, env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                              static_cast<jsize>(units.size())), result);
}

using NewString = int32_t (*)(JNIEnv*, const char*, int32_t, jstring*);
using Trimmer = int32_t (*)(char*, int32_t);

int32_t new_string_entry(const char* data, const int32_t* length, jstring* result, NewString make,
                         Trimmer trim = nullptr) {
  if (!valid_input(data, length, result)) return -1;
  return with_env(int32_t{-1}, [&](JNIEnv* env) {
    // A copy with a terminator: the trimmer writes into it, the conversions
    // stop at its end.
    std::string copy(data == nullptr ? "" : std::string(data, static_cast<size_t>(*length)));
    int32_t used = *length;
    copy.push_back('\0');
    copy.push_back('\0');
    if (trim != nullptr) used = trim(copy.data(), used);
    return make(env, copy.data(), used, result);
  });
}

int32_t trim_utf16_national_of_run_unit(char* data, int32_t length) {
  return trim_utf16_national(data, length, vm_state().runtimeCodeSet);
}

}  // namespace

COBJNI_EXPORT int32_t COBJNI_GET_STRING_SJIS_LENGTH(jstring* string) {
  return with_env(int32_t{0}, [&](JNIEnv* env) {
    auto text = java_string_to_sjis(env, string);
    return text ? static_cast<int32_t>(strnlen(text->c_str(), text->size())) : 0;
  });
}

COBJNI_EXPORT char* COBJNI_GET_STRING_SJIS_CHARS(jstring* string) {
  return with_env(static_cast<char*>(nullptr), [&](JNIEnv* env) -> char* {
    auto text = java_string_to_sjis(env, string);
    return text ? caller_copy(env, text->data(), text->size()) : nullptr;
  });
}

COBJNI_EXPORT void COBJNI_RELEASE_STRING_CHARS(jstring*, char** text) {
  if (text != nullptr) free(*text);
}

COBJNI_EXPORT void COBJNI_RELEASE_STRING_SJIS_CHARS(jstring*, char**)
    __attribute__((alias("COBJNI_RELEASE_STRING_CHARS")));

COBJNI_EXPORT int32_t COBJNI_NEW_STRING_SJIS(const char* data, const int32_t* length, jstring* result) {
  return new_string_entry(data, length, result, new_string_sjis);
}

COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_SJIS_X(const char* data, const int32_t* length, jstring* result) {
  return new_string_entry(data, length, result, new_string_sjis, trim_sjis_alphanumeric);
}

COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_SJIS_N(const char* data, const int32_t* length, jstring* result) {
  return new_string_entry(data, length, result, new_string_sjis, trim_sjis_national);
}

COBJNI_EXPORT int32_t COBJNI_NEW_STRING_UNICODE_X(const char* data, const int32_t* length, jstring* result) {
  return new_string_entry(data, length, result, new_string_utf8);
}

COBJNI_EXPORT int32_t COBJNI_NEW_STRING_UNICODE_N(const char* data, const int32_t* length, jstring* result) {
  return new_string_entry(data, length, result, new_string_utf16);
}

COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_UNICODE_X(const char* data, const int32_t* length,
                                                          jstring* result) {
  return new_string_entry(data, length, result, new_string_utf8, trim_utf8_alphanumeric);
}

COBJNI_EXPORT int32_t COBJNI_NEW_STRING_STRTERM_UNICODE_N(const char* data, const int32_t* length,
                                                          jstring* result) {
  return new_string_entry(data, length, result, new_string_utf16, trim_utf16_national_of_run_unit);
}

COBJNI_EXPORT int32_t COBJNI_GET_STRING_UNICODE_LENGTH_X(jstring* string) {
  return with_env(int32_t{0}, [&](JNIEnv* env) {
    jstring found = string_of(env, string);
    return found ? static_cast<int32_t>(env->GetStringUTFLength(found)) : 0;
  });
}

COBJNI_EXPORT int32_t COBJNI_GET_STRING_UNICODE_LENGTH_N(jstring* string) {
  return with_env(int32_t{0}, [&](JNIEnv* env) {
    jstring found = string_of(env, string);
    return found ? static_cast<int32_t>(env->GetStringLength(found)) * 2 : 0;
  });
}

COBJNI_EXPORT char* COBJNI_GET_STRING_UNICODE_CHARS_X(jstring* string) {
  return with_env(static_cast<char*>(nullptr), [&](JNIEnv* env) -> char* {
    jstring found = string_of(env, string);
    if (found == nullptr) return nullptr;
    const char* bytes = env->GetStringUTFChars(found, nullptr);
    if (bytes == nullptr) return nullptr;
    char* copy = caller_copy(env, bytes, static_cast<size_t>(env->GetStringUTFLength(found)));
    env->ReleaseStringUTFChars(found, bytes);
    return copy;
  });
}

COBJNI_EXPORT char* COBJNI_GET_STRING_UNICODE_CHARS_N(jstring* string) {
  return with_env(static_cast<char*>(nullptr), [&](JNIEnv* env) -> char* {
    jstring found = string_of(env, string);
    if (found == nullptr) return nullptr;
    auto units = units_of(env, found);
    if (!units) return nullptr;
    if (vm_state().runtimeCodeSet == kUnicodeCodeSet) units = swap_utf16_bytes(*units);
    return caller_copy(env, units->data(), units->size() * 2);
  });
}
