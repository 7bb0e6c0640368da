// The root class as compiled programs use it: NEW, CREATE, GETCLASS, INIT
// and _FINALIZE on YJBASE and on a class of another module deriving from
// it, its records, and its method tables bound by position and by name.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/classroot/tests/played_program.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/class_records.h"

namespace {

using namespace classroot_testing;

using namespace std::string_literals;

using RootClassTest = ClassrootTest;
using RootClassDeathTest = ClassrootTest;

// The position is valid in SUBCLASS's own table, so the instance must be seen at class level 0;
// YJBASE's table has other positions.
int32_t peek(PlayedProgram& program, const OBJECT_REFERENCE& instance) {
  // Starting at -1 keeps a call that stores nothing apart from a true count of 0.
  int32_t count = -1;
  invoke(program, instance, method_at("PEEK", kSubclassPeekIndex), into_word(count));
  return count;
}

std::string eye_catcher_of(const OBJECT_REFERENCE& object) {
  // Reads the first class part behind the object head, which for a YJBASE object is YJBASE's. The
  // length 4 is needed because the first byte is NUL.
  return std::string(reinterpret_cast<const char*>(object.header->data) + OBJECT_DATA_HEAD, 4);
}

// SubclassData takes 8 bytes, 4 of eye-catcher and 4 of count, which is why YJBASE's part is
// looked for 8 bytes behind the object head.
TEST_F(RootClassTest, NewMakesAnInstanceOfTheSubclassInitialisedOnceAndCountedOnce) {
  as_program([](PlayedProgram& program) {
    // Earlier tests in the same process may have raised the counter, so only the difference
    // counts.
    int32_t inits = subclass_inits();
    OBJECT_REFERENCE made = new_subclass(program);
    ASSERT_NE(made.header, nullptr);
    EXPECT_EQ(made.header->data->block, instance_block_of(&_SUBCLASS_FACTORY)) << "an instance of SUBCLASS";
    EXPECT_EQ(made.class_index, 0u) << "seen as SUBCLASS, the item's class";
    EXPECT_EQ(made.header->count, 1);
    EXPECT_EQ(made.header->usage, 0);
    EXPECT_EQ(subclass_inits(), inits + 1);
    EXPECT_EQ(peek(program, made), 1) << "INIT ran once on this instance";
    // YJBASE's part of the object: its eye-catcher, behind SUBCLASS's part.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(made.header->data) + OBJECT_DATA_HEAD + 8, 4), "\0HIW"s);
    object_units::set_null(program, made);
  });
}

// The unchanged INIT counter and the PEEK result of 0 together show that CREATE still has the
// instance data written, though INIT does not run.
TEST_F(RootClassTest, CreateMakesAnInstanceWithoutInit) {
  as_program([](PlayedProgram& program) {
    int32_t inits = subclass_inits();
    OBJECT_REFERENCE made{};
    invoke(program, program.subclass_factory, method_named("CREATE"),
           into_reference(made, &classroot_testing::kSubclassItem));
    ASSERT_NE(made.header, nullptr);
    EXPECT_EQ(made.header->data->block, instance_block_of(&_SUBCLASS_FACTORY));
    EXPECT_EQ(made.header->count, 1);
    EXPECT_EQ(subclass_inits(), inits);
    EXPECT_EQ(peek(program, made), 0);
    object_units::set_null(program, made);
  });
}

TEST_F(RootClassTest, GetclassReturnsTheFactoryObjectCountedOnceMore) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made = new_subclass(program);
    // The program already holds a reference to this factory object, so the test measures the
    // change in its count rather than an absolute value.
    int32_t before = program.subclass_factory.header->count;
    OBJECT_REFERENCE factory{};
    invoke(program, made, method_named("GETCLASS"), into_reference(factory));
    EXPECT_EQ(object_units::compare_references(&factory, &program.subclass_factory), 0);
    EXPECT_EQ(factory.class_index, 0u);
    EXPECT_EQ(program.subclass_factory.header->count, before + 1);
    // Releasing the returned reference must bring the count back to its starting value, which
    // shows that GETCLASS added exactly one.
    object_units::set_null(program, factory);
    EXPECT_EQ(program.subclass_factory.header->count, before);
    object_units::set_null(program, made);
  });
}

