// The reports of YJ-JAVA-BASE. PRINT-ERROR-MSG turns an error code into one
// line on SYSERR: the adapter class's Java class name, ": ", the code's
// message and its advice, in English or Japanese; code -1 (a Java
// exception) goes to PRINT-JVM-ERROR, which writes the exception's own text
// behind the class name and a fixed message. Either raises a YJ-JAVA-ERROR
// with the message and the code; COBJNI_NOMESSAGE "YES" suppresses only the
// line.
//
// A report leaves nothing behind in the VM: the global reference made for
// the pending exception is deleted once the report is made, the local
// references of the toString call are deleted, and the exception text goes
// to the raised object, which releases it.

#include <cstring>
#include <string_view>

#include "objects/javabridge/classes/bridge_reports.h"
#include "objects/javabridge/classes/java_base_messages.h"
#include "objects/javabridge/classes/java_base_unit.h"
#include "objects/javabridge/jni_entries.h"
#include "objects/units/console_statements.h"
#include "objects/units/method_unit.h"

namespace javabridge_classes {
namespace {

using object_units::invoke;
using object_units::method_named;
using object_units::Receiving;
using object_units::UnitContext;

constexpr int32_t kJapanese = 2;
constexpr int32_t kJavaException = -1;
constexpr int32_t kNoGlobalReference = -4;
constexpr int32_t kVmError = -16;
constexpr int32_t kOutOfRange = -17;

// The report's message, built from its first byte on in a zero-filled area.
class MessageArea {
 public:
  void append(std::string_view piece) {
    size_t room = kMessageAreaBytes - used_;
    size_t size = piece.size() < room ? piece.size() : room;
    std::memcpy(area_ + used_, piece.data(), size);
    used_ += size;
  }
  char* data() { return area_; }
  int32_t length() const { return message_length(area_); }
  std::string_view text() const { return {area_, static_cast<size_t>(length())}; }

 private:
  char area_[kMessageAreaBytes] = {};
  size_t used_ = 0;
};

int32_t language_of_report(const UnitContext& method) {
  int32_t language = COBCOM_LOCALE();
  store_item(method, kLangCodeAt, language);
  return language;
}

std::string_view name_text(const JavaClassName& named) {
  return {named.name != nullptr ? named.name : "", static_cast<size_t>(named.length)};
}

// The exception's toString() text as the caller's multibyte copy, and its
// length; null when java.lang.Object's toString cannot be had, throws, or
// gives no text.
char* exception_text(jthrowable* exception, int32_t* length) {
  jclass object_class = nullptr;
  if (COBJNI_FIND_CLASS("java/lang/Object", &object_class) != 0) return nullptr;
  jmethodID to_string = nullptr;
  int32_t found = COBJNI_GET_METHOD_ID(&object_class, "toString", "()Ljava/lang/String;", &to_string);
  COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&object_class));
  if (found != 0) return nullptr;
  // No arguments: the count is 0 and the two lists are empty.
  int32_t count = 0;
  const void* no_kinds = nullptr;
  const void* no_values = nullptr;
  auto string = static_cast<jstring>(
      COBJNI_CALL_OBJECT_METHOD(reinterpret_cast<jobject*>(exception), &to_string, &count, &no_kinds, &no_values));
  jthrowable thrown = COBJNI_EXCEPTION_OCCURED();
  COBJNI_EXCEPTION_CLEAR();
  char* text = nullptr;
  if (thrown != nullptr) {
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&thrown));
  } else if (string != nullptr) {
    text = COBJNI_GET_STRING_SJIS_CHARS(&string);
    if (text != nullptr) *length = COBJNI_GET_STRING_SJIS_LENGTH(&string);
  }
  if (string != nullptr) COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&string));
  return text;
}

}  // namespace
}  // namespace javabridge_classes

using namespace javabridge_classes;

intptr_t yj_java_base_print_error_msg(METHOD_INVOCATION_BLOCK* block, intptr_t, int32_t* error_code) {
  return object_units::run_method(java_base(), kPrintErrorMsg, block, [=](UnitContext& method) {
    if (*error_code == kJavaException) {
      jthrowable pending = COBJNI_EXCEPTION_OCCURED();
      COBJNI_EXCEPTION_CLEAR();
      if (pending == nullptr) {
        passed_on(method, invoke(method, method.self(), method_named("PRINT-JVM-ERROR"), Receiving{}, &pending));
        return;
      }
      auto global = static_cast<jthrowable>(COBJNI_NEW_GLOBAL_REF(reinterpret_cast<jobject*>(&pending)));
      COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&pending));
      if (global != nullptr) {
        object_units::InvokeOutcome reported =
            invoke(method, method.self(), method_named("PRINT-JVM-ERROR"), Receiving{}, &global);
        COBJNI_DELETE_GLOBAL_REF(reinterpret_cast<jobject*>(&global));
        passed_on(method, reported);
        return;
      }
      *error_code = kNoGlobalReference;
    }
    if (*error_code < kVmError || *error_code > kJavaException) *error_code = kOutOfRange;
    int32_t code = *error_code;
    bool japanese = language_of_report(method) == kJapanese;
    const ReportText& texts = report_text(code);
    MessageArea message;
    message.append(name_text(java_class_name(method)));
    message.append(": ");
    message.append(in_language(texts, japanese));
    message.append(in_language(advice_text(texts.advice), japanese));
    if (!messages_suppressed(method)) object_units::display_upon_syserr(method, {message.text()});
    raise_java_error(method, java_base(), error_factory_item(method), method.local(0), message.data(),
                     message.length(), code);
  });
}

intptr_t yj_java_base_print_jvm_error(METHOD_INVOCATION_BLOCK* block, intptr_t, jthrowable* java_exception) {
  return object_units::run_method(java_base(), kPrintJvmError, block, [=](UnitContext& method) {
    int32_t language = language_of_report(method);
    bool suppressed = messages_suppressed(method);
    COBJNI_EXCEPTION_CLEAR();
    int32_t text_length = 0;
    char* text = *java_exception != nullptr ? exception_text(java_exception, &text_length) : nullptr;
    JavaClassName named = java_class_name(method);
    MessageArea message;
    message.append(name_text(named));
    if (text == nullptr) language = language_of_report(method);
    bool japanese = language == kJapanese;
    message.append(in_language(kJavaErrorFixedText, japanese));
    if (text == nullptr) {
      message.append(in_language(kJavaErrorNoDetailText, japanese));
      if (!suppressed) object_units::display_upon_syserr(method, {message.text()});
      raise_java_error(method, java_base(), error_factory_item(method), method.local(0), message.data(),
                       message.length(), kVmError);
      return;
    }
    if (!suppressed) {
      object_units::display_upon_syserr(
          method, {message.text(), "(", std::string_view(text, text_length > 0 ? text_length : 0), ")"});
    }
    ExceptionText exception{text, text_length, named.name, named.length};
    raise_java_error(method, java_base(), error_factory_item(method), method.local(0), message.data(),
                     message.length(), kJavaException, &exception);
  });
}
