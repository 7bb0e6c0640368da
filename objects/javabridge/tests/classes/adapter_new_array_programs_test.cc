// The adapter array creation programs: arrays of every element type and of
// a named class wrapped in a new instance of the calling adapter class,
// lengths 0 and negative, a class not found, and no local reference left
// behind.
#include "objects/javabridge/tests/classes/adapter_program_call.h"

namespace {

using namespace java_class_testing;

using AdapterNewArrayProgramsTest = JavaClassTest;

using NewArray = OBJECT_REFERENCE (*)(OBJECT_REFERENCE*, const jsize*);

// The array's adapter object: an instance of ANIMAL (whichever adapter
// class calls), holding an array of `length` elements.
void check_made(JavaProgram& program, const OBJECT_REFERENCE& made, jsize length) {
  // A failed assertion here returns from this helper only; the calling test goes on.
  ASSERT_FALSE(object_units::is_null(made));
  OBJECT_REFERENCE its_class{};
  program.call(made, "GETCLASS", into_reference(its_class));
  EXPECT_EQ(its_class.header, program.animal.header);
  program.release(its_class);
  // The length program takes a pointer to a reference that is not const, so it gets a copy. The
  // copy is no new owner: the caller still releases `made` once.
  OBJECT_REFERENCE adapter = made;
  jarray java_ref = nullptr;
  EXPECT_EQ(COBCOM_GET_ARRAY_LENGTH(&adapter, &java_ref), length);
  EXPECT_NE(java_ref, nullptr);
}

TEST_F(AdapterNewArrayProgramsTest, PrimitiveArraysOfEveryTypeHoldDefaults) {
  with_vm([&](JavaProgram& program) {
    // The member `program` is the creation program on trial; inside the loop the plain name
    // `program` still means the run unit.
    struct Case {
      NewArray program;
      const char* type;
    };
    for (Case c : {Case{&COBCOM_NEW_BOOLEAN_ARRAY, "boolean"}, Case{&COBCOM_NEW_BYTE_ARRAY, "byte"},
                   Case{&COBCOM_NEW_CHAR_ARRAY, "char"}, Case{&COBCOM_NEW_SHORT_ARRAY, "short"},
                   Case{&COBCOM_NEW_INT_ARRAY, "int"}, Case{&COBCOM_NEW_LONG_ARRAY, "long"},
                   Case{&COBCOM_NEW_FLOAT_ARRAY, "float"}, Case{&COBCOM_NEW_DOUBLE_ARRAY, "double"}}) {
      SCOPED_TRACE(c.type);
      // Length 0 has to give a real adapter object around an empty array, not NULL.
      for (jsize length : {jsize{0}, jsize{3}}) {
        OBJECT_REFERENCE made{};
        // The first argument is the adapter class on whose behalf the array is made, here ANIMAL,
        // and `check_made` expects an instance of that class.
        EXPECT_TRUE(object_units::is_null(called(program, [&] { made = c.program(&program.animal, &length); })));
        check_made(program, made, length);
        program.release(made);
      }
      const jsize negative = -1;
      OBJECT_REFERENCE made{};
      OBJECT_REFERENCE error{};
      std::string written = JavaClassTest::syserr_of([&] {
        error = called(program, [&] { made = c.program(&program.animal, &negative); });
      });
      // An exception without a code of its own is reported as 1, and its class name on SYSERR
      // tells which one it was.
      EXPECT_EQ(program.code_of(error), 1) << "NegativeArraySizeException is no listed class";
      EXPECT_NE(written.find("NegativeArraySizeException"), std::string::npos) << written;
      EXPECT_TRUE(object_units::is_null(made));
      program.release(error);
    }
    // One array is looked into for its contents: index 2 is the last element of int[3].
    OBJECT_REFERENCE made{};
    const jsize three = 3, two = 2;
    made = COBCOM_NEW_INT_ARRAY(&program.animal, &three);
    jarray java_ref = nullptr;
    // 99 is not the default, so a 0 afterwards must have come from the array.
    jint element = 99;
    COBCOM_GET_INT_ARRAY_ELEM(&made, &program.animal, &java_ref, &two, &element);
    EXPECT_EQ(element, 0);
    program.release(made);
  });
}

TEST_F(AdapterNewArrayProgramsTest, ObjectArraysOfANamedClass) {
  with_vm([&](JavaProgram& program) {
    const jsize two = 2, one = 1;
    OBJECT_REFERENCE made{};
    EXPECT_TRUE(object_units::is_null(called(program, [&] { made = COBCOM_NEW_OBJECT_ARRAY(&program.animal, "Animal", &two); })));
    check_made(program, made, 2);
    jobjectArray java_ref = nullptr;
    // The class for a result is named although none is expected: a Java null gives NULL whatever
    // class is given.
    OBJECT_REFERENCE element = COBCOM_GET_OBJECT_ARRAY_ELEM(&made, &program.animal, &program.dog, &java_ref, &one);
    EXPECT_TRUE(object_units::is_null(element)) << "every element is null";
    jclass string_class = nullptr;
    ASSERT_EQ(COBJNI_FIND_CLASS("java/lang/String", &string_class), 0);
    // The instance test takes the address of a jobject, so the array's reference is first copied
    // into an item of that type. The copy is the same reference and needs no delete of its own.
    jobject array_ref = java_ref;
    // A counter-check on the object itself: what was made is an array, so it must not pass for a
    // String.
    EXPECT_EQ(COBJNI_IS_INSTANCE_OF(&array_ref, &string_class), 0);
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&string_class));
    // `made` is released before the failing calls below assign to it again.
    program.release(made);

    struct Case {
      const char* name;
      jsize length;
      int32_t code;
      const char* text;
    };
    // The first case fails on the class before the good length 2 matters and gives 10. The second
    // names a class every Java platform has, so only the length -5 can fail, and it gives 1 as for
    // primitive arrays.
    for (Case c : {Case{"NoSuchElementClass", 2, 10, "A required Java class/interface definition is not found."},
                   Case{"java/lang/String", -5, 1, "NegativeArraySizeException"}}) {
      SCOPED_TRACE(c.name);
      OBJECT_REFERENCE error{};
      std::string written = JavaClassTest::syserr_of([&] {
        error = called(program, [&] { made = COBCOM_NEW_OBJECT_ARRAY(&program.animal, c.name, &c.length); });
      });
      EXPECT_EQ(program.code_of(error), c.code);
      EXPECT_NE(written.find(c.text), std::string::npos) << written;
      EXPECT_TRUE(object_units::is_null(made));
      program.release(error);
    }
  });
}