TEST_F(RootClassTest, YjbaseInstancesKeepTheirDataThroughInitAndAreFinalisedByYjbase) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made{};
    invoke(program, program.yjbase_factory, method_at("NEW", classroot::kNewIndex),
           into_reference(made, &classroot_testing::kYjbaseItem));
    ASSERT_NE(made.header, nullptr);
    EXPECT_EQ(made.header->data->block, instance_block_of(&_YJBASE_FACTORY));
    EXPECT_EQ(made.header->count, 1);
    EXPECT_EQ(eye_catcher_of(made), "\0HIW"s);
    EXPECT_EQ(eye_catcher_of(program.yjbase_factory), "\0HFW"s);
    // INIT has already run once inside NEW. This second run on a live object must leave the
    // eye-catcher, count and usage as they were. The empty Receiving stands for an INVOKE without
    // a RETURNING item.
    invoke(program, made, method_at("INIT", classroot::kInitIndex), Receiving{});
    EXPECT_EQ(eye_catcher_of(made), "\0HIW"s);
    EXPECT_EQ(made.header->count, 1);
    EXPECT_EQ(made.header->usage, 0);
    // The last reference goes: YJBASE's _FINALIZE runs (and changes
    // nothing), the object is deleted.
    OBJECT_REFERENCE stale = made;
    // The plain copy in stale did not raise the count, so clearing made takes it from 1 to 0 and
    // stale is left referring to a deleted object.
    object_units::set_null(program, made);
    EXPECT_TRUE(object_units::is_null(stale));
  });
}

TEST_F(RootClassTest, SubclassFinalizerRunsOnceWhenTheLastReferenceGoes) {
  as_program([](PlayedProgram& program) {
    OBJECT_REFERENCE made = new_subclass(program);
    OBJECT_REFERENCE second{};
    // set_reference counts the second holder, so the count goes 1, 2, then 1 after the first
    // set_null and 0 after the second. Only that last step may run the finalizer.
    object_units::set_reference(program, second, made);
    int32_t finalized = subclass_finalizations();
    object_units::set_null(program, made);
    EXPECT_EQ(subclass_finalizations(), finalized);
    object_units::set_null(program, second);
    EXPECT_EQ(subclass_finalizations(), finalized + 1);
  });
}

TEST_F(RootClassTest, RecordsOfYjbase) {
  as_program([](PlayedProgram&) {});  // its factory object made: the class is set up
  CLASS_BLOCK* fai = _YJBASE_FACTORY();
  CLASS_BLOCK* iai = instance_block_of(&_YJBASE_FACTORY);
  EXPECT_EQ(std::string(fai->eye_catcher, 4), "\0FAI"s);
  EXPECT_EQ(std::string(iai->eye_catcher, 4), "\0IAI"s);
  EXPECT_EQ(iai->flags, CLASS_BLOCK_INSTANCE);
  EXPECT_EQ(fai->format_level, 70);
  EXPECT_EQ(fai->class_count, 1u) << "no base class";
  // The added 1 skips the length byte stored ahead of the name, the same form as in kNamePool.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fai->ccb) + fai->class_name_offset + 1, 6), "YJBASE");
  // The 4 bytes are the eye-catcher alone; YJBASE adds no other object data.
  EXPECT_EQ(fai->part_size, 4u);
  EXPECT_EQ(iai->part_size, 4u);
  // NEW's signature (the factory's second method, after CREATE's): no USING
  // item, a RETURNING object reference.
  ASSERT_EQ(testing_support::first_class_entry(fai)->method_count, 2u);
  // Asserted before the method table is read through the helpers below.
  ASSERT_EQ(fai->state, CLASS_STATE_SET_UP);
  const METHOD_SIGNATURE* signature = testing_support::signature_of(fai, testing_support::method_table(fai)[1]);
  EXPECT_EQ(testing_support::pool_name(fai, signature->name_offset), "NEW");
  EXPECT_EQ(signature->parameters, 0u);
  EXPECT_EQ(signature->returning, static_cast<uint32_t>(SIGNATURE_RETURNING));
  // The signature's items follow its fixed head directly. With no USING parameters, the first item
  // is the RETURNING one.
  const auto* item = reinterpret_cast<const SIGNATURE_ITEM*>(signature + 1);
  EXPECT_EQ(item->attributes, 0x8D10u);
  // The same value as kFactoryReturningFlags, which NEW's definition passes to
  // object_reference_item.
  EXPECT_EQ(item->flags, 0x100000u);
  EXPECT_EQ(item->length, 8u);
  // The finalizer is the instances' method of a name beginning with "_".
  auto* instance_list = reinterpret_cast<CLASS_LIST_ENTRY*>(reinterpret_cast<char*>(iai) + iai->class_list_offset);
  // The extension is read directly behind the first class list entry.
  auto* more = reinterpret_cast<CLASS_LIST_EXTENSION*>(instance_list + 1);
  // Must hold before the special table's first entry is dereferenced.
  ASSERT_EQ(more->special_count, 1u);
  EXPECT_EQ(reinterpret_cast<const METHOD_ENTRY*>(more->special_table)->code,
            reinterpret_cast<void*>(&__YJBASE__ENTRY__FINALIZE));
}

