// The exception reporting programs on real Java exceptions: the pending
// exception taken as a global reference and cleared, then tried against one
// adapter class after another with the same reference.
#include "objects/javabridge/tests/classes/adapter_program_call.h"

namespace {

using namespace java_class_testing;

using ExceptionProgramsTest = JavaClassTest;

// Animal's static method `name` called through the entries; what it throws
// stays pending in the VM.
void throw_from_animal(JavaProgram& program, const char* name) {
  jclass animal_class = java_class_of(program, program.animal);
  jmethodID method = nullptr;
  // A failed assertion leaves just this helper, not the test that called it, so the test goes on
  // with whatever is pending; the assertions on the taken reference then catch it.
  ASSERT_EQ(COBJNI_GET_STATIC_METHOD_ID(&animal_class, name, "()V", &method), 0);
  // The signature "()V" takes no arguments, so the count is 0 and both argument pointers point to
  // a NULL.
  int32_t count = 0;
  const void* none = nullptr;
  COBJNI_CALL_STATIC_VOID_METHOD(&animal_class, &method, &count, &none, &none);
  // JNI allows a local reference to be deleted while an exception is pending, so this cleanup
  // leaves the thrown exception in place for the caller to take.
  COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&animal_class));
}

// What one call for the pending exception delivers. Both references start as 0x1, an address no
// test expects, so a program that leaves them untouched can be told from one that stores NULL.
struct Taken {
  jthrowable local = reinterpret_cast<jthrowable>(0x1);
  jobject global = reinterpret_cast<jobject>(0x1);
  OBJECT_REFERENCE error{};
};
// Runs the program under the declarative, so a failure comes back in `error` and not as a failed
// call. The caller owns what is returned: an error object to release and a global reference to
// delete.
Taken take_exception(JavaProgram& program, OBJECT_REFERENCE& adapter_class) {
  Taken taken;
  taken.error = called(program, [&] { COBCOM_EXCEPTION_OCCURED(&adapter_class, &taken.local, &taken.global); });
  return taken;
}

TEST_F(ExceptionProgramsTest, NothingPendingGivesTwoZeroReferencesAndNoExceptionObject) {
  with_vm([&](JavaProgram& program) {
    OBJECT_REFERENCE no_class{};  // not looked at: a NULL receiver would fail
    Taken taken = take_exception(program, no_class);
    EXPECT_TRUE(object_units::is_null(taken.error));
    EXPECT_EQ(taken.local, nullptr);
    EXPECT_EQ(taken.global, nullptr);
  });
}

TEST_F(ExceptionProgramsTest, TheExceptionIsTriedAgainstAdapterClassesInTurn) {
  with_vm([&](JavaProgram& program) {
    throw_from_animal(program, "throwStone");
    // The adapter class here only gives the call a receiver; ANIMAL doesn't match the thrown
    // Stone, and the exception is still delivered.
    Taken taken = take_exception(program, program.animal);
    ASSERT_TRUE(object_units::is_null(taken.error));
    ASSERT_NE(taken.local, nullptr);
    ASSERT_NE(taken.global, nullptr);
    EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), nullptr) << "cleared";

    OBJECT_REFERENCE adapter_exception{};
    // A non-NULL item on entry is released and set to NULL.
    ASSERT_TRUE(object_units::is_null(program.call(program.dog, "MAKE", into_reference(adapter_exception, &kAdapterItem))));
    // The programs below get this copy. Comparing it with taken.global afterwards shows whether a
    // program changed the caller's reference.
    jobject exception_ref = taken.global;
    int32_t reserved = 0;
    // ANIMAL and DOG both fail to match a Stone. That is no error: the declarative catches
    // nothing, and the adapter item being NULL is the only sign to try the next class.
    for (OBJECT_REFERENCE* adapter_class : {&program.animal, &program.dog}) {
      EXPECT_TRUE(object_units::is_null(called(program, [&] {
        COBCOM_EXCEPTION_COMMON(adapter_class, &reserved, &exception_ref, &adapter_exception);
      })));
      EXPECT_TRUE(object_units::is_null(adapter_exception)) << "a Stone is no Animal";
      EXPECT_EQ(exception_ref, taken.global) << "the reference stays for the next class";
    }
    // The reference is used in a real JNI check, since an unchanged pointer value alone would not
    // show that the two failed tries left it undeleted.
    jclass stone_class = java_class_of(program, program.stone);
    EXPECT_EQ(COBJNI_IS_INSTANCE_OF(&exception_ref, &stone_class), 1) << "still a valid reference";
    EXPECT_TRUE(object_units::is_null(called(program, [&] {
      COBCOM_EXCEPTION_COMMON(&program.stone, &reserved, &exception_ref, &adapter_exception);
    })));
    // GETCLASS and GET-JAVA-OBJECT below need a receiver, so the test stops here if no adapter
    // object was made.
    ASSERT_FALSE(object_units::is_null(adapter_exception));
    OBJECT_REFERENCE its_class{};
    program.call(adapter_exception, "GETCLASS", into_reference(its_class));
    // GETCLASS gives the factory object, and comparing headers tests identity: it must be the very
    // object that program.stone refers to.
    EXPECT_EQ(its_class.header, program.stone.header);
    jobject wrapped = java_object_of(program, adapter_exception);
    EXPECT_EQ(COBJNI_IS_INSTANCE_OF(&wrapped, &stone_class), 1) << "the adapter object wraps the exception";
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&stone_class));
    program.release(its_class);
    program.release(adapter_exception);
  });
}