using AdapterNewArrayProgramsSmallHeapTest = SmallHeapTest;

TEST_F(AdapterNewArrayProgramsSmallHeapTest, ManyArraysLeaveNoLocalReferenceBehind) {
  with_vm([&](JavaProgram& program) {
    // Sixteen longs take 128 bytes, so 100000 such arrays hold 12.8 million bytes. The object
    // arrays add at least 6.4 million at four bytes a reference. Together that is more than the
    // 16m heap, so arrays that stayed reachable would exhaust it.
    const jsize length = 16;
    std::string trouble = local_reference_trouble([&] {
      for (int i = 0; i < 100000; ++i) {
        OBJECT_REFERENCE objects = COBCOM_NEW_OBJECT_ARRAY(&program.animal, "Animal", &length);
        OBJECT_REFERENCE longs = COBCOM_NEW_LONG_ARRAY(&program.animal, &length);
        // This ends the lambda and not the test, so the output captured so far is still examined.
        ASSERT_FALSE(object_units::is_null(objects) || object_units::is_null(longs));
        program.release(objects);
        program.release(longs);
      }
    });
    // An empty string means that neither sign of trouble was found; otherwise the start of the
    // captured output appears in the failure message.
    EXPECT_EQ(trouble, "");
  });
}

}  // namespace
