// INVOKE as compiled code and libraries use it: methods bound by position
// and by name with the table rules, conformance of object references to the
// classes parameters declare, and the lengths of ANY LENGTH parameters.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/objects/tests/object_test.h"

namespace {

using namespace object_testing;

// Method code is never run here: distinct addresses stand for it.
char method_code[16];
// Valid for n from 0 to 15. The tests compare these addresses only, so a wrong match shows up as a
// different number.
void* code_of(int n) { return &method_code[n]; }

// BASE implements NEW and PRINT; ACCOUNT (inheriting BASE) lists its own
// and the inherited methods, sorted by unsigned bytes.
ClassShape account_shape(uint8_t format_level = 70) {
  // The class list comes out as entry 0 for ACCOUNT and entry 1 for BASE, so a class index of 1 in
  // the methods below means that BASE implements the method.
  ClassShape shape{"ACCOUNT", 0, 8, format_level, {{1}}};
  // The list must be written in sorted order, because the image copies it into the table as it
  // stands. "_" (0x5F) sorts after the capital letters, which puts _FINALIZE last. Positions count
  // from 0, so PRINT is method 3.
  shape.methods = {{"CREATE", code_of(1), 0, 100}, {"NEW", code_of(2), 1, 200}, {"NEWER", code_of(3), 0, 300},
                   {"PRINT", code_of(4), 1, 400}, {"_FINALIZE", code_of(5), 0, 500}};
  // HIDDEN lands directly behind the five sorted entries of the same table, while the method count
  // stays 5; only the separate count of further methods covers it.
  shape.further_methods = {{"HIDDEN", code_of(6), 0, 600}};
  // _FINALIZE stands in two tables with different code, 5 in the sorted one and 7 here, so the
  // code found tells which table was searched.
  shape.special_methods = {{"_FINALIZE", code_of(7), 0, 700}, {"_INIT", code_of(8), 0, 800}};
  shape.property_methods = {{"_BALANCE", code_of(9), 0, 900}};
  return shape;
}

class BindingTest : public object_testing::ObjectRunUnitTest {
 protected:
  // An instance of ACCOUNT (class 0) with BASE (class 1) as its ancestor.
  OBJECT_REFERENCE account(uint8_t format_level = 70) {
    // BASE has to be registered first, because the image of ACCOUNT looks up class 1 to copy its
    // name. Call this once per test: a second call would register the new image and then destroy
    // the old one, whose destructor clears the same class number.
    base_ = std::make_unique<ClassImage>(1, ClassShape{"BASE", 0, 4});
    image_ = std::make_unique<ClassImage>(0, account_shape(format_level));
    factory_ = make_factory(pcb_, *image_);
    return make_instance(factory_);
  }
  // What first must be depends on the code: the program's control area for code 0, the RCB for the
  // codes 8 and 12. The result is 0 or -1, and the bound method is written back into the request.
  int32_t bind(intptr_t first, int32_t code, BIND_REQUEST& request) {
    return static_cast<int32_t>(QTR2BIND(first, code, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0));
  }
  // The request keeps a pointer to the name and not a copy, so the string behind the view must
  // outlive the bind. The header may be null, which stands for a NULL reference.
  static BIND_REQUEST by_name(std::string_view name, OBJECT_HEADER* header, uint8_t attributes = 0) {
    BIND_REQUEST request{};
    request.by_name = BIND_BY_NAME;
    request.name_attributes = attributes;
    request.name = name.data();
    request.name_length = static_cast<uint32_t>(name.size());
    request.header = header;
    return request;
  }
  intptr_t rcb_word() { return reinterpret_cast<intptr_t>(rcb_); }
  intptr_t area_word() { return reinterpret_cast<intptr_t>(&area_); }

