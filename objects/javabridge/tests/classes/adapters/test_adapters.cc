/*
 * Defines the adapter classes ANIMAL, DOG, STONE and LONG-NAME that the tests invoke, built by
 * hand in the shape of generated ones. Each class is a unit made on first use from a definition
 * that lists its methods, and the C entry points at the end run a method by its place in that
 * list. A name method tells the bridge which Java class stands behind the adapter class; MAKE asks
 * for that class, creates the Java object and wraps it. A YJ-JAVA-ERROR met on the way is raised
 * again for the invoker. The name methods also count how many threads are inside them at once,
 * which shows whether the object lock holds.
 */
#include "objects/javabridge/tests/classes/adapters/test_adapters.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "objects/javabridge/classes/java_classes.h"
#include "objects/javabridge/javabridge.h"
#include "objects/javabridge/jni_entries.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace test_adapters {
namespace {

using object_units::invoke;
using object_units::method_named;
using object_units::MethodKind;
using object_units::Receiving;
using object_units::UnitContext;

// The number of threads inside `name_of` at this moment, counted over ANIMAL, DOG and STONE
// together.
std::atomic<int32_t> names_running{0};
// The highest value `names_running` has reached. It is not set back, so it covers the whole life
// of the process.
std::atomic<int32_t> names_overlap{0};

// The override that gives each adapter class its Java name. `locks_object` asks for the lock that
// the overlap count puts to the test.
object_units::MethodDefinition name_override(void* entry) {
  return {.name = "GET-JCLASS-NAME-POINTER",
          .kind = MethodKind::kFactory,
          .entry = entry,
          .parameters = {object_units::kPointerItem},
          .locks_object = true};
}
// The new object comes back as the method's returning item, which `make` fills. The declarative
// has to be listed for `passed_on` to see a YJ-JAVA-ERROR in the outcome of an invocation.
object_units::MethodDefinition make_method(void* entry) {
  return {.name = "MAKE",
          .kind = MethodKind::kFactory,
          .entry = entry,
          .returning = object_units::ReturningKind::kReference,
          .returning_item = object_units::object_reference_item(0x100000),
          .locks_object = true,
          .declaratives = {"YJ-JAVA-ERROR"}};
}

// Both named classes are needed: `passed_on` looks up the offset of YJ-JAVA-ERROR in the unit, and
// `make` that of YJ-JAVA-BASE.
object_units::ClassDefinition adapter(const char* name, const object_units::ClassDefinition* base,
                                      ClassFactoryEntry factory, std::vector<object_units::MethodDefinition> methods) {
  return {.name = name, .base = base, .factory = factory, .methods = std::move(methods),
          .named_classes = {"YJ-JAVA-ERROR", "YJ-JAVA-BASE"}};
}

auto entry(auto* function) { return reinterpret_cast<void*>(function); }

// The order of the methods is fixed by the entry points, which pass the index to `run_method`: 0
// is the name, 1 is MAKE and 2 is FAIL-WITH-NULL. A method put in between would shift them.
object_units::ClassUnit& animal() {
  static object_units::ClassUnit unit(adapter(
      "ANIMAL", &javabridge_classes::yj_java_base_definition(), &_ANIMAL_FACTORY,
      {name_override(entry(&animal_name)), make_method(entry(&animal_make)),
       {.name = "FAIL-WITH-NULL",
        .kind = MethodKind::kFactory,
        .entry = entry(&animal_fail_with_null),
        .locks_object = true,
        .declaratives = {"YJ-JAVA-ERROR"}}}));
  return unit;
}
// DOG overrides the name alone and inherits MAKE from ANIMAL. Asking for ANIMAL's definition
// builds that unit first, so the base exists before DOG refers to it.
object_units::ClassUnit& dog() {
  static object_units::ClassUnit unit(
      adapter("DOG", &animal().definition(), &_DOG_FACTORY, {name_override(entry(&dog_name))}));
  return unit;
}
object_units::ClassUnit& stone() {
  static object_units::ClassUnit unit(adapter("STONE", &javabridge_classes::yj_java_base_definition(),
                                              &_STONE_FACTORY,
                                              {name_override(entry(&stone_name)), make_method(entry(&stone_make))}));
  return unit;
}
// Has no MAKE, since its Java class can't be found; the name at index 0 is all the tests need.
object_units::ClassUnit& long_name() {
  static object_units::ClassUnit unit(adapter("LONG-NAME", &javabridge_classes::yj_java_base_definition(),
                                              &long_name_factory, {name_override(entry(&long_name_name))}));
  return unit;
}

// The declarative of the generated methods: the YJ-JAVA-ERROR goes on to
// the invoker.
bool passed_on(object_units::ClassUnit& unit, const UnitContext& method, const object_units::InvokeOutcome& outcome) {
  // A declarative number of 0 means that nothing was caught. On true the exception has been raised
  // again, and the calling method should clean up and end.
  if (outcome.declarative == 0) return false;
  object_units::raise_again(method, {0, {}, unit.name_offset("YJ-JAVA-ERROR")});
  return true;
}
void report(object_units::ClassUnit& unit, const UnitContext& method, int32_t code) {
  // PRINT-ERROR-MSG turns the code into a YJ-JAVA-ERROR, which `passed_on` hands to the invoker.
  // Its answer isn't needed, as the callers have nothing left to do after a report.
  passed_on(unit, method, invoke(method, method.self(), method_named("PRINT-ERROR-MSG"), Receiving{}, &code));
}

// MAKE: the class SELF stands for, its constructor, a new Java object, and
// a new adapter object of SELF's class that wraps it.
void make(object_units::ClassUnit& unit, UnitContext& method) {
  // SELF may be a subclass of the unit's class: for DOG this runs with ANIMAL's unit, yet
  // GET-JCLASS-OBJECT asks SELF and so finds the Java class Dog.
  jclass java_class = nullptr;
  if (passed_on(unit, method,
                invoke(method, method.self(), method_named("GET-JCLASS-OBJECT"), Receiving{}, &java_class))) {
    return;
  }
  jmethodID constructor = nullptr;
  jobject made = nullptr;
  // The constructor takes no arguments, so the count is 0 and both argument pointers are NULL.
  int32_t count = 0;
  const void* none = nullptr;
  int32_t code = COBJNI_GET_METHOD_ID(&java_class, "<init>", "()V", &constructor);
  if (code == 0) code = COBJNI_NEW_OBJECT(&java_class, &constructor, &made, &count, &none, &none);
  // Deleted before the code is looked at, so that the failing path frees it too. JNI allows this
  // delete while an exception is pending.
  COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&java_class));
  if (code != 0) {
    report(unit, method, code);
    return;
  }
  const CONFORMANCE_DESCRIPTOR base_class{0, {}, unit.name_offset("YJ-JAVA-BASE")};
  // NEW has to come first, as it fills the returning item that SET-JAVA-OBJECT is invoked on in
  // the next statement.
  invoke(method, method.self(), method_named("NEW"), object_units::into_reference(method.returning(), &base_class));
  // The answer is not tested because the local reference below has to go in either case.
  passed_on(unit, method, invoke(method, method.returning(), method_named("SET-JAVA-OBJECT"), Receiving{}, &made));
  COBJNI_DELETE_LOCAL_REF(&made);
}

