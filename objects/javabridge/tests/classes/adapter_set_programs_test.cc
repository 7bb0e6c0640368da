// The adapter set programs: elements of every type stored through the
// array's reference taken once, booleans true only for "1", indexes outside
// the array and objects of another type reported with the array unchanged,
// and object fields set to an object or to Java null.
#include <cstring>

#include "objects/javabridge/tests/classes/adapter_program_call.h"

namespace {

using namespace java_class_testing;

using AdapterSetProgramsTest = JavaClassTest;

// One element type: element 1 of a new two-element array stored through
// the reference taken from the adapter object, then with the caller's item
// and a NULL adapter object at 0; index 2 reports -6 and changes nothing.
template <typename Element>
void check_set_type(JavaProgram& program, OBJECT_REFERENCE (*make)(OBJECT_REFERENCE*, const jsize*),
                    int32_t (*set)(OBJECT_REFERENCE*, OBJECT_REFERENCE*, jarray*, const jsize*, const Element*),
                    int32_t (*get)(OBJECT_REFERENCE*, OBJECT_REFERENCE*, jarray*, const jsize*, Element*),
                    Element value, const char* type) {
  SCOPED_TRACE(type);
  const jsize length = 2, zero = 0, one = 1;
  // The array is made by the adapter creation program, so the adapter object is an ANIMAL instance
  // that already holds it.
  OBJECT_REFERENCE adapter = make(&program.animal, &length);
  jarray java_ref = nullptr;
  // `java_ref` is NULL at this point, so the set program has to take the array's reference from
  // the adapter object and keep it in the item.
  EXPECT_TRUE(object_units::is_null(called(program, [&] { set(&adapter, &program.animal, &java_ref, &one, &value); })));
  // The handles themselves must be equal: the item holds the adapter object's own reference, which
  // the test therefore does not delete.
  EXPECT_EQ(java_ref, java_object_of(program, adapter)) << "the caller's item keeps the array";
  OBJECT_REFERENCE no_adapter{};
  // Without an adapter object the store can succeed only through the reference kept in `java_ref`.
  EXPECT_TRUE(object_units::is_null(called(program, [&] { set(&no_adapter, &program.animal, &java_ref, &zero, &value); })));
  // The index equal to the length, 2, is the first one past the last element.
  const jsize outside = length;
  expect_subscript_error(program, [&] { set(&no_adapter, &program.animal, &java_ref, &outside, &value); });
  for (jsize at : {zero, one}) {
    // The item starts as zero and no sample is zero, so a get that delivered nothing would not
    // pass for a match.
    Element read{};
    get(&no_adapter, &program.animal, &java_ref, &at, &read);
    EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0) << "stored at " << at << ", unchanged by -6";
  }
  // Comes last because `java_ref` belongs to the adapter object and is used up to the final read.
  program.release(adapter);
}

