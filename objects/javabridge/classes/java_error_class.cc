// YJ-JAVA-ERROR: the exception objects of the Java bridge. An instance
// keeps a message of up to 4,096 bytes with the length its reporter gave,
// an error code, and for a Java exception the address and length of the
// exception's text and of the reporting adapter class's Java class name.
//
// The exception text a report hands over (COBJNI_GET_STRING_SJIS_CHARS's
// copy) belongs to the object from then on: it is released when another
// text replaces it and when the object is finalised. Addresses that a
// program sets itself stay the program's.

#include <algorithm>
#include <cstring>

#include "objects/javabridge/classes/bridge_reports.h"
#include "objects/javabridge/classes/java_classes.h"
#include "objects/javabridge/javabridge.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace javabridge_classes {
namespace {

using object_units::any_length;
using object_units::kAnyLengthItem;
using object_units::kBinaryWordItem;
using object_units::kPointerItem;
using object_units::MethodKind;
using object_units::ReturningKind;
using object_units::UnitContext;

constexpr int32_t kMessageBytes = 4096;
constexpr int32_t kMaxClassNameBytes = 256;

struct JavaErrorData {
  char eye_catcher[4];
  char message[kMessageBytes];
  int32_t message_length;
  int32_t code;
  const char* text;
  const char* class_name;
  int32_t text_length;
  int32_t class_name_length;
  char* owned_text;                     // the handed-over text this object releases
};

// A new object: no message, code 0, no exception text.
void write_instance(void* part) {
  auto* data = static_cast<JavaErrorData*>(part);
  std::memset(data, 0, sizeof *data);
  std::memcpy(data->eye_catcher, "\0HIW", 4);
}

enum ErrorMethod : uint32_t {
  kErrorGetCode,
  kErrorGetException,
  kErrorGetMessage,
  kErrorSetCode,
  kErrorSetException,
  kErrorSetMessage,
  kErrorFinalize
};

object_units::ClassUnit& java_error() {
  auto entry = [](auto* function) { return reinterpret_cast<void*>(function); };
  static object_units::ClassUnit unit(object_units::ClassDefinition{
      .name = "YJ-JAVA-ERROR",
      .base = &classroot::yjbase_definition(),
      .factory = &yj_java_error_factory,
      .methods = {{.name = "GET-CODE",
                   .kind = MethodKind::kInstance,
                   .entry = entry(&yj_java_error_get_code),
                   .returning = ReturningKind::kWord,
                   .returning_item = kBinaryWordItem},
                  {.name = "GET-EXCEPTION",
                   .kind = MethodKind::kInstance,
                   .entry = entry(&yj_java_error_get_exception),
                   .parameters = {kAnyLengthItem, kBinaryWordItem, kAnyLengthItem, kBinaryWordItem},
                   .returning = ReturningKind::kWord,
                   .returning_item = kBinaryWordItem},
                  {.name = "GET-MESSAGE",
                   .kind = MethodKind::kInstance,
                   .entry = entry(&yj_java_error_get_message),
                   .parameters = {kAnyLengthItem},
                   .returning = ReturningKind::kWord,
                   .returning_item = kBinaryWordItem},
                  {.name = "SET-CODE",
                   .kind = MethodKind::kInstance,
                   .entry = entry(&yj_java_error_set_code),
                   .parameters = {kBinaryWordItem}},
                  {.name = "SET-EXCEPTION",
                   .kind = MethodKind::kInstance,
                   .entry = entry(&yj_java_error_set_exception),
                   .parameters = {kPointerItem, kBinaryWordItem, kPointerItem, kBinaryWordItem}},
                  {.name = "SET-MESSAGE",
                   .kind = MethodKind::kInstance,
                   .entry = entry(&yj_java_error_set_message),
                   .parameters = {kAnyLengthItem, kBinaryWordItem}},
                  {.name = "_FINALIZE", .kind = MethodKind::kFinalizer, .entry = entry(&yj_java_error_finalize)}},
      .instance_data = sizeof(JavaErrorData),
      .instance_writer = &write_instance});
  return unit;
}

JavaErrorData& data_of(const UnitContext& method) { return *static_cast<JavaErrorData*>(method.object_data()); }

// Fills `length` bytes at `item` with the first `stored` bytes of `text`
// (none when it is null or `stored` is not positive) and spaces after them.
void copy_padded(char* item, uint32_t length, const char* text, int32_t stored) {
  uint32_t copied = text == nullptr || stored <= 0 ? 0 : std::min(length, static_cast<uint32_t>(stored));
  if (copied != 0) std::memmove(item, text, copied);
  std::memset(item + copied, ' ', length - copied);
}

void release_owned_text(JavaErrorData& data) {
  if (data.owned_text != nullptr) COBJNI_RELEASE_STRING_CHARS(nullptr, &data.owned_text);
  data.owned_text = nullptr;
}

}  // namespace
}  // namespace javabridge_classes

