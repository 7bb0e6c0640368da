/*
 * Reports a Java failure to COBOL by building a YJ-JAVA-ERROR object and raising it. The object is
 * made by its factory, given message, code and, if there is one, the exception's text, and raised
 * last, when it is complete. The text's ownership passes through a per-thread slot.
 */
#include "objects/javabridge/classes/bridge_reports.h"

#include <cstring>
#include <string_view>

#include "objects/javabridge/classes/java_classes.h"
#include "objects/javabridge/javabridge.h"
#include "objects/units/console_statements.h"
#include "objects/units/unit_statements.h"

namespace javabridge_classes {
namespace {

constexpr uint32_t kSwitchBytes = 10;

}  // namespace

bool messages_suppressed(const object_units::UnitState& unit) {
  char value[kSwitchBytes];
  // Names the variable that the next call reads, so the order matters. The comparison covers all
  // ten bytes: YES must be followed by seven spaces.
  object_units::display_environment_name(unit, "COBJNI_NOMESSAGE");
  object_units::accept_environment_value(unit, value, sizeof value);
  return std::string_view(value, sizeof value) == "YES       ";
}

// An area with no zero byte counts as full, and nothing past it is read.
int32_t message_length(const char* area) {
  return static_cast<int32_t>(strnlen(area, kMessageAreaBytes));
}

char*& handed_exception_text() {
  thread_local char* handed = nullptr;
  return handed;
}

void raise_java_error(const object_units::UnitState& unit, const object_units::ClassUnit& records,
                      OBJECT_REFERENCE& factory_item, OBJECT_REFERENCE& error_object, char* area, int32_t length,
                      int32_t code, const ExceptionText* exception) {
  using object_units::invoke;
  using object_units::method_at;
  using object_units::Receiving;
  namespace index = java_error_index;
  const CONFORMANCE_DESCRIPTOR error_class{0, {}, records.name_offset("YJ-JAVA-ERROR")};
  OBJECT_REFERENCE& error_factory = object_units::factory_object(unit, factory_item, &yj_java_error_factory);
  invoke(unit, error_factory, method_at("NEW", index::kNew), object_units::into_reference(error_object, &error_class));
  const object_units::ArgumentLengths message_items{kMessageAreaBytes, sizeof length};
  invoke(unit, error_object, method_at("SET-MESSAGE", index::kSetMessage), Receiving{}, message_items, area, &length);
  invoke(unit, error_object, method_at("SET-CODE", index::kSetCode), Receiving{}, &code);
  if (exception != nullptr) {
    ExceptionText handed = *exception;
    // Set before the call, so that afterwards a null slot means the text was taken, and any other
    // value means it is still to be released.
    handed_exception_text() = handed.text;
    invoke(unit, error_object, method_at("SET-EXCEPTION", index::kSetException), Receiving{}, &handed.text,
           &handed.length, &handed.class_name, &handed.class_name_length);
    // A text the object did not take would be lost: it is released here.
    if (handed_exception_text() != nullptr) COBJNI_RELEASE_STRING_CHARS(nullptr, &handed_exception_text());
    // Leaves no pointer behind for a later report on this thread.
    handed_exception_text() = nullptr;
  }
  object_units::raise(unit, error_object);
}

}  // namespace javabridge_classes
