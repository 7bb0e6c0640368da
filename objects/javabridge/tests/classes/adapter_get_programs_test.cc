// The adapter get programs as generated adapter classes CALL them: the Java
// reference taken from the adapter object once, elements of every type,
// indexes outside the array, objects wrapped in new adapter objects or NULL
// for a Java null, missing members, and no local reference left behind.
#include <cstring>

#include "objects/javabridge/tests/classes/adapter_program_call.h"

namespace {

using namespace java_class_testing;

using AdapterGetProgramsTest = JavaClassTest;

// One element type: a two-element array whose element 1 is `value`, read
// first with the reference taken from the adapter object, then with the
// caller's reference and a NULL adapter object; indexes 2 and -1 report -6
// and leave the item as it was.
template <typename Element>
void check_element_type(JavaProgram& program, int32_t (*make)(const jsize*, jarray*),
                        int32_t (*store)(jarray*, const jsize*, const Element*),
                        int32_t (*get)(OBJECT_REFERENCE*, OBJECT_REFERENCE*, jarray*, const jsize*, Element*),
                        Element value, const char* type) {
  SCOPED_TRACE(type);
  // Element 1 gets the sample and element 0 is left as Java made it, so one array serves both the
  // sample read and the read of the type's zero.
  const jsize length = 2, one = 1;
  jarray array = nullptr;
  ASSERT_EQ(make(&length, &array), 0);
  ASSERT_EQ(store(&array, &one, &value), 0);
  // The wrap deletes the local reference held in `array`, so from here on the array is reached
  // through the adapter object and `array` must not be used again.
  OBJECT_REFERENCE adapter = wrap(program, array);
  jarray java_ref = nullptr;
  Element read{};
  // `java_ref` is still NULL here, which makes the get program fetch the array's reference from
  // the adapter object and leave it in the caller's item.
  OBJECT_REFERENCE error = called(program, [&] { get(&adapter, &program.animal, &java_ref, &one, &read); });
  EXPECT_TRUE(object_units::is_null(error));
  EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0);
  // Handles are compared, not Java objects: the item has to hold the very reference that the
  // adapter object gives out. That is why the test does not delete `java_ref` itself.
  jobject wrapped_ref = java_object_of(program, adapter);
  EXPECT_EQ(java_ref, wrapped_ref) << "the caller's item keeps the array";

  // With a NULL adapter object the array can be reached only through `java_ref`, so a success here
  // shows that the item filled by the first call is used again.
  OBJECT_REFERENCE no_adapter{};
  const jsize zero = 0;
  EXPECT_TRUE(object_units::is_null(called(program, [&] { get(&no_adapter, &program.animal, &java_ref, &zero, &read); })));
  // `read` still holds the sample from the first read. No sample is its type's zero, so a
  // difference shows that element 0 was really delivered over it.
  EXPECT_NE(std::memcmp(&read, &value, sizeof value), 0) << "element 0 is the type's zero";

  // The length is 2, so the valid indexes are 0 and 1. Index 2 is the first one past the end and
  // -1 the first one below the start.
  for (jsize outside : {jsize{2}, jsize{-1}}) {
    SCOPED_TRACE(outside);
    // The item starts as the sample, not as zero, so a program that cleared it on failure would be
    // noticed.
    Element kept = value;
    expect_subscript_error(program, [&] { get(&no_adapter, &program.animal, &java_ref, &outside, &kept); });
    EXPECT_EQ(std::memcmp(&kept, &value, sizeof value), 0) << "unchanged after -6";
  }
  // `java_ref` is the adapter object's own reference, so the release has to come after the last
  // read through it.
  program.release(adapter);
}