intptr_t name_of(object_units::ClassUnit& unit, METHOD_INVOCATION_BLOCK* block, const char** name, const char* java) {
  // Index 0 is used for every class, so the name override must stay first in each method list.
  // `name` receives a pointer to a string literal, which stays valid after the method ends.
  return object_units::run_method(unit, 0, block, [=](UnitContext&) {
    int32_t running = ++names_running;
    int32_t seen = names_overlap.load();
    // Raises the maximum without a lock. With a maximum of 1 and a second thread inside, `running`
    // is 2 and the exchange puts 2 in place. If another thread changed the maximum first, `seen`
    // is loaded again, and the loop ends once it is no lower than `running`.
    while (running > seen && !names_overlap.compare_exchange_weak(seen, running)) {
    }
    // Long enough for another thread to come in, were it not locked out.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    *name = java;
    --names_running;
  });
}

}  // namespace
}  // namespace test_adapters

using namespace test_adapters;

CLASS_BLOCK* _ANIMAL_FACTORY(void) { return animal().fai(); }
CLASS_BLOCK* _DOG_FACTORY(void) { return dog().fai(); }
CLASS_BLOCK* _STONE_FACTORY(void) { return stone().fai(); }
CLASS_BLOCK* long_name_factory(void) { return long_name().fai(); }

