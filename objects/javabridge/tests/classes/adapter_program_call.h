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

// A CALL that reports an index outside the array: code -6, its line on
// SYSERR and the YJ-JAVA-ERROR for the caller.
template <typename Call>
void expect_subscript_error(JavaProgram& program, Call call) {
  OBJECT_REFERENCE error{};
  std::string written = JavaClassTest::syserr_of([&] { error = called(program, call); });
  EXPECT_EQ(program.code_of(error), 6);
  EXPECT_NE(written.find("The subscript of the array object is invalid."), std::string::npos) << written;
  program.release(error);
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

// A value of each primitive element type other than the type's zero.
template <typename Element>
Element sample_value();
template <> inline jboolean sample_value() { return '1'; }
template <> inline jbyte sample_value() { return -7; }
template <> inline jchar sample_value() { return 'A'; }
template <> inline jshort sample_value() { return -300; }
template <> inline jint sample_value() { return 123456789; }
template <> inline jlong sample_value() { return -1234567890123LL; }
template <> inline jfloat sample_value() { return 2.5f; }
template <> inline jdouble sample_value() { return -0.125; }

// A case whose VM has a small heap, for long runs of calls.
class SmallHeapTest : public JavaClassTest {
 protected:
  testing_support::ScopedEnv small_heap_{"COBJNI_MAX_HEAP", "16m"};
};

// Runs `body` and tells whether checked JNI found a thread holding more
// local references than it planned for (a program that leaves one behind
// on every call makes it write this again and again), or the VM ran out of
// memory. Checked JNI writes on standard output.
template <typename Body>
std::string local_reference_trouble(Body body) {
  testing::internal::CaptureStdout();
  std::string written = JavaClassTest::syserr_of(body);
  written += testing::internal::GetCapturedStdout();
  for (const char* trouble : {"JNI local refs", "OutOfMemoryError"}) {
    if (written.find(trouble) != std::string::npos) return written.substr(0, 2000);
  }
  return "";
}

}  // namespace java_class_testing