TEST_F(AdapterGetProgramsTest, ElementsOfEveryTypeAndIndexesOutsideTheArray) {
  with_vm([&](JavaProgram& program) {
// Each row of the type table becomes one call. A row with NAME INT and type jint pairs
// COBJNI_NEW_INT_ARRAY, COBJNI_SET_INT_ARRAY_ELEMENT and COBCOM_GET_INT_ARRAY_ELEM with the sample
// 123456789. The array is made and filled by the COBJNI entries, so that the COBCOM get program is
// the one on trial.
#define CHECK_GET_ELEMENT(Name, NAME, type)                                                              \
  check_element_type<type>(program, &COBJNI_NEW_##NAME##_ARRAY, &COBJNI_SET_##NAME##_ARRAY_ELEMENT, \
                           &COBCOM_GET_##NAME##_ARRAY_ELEM, sample_value<type>(), #Name);
    COBJNI_PRIMITIVE_TYPES(CHECK_GET_ELEMENT)
#undef CHECK_GET_ELEMENT
  });
}

TEST_F(AdapterGetProgramsTest, BooleanElementsReadAsOneOrZeroAndLengthsCountElements) {
  with_vm([&](JavaProgram& program) {
    // Length 0 gives an array in which even index 0 is outside; length 3 has room for a stored
    // element beside untouched ones.
    for (jsize length : {jsize{0}, jsize{3}}) {
      jarray array = nullptr;
      ASSERT_EQ(COBJNI_NEW_BOOLEAN_ARRAY(&length, &array), 0);
      OBJECT_REFERENCE adapter = wrap(program, array);
      jarray java_ref = nullptr;
      // -1 can't be taken for either expected length, so the length 0 case also shows that the
      // program returned a count.
      int32_t got = -1;
      // The length program fills `java_ref` from the adapter object as the get programs do, and
      // the store and reads below go on with that reference.
      EXPECT_TRUE(object_units::is_null(called(program, [&] { got = COBCOM_GET_ARRAY_LENGTH(&adapter, &java_ref); })));
      EXPECT_EQ(got, length);
      EXPECT_NE(java_ref, nullptr);
      if (length == 3) {
        const jsize two = 2;
        // A boolean travels as the character '1' or '0', not as the number 1 or 0.
        const jboolean truth = '1';
        COBJNI_SET_BOOLEAN_ARRAY_ELEMENT(&java_ref, &two, &truth);
        // Element 0 was not stored and reads as Java's false, '0'; element 2 was stored as true
        // and reads '1'.
        for (jsize at : {jsize{0}, jsize{2}}) {
          // '?' is neither answer, so an item the program left alone would fail the comparison.
          jboolean read = '?';
          COBCOM_GET_BOOLEAN_ARRAY_ELEM(&adapter, &program.animal, &java_ref, &at, &read);
          EXPECT_EQ(read, at == 2 ? '1' : '0');
        }
      } else {
        const jsize zero = 0;
        jboolean read = '?';
        // An empty array has no element 0.
        expect_subscript_error(program, [&] { COBCOM_GET_BOOLEAN_ARRAY_ELEM(&adapter, &program.animal, &java_ref, &zero, &read); });
        EXPECT_EQ(read, '?');
      }
      program.release(adapter);
    }
  });
}

// An Animal[3]: a Dog at 1, Java null elsewhere.
OBJECT_REFERENCE animal_array(JavaProgram& program, OBJECT_REFERENCE& dog) {
  // DOG has no MAKE of its own and runs ANIMAL's with DOG as SELF, which gives a Java Dog. The
  // caller owns both `dog` and the returned adapter object and has to release them.
  OBJECT_REFERENCE error = program.call(program.dog, "MAKE", into_reference(dog, &kAdapterItem));
  EXPECT_TRUE(object_units::is_null(error));
  jclass animal_class = java_class_of(program, program.animal);
  const jsize length = 3, one = 1;
  // The NULL initial object makes all three elements Java null; the store below then changes
  // element 1 alone.
  jobject no_initial = nullptr;
  jobjectArray array = nullptr;
  EXPECT_EQ(COBJNI_NEW_OBJECT_ARRAY(&length, &animal_class, &no_initial, &array), 0);
  jobject dog_ref = java_object_of(program, dog);
  EXPECT_EQ(COBJNI_SET_OBJECT_ARRAY_ELEMENT(&array, &one, &dog_ref), 0);
  // `java_class_of` hands over a local reference, which has to be deleted once the array is made.
  COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&animal_class));
  return wrap(program, array);
}