TEST_F(ExceptionProgramsTest, TheExceptionAFailingEntryKeptIsFound) {
  with_vm([&](JavaProgram& program) {
    jclass found = nullptr;
    // The lookup fails with -10, and the Java exception behind it is held for a later call.
    // Nothing was thrown by a Java method here, unlike in the tests that use throw_from_animal.
    ASSERT_EQ(COBJNI_FIND_CLASS("NoSuchClassAnywhere", &found), -10);
    Taken taken = take_exception(program, program.animal);
    EXPECT_TRUE(object_units::is_null(taken.error));
    ASSERT_NE(taken.global, nullptr);
    EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), nullptr) << "the kept exception is gone too";
    jclass no_class_def = nullptr;
    // A successful lookup also shows that the earlier failure no longer disturbs later entries.
    // JNI's FindClass reports an unknown class with a NoClassDefFoundError, which is what the
    // reference must be.
    ASSERT_EQ(COBJNI_FIND_CLASS("java/lang/NoClassDefFoundError", &no_class_def), 0);
    EXPECT_EQ(COBJNI_IS_INSTANCE_OF(&taken.global, &no_class_def), 1);
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&no_class_def));
    COBJNI_DELETE_GLOBAL_REF(&taken.global);
  });
}

TEST_F(ExceptionProgramsTest, AnAdapterClassWithoutItsJavaClassHandsItsErrorOn) {
  with_vm([&](JavaProgram& program) {
    throw_from_animal(program, "failWithNull");
    Taken taken = take_exception(program, program.animal);
    ASSERT_NE(taken.global, nullptr);
    OBJECT_REFERENCE adapter_exception{};
    jobject exception_ref = taken.global;
    OBJECT_REFERENCE error{};
    JavaClassTest::syserr_of([&] {
      // LONG-NAME's 300 byte name matches no Java class, so the failure comes from finding the
      // class, before the exception could be compared with it. The captured message is dropped;
      // only the error object matters here.
      error = called(program, [&] { COBCOM_EXCEPTION_COMMON(&program.long_name, nullptr, &exception_ref, &adapter_exception); });
    });
    EXPECT_FALSE(object_units::is_null(error)) << "GET-JCLASS-OBJECT's YJ-JAVA-ERROR reaches the caller";
    EXPECT_TRUE(object_units::is_null(adapter_exception));
    EXPECT_EQ(exception_ref, taken.global);
    program.release(error);
    // exception_ref still equals taken.global, as checked above, so this deletes the one global
    // reference; deleting both variables would delete it twice.
    COBJNI_DELETE_GLOBAL_REF(&exception_ref);
  });
}

}  // namespace