  // The blocks of the classes lie inside these images, and the objects lead back to them, so the
  // images are members and live as long as the test uses its object.
  std::unique_ptr<ClassImage> base_, image_;
  OBJECT_REFERENCE factory_{};
};
using BindingDeathTest = BindingTest;

TEST_F(BindingTest, NamesBindToTheirEntryByTheTableRules) {
  OBJECT_REFERENCE object = account();
  struct Case {
    std::string name;
    uint8_t attributes;
    int32_t code;
    // Serves as the expected result too: null means that the call returns -1, anything else that
    // it returns 0 with this address.
    void* found;                      // null: not bound
  } cases[] = {
      {"NEW", 0, 0, code_of(2)},      // inherited, listed in the class's own table
      {"NEWER", 0, 8, code_of(3)},    // a name the probe's name is a prefix of
      {"CREATE    ", BIND_NAME_FROM_ITEM, 0, code_of(1)},
      {"CREATE    ", 0, 8, nullptr},  // a literal keeps its blanks
      {"PRINT", 0, 99, code_of(4)},   // any other code is the runtime's
      {"_FINALIZE", 0, 8, code_of(7)},  // "_" names have their own table
      {"_BALANCE", 0x40, 8, code_of(9)},
      {"_BALANCE", 0, 8, nullptr},
      {"HIDDEN", 0, 8, nullptr},      // further entries: for libraries only
      {"HIDDEN", 0, 12, code_of(6)},
      {"NEW", 0, 12, nullptr},
      {"", 0, 8, nullptr},
  };
  // The unbound cases use codes other than 0, because code 0 ends the run when nothing is bound
  // and could not return -1 here. Each case builds a new request, so no code address is left over
  // from the case before.
  for (const Case& c : cases) {
    BIND_REQUEST request = by_name(c.name, object.header, c.attributes);
    intptr_t first = c.code == 0 ? area_word() : rcb_word();
    int32_t result = bind(first, c.code, request);
    EXPECT_EQ(result, c.found != nullptr ? 0 : -1) << c.name << " code " << c.code;
    if (c.found == nullptr) continue;
    EXPECT_EQ(request.code, c.found) << c.name;
  }
  // The class index goes in as 0 and comes back as 1: the entry for NEW is found in ACCOUNT's own
  // table, but names BASE as the implementing class.
  BIND_REQUEST inherited = by_name("NEW", object.header);
  ASSERT_EQ(bind(area_word(), 0, inherited), 0);
  EXPECT_EQ(inherited.class_index, 1u) << "the class whose code implements it";
  EXPECT_EQ(inherited.parameter_offset, 200u);
}

TEST_F(BindingTest, LongNamesCompareOnTheirFirst255Bytes) {
  // 255 is the longest name the pool can hold, as its length prefix is a single byte. The name
  // asked for has 259 bytes and still matches, since its last four are left out of the comparison.
  std::string long_name(255, 'L');
  base_ = std::make_unique<ClassImage>(1, ClassShape{"BASE", 0, 4});
  ClassShape shape{"LONG", 0, 4};
  shape.methods = {{long_name, code_of(1)}};
  image_ = std::make_unique<ClassImage>(0, shape);
  factory_ = make_factory(pcb_, *image_);
  OBJECT_REFERENCE object = make_instance(factory_);
  std::string asked = long_name + "TAIL";
  BIND_REQUEST request = by_name(asked, object.header);
  EXPECT_EQ(bind(rcb_word(), 8, request), 0);
  EXPECT_EQ(request.code, code_of(1));
}

TEST_F(BindingTest, OlderClassesKeepUnderscoreNamesInTheSortedTable) {
  // The image fills the table of "_" names at level 48 too. Finding code 5 and not 7 therefore
  // shows that the format level, and not an empty table, decides where the search goes.
  OBJECT_REFERENCE object = account(48);
  BIND_REQUEST request = by_name("_FINALIZE", object.header);
  ASSERT_EQ(bind(rcb_word(), 8, request), 0);
  EXPECT_EQ(request.code, code_of(5));
}

TEST_F(BindingTest, ByPositionTakesTheEntryOfTheGivenTable) {
  OBJECT_REFERENCE object = account();
  // The by_name field stays 0, so the two indexes select the method: class index 0 takes ACCOUNT's
  // table and method index 3 its fourth entry, PRINT. The bind overwrites the class index with 1,
  // so the request would ask for another table if it were used again.
  BIND_REQUEST request{};
  request.header = object.header;
  request.class_index = 0;
  request.method_index = 3;
  ASSERT_EQ(bind(area_word(), 0, request), 0);
  EXPECT_EQ(request.code, code_of(4));
  EXPECT_EQ(request.class_index, 1u);
  EXPECT_EQ(request.parameter_offset, 400u);
}

TEST_F(BindingTest, NationalNamesOfDataItemsLoseTheirBlanks) {
  OBJECT_REFERENCE object = account();
  // The maker's double-byte blank 0x81 0x40 in an ANSI program.
  std::string ansi("NEW\x81\x40\x81\x40", 7);
  // Two double-byte blanks follow the three letters. Both must go before NEW can match, as the
  // table holds the bare name.
  BIND_REQUEST request = by_name(ansi, object.header, BIND_NAME_FROM_ITEM | BIND_NAME_NATIONAL);
  EXPECT_EQ(bind(area_word(), 0, request), 0);
  EXPECT_EQ(request.code, code_of(2));
  // A Unicode program's national item, big-endian, padded with U+3000.
  area_.code_set = CODE_SET_UNICODE;
  area_.national_flags = PCA_NATIONAL_BIG_ENDIAN;
  // The explicit length of 10 is needed because the text contains zero bytes, at which a plain
  // literal would end. It covers three letters and two blanks of two bytes each.
  std::string wide("\0N\0E\0W\x30\x00\x30\x00", 10);
  // A new request starts with a null code. Reusing the one above would leave the address of NEW in
  // it, which is also what this step expects.
  request = by_name(wide, object.header, BIND_NAME_FROM_ITEM | BIND_NAME_NATIONAL);
  EXPECT_EQ(bind(area_word(), 0, request), 0);
  EXPECT_EQ(request.code, code_of(2));
  // Little-endian with the blank U+0020.
  area_.national_flags = 0x80;
  std::string little("P\0R\0I\0N\0T\0 \0", 12);
  request = by_name(little, object.header, BIND_NAME_FROM_ITEM | BIND_NAME_NATIONAL);
  EXPECT_EQ(bind(area_word(), 0, request), 0);
  EXPECT_EQ(request.code, code_of(4));
}

TEST_F(BindingTest, NullReferencesAreNotBoundForLibraries) {
  BIND_REQUEST request = by_name("NEW", nullptr);
  EXPECT_EQ(bind(rcb_word(), 8, request), -1);
  // The header exists but its data pointer is null, so this takes a different path from the null
  // header above and must give the same -1.
  OBJECT_HEADER released{};
  request.header = &released;
  EXPECT_EQ(bind(rcb_word(), 12, request), -1) << "an object without data is NULL";
}

// EXPECT_EXIT runs its statement in a child process, so the end of the run does not reach the test
// itself and the same object serves all the cases.
TEST_F(BindingDeathTest, CompiledCodeEndsTheRunWhenNothingIsBound) {
  OBJECT_REFERENCE object = account();
  BIND_REQUEST missing = by_name("MISSING", object.header);
  EXPECT_EXIT(bind(area_word(), 0, missing), testing::ExitedWithCode(255), "QTR0221I-U .*METHOD=MISSING BIND");
  BIND_REQUEST property = by_name("_SIZE", object.header, 0x20);
  EXPECT_EXIT(bind(area_word(), 0, property), testing::ExitedWithCode(255), "QTR0224I-U .*PROPERTY=_SIZE BIND");
  BIND_REQUEST null_reference = by_name("NEW", nullptr);
  EXPECT_EXIT(bind(area_word(), 0, null_reference), testing::ExitedWithCode(255), "QTR0221I-U .*METHOD=NEW NULL");
  // This changes the block in the test process, so it stays last: each later bind would see it.
  // The run ends here even for code 8, which otherwise answers a failed bind with -1.
  image_->iai()->state = 0;
  BIND_REQUEST unset = by_name("NEW", object.header);
  EXPECT_EXIT(bind(rcb_word(), 8, unset), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

// ---------------------------------------------------------------------------
// Conformance.

class ConformanceTest : public BindingTest {
 protected:
  // A: class 1; B (class 0) inherits A.
  void SetUp() override {
    // The base set-up comes first because make_factory needs its pcb_. Tests of this fixture must
    // not call account(), which would register other classes under the same numbers 0 and 1.
    BindingTest::SetUp();
    a_ = std::make_unique<ClassImage>(1, ClassShape{"A", 0, 4});
    b_ = std::make_unique<ClassImage>(0, ClassShape{"B", 0, 4, 70, {{1}}});
    b_factory_ = make_factory(pcb_, *b_);
    b_instance_ = make_instance(b_factory_);
    // Each name has a length byte in front, and an offset points to that byte: A at 1, B at 3, C
    // at 5, the values of kA, kB and kC. C has no class image, so nothing conforms to it.
    pool_ = {0, 1, 'A', 1, 'B', 1, 'C'};
    area_.file_descriptor_base = pool_.data();
  }
  int32_t check(int32_t code, const OBJECT_REFERENCE& reference, uint8_t flags, uint32_t name_at,
                uint32_t* index) {
    CONFORMANCE_DESCRIPTOR descriptor{flags, {}, name_at};
    // Code 8 gets the address of the name itself, while the other codes get its offset from the
    // program's file_descriptor_base.
    if (code == 8) descriptor.class_name = reinterpret_cast<uintptr_t>(pool_.data() + name_at);
    CONFORMANCE_REQUEST request{&reference, index, &descriptor};
    intptr_t first = code == 8 ? rcb_word() : area_word();
    return static_cast<int32_t>(QTR2CFMA(first, code, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0));
  }
  static constexpr uint32_t kA = 1, kB = 3, kC = 5;
  std::unique_ptr<ClassImage> a_, b_;
  OBJECT_REFERENCE b_factory_{}, b_instance_{};
  std::vector<uint8_t> pool_;
};
using ConformanceDeathTest = ConformanceTest;

TEST_F(ConformanceTest, ReferencesConformToTheirClassAndItsAncestors) {
  struct Case {
    const char* what;
    bool factory;
    uint8_t flags;
    uint32_t name;
    int32_t index;  // -1: does not conform
  } cases[] = {
      {"instance of B as B", false, 0, kB, 0},
      {"instance of B as A", false, 0, kA, 1},
      {"instance of B exactly A", false, CONFORM_EXACTLY, kA, -1},
      {"instance of B exactly B", false, CONFORM_EXACTLY, kB, 0},
      {"instance of B as C", false, 0, kC, -1},
      {"factory of B as an instance of A", true, 0, kA, -1},
      {"factory of B as the factory of A", true, CONFORM_FACTORY, kA, 1},
      {"instance of B as the factory of B", false, CONFORM_FACTORY, kB, -1},
  };
  for (const Case& c : cases) {
    const OBJECT_REFERENCE& reference = c.factory ? b_factory_ : b_instance_;
    // 77 is no valid index here, so a write by code 8 would be seen. Code 8 must run before code
    // 0, which does store the index, and code 0 runs only for conforming cases because it ends the
    // run for the others.
    uint32_t index = 77;
    EXPECT_EQ(check(8, reference, c.flags, c.name, &index), c.index < 0 ? -1 : 0) << c.what;
    EXPECT_EQ(index, 77u) << "code 8 never writes the index: " << c.what;
    if (c.index < 0) continue;
    EXPECT_EQ(check(0, reference, c.flags, c.name, &index), 0) << c.what;
    EXPECT_EQ(index, static_cast<uint32_t>(c.index)) << c.what;
  }
  OBJECT_REFERENCE null_reference{};
  uint32_t index = 9;
  // NULL is accepted before flags or class are looked at: the same unsupported flag ends the run
  // for a real object, and C would not match anything.
  EXPECT_EQ(check(0, null_reference, CONFORM_EXACTLY | CONFORM_UNSUPPORTED, kC, &index), 0);
  EXPECT_EQ(index, 0u) << "NULL conforms with class index 0";
}

TEST_F(ConformanceDeathTest, CompiledCodeEndsTheRunWhenAReferenceDoesNotConform) {
  uint32_t index = 0;
  EXPECT_EXIT(check(0, b_instance_, CONFORM_EXACTLY, kA, &index), testing::ExitedWithCode(255), "QTR0222I-U .*CLASS=A");
  EXPECT_EXIT(check(12, b_instance_, 0, kC, &index), testing::ExitedWithCode(255), "QTR0223");
  // B does conform to A, so it is the flag alone that ends the run here.
  EXPECT_EXIT(check(0, b_instance_, CONFORM_UNSUPPORTED, kA, &index), testing::ExitedWithCode(255),
              "QTR0099I-U .*CODE=9999");
  EXPECT_EXIT(check(4, b_instance_, 0, kA, &index), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

// ---------------------------------------------------------------------------
// ANY LENGTH parameters.

// An argument table of the given lengths, each entry 16 bytes long.
std::vector<uint8_t> argument_table(const std::vector<uint32_t>& lengths) {
  // A head of 12 bytes holds the count at offset 4, and the entries follow, with their own size at
  // offset 0 and the length at offset 12. For {10, 25} the table has 44 bytes and the 25 lies at
  // 12 + 16 + 12 = 40.
  std::vector<uint8_t> table(12 + 16 * lengths.size());
  auto count = static_cast<uint32_t>(lengths.size());
  std::memcpy(&table[4], &count, 4);
  for (size_t i = 0; i < lengths.size(); ++i) {
    uint8_t* entry = &table[12 + 16 * i];
    uint16_t size = 16;
    std::memcpy(entry, &size, 2);
    std::memcpy(entry + 12, &lengths[i], 4);
  }
  return table;
}

class AnyLengthTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    // The copy is taken before the frame block is set below, so the caller does not share the
    // linkage of the called program.
    caller_ = area_;
    caller_.program_name = "CALLER";
    caller_.name_length = 6;
    area_.program_name = "CALLED";
    area_.name_length = 6;
    linkage_.previous_control_area = &caller_;
    area_.frame_block = &linkage_;
  }
  int32_t any_length(int32_t code, uint32_t parameter, const ARGUMENT_DESCRIPTION* description) {
    ANY_LENGTH_REQUEST request{&length_, description, parameter, &address_};
    return QTR2ANYL(&area_, code, &request);
  }
  PROGRAM_CONTROL_AREA caller_{};
  FRAME_BLOCK linkage_{};
  // Starts at a value that no test passes, so an expected 0 shows that the service wrote it.
  uint32_t length_ = 99;
  void* address_ = nullptr;
};
using AnyLengthDeathTest = AnyLengthTest;

TEST_F(AnyLengthTest, UsingGivesTheLengthTheCallerPassed) {
  std::vector<uint8_t> table = argument_table({10, 25});
  ARGUMENT_DESCRIPTION description{-1, {}, table.data()};
  // Parameters count from 1, so 2 selects the second length, 25. Parameter 3 lies beyond the
  // table's count and yields length 0, yet the call still returns 1.
  EXPECT_EQ(any_length(0, 2, &description), 1);
  EXPECT_EQ(length_, 25u);
  EXPECT_EQ(any_length(0, 3, &description), 1);
  EXPECT_EQ(length_, 0u) << "a parameter the caller did not pass";
}

TEST_F(AnyLengthTest, ReturningIsAllocatedOfTheCallersLength) {
  std::vector<uint8_t> table = argument_table({4, 12});
  ARGUMENT_DESCRIPTION description{-1, {}, table.data()};
  EXPECT_EQ(any_length(4, 2, &description), 1);
  EXPECT_EQ(length_, 12u);
  ASSERT_NE(address_, nullptr);
  EXPECT_EQ(linkage_.storage, address_) << "freed when the program returns";
  // Writes the full 12 bytes to show that the storage is really there.
  std::memset(address_, 'x', 12);
  description.returning_fixed = 0;
  EXPECT_EQ(any_length(4, 2, &description), 1);
  EXPECT_EQ(length_, 0u);
  EXPECT_EQ(address_, nullptr);
  EXPECT_EQ(linkage_.storage, nullptr);
}

TEST_F(AnyLengthDeathTest, CallersThatCannotServeTheParameterEndTheRun) {
  std::vector<uint8_t> table = argument_table({4});
  ARGUMENT_DESCRIPTION with_table{-1, {}, table.data()};
  ARGUMENT_DESCRIPTION without_table{-1, {}, nullptr};
  caller_.format_level = 48;
  EXPECT_EXIT(any_length(0, 1, &with_table), testing::ExitedWithCode(255), "QTR0225I-U .*PGM=CALLED USING VL CALLED BY PGM=CALLER");
  caller_.format_level = 63;
  EXPECT_EXIT(any_length(4, 1, &with_table), testing::ExitedWithCode(255), "QTR0225I-U .*PGM=CALLED RETURNING VL");
  // With the level back at 70, the missing table is what ends the run. The method flag changes the
  // message: the caller is then named by class and method, with the program name given as the
  // method.
  caller_.format_level = 70;
  caller_.method_flags = PCA_METHOD;
  caller_.class_name = "ACCOUNT";
  caller_.class_name_length = 7;
  EXPECT_EXIT(any_length(0, 2, &without_table), testing::ExitedWithCode(255),
              "QTR0225I-U .*PGM=CALLED USING PARM=2 CALLED BY CLASS=ACCOUNT METHOD=CALLER");
  EXPECT_EXIT(any_length(8, 1, &with_table), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
  linkage_.previous_control_area = nullptr;
  EXPECT_EXIT(any_length(0, 1, &with_table), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

}  // namespace