TEST_F(AdapterGetProgramsTest, ObjectElementsComeAsNewAdapterObjectsOrNull) {
  with_vm([&](JavaProgram& program) {
    OBJECT_REFERENCE dog{};
    OBJECT_REFERENCE adapter = animal_array(program, dog);
    // Shared by the cases: the first one fills it from the adapter object, and the later ones use
    // it again, also after an index has been refused.
    jobjectArray java_ref = nullptr;
    // `object` tells whether an adapter object is expected, `code` the number in the
    // YJ-JAVA-ERROR, with 0 for no error. Index 0 has neither: a Java null is a NULL result and
    // not an error.
    struct Case {
      jsize index;
      bool object;
      int32_t code;
    };
    // The array has three elements, so 3 is the first index past the end.
    for (Case c : {Case{1, true, 0}, Case{0, false, 0}, Case{3, false, 6}, Case{-1, false, 6}}) {
      SCOPED_TRACE(c.index);
      OBJECT_REFERENCE result{};
      OBJECT_REFERENCE error{};
      std::string written = JavaClassTest::syserr_of([&] {
        error = called(program, [&] {
          result = COBCOM_GET_OBJECT_ARRAY_ELEM(&adapter, &program.animal, &program.dog, &java_ref, &c.index);
        });
      });
      // An error object is expected exactly when the case has a code; a NULL result alone does not
      // tell a Java null from a failure.
      EXPECT_EQ(object_units::is_null(error), c.code == 0);
      if (c.code != 0) {
        EXPECT_EQ(program.code_of(error), c.code);
        EXPECT_NE(written.find("The subscript of the array object is invalid."), std::string::npos) << written;
      }
      EXPECT_EQ(!object_units::is_null(result), c.object);
      if (c.object) {
        OBJECT_REFERENCE its_class{};
        program.call(result, "GETCLASS", into_reference(its_class));
        // The array is an Animal[], but the third argument named DOG as the class for the result,
        // and that class decides what the new adapter object is an instance of.
        EXPECT_EQ(its_class.header, program.dog.header) << "an instance of the result class";
        EXPECT_EQ(equals_of(program, result, dog), '1');
        program.release(its_class);
      }
      // Each round releases its own items, also in the cases where one or both are NULL.
      program.release(result);
      program.release(error);
    }
    program.release(adapter);
    program.release(dog);
  });
}

using IdProgram = int32_t (*)(OBJECT_REFERENCE*, jclass*, const char*, const char*, void*);