using namespace javabridge_classes;

CLASS_BLOCK* yj_java_error_factory(void) { return java_error().fai(); }

intptr_t yj_java_error_set_message(METHOD_INVOCATION_BLOCK* block, intptr_t, char* message, int32_t* length) {
  return object_units::run_method(java_error(), kErrorSetMessage, block, [=](UnitContext& method) {
    JavaErrorData& data = data_of(method);
    uint32_t given = std::min<uint32_t>(any_length(method, 1), kMessageBytes);
    copy_padded(data.message, kMessageBytes, message, static_cast<int32_t>(given));
    // The length is kept as given: the reporter's message length.
    data.message_length = *length;
  });
}

intptr_t yj_java_error_get_message(METHOD_INVOCATION_BLOCK* block, intptr_t, char* message) {
  return object_units::run_method(java_error(), kErrorGetMessage, block, [=](UnitContext& method) {
    JavaErrorData& data = data_of(method);
    uint32_t length = any_length(method, 1);
    if (length != 0) copy_padded(message, length, data.message, kMessageBytes);
    method.returning_word() = data.message_length;
  });
}

intptr_t yj_java_error_set_code(METHOD_INVOCATION_BLOCK* block, intptr_t, int32_t* code) {
  return object_units::run_method(java_error(), kErrorSetCode, block,
                                  [=](UnitContext& method) { data_of(method).code = *code; });
}

intptr_t yj_java_error_get_code(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(java_error(), kErrorGetCode, block, [](UnitContext& method) {
    // The magnitude, negated as the machine does it: the most negative code
    // stays as it is.
    int32_t code = data_of(method).code;
    method.returning_word() = code < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(code)) : code;
  });
}

intptr_t yj_java_error_set_exception(METHOD_INVOCATION_BLOCK* block, intptr_t, const char** text_pointer,
                                     int32_t* text_length, const char** class_name_pointer,
                                     int32_t* class_name_length) {
  return object_units::run_method(java_error(), kErrorSetException, block, [=](UnitContext& method) {
    JavaErrorData& data = data_of(method);
    if (*text_pointer != data.owned_text) release_owned_text(data);
    char*& handed = handed_exception_text();
    if (handed != nullptr && *text_pointer == handed) {
      data.owned_text = handed;
      handed = nullptr;
    }
    data.text = *text_pointer;
    data.text_length = *text_length;
    data.class_name = *class_name_pointer;
    data.class_name_length = *class_name_length;
  });
}

intptr_t yj_java_error_get_exception(METHOD_INVOCATION_BLOCK* block, intptr_t, char* text, int32_t* text_length,
                                     char* class_name, int32_t* class_name_length) {
  return object_units::run_method(java_error(), kErrorGetException, block, [=](UnitContext& method) {
    method.returning_word() = -1;
    uint32_t text_room = any_length(method, 1), name_room = any_length(method, 3);
    int32_t code = 0;
    object_units::invoke(method, method.self(), object_units::method_at("GET-CODE", java_error_index::kGetCode),
                         object_units::into_word(code));
    JavaErrorData& data = data_of(method);
    if (code != 1 || data.text == nullptr || data.class_name == nullptr) return;
    // Only the stored bytes are read; the rest of each item is spaces.
    copy_padded(text, text_room, data.text, data.text_length);
    uint32_t name_copied = std::min<uint32_t>(name_room, kMaxClassNameBytes);
    copy_padded(class_name, name_copied, data.class_name, std::min(data.class_name_length, kMaxClassNameBytes));
    std::memset(class_name + name_copied, ' ', name_room - name_copied);
    *text_length = data.text_length;
    *class_name_length = data.class_name_length;
    method.returning_word() = 0;
  });
}

intptr_t yj_java_error_finalize(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(java_error(), kErrorFinalize, block,
                                  [](UnitContext& method) { release_owned_text(data_of(method)); });
}