TEST_F(AdapterSetProgramsTest, ElementsOfEveryType) {
  with_vm([&](JavaProgram& program) {
// Each row of the type table becomes one call with the three programs of that type. With NAME LONG
// and type jlong these are COBCOM_NEW_LONG_ARRAY, COBCOM_SET_LONG_ARRAY_ELEM and
// COBCOM_GET_LONG_ARRAY_ELEM, and the sample is -1234567890123.
#define CHECK_SET_ELEMENT(Name, NAME, type)                                                               \
  check_set_type<type>(program, &COBCOM_NEW_##NAME##_ARRAY, &COBCOM_SET_##NAME##_ARRAY_ELEM, \
                       &COBCOM_GET_##NAME##_ARRAY_ELEM, sample_value<type>(), #Name);
    COBJNI_PRIMITIVE_TYPES(CHECK_SET_ELEMENT)
#undef CHECK_SET_ELEMENT
  });
}

TEST_F(AdapterSetProgramsTest, ABooleanIsTrueOnlyForOne) {
  with_vm([&](JavaProgram& program) {
    const jsize length = 1, zero = 0;
    OBJECT_REFERENCE adapter = COBCOM_NEW_BOOLEAN_ARRAY(&program.animal, &length);
    jarray java_ref = nullptr;
    // Each pair is the character given and the character read back. A '1' goes before every value
    // that counts as false, so the '0' read afterwards must come from that store and not from an
    // element that was false already. A space and 'T' are both stored as false.
    for (auto [given, stored] : {std::pair<jboolean, jboolean>{'1', '1'}, {'0', '0'}, {'1', '1'}, {' ', '0'},
                                 {'1', '1'}, {'T', '0'}}) {
      COBCOM_SET_BOOLEAN_ARRAY_ELEM(&adapter, &program.animal, &java_ref, &zero, &given);
      // Set to neither '0' nor '1', so that a read which delivers nothing is noticed.
      jboolean read = '?';
      COBCOM_GET_BOOLEAN_ARRAY_ELEM(&adapter, &program.animal, &java_ref, &zero, &read);
      EXPECT_EQ(read, stored) << given;
    }
    program.release(adapter);
  });
}

TEST_F(AdapterSetProgramsTest, ObjectElementsNullAndObjectsOfAnotherType) {
  with_vm([&](JavaProgram& program) {
    const jsize two = 2, one = 1;
    OBJECT_REFERENCE array = COBCOM_NEW_OBJECT_ARRAY(&program.animal, "Animal", &two);
    // Dog is accepted by an Animal[] and Stone is not; both adapter objects are made in the same
    // way, so the Java class alone makes the difference.
    OBJECT_REFERENCE dog{}, stone{};
    ASSERT_TRUE(object_units::is_null(program.call(program.dog, "MAKE", into_reference(dog, &kAdapterItem))));
    ASSERT_TRUE(object_units::is_null(program.call(program.stone, "MAKE", into_reference(stone, &kAdapterItem))));
    jobjectArray java_ref = nullptr;
    // Reads element 1 back as a new adapter object, compares it with `dog` through Java equality
    // and releases it. The NULL test comes first so that no method is invoked on a NULL reference.
    auto element_is_dog = [&] {
      OBJECT_REFERENCE element = COBCOM_GET_OBJECT_ARRAY_ELEM(&array, &program.animal, &program.dog, &java_ref, &one);
      bool is_dog = !object_units::is_null(element) && equals_of(program, element, dog) == '1';
      program.release(element);
      return is_dog;
    };
    EXPECT_TRUE(object_units::is_null(called(program, [&] { COBCOM_SET_OBJECT_ARRAY_ELEM(&array, &program.animal, &java_ref, &one, &dog); })));
    EXPECT_TRUE(element_is_dog());

    OBJECT_REFERENCE error{};
    std::string written = JavaClassTest::syserr_of([&] {
      // Index 1 is valid, so the refusal can only be about the object's class. The dog stored
      // before is what the check below expects to find still there.
      error = called(program, [&] { COBCOM_SET_OBJECT_ARRAY_ELEM(&array, &program.animal, &java_ref, &one, &stone); });
    });
    EXPECT_EQ(program.code_of(error), 9) << "a Stone is no Animal";
    EXPECT_NE(written.find("The class of the set object is invalid."), std::string::npos) << written;
    EXPECT_TRUE(element_is_dog()) << "the element is unchanged";
    program.release(error);

    // The element holds the dog at this point, so reading NULL afterwards shows that the NULL was
    // stored and not passed over.
    OBJECT_REFERENCE null_value{};
    EXPECT_TRUE(object_units::is_null(called(program, [&] { COBCOM_SET_OBJECT_ARRAY_ELEM(&array, &program.animal, &java_ref, &one, &null_value); })));
    OBJECT_REFERENCE element = COBCOM_GET_OBJECT_ARRAY_ELEM(&array, &program.animal, &program.dog, &java_ref, &one);
    EXPECT_TRUE(object_units::is_null(element)) << "NULL stores a Java null";
    program.release(dog);
    program.release(stone);
    program.release(array);
  });
}

TEST_F(AdapterSetProgramsTest, ObjectFieldsSetToAnObjectOrToJavaNull) {
  with_vm([&](JavaProgram& program) {
    OBJECT_REFERENCE animal{}, dog{};
    ASSERT_TRUE(object_units::is_null(program.call(program.animal, "MAKE", into_reference(animal, &kAdapterItem))));
    ASSERT_TRUE(object_units::is_null(program.call(program.dog, "MAKE", into_reference(dog, &kAdapterItem))));
    jobject animal_ref = java_object_of(program, animal);
    jclass class_ref = java_class_of(program, program.animal);
    // One instance field and one static field, so both set programs run with the same values.
    jfieldID friend_id = nullptr, nobody_id = nullptr;
    ASSERT_EQ(COBJNI_GET_FIELD_ID(&class_ref, "friend", "LAnimal;", &friend_id), 0);
    ASSERT_EQ(COBJNI_GET_STATIC_FIELD_ID(&class_ref, "nobody", "LAnimal;", &nobody_id), 0);
    OBJECT_REFERENCE null_value{};
    // The order matters: the dog goes first, so that the null round has something to overwrite. It
    // also leaves the static field "nobody" as Java null again at the end.
    for (OBJECT_REFERENCE* value : {&dog, &null_value}) {
      // Both calls run inside one capture, because storing a Java null must leave SYSERR as empty
      // as storing an object does.
      std::string written = JavaClassTest::syserr_of([&] {
        EXPECT_TRUE(object_units::is_null(called(program, [&] { COBCOM_SET_OBJECT_FIELD(value, &animal_ref, &friend_id); })));
        EXPECT_TRUE(object_units::is_null(called(program, [&] { COBCOM_SET_STATIC_OBJECT_FIELD(value, &class_ref, &nobody_id); })));
      });
      EXPECT_EQ(written, "");
      // The fields are read back through the get programs, with DOG as the class for the results.
      OBJECT_REFERENCE field = COBCOM_GET_OBJECT_FIELD(&program.dog, &animal_ref, &friend_id);
      OBJECT_REFERENCE static_field = COBCOM_GET_STATIC_OBJECT_FIELD(&program.dog, &class_ref, &nobody_id);
      // The loop runs over the addresses of the two items, so comparing addresses tells which
      // round this is.
      if (value == &dog) {
        ASSERT_FALSE(object_units::is_null(field) || object_units::is_null(static_field));
        EXPECT_EQ(equals_of(program, field, dog), '1');
        EXPECT_EQ(equals_of(program, static_field, dog), '1');
      } else {
        EXPECT_TRUE(object_units::is_null(field) && object_units::is_null(static_field)) << "a Java null";
      }
      // The results of each round are released here; in the second round both are NULL.
      program.release(field);
      program.release(static_field);
    }
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&class_ref));
    program.release(animal);
    program.release(dog);
  });
}

}  // namespace