TEST_F(AdapterGetProgramsTest, IdsOfMembersAndMissingMembers) {
  with_vm([&](JavaProgram& program) {
    // The four programs differ in the type of their last parameter. Each lambda takes it as void*
    // and casts it back, so all fit one table; the plus sign turns the lambda into a plain
    // function pointer.
    IdProgram field = +[](OBJECT_REFERENCE* c, jclass* k, const char* n, const char* s, void* id) {
      return COBCOM_GET_FIELD_ID(c, k, n, s, static_cast<jfieldID*>(id));
    };
    IdProgram static_field = +[](OBJECT_REFERENCE* c, jclass* k, const char* n, const char* s, void* id) {
      return COBCOM_GET_STATIC_FIELD_ID(c, k, n, s, static_cast<jfieldID*>(id));
    };
    IdProgram method = +[](OBJECT_REFERENCE* c, jclass* k, const char* n, const char* s, void* id) {
      return COBCOM_GET_METHOD_ID(c, k, n, s, static_cast<jmethodID*>(id));
    };
    IdProgram static_method = +[](OBJECT_REFERENCE* c, jclass* k, const char* n, const char* s, void* id) {
      return COBCOM_GET_STATIC_METHOD_ID(c, k, n, s, static_cast<jmethodID*>(id));
    };
    struct Case {
      IdProgram program;
      const char* name;
      const char* signature;
      int32_t code;
      const char* text;
    };
    const char* no_field = "No Java field is found.";
    const char* no_method = "No Java method is found.";
    // "friend" is an instance field, so it is found by the field program and missing for the
    // static one. "<init>" likewise is found as a method but not as a static method. Missing
    // fields give code 5, missing methods code 2.
    for (Case c : {Case{field, "friend", "LAnimal;", 0, ""}, Case{field, "missing", "I", 5, no_field},
                   Case{static_field, "first", "LAnimal;", 0, ""}, Case{static_field, "friend", "LAnimal;", 5, no_field},
                   Case{method, "<init>", "()V", 0, ""}, Case{method, "fly", "()V", 2, no_method},
                   Case{static_method, "failWithNull", "()V", 0, ""},
                   Case{static_method, "<init>", "()V", 2, no_method}}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.signature);
      // The marker 0x1 is neither NULL nor a real handle, so a written item can be told from one
      // left alone, even where NULL is the value expected.
      jclass class_ref = reinterpret_cast<jclass>(0x1);
      void* id = reinterpret_cast<void*>(0x1);
      OBJECT_REFERENCE error{};
      std::string written = JavaClassTest::syserr_of([&] {
        error = called(program, [&] { c.program(&program.animal, &class_ref, c.name, c.signature, &id); });
      });
      // An assertion that ends the test, because the marker must not reach the JNI calls below as
      // if it were a reference.
      ASSERT_NE(class_ref, reinterpret_cast<jclass>(0x1));
      jclass animal_class = java_class_of(program, program.animal);
      // The two are separate local references to one class, so their handles may differ and JNI
      // has to compare the objects.
      EXPECT_EQ(COBJNI_IS_SAME_OBJECT(reinterpret_cast<jobject*>(&class_ref), reinterpret_cast<jobject*>(&animal_class)), 1)
          << "the class reference is handed over also on failure";
      if (c.code == 0) {
        EXPECT_TRUE(object_units::is_null(error));
        EXPECT_NE(id, nullptr);
      } else {
        EXPECT_EQ(program.code_of(error), c.code);
        // A failed lookup sets the id to NULL; it does not leave the marker in place.
        EXPECT_EQ(id, nullptr);
        EXPECT_NE(written.find(c.text), std::string::npos) << written;
      }
      // The program gives the class reference to its caller, who has to delete it in the failing
      // cases too.
      COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&class_ref));
      COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&animal_class));
      program.release(error);
    }
  });
}

TEST_F(AdapterGetProgramsTest, AnAdapterClassWithoutItsJavaClassFailsBeforeTheLookup) {
  with_vm([&](JavaProgram& program) {
    // LONG-NAME answers with a name that has no zero byte within its 300 characters, so its Java
    // class can't be had. The id then keeps its marker, unlike after a failed lookup, which sets
    // it to NULL.
    jclass class_ref = nullptr;
    jfieldID id = reinterpret_cast<jfieldID>(0x1);
    OBJECT_REFERENCE error{};
    JavaClassTest::syserr_of([&] {
      error = called(program, [&] { COBCOM_GET_FIELD_ID(&program.long_name, &class_ref, "friend", "LAnimal;", &id); });
    });
    EXPECT_FALSE(object_units::is_null(error)) << "GET-JCLASS-OBJECT's YJ-JAVA-ERROR reaches the caller";
    EXPECT_EQ(id, reinterpret_cast<jfieldID>(0x1)) << "no lookup was made";
    program.release(error);
  });
}

