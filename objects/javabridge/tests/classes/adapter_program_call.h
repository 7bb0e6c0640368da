// A test program's CALL of an adapter program as compiled code makes it:
// the call, then the exception test, whose declarative catches the
// YJ-JAVA-ERROR the adapter program handed on (NULL when none). Also the
// Java objects the cases need, wrapped in adapter objects.
#pragma once

#include "objects/javabridge/jni_entries.h"
#include "objects/javabridge/programs/adapter_programs.h"
#include "objects/javabridge/tests/classes/java_class_program.h"

namespace java_class_testing {

template <typename Call>
OBJECT_REFERENCE called(JavaProgram& program, Call call) {
  call();
  InvokeOutcome outcome{};
  outcome.declarative = object_units::exception_test(program);
  return program.caught(outcome);
}

// A new YJ-JAVA-BASE instance wrapping `local` (a local reference, which
// goes).
inline OBJECT_REFERENCE wrap(JavaProgram& program, jobject local) {
  OBJECT_REFERENCE adapter{};
  EXPECT_TRUE(object_units::is_null(program.call(program.base, "NEW", into_reference(adapter, &kAdapterItem))));
  EXPECT_TRUE(object_units::is_null(program.call(adapter, "SET-JAVA-OBJECT", Receiving{}, &local)));
  COBJNI_DELETE_LOCAL_REF(&local);
  return adapter;
}

// The adapter class's Java class, as a local reference of the test's.
inline jclass java_class_of(JavaProgram& program, const OBJECT_REFERENCE& adapter_class) {
  jclass found = nullptr;
  program.call(adapter_class, "GET-JCLASS-OBJECT", Receiving{}, &found);
  return found;
}

// What checked JNI writes when a thread holds more local references than
// it planned for: a program that leaves one behind on every call makes it
// write this again and again.
inline const char kLocalRefsWarning[] = "JNI local refs";

}  // namespace java_class_testing
