// What the methods of YJ-JAVA-BASE share: the class's records, its FACTORY
// and OBJECT data, the work-area item of YJ-JAVA-ERROR's factory object, and
// the steps every reporting method takes.
//
// FACTORY data: the eye-catcher, `JCLASS-REF` at 8 (the Java class of the
// last GET-JCLASS-OBJECT), `LANG-CODE` at 16 (the language of the last
// report). OBJECT data: the eye-catcher, `JAVA-OBJECT-REF` at 8 (the global
// reference of the wrapped Java object). A class deriving from YJ-JAVA-BASE
// puts its own part first, so these items may lie on any byte: they are
// read and written as bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "objects/javabridge/classes/java_classes.h"
#include "objects/units/class_unit.h"
#include "objects/units/unit_frame.h"
#include "objects/units/unit_statements.h"

namespace javabridge_classes {

inline constexpr uint32_t kJclassRefAt = 8;
inline constexpr uint32_t kLangCodeAt = 16;
inline constexpr uint32_t kJavaBaseFactoryBytes = 20;
inline constexpr uint32_t kJavaObjectRefAt = 8;
inline constexpr uint32_t kJavaBaseInstanceBytes = 16;
// The longest Java class name GET-JCLASS-NAME-POINTER may give.
inline constexpr uint32_t kMaxJavaClassName = 256;

object_units::ClassUnit& java_base();

template <typename T>
T load_item(const object_units::UnitContext& method, uint32_t at) {
  T value;
  std::memcpy(&value, static_cast<const char*>(method.object_data()) + at, sizeof value);
  return value;
}
template <typename T>
void store_item(const object_units::UnitContext& method, uint32_t at, T value) {
  std::memcpy(static_cast<char*>(method.object_data()) + at, &value, sizeof value);
}

// The class work area's item that keeps YJ-JAVA-ERROR's factory object.
inline OBJECT_REFERENCE& error_factory_item(const object_units::UnitContext& method) {
  return *static_cast<OBJECT_REFERENCE*>(method.working_storage);
}

// The declarative of the reporting methods, when the exception test chose
// it after an INVOKE: the pending YJ-JAVA-ERROR is RAISEd again for the
// method's invoker. True when it ran; the method then leaves.
bool passed_on(const object_units::UnitContext& method, const object_units::InvokeOutcome& outcome);

// INVOKE receiver "PRINT-ERROR-MSG" USING code (the receiver is an adapter
// class's factory object), and the declarative that passes on the
// YJ-JAVA-ERROR it raises.
void report_failure(const object_units::UnitContext& method, const OBJECT_REFERENCE& receiver, int32_t code);

// INVOKE SELF "GET-JCLASS-NAME-POINTER": the Java class name the receiving
// adapter class gives, and its length: the bytes before the first zero
// byte, at most kMaxJavaClassName.
struct JavaClassName {
  const char* name;
  int32_t length;
};
JavaClassName java_class_name(const object_units::UnitContext& method);

}  // namespace javabridge_classes