TEST_F(AdapterGetProgramsTest, ObjectFieldsComeAsNewAdapterObjectsOrNull) {
  with_vm([&](JavaProgram& program) {
    OBJECT_REFERENCE animal{};
    ASSERT_TRUE(object_units::is_null(program.call(program.animal, "MAKE", into_reference(animal, &kAdapterItem))));
    jobject animal_ref = java_object_of(program, animal);
    jclass class_ref = java_class_of(program, program.animal);
    // Ids come straight from the JNI entries, so a failure further down points at the object field
    // programs and not at the id programs.
    auto field_id = [&](const char* name, bool is_static) {
      jfieldID id = nullptr;
      int32_t code = is_static ? COBJNI_GET_STATIC_FIELD_ID(&class_ref, name, "LAnimal;", &id)
                               : COBJNI_GET_FIELD_ID(&class_ref, name, "LAnimal;", &id);
      EXPECT_EQ(code, 0) << name;
      return id;
    };
    // "friend" and "nobody" hold Java null, "me" holds the animal itself and "first" holds an
    // object. This gives an instance and a static field for each outcome.
    jfieldID friend_id = field_id("friend", false), me_id = field_id("me", false);
    jfieldID nobody_id = field_id("nobody", true), first_id = field_id("first", true);

    OBJECT_REFERENCE result{};
    EXPECT_TRUE(object_units::is_null(called(program, [&] { result = COBCOM_GET_OBJECT_FIELD(&program.animal, &animal_ref, &friend_id); })));
    EXPECT_TRUE(object_units::is_null(result)) << "a Java null gives NULL";
    EXPECT_TRUE(object_units::is_null(called(program, [&] { result = COBCOM_GET_STATIC_OBJECT_FIELD(&program.animal, &class_ref, &nobody_id); })));
    EXPECT_TRUE(object_units::is_null(result));

    EXPECT_TRUE(object_units::is_null(called(program, [&] { result = COBCOM_GET_OBJECT_FIELD(&program.animal, &animal_ref, &me_id); })));
    ASSERT_FALSE(object_units::is_null(result));
    // The result is a second adapter object, so it is compared through Java equality and not by
    // its reference.
    EXPECT_EQ(equals_of(program, result, animal), '1') << "the field's object is wrapped";
    program.release(result);

    // The first argument is the class for the result, here DOG, while `class_ref` is the Java
    // class Animal that declares the field.
    EXPECT_TRUE(object_units::is_null(called(program, [&] { result = COBCOM_GET_STATIC_OBJECT_FIELD(&program.dog, &class_ref, &first_id); })));
    ASSERT_FALSE(object_units::is_null(result));
    OBJECT_REFERENCE its_class{};
    program.call(result, "GETCLASS", into_reference(its_class));
    EXPECT_EQ(its_class.header, program.dog.header) << "an instance of the result class";
    program.release(its_class);
    program.release(result);
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&class_ref));
    program.release(animal);
  });
}

using AdapterGetProgramsSmallHeapTest = SmallHeapTest;

TEST_F(AdapterGetProgramsSmallHeapTest, ManyObjectDeliveriesLeaveNoLocalReferenceBehind) {
  with_vm([&](JavaProgram& program) {
    OBJECT_REFERENCE dog{};
    OBJECT_REFERENCE adapter = animal_array(program, dog);
    jobject dog_ref = java_object_of(program, dog);
    jclass class_ref = java_class_of(program, program.animal);
    // The ids are looked up once, outside the loop, so that the loop calls nothing but the three
    // programs and the releases. An id found in Animal also serves for the Dog, which inherits the
    // field.
    jfieldID me_id = nullptr, first_id = nullptr;
    ASSERT_EQ(COBJNI_GET_FIELD_ID(&class_ref, "me", "LAnimal;", &me_id), 0);
    ASSERT_EQ(COBJNI_GET_STATIC_FIELD_ID(&class_ref, "first", "LAnimal;", &first_id), 0);
    jobjectArray java_ref = nullptr;
    const jsize one = 1;
    std::string trouble = local_reference_trouble([&] {
      // Three deliveries a round make 300000 in all. A single reference left behind by one program
      // would add up to 100000.
      for (int i = 0; i < 100000; ++i) {
        OBJECT_REFERENCE element = COBCOM_GET_OBJECT_ARRAY_ELEM(&adapter, &program.animal, &program.dog, &java_ref, &one);
        OBJECT_REFERENCE field = COBCOM_GET_OBJECT_FIELD(&program.dog, &dog_ref, &me_id);
        OBJECT_REFERENCE static_field = COBCOM_GET_STATIC_OBJECT_FIELD(&program.dog, &class_ref, &first_id);
        // Inside the lambda a failed assertion ends only the lambda, so the captured output is
        // still looked at and the cleaning up below still runs.
        ASSERT_FALSE(object_units::is_null(element) || object_units::is_null(field) || object_units::is_null(static_field));
        // Without these releases the adapter objects would pile up and hold on to their Java
        // objects.
        program.release(element);
        program.release(field);
        program.release(static_field);
      }
    });
    EXPECT_EQ(trouble, "");
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&class_ref));
    program.release(adapter);
    program.release(dog);
  });
}

}  // namespace
