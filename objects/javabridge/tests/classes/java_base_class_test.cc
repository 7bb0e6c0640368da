// YJ-JAVA-BASE as adapter classes and programs use it: Java classes found
// through the adapter class's name, objects wrapped by global references
// that live as long as their adapter objects, J-NARROW, J-EQUALS and
// J-DUPLICATE, the failures each reports, and the factory object's lock.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "objects/javabridge/jni_entries.h"
#include "objects/javabridge/tests/classes/java_class_program.h"
#include "testing/class_records.h"

namespace {

using namespace java_class_testing;

using JavaBaseClassTest = JavaClassTest;

// Creates an adapter object through the class's MAKE. The caller owns the result and must release
// it while its program still runs. The check is an EXPECT because an ASSERT can't be used in a
// function that returns a value; after a failure the result may be NULL.
OBJECT_REFERENCE make(JavaProgram& program, const OBJECT_REFERENCE& adapter_class) {
  OBJECT_REFERENCE made{};
  OBJECT_REFERENCE error = program.call(adapter_class, "MAKE", into_reference(made, &kAdapterItem));
  EXPECT_TRUE(object_units::is_null(error));
  program.release(error);
  return made;
}

using testing_support::instance_block_of;

TEST_F(JavaBaseClassTest, TheBaseClassItselfNamesNoJavaClass) {
  std::string written;
  with_vm([&](JavaProgram& program) {
    // The value 0x1 is never used as a reference. It shows that a failing GET-JCLASS-OBJECT
    // doesn't write to its USING item, not even NULL.
    jclass found = reinterpret_cast<jclass>(0x1);
    OBJECT_REFERENCE error;
    written = syserr_of([&] { error = program.call(program.base, "GET-JCLASS-OBJECT", Receiving{}, &found); });
    EXPECT_EQ(program.code_of(error), 10);
    EXPECT_EQ(found, reinterpret_cast<jclass>(0x1)) << "left unchanged";
    program.release(error);
  });
  EXPECT_EQ(written, line("YJ-JAVA-BASE: A required Java class/interface definition is not found. "
                          "Check the environment variable (COBJNI_CLASSPATH). "));
}

TEST_F(JavaBaseClassTest, ANameWithoutZeroByteIsCutAt256Bytes) {
  std::string written;
  with_vm([&](JavaProgram& program) {
    jclass found = nullptr;
    written = syserr_of([&] {
      OBJECT_REFERENCE error = program.call(program.long_name, "GET-JCLASS-OBJECT", Receiving{}, &found);
      EXPECT_EQ(program.code_of(error), 10);
      program.release(error);
    });
  });
  // The caption "[COBOL] " has 8 characters, then come 256 of the name and the 2 of ": ", 266 in
  // all. Had the name been cut later, an 'A' would stand where the colon is expected.
  EXPECT_EQ(written.substr(0, 8 + 256 + 2), "[COBOL] " + std::string(256, 'A') + ": ");
}

TEST_F(JavaBaseClassTest, AdapterObjectsWrapTheirJavaObjectsAndCompareAndDuplicate) {
  with_vm([](JavaProgram& program) {
    jclass animal_class = nullptr;
    EXPECT_TRUE(object_units::is_null(program.call(program.animal, "GET-JCLASS-OBJECT", Receiving{}, &animal_class)));
    EXPECT_NE(animal_class, nullptr);

    OBJECT_REFERENCE dog = make(program, program.dog);
    // The instance block tells an object's class. DOG has no MAKE of its own, so ANIMAL's code
    // runs with DOG as SELF and must still create a DOG.
    EXPECT_EQ(dog.header->data->block, instance_block_of(&_DOG_FACTORY)) << "MAKE inherited, NEW of SELF's class";
    jobject wrapped = java_object_of(program, dog);
    EXPECT_NE(wrapped, nullptr);
    EXPECT_EQ(java_object_of(program, dog), wrapped) << "the same reference on every call";

    OBJECT_REFERENCE copy{};
    program.call(dog, "J-DUPLICATE", into_reference(copy, &kAdapterItem));
    EXPECT_EQ(copy.header->data->block, instance_block_of(&_DOG_FACTORY)) << "of the duplicated object's class";
    // Two JNI references to one object may have different values, so this inequality says nothing
    // about the objects. Whether they are the same is asked with J-EQUALS, next.
    EXPECT_NE(java_object_of(program, copy), wrapped) << "a global reference of its own";
    EXPECT_EQ(equals_of(program, dog, copy), '1');
    // A second Dog has the same class but is another Java object, so J-EQUALS compares identity
    // and not type.
    OBJECT_REFERENCE other = make(program, program.dog);
    EXPECT_EQ(equals_of(program, dog, other), '0');

    // The copy outlives the original's _FINALIZE: its reference stays
    // valid (the VM checks every reference it is given).
    program.release(dog);
    OBJECT_REFERENCE second{};
    program.call(copy, "J-DUPLICATE", into_reference(second, &kAdapterItem));
    EXPECT_EQ(equals_of(program, copy, second), '1');

    // A reference set again from the object's own reference stays valid.
    jobject own = java_object_of(program, copy);
    // The reference passed in is the one the object already holds. The new global reference has to
    // be made before the old one is deleted, or it would be made from a deleted reference.
    EXPECT_TRUE(object_units::is_null(program.call(copy, "SET-JAVA-OBJECT", Receiving{}, &own)));
    EXPECT_EQ(equals_of(program, copy, second), '1');
    program.release(second);
    program.release(other);
    program.release(copy);
  });
}

TEST_F(JavaBaseClassTest, NarrowingWrapsTheSameObjectOrReportsMinus14) {
  std::string written;
  with_vm([&](JavaProgram& program) {
    OBJECT_REFERENCE dog = make(program, program.dog);
    OBJECT_REFERENCE as_animal{};
    // The receiver chooses the class of the new adapter object and the USING item supplies the
    // Java object. A Dog narrowed through ANIMAL therefore gives an ANIMAL adapter that still
    // wraps the Dog.
    OBJECT_REFERENCE error =
        program.call(program.animal, "J-NARROW", into_reference(as_animal, &kAdapterItem), &dog);
    EXPECT_TRUE(object_units::is_null(error));
    ASSERT_FALSE(object_units::is_null(as_animal));
    EXPECT_EQ(as_animal.header->data->block, instance_block_of(&_ANIMAL_FACTORY));
    EXPECT_EQ(equals_of(program, as_animal, dog), '1');

    OBJECT_REFERENCE animal = make(program, program.animal);
    OBJECT_REFERENCE stone = make(program, program.stone);
    written = syserr_of([&] {
      // Two ways to fail: an Animal that is no Dog, though DOG inherits from ANIMAL, and a Stone,
      // which is unrelated to Animal. Both must leave the RETURNING item NULL.
      for (auto [adapter_class, source] : {std::pair{program.dog, animal}, std::pair{program.animal, stone}}) {
        OBJECT_REFERENCE narrowed{};
        OBJECT_REFERENCE error =
            program.call(adapter_class, "J-NARROW", into_reference(narrowed, &kAdapterItem), &source);
        EXPECT_TRUE(object_units::is_null(narrowed));
        EXPECT_EQ(program.code_of(error), 14);
        program.release(error);
      }
    });
    for (OBJECT_REFERENCE* item : {&dog, &as_animal, &animal, &stone}) program.release(*item);
  });
  const std::string failed = "Type conversion failed. Check the parameter passed to the J-NARROW method. ";
  // The prefix is the receiving adapter class, not the class of the object passed: "Dog" for the
  // Animal and "Animal" for the Stone, in the order of the loop.
  EXPECT_EQ(written, line("Dog: " + failed) + line("Animal: " + failed));
}

TEST_F(JavaBaseClassTest, SettingNoJavaObjectReportsAMemoryShortageUnderTheObjectsOwnClass) {
  std::string written;
  with_vm([&](JavaProgram& program) {
    OBJECT_REFERENCE dog = make(program, program.dog);
    jobject nothing = nullptr;
    written = syserr_of([&] {
      OBJECT_REFERENCE error = program.call(dog, "SET-JAVA-OBJECT", Receiving{}, &nothing);
      EXPECT_EQ(program.code_of(error), 4);
      program.release(error);
    });
    // The failed call doesn't restore the earlier reference: the object now wraps nothing, and the
    // release that follows runs on an adapter object whose reference is NULL.
    EXPECT_EQ(java_object_of(program, dog), nullptr);
    program.release(dog);
  });
  EXPECT_EQ(written, line("Dog: A memory space shortage occurred. Increase the values of environment variables "
                          "(COBJNI_MAX_NSTACK, COBJNI_JAVA_STACK, COBJNI_MIN_HEAP, and COBJNI_MAX_HEAP), then retry. "));
}

TEST_F(JavaBaseClassTest, SettingAnotherObjectReleasesTheOneHeld) {
  with_vm([](JavaProgram& program) {
    OBJECT_REFERENCE animal = make(program, program.animal);
    // Measured after a collection and after the adapter object exists, so the difference below
    // comes from the arrays alone.
    int64_t heap = java_heap_used();
    // Arrays of 400,000 bytes: each one held on would show in the heap.
    const jsize elements = 100000;
    for (int i = 0; i < 50; ++i) {
      jarray array = nullptr;
      ASSERT_EQ(COBJNI_NEW_INT_ARRAY(&elements, &array), 0);
      program.call(animal, "SET-JAVA-OBJECT", Receiving{}, &array);
      // Without this the local reference would keep every array alive, and the heap would grow
      // even if SET-JAVA-OBJECT released correctly.
      COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&array));
    }
    // Keeping all 50 arrays would add about 20,000,000 bytes. The last one is still wrapped and
    // takes about 400,000, so the limit of 1,048,576 leaves room for it but not for three.
    EXPECT_LT(java_heap_used() - heap, 1 << 20);
    program.release(animal);
  });
}