intptr_t animal_name(METHOD_INVOCATION_BLOCK* block, intptr_t, const char** name) {
  return name_of(animal(), block, name, "Animal");
}
intptr_t dog_name(METHOD_INVOCATION_BLOCK* block, intptr_t, const char** name) {
  return name_of(dog(), block, name, "Dog");
}
intptr_t stone_name(METHOD_INVOCATION_BLOCK* block, intptr_t, const char** name) {
  return name_of(stone(), block, name, "Stone");
}
intptr_t long_name_name(METHOD_INVOCATION_BLOCK* block, intptr_t, const char** name) {
  // As long as the name may be, and more, with no zero byte.
  static const char kName[300] = {
#define A10 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'
#define A100 A10, A10, A10, A10, A10, A10, A10, A10, A10, A10
      A100, A100, A100
#undef A100
#undef A10
  };
  // Does not go through `name_of`, so it takes no part in the overlap count. The array is static
  // and outlives the method, as the invoker reads it through the pointer.
  return object_units::run_method(long_name(), 0, block, [=](UnitContext&) { *name = kName; });
}

intptr_t animal_make(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  // Index 1 is MAKE in ANIMAL's list. DOG's MAKE arrives here as well.
  return object_units::run_method(animal(), 1, block, [](UnitContext& method) { make(animal(), method); });
}
intptr_t stone_make(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(stone(), 1, block, [](UnitContext& method) { make(stone(), method); });
}

// Calls a static Java method that throws and reports the exception through PRINT-ERROR-MSG, as a
// generated method would.
intptr_t animal_fail_with_null(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(animal(), 2, block, [](UnitContext& method) {
    jclass java_class = nullptr;
    if (passed_on(animal(), method,
                  invoke(method, method.self(), method_named("GET-JCLASS-OBJECT"), Receiving{}, &java_class))) {
      return;
    }
    jmethodID fail = nullptr;
    int32_t count = 0;
    const void* none = nullptr;
    int32_t code = COBJNI_GET_STATIC_METHOD_ID(&java_class, "failWithNull", "()V", &fail);
    if (code == 0) {
      // A void call gives no result to judge by, so the pending exception is the only sign of
      // failure.
      COBJNI_CALL_STATIC_VOID_METHOD(&java_class, &fail, &count, &none, &none);
      // The exception stays pending for PRINT-ERROR-MSG; the reference the
      // test took of it goes.
      if (jthrowable thrown = COBJNI_EXCEPTION_OCCURED()) {
        code = -1;
        COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&thrown));
      }
    }
    COBJNI_DELETE_LOCAL_REF(reinterpret_cast<jobject*>(&java_class));
    // One report serves both failures: the lookup's own code when the method is missing, or -1
    // when the call threw.
    if (code != 0) report(animal(), method, code);
  });
}

// Gives 0 before any counted name was asked for and 1 as long as the calls came one at a time; 2
// or more means that threads were inside together.
int32_t animal_name_overlap(void) { return names_overlap.load(); }
