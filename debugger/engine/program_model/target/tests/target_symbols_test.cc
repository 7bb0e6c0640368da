// Places named by module and program section, in a library of two
// programs that the target tests' program loads: their addresses, their
// memory, their names, and the events on the way.
#include "debugger/engine/tests/target_fixture.h"

namespace debugengine::testing {
namespace {

class TargetSymbolsTest : public TargetTest {
 protected:
  static constexpr const char* kLibrary = "libdbgprograms.so";

  // Stopped after the library's load, at module_loaded.
  void SetUp() override {
    // The wanted address comes from the fixture's symbol table, so the run needs no debug
    // information. seen_ keeps the kinds of the events passed on the way, the breakpoint last, for
    // the first test to search.
    const std::string debuggee = fixture("dbgdebuggee");
    ASSERT_EQ(start(debuggee, "plugin " + fixture(kLibrary)), 0);
    tgt_location at{};
    at.address = nm_value(debuggee, "module_loaded");
    call([&] { eng_set_break(&at); });
    seen_ = run_to(kTargetBreakpoint);
    ASSERT_EQ(seen_.back(), kTargetBreakpoint);
  }

  // Leaves the address at 0, so the engine has to find the place through the module and section
  // texts. Both texts are made in pool 3 inside call(), as engine services are throughout these
  // tests.
  tgt_location named(const char* section, uint32_t offset) {
    tgt_location location{};
    call([&] {
      location.module = svc_cstr_to_text(kLibrary, 3);
      location.section = svc_cstr_to_text(section, 3);
    });
    location.offset = offset;
    return location;
  }

  std::vector<uint16_t> seen_;
};

TEST_F(TargetSymbolsTest, TheLoadArrivesAsKind5AndTheLibrarysNamesAreListed) {
  EXPECT_THAT(seen_, ::testing::Contains(kTargetModulesLoaded));
  uint16_t count = 0;
  char** ids = nullptr;
  int answer = -100;
  // The two listings answer in opposite senses: eng_program_ids gives 0 for a known library and 1
  // for an unknown one, eng_object_names gives 1 and 0.
  call([&] { answer = eng_program_ids(kLibrary, &count, &ids); });
  ASSERT_EQ(answer, 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(ids[0], "LIBP1");
  EXPECT_STREQ(ids[1], "LIBP2");
  call([&] { answer = eng_program_ids("libnothere.so", &count, &ids); });
  EXPECT_EQ(answer, 1);

  char** names = nullptr;
  call([&] { answer = eng_object_names(kLibrary, &count, &names); });
  ASSERT_EQ(answer, 1);
  std::vector<std::string> objects(names, names + count);
  EXPECT_THAT(objects, ::testing::UnorderedElementsAre("libp1.OBJ", "libp2.OBJ"));
  call([&] { answer = eng_object_names("libnothere.so", &count, &names); });
  EXPECT_EQ(answer, 0);
}

TEST_F(TargetSymbolsTest, ARodataSectionIsReadByNameAndRefusedForWriting) {
  tgt_location literal = named("LIBP1.rodata", 4);
  int answer = -100;
  call([&] { answer = eng_location_to_address(&literal); });
  ASSERT_EQ(answer, 0);
  char bytes[5] = {};
  // Offset 4 passes over "LIBP", so four bytes give "1 li". The fifth byte of the buffer stays 0
  // and ends the string for the comparison.
  tgt_mem_request read_named{literal.module, literal.section, 4, 0, 4, bytes};
  call([&] { answer = eng_read_target(&read_named); });
  EXPECT_EQ(answer, 0);
  EXPECT_STREQ(bytes, "1 li") << "\"LIBP1 literals..\" from offset 4";
  const uint32_t absolute = read<uint32_t>(literal.address);
  EXPECT_EQ(std::memcmp(&absolute, bytes, 4), 0) << "the same bytes at the converted address";

  tgt_mem_request write_named{literal.module, literal.section, 0, 0, 4, bytes};
  call([&] { answer = eng_write_target(&write_named); });
  EXPECT_EQ(answer, 6) << "read-only data";

  // The literal quoted above is 16 characters long, at offsets 0 to 15, so 16 is the first offset
  // past it.
  tgt_location beyond = named("LIBP1.rodata", 16);
  call([&] { answer = eng_location_to_address(&beyond); });
  EXPECT_EQ(answer, 1) << "offset beyond the program";
}

TEST_F(TargetSymbolsTest, AnAddressBecomesItsModuleProgramSectionAndOffset) {
  tgt_location data = named("LIBP1.data", 8);
  int answer = -100;
  call([&] { answer = eng_location_to_address(&data); });
  ASSERT_EQ(answer, 0);
  // Only the address is filled in. Module, section and offset must all come from the reverse
  // lookup, which has to return the 8 that went in.
  tgt_location found{};
  found.address = data.address;
  call([&] { answer = eng_address_to_location(&found); });
  ASSERT_EQ(answer, 0);
  EXPECT_EQ(std::string(text_bytes(found.module), found.module->length), kLibrary);
  EXPECT_EQ(std::string(text_bytes(found.section), found.section->length), "LIBP1.data");
  EXPECT_EQ(found.offset, 8u);
  EXPECT_EQ(found.address, data.address);

  // A breakpoint can be set and deleted by section name alone, with the address left at 0. Both
  // calls answer 1 on success, not 0.
  tgt_location code = named("LIBP2.text", 0);
  call([&] { answer = eng_set_break(&code); });
  EXPECT_EQ(answer, 1);
  call([&] { answer = eng_delete_break(&code); });
  EXPECT_EQ(answer, 1);
}

}  // namespace
}  // namespace debugengine::testing