// A binding by position through a receiver's class level, or by name.
struct BindCase {
  const char* what;
  bool factory;                       // on the factory object, else on an instance
  ClassFactoryEntry class_of_object;
  // Level 0 is the object's own class and level 1 its base, here YJBASE.
  uint32_t class_index;               // the receiver's level
  const char* name;                   // by name, or null: by position
  // Left at 0 in the cases that bind by name.
  uint32_t method_index;
  void* code;
  // The level of the class that supplies the entry, which can differ from the level asked for.
  // SUBCLASS seen as YJBASE asks at level 1 for position 1, INIT, and gets SUBCLASS's override at
  // level 0.
  uint32_t bound_index;
};

// A position has meaning only within one level's table: SUBCLASS's INIT is at 2 in its own table
// but at 1 when the object is seen as YJBASE. Inherited methods keep YJBASE's entry address and
// report level 1.
TEST_F(RootClassTest, MethodTablesBindByPositionAndByNameWithInheritedEntries) {
  // The entries have different function types, so a generic lambda turns each into the untyped
  // address that the request returns.
  auto entry = [](auto* function) { return reinterpret_cast<void*>(function); };
  const std::vector<BindCase> cases = {
      {"YJBASE CREATE", true, &_YJBASE_FACTORY, 0, nullptr, 0, entry(&__YJBASE__ENTRY_CREATE), 0},
      {"YJBASE NEW", true, &_YJBASE_FACTORY, 0, nullptr, 1, entry(&__YJBASE__ENTRY_NEW), 0},
      {"YJBASE GETCLASS", false, &_YJBASE_FACTORY, 0, nullptr, 0, entry(&__YJBASE__ENTRY_GETCLASS), 0},
      {"YJBASE INIT", false, &_YJBASE_FACTORY, 0, nullptr, 1, entry(&__YJBASE__ENTRY_INIT), 0},
      {"SUBCLASS NEW, inherited", true, &_SUBCLASS_FACTORY, 0, nullptr, 1, entry(&__YJBASE__ENTRY_NEW), 1},
      {"SUBCLASS as YJBASE, CREATE", true, &_SUBCLASS_FACTORY, 1, nullptr, 0, entry(&__YJBASE__ENTRY_CREATE), 1},
      {"SUBCLASS GETCLASS, inherited", false, &_SUBCLASS_FACTORY, 0, nullptr, 0, entry(&__YJBASE__ENTRY_GETCLASS), 1},
      {"SUBCLASS INIT, its own", false, &_SUBCLASS_FACTORY, 0, nullptr, 2, entry(&__SUBCLASS__ENTRY_INIT), 0},
      {"SUBCLASS as YJBASE, INIT overridden", false, &_SUBCLASS_FACTORY, 1, nullptr, 1,
       entry(&__SUBCLASS__ENTRY_INIT), 0},
      {"SUBCLASS as YJBASE, GETCLASS", false, &_SUBCLASS_FACTORY, 1, nullptr, 0, entry(&__YJBASE__ENTRY_GETCLASS), 1},
      {"SUBCLASS PEEK by name", false, &_SUBCLASS_FACTORY, 0, "PEEK", 0, entry(&__SUBCLASS__ENTRY_PEEK), 0},
      {"SUBCLASS GETCLASS by name", false, &_SUBCLASS_FACTORY, 0, "GETCLASS", 0, entry(&__YJBASE__ENTRY_GETCLASS), 1},
      {"SUBCLASS CREATE by name", true, &_SUBCLASS_FACTORY, 0, "CREATE", 0, entry(&__YJBASE__ENTRY_CREATE), 1},
      {"RAISING-CLASS INIT by name", false, &raising_class_factory, 0, "INIT", 0, entry(&raising_class_init), 0},
      {"RAISING-CLASS GETCLASS by name", false, &raising_class_factory, 0, "GETCLASS", 0, entry(&__YJBASE__ENTRY_GETCLASS), 1},
  };
  as_program([&](PlayedProgram& program) {
    for (const BindCase& c : cases) {
      OBJECT_REFERENCE factory{};
      object_units::factory_object(program, factory, c.class_of_object);
      OBJECT_REFERENCE object{};
      if (c.factory) {
        // A plain copy that adds no count, so the factory cases release only factory at the end of
        // the loop.
        object = factory;
      } else {
        // CREATE rather than NEW, because NEW would run RAISING-CLASS's INIT and its exception
        // would end the run unit. Binding by name works whatever the class's table order.
        invoke(program, factory, method_named("CREATE"), into_reference(object));
      }
      BIND_REQUEST request{};
      // The name, its length and the flag are set together from c.name; a null name gives length 0
      // and a binding by method_index.
      request.by_name = c.name != nullptr ? BIND_BY_NAME : 0;
      request.name = c.name;
      request.name_length = c.name != nullptr ? static_cast<uint32_t>(std::strlen(c.name)) : 0;
      request.header = object.header;
      request.class_index = c.class_index;
      request.method_index = c.method_index;
      EXPECT_EQ(QTR2BIND(reinterpret_cast<intptr_t>(program.area), 0, reinterpret_cast<intptr_t>(&request), 0, 0, 0,
                         0, 0),
                0)
          << c.what;
      EXPECT_EQ(request.code, c.code) << c.what;
      // The call overwrites class_index, which went in as the receiver's level and comes out as
      // the level that supplied the code.
      EXPECT_EQ(request.class_index, c.bound_index) << c.what;
      // An instance is released separately from its factory object; in a factory case this would
      // clear the same counted reference twice.
      if (!c.factory) object_units::set_null(program, object);
      object_units::set_null(program, factory);
    }
  });
}