TEST_F(JavaBaseClassTest, JvmInitWithoutVmLibraryReportsMinus12AndJvmTerminateChangesNothing) {
  // Has to be set before the VM is first started in this process. The test uses as_program because
  // with_vm asserts that JVM-INIT succeeds.
  testing_support::ScopedEnv no_java_home("JAVA_HOME", nullptr);
  std::string written = syserr_of([&] {
    as_program([](JavaProgram& program) {
      OBJECT_REFERENCE error = program.call(program.animal, "JVM-INIT", Receiving{});
      EXPECT_EQ(program.code_of(error), 12);
      program.release(error);
      // With no VM running there is nothing to end, and the method raises no exception object.
      EXPECT_TRUE(object_units::is_null(program.call(program.animal, "JVM-TERMINATE", Receiving{})));
    });
  });
  EXPECT_EQ(written, line("Animal: Java VM initialization failed. Check the environment variables (PATH, "
                          "COBJNI_CLASSPATH) and JDK or JRE install environment. "));
}

TEST_F(JavaBaseClassTest, FactoryMethodsRunOneAtATimeAndInstanceMethodsAtOnce) {
  // Declared outside the program because the threads below use both after with_vm has returned.
  OBJECT_REFERENCE animal_class{}, animal{};
  with_vm([&](JavaProgram& program) {
    // Takes a counted reference of its own, so the factory object can still be named for locking
    // once the program's items are gone.
    object_units::set_reference(program, animal_class, program.animal);
    animal = make(program, program.animal);
    QTRYCORFC(animal.header, 1, nullptr);  // kept past the program's run unit
  });
  // Threads finding the class at once enter its factory methods one by one.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      as_program([&](JavaProgram& program) {
        // JNI calls need a thread that is attached to the VM. Each thread runs as a program of its
        // own and detaches before it ends.
        program.call(program.control, "JVM-ATTACH", Receiving{});
        for (int i = 0; i < 10; ++i) {
          jclass found = nullptr;
          program.call(program.animal, "GET-JCLASS-OBJECT", Receiving{}, &found);
          // Local references belong to the attached thread and would pile up over the 10 turns.
          COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&found));
        }
        program.call(program.control, "JVM-DETACH", Receiving{});
      });
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The highest number of simultaneous runs must be exactly 1: 2 or more would mean that the lock
  // let threads in together, and 0 that the method never ran.
  EXPECT_EQ(animal_name_overlap(), 1);

  // While another activation holds the factory object's lock, an instance
  // method runs and a factory method waits.
  void* data = nullptr;
  // Taken before the other thread starts, so that thread can't get through the factory method
  // first.
  QTR1LOBJ(0, 4, &animal_class, &data);
  // Two flags, set in order around the factory call, show how far the thread has come: the first
  // without the second means that it is waiting in GET-JCLASS-OBJECT.
  std::atomic<bool> instance_done{false}, factory_done{false};
  std::thread other([&] {
    as_program([&](JavaProgram& program) {
      program.call(program.control, "JVM-ATTACH", Receiving{});
      java_object_of(program, animal);
      instance_done = true;
      jclass found = nullptr;
      program.call(program.animal, "GET-JCLASS-OBJECT", Receiving{}, &found);
      factory_done = true;
      program.call(program.control, "JVM-DETACH", Receiving{});
    });
  });
  // Gives the thread time to attach and finish the instance method. On a very slow machine
  // instance_done could still be false here.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(instance_done.load());
  EXPECT_FALSE(factory_done.load());
  // The lock must be given back before the join; otherwise the thread would wait for the lock and
  // this one for the thread.
  QTR1LOBJ(0, 12, &animal_class, nullptr);
  other.join();
  EXPECT_TRUE(factory_done.load());
}

}  // namespace

