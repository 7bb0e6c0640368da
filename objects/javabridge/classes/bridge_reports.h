// What the bridge's classes do when they report a failure: the switch
// COBJNI_NOMESSAGE, the 1,024-byte message area, and the YJ-JAVA-ERROR
// object made, filled and RAISEd for the invoker.
#pragma once

#include <cstdint>

#include "objects/units/class_unit.h"
#include "objects/units/unit_frame.h"

namespace javabridge_classes {

inline constexpr uint32_t kMessageAreaBytes = 1024;

// True when the environment variable COBJNI_NOMESSAGE is exactly "YES" (as
// a 10-character item: "YES" and seven spaces), read through DISPLAY ...
// UPON ENVIRONMENT-NAME and ACCEPT ... FROM ENVIRONMENT-VALUE.
bool messages_suppressed(const object_units::UnitState& unit);

// The bytes of a message area before its first zero byte.
int32_t message_length(const char* area);

// A Java exception's text (the caller's copy from COBJNI_GET_STRING_SJIS_CHARS,
// which the raised object takes over and releases) and the Java class name
// of the adapter class that reported it.
struct ExceptionText {
  char* text;
  int32_t length;
  const char* class_name;
  int32_t class_name_length;
};

// INVOKE YJ-JAVA-ERROR "NEW", then SET-MESSAGE with the whole area and its
// message length, SET-CODE, with an exception text SET-EXCEPTION, and RAISE
// the object for the unit's invoker. The class's factory object is kept in
// `factory_item` (the unit's class work area); `error_object` is a local
// reference of the method. `records` names YJ-JAVA-ERROR in its pool.
void raise_java_error(const object_units::UnitState& unit, const object_units::ClassUnit& records,
                      OBJECT_REFERENCE& factory_item, OBJECT_REFERENCE& error_object, char* area, int32_t length,
                      int32_t code, const ExceptionText* exception = nullptr);

// The exception text being handed to a YJ-JAVA-ERROR object on this
// thread: SET-EXCEPTION takes over the text whose address is the one
// handed, and clears it here.
char*& handed_exception_text();

}  // namespace javabridge_classes