TEST_F(RootClassTest, ClassesAreFoundByTheirExportedNames) {
  // The runtime's class loading for a host finds the root class in
  // classroot.
  uint32_t error = 1;
  // The 6 is the length of the name. The factory field starts null and error starts at 1, so the
  // checks below pass only if the call fills in both.
  HOST_CLASS_REQUEST request{6, "YJBASE", nullptr, &error};
  QTR1DYNC(reinterpret_cast<intptr_t>(QTR1PCBD()), DYNC_HOST_CLASS, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0,
           0);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(request.factory, reinterpret_cast<void*>(&_YJBASE_FACTORY));
  // Names with hyphens are exported as they are spelled.
  platform::os::LibraryHandle classes = platform::os::load_library("classroot_test_classes");
  ASSERT_NE(classes, nullptr);
  // A hyphen cannot occur in a C++ identifier, so the symbol is looked up by its text and compared
  // with the address of the function declared under a plain name.
  EXPECT_EQ(platform::os::find_symbol(classes, "_RAISING-CLASS_FACTORY"), reinterpret_cast<void*>(&raising_class_factory));
  EXPECT_EQ(platform::os::find_symbol(classes, "__RAISING-CLASS__ENTRY_INIT"),
            reinterpret_cast<void*>(&raising_class_init));
  platform::os::free_library(classes);
}

TEST_F(RootClassDeathTest, AnExceptionInitLeavesPendingEndsTheRunUnitInNew) {
  // In this style the child process starts the test program afresh and runs just this test, so it
  // does not inherit the parent's runtime state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(as_program([](PlayedProgram& program) {
                OBJECT_REFERENCE factory{};
                object_units::factory_object(program, factory, &raising_class_factory);
                OBJECT_REFERENCE made{};
                // NEW runs the class's INIT, which raises the new object. The run unit must end
                // inside this call with exit code 255 and the QTR0104 message on stderr.
                invoke(program, factory, method_at("NEW", classroot::kNewIndex), into_reference(made));
                // Reached only if the invocation comes back. The death test then fails, and this
                // text shows up in its report of stderr.
                std::fputs("NEW returned\n", stderr);
              }),
              testing::ExitedWithCode(255), "QTR0104I-U .*EXCEPTION=OBJECT");
}

TEST_F(RootClassDeathTest, InvokesThatCannotBeMadeEndTheRunUnit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A NULL receiver.
  EXPECT_EXIT(as_program([](PlayedProgram& program) {
                // A zero-initialised reference has a null header and so serves as the NULL
                // receiver, which must be reported as QTR0221.
                OBJECT_REFERENCE nothing{};
                invoke(program, nothing, method_named("INIT"), Receiving{});
              }),
              testing::ExitedWithCode(255), "QTR0221");
  // A YJBASE returned into an item declared SUBCLASS.
  EXPECT_EXIT(as_program([](PlayedProgram& program) {
                OBJECT_REFERENCE made{};
                // YJBASE's factory makes a plain YJBASE, which is not a SUBCLASS. The descriptor
                // handed to into_reference declares the item's class, and the mismatch must end
                // the run unit with QTR0223.
                invoke(program, program.yjbase_factory, method_named("NEW"),
                       into_reference(made, &classroot_testing::kSubclassItem));
              }),
              testing::ExitedWithCode(255), "QTR0223");
}

}  // namespace