namespace {

using namespace java_class_testing;

// The names of a class block's first method table, in order.
std::vector<std::string> table_names(CLASS_BLOCK* block) {
  std::vector<std::string> names;
  const METHOD_ENTRY* table = testing_support::method_table(block);
  for (uint32_t i = 0; i < testing_support::first_class_entry(block)->method_count; ++i) {
    names.push_back(testing_support::pool_name(block, table[i].name_offset));
  }
  return names;
}


using JavaClassRecordsTest = JavaClassTest;

TEST_F(JavaClassRecordsTest, TheClassesMethodTablesAndData) {
  as_program([](JavaProgram&) {});  // the factory objects made: the classes are set up
  using Names = std::vector<std::string>;
  // Tables are in alphabetical order and methods are reached by index, so a new method shifts
  // those after it. J-NARROW stands fourth, at index 3, and the index constant used below must
  // agree.
  EXPECT_EQ(table_names(yj_java_base_factory()),
            (Names{"CREATE", "GET-JCLASS-NAME-POINTER", "GET-JCLASS-OBJECT", "J-NARROW", "JVM-INIT", "JVM-TERMINATE",
                   "NEW", "PRINT-ERROR-MSG", "PRINT-JVM-ERROR"}));
  EXPECT_EQ(table_names(instance_block_of(&yj_java_base_factory)),
            (Names{"GET-JAVA-OBJECT", "GETCLASS", "INIT", "J-DUPLICATE", "J-EQUALS", "SET-JAVA-OBJECT"}));
  EXPECT_EQ(table_names(instance_block_of(&yj_java_error_factory)),
            (Names{"GET-CODE", "GET-EXCEPTION", "GET-MESSAGE", "GETCLASS", "INIT", "SET-CODE", "SET-EXCEPTION",
                   "SET-MESSAGE"}));
  EXPECT_EQ(table_names(yj_java_control_factory()),
            (Names{"CREATE", "JVM-ATTACH", "JVM-DETACH", "JVM-INIT", "JVM-TERMINATE", "NEW"}));
  EXPECT_EQ(yj_java_base_factory()->part_size, 20u);
  EXPECT_EQ(instance_block_of(&yj_java_base_factory)->part_size, 16u);

  // J-NARROW's USING item names its class: YJ-JAVA-BASE and its factory entry.
  CLASS_BLOCK* fai = yj_java_base_factory();
  const METHOD_SIGNATURE* signature = testing_support::signature_of(
      fai, testing_support::method_table(fai)[javabridge_classes::java_base_index::kJNarrow]);
  // Only USING items are counted; the RETURNING item is marked separately and follows them in
  // memory.
  ASSERT_EQ(signature->parameters, 1u);
  EXPECT_EQ(signature->returning, static_cast<uint32_t>(SIGNATURE_RETURNING));
  // The items start directly behind the signature's header, the USING item first.
  const auto* item = reinterpret_cast<const SIGNATURE_ITEM*>(signature + 1);
  EXPECT_EQ(item->attributes, 0x8D20u);
  EXPECT_EQ(item->flags, 0x800000u);
  EXPECT_EQ(item->length, 8u);
  uint32_t name_offset;
  // Behind the item lie the 4 byte offset of the class name and, 8 bytes in, the address of the
  // factory entry. Both are copied out with memcpy, which needs no alignment.
  std::memcpy(&name_offset, item + 1, 4);
  EXPECT_EQ(testing_support::pool_name(fai, name_offset), "YJ-JAVA-BASE");
  ClassFactoryEntry factory;
  std::memcpy(&factory, reinterpret_cast<const char*>(item + 1) + 8, sizeof factory);
  EXPECT_EQ(factory, &yj_java_base_factory);
  // The RETURNING item starts 32 bytes after the start of the USING item, past the class name
  // offset and the factory address that belong to it.
  const auto* returned = reinterpret_cast<const SIGNATURE_ITEM*>(reinterpret_cast<const char*>(item) + 32);
  EXPECT_EQ(returned->attributes, 0x8D10u);
  EXPECT_EQ(returned->flags, 0x100000u);
}

}  // namespace
