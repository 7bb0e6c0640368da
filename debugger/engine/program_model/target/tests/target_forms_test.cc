// The engine's places as the target layer takes them: program-section
// names split into program ID and section type, and the refusals every
// wrapper makes before it calls the library.
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/target/address_forms.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

// Checks how section names are split and joined, and which arguments the wrappers refuse, with no
// program ever started: an expected error must therefore come from the wrapper's own checks.
// Counted texts are made by text() inside a call of their own, then handed to the work under test
// in a later call. The refusal tests are tables of small functions, each run in its own call that
// must end with -1 and leave exactly one error number. The last test plants addresses in the
// shared debuggee state and watches which of them an unload clears.
class TargetFormsTest : public EngineTest {
 protected:
  counted_text* text(const char* value) {
    counted_text* made = nullptr;
    call([&] { made = svc_cstr_to_text(value, 3); });
    return made;
  }
};

TEST_F(TargetFormsTest, SectionSuffixesGiveTheTypeAndTheProgramId) {
  struct Row {
    const char* name;
    int type;
    const char* program_id;
  };
  // The last dot decides: "A.B.rodata" gives program ID "A.B" and type 2. Refused with -1 are an
  // empty program ID (".text"), an unknown suffix (".code") and a name without a suffix.
  for (const Row& row : {Row{"PROG.text", 0, "PROG"}, Row{"PROG.data", 1, "PROG"}, Row{"PROG.rodata", 2, "PROG"},
                         Row{"P.bss", 3, "P"}, Row{"A.B.rodata", 2, "A.B"}, Row{".text", -1, nullptr},
                         Row{"PROG.code", -1, nullptr}, Row{"PROG", -1, nullptr}}) {
    counted_text* name = text(row.name);
    char* id = nullptr;
    int type = -100;
    call([&] { type = eng_split_section(name, &id); });
    EXPECT_EQ(type, row.type) << row.name;
    // The program ID is looked at only where the split succeeds; after -1 nothing is claimed about
    // it.
    if (row.program_id != nullptr) {
      EXPECT_STREQ(id, row.program_id) << row.name;
    }
  }
}

TEST_F(TargetFormsTest, ALocationWithoutNamesKeepsTheAddressAlone) {
  tgt_location location{};
  int made = -1;
  // Without a program ID the module name and the offset 0x40 are dropped too, although both were
  // passed: a place is either fully symbolic or an address alone.
  call([&] { made = eng_make_location(&location, 3, "libx.so", nullptr, 2, 0x40, 0x7f0000001000); });
  EXPECT_EQ(made, 1);
  EXPECT_EQ(location.module, nullptr);
  EXPECT_EQ(location.section, nullptr);
  EXPECT_EQ(location.offset, 0u);
  EXPECT_EQ(location.address, 0x7f0000001000u);

  // Joining is the reverse of the split: type 2 puts ".rodata" behind "PROG".
  call([&] { made = eng_make_location(&location, 3, "libx.so", "PROG", 2, 0x40, 0x7f0000001000); });
  EXPECT_EQ(std::string(text_bytes(location.section), location.section->length), "PROG.rodata");
  EXPECT_EQ(std::string(text_bytes(location.module), location.module->length), "libx.so");
  EXPECT_EQ(location.offset, 0x40u);

  // Section types run from 0 to 3, so 4 is the first one without a suffix.
  EXPECT_EQ(call([] { eng_section_name(3, "PROG", 4); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(10300u));
}

TEST_F(TargetFormsTest, ASectionNameThatIsOnlyASuffixIsRefusedByEveryWrapper) {
  tgt_location only_suffix{text("libx.so"), text(".text"), nullptr, 0, 0};
  tgt_mem_request request{only_suffix.module, only_suffix.section, 0, 0, 4, nullptr};
  struct Row {
    const char* wrapper;
    // The lambdas capture nothing, so they convert to this one function pointer type; each uses
    // only the argument its wrapper takes.
    void (*work)(tgt_location*, tgt_mem_request*);
    uintptr_t error;
  };
  // The skip row passes thread 1 because thread 0 would be refused earlier, with 10290, before the
  // section name is looked at.
  for (const Row& row : {
           Row{"location to address", [](tgt_location* l, tgt_mem_request*) { eng_location_to_address(l); }, 10141},
           Row{"set break", [](tgt_location* l, tgt_mem_request*) { eng_set_break(l); }, 10151},
           Row{"delete break", [](tgt_location* l, tgt_mem_request*) { eng_delete_break(l); }, 10161},
           Row{"read", [](tgt_location*, tgt_mem_request* r) { eng_read_target(r); }, 10171},
           Row{"write", [](tgt_location*, tgt_mem_request* r) { eng_write_target(r); }, 10181},
           Row{"skip", [](tgt_location* l, tgt_mem_request*) { eng_skip_to(1, l); }, 10292},
       }) {
    // The recorded messages pile up over calls, so without this the exact match below would also
    // see the errors of earlier rows.
    front_end::messages.clear();
    EXPECT_EQ(call([&] { row.work(&only_suffix, &request); }), -1) << row.wrapper;
    EXPECT_THAT(internal_errors(), ::testing::ElementsAre(row.error)) << row.wrapper;
  }
}

TEST_F(TargetFormsTest, MissingArgumentsAreTheWrappersOwnErrors) {
  // All zero: neither names nor an address, which the wrappers take as no place given.
  tgt_location nowhere{};
  struct Row {
    const char* wrapper;
    void (*work)(tgt_location*);
    uintptr_t error;
  };
  for (const Row& row : {
           Row{"start", [](tgt_location*) { eng_start_target(nullptr, nullptr); }, 10100},
           Row{"continue", [](tgt_location*) { eng_continue_target(0, 0, nullptr); }, 10120},
           Row{"set break without a place", [](tgt_location* l) { eng_set_break(l); }, 10152},
           Row{"delete break without a place", [](tgt_location* l) { eng_delete_break(l); }, 10162},
           Row{"skip on thread 0", [](tgt_location* l) { eng_skip_to(0, l); }, 10290},
           Row{"skip without a place", [](tgt_location* l) { eng_skip_to(1, l); }, 10293},
           Row{"suspend thread 0", [](tgt_location*) { eng_suspend_thread(0); }, 10260},
           Row{"free address 0", [](tgt_location*) { eng_free_target(0); }, 10240},
           Row{"alloc without reason", [](tgt_location*) { eng_alloc_target(8, nullptr); }, 10230},
       }) {
    front_end::messages.clear();
    EXPECT_EQ(call([&] { row.work(&nowhere); }), -1) << row.wrapper;
    EXPECT_THAT(internal_errors(), ::testing::ElementsAre(row.error)) << row.wrapper;
  }
}

TEST_F(TargetFormsTest, AnUnloadedRuntimeIsForgottenAndOnlyThatOne) {
  lmntxt plugin{const_cast<char*>("libplugin.so"), nullptr, 0, 0, nullptr};
  lmntxt runtime{const_cast<char*>("libruncore.so"), nullptr, 0, 0, nullptr};
  lmntxt alternative{const_cast<char*>("LibRunCoreAlt.SO"), nullptr, 0, 0, nullptr};
  lmntxt* other[] = {&plugin};
  // The alternative runtime stands second, so it is found only if the whole table is searched and
  // not just its first entry.
  lmntxt* alternative_only[] = {&plugin, &alternative};
  lmntxt* runtime_only[] = {&runtime};
  // Made-up nonzero addresses, never used as such; they only show which fields an unload sets to
  // 0.
  ses_debuggee().alt_debug_entry = 0x7f0000002000;
  ses_debuggee().hook_address = 0x7f0000003000;
  ses_debuggee().request_entry = 0x7f0000004000;
  call([&] { eng_runtime_unloaded(1, other); });
  EXPECT_EQ(ses_debuggee().alt_debug_entry, 0x7f0000002000u);
  EXPECT_EQ(ses_debuggee().hook_address, 0x7f0000003000u);
  call([&] { eng_runtime_unloaded(2, alternative_only); });
  EXPECT_EQ(ses_debuggee().alt_debug_entry, 0u) << "names compared case ignored";
  EXPECT_EQ(ses_debuggee().hook_address, 0x7f0000003000u);
  // Unloading the main runtime clears the hook and the request entry together, as both point into
  // that module.
  call([&] { eng_runtime_unloaded(1, runtime_only); });
  EXPECT_EQ(ses_debuggee().hook_address, 0u);
  EXPECT_EQ(ses_debuggee().request_entry, 0u);
}

}  // namespace
}  // namespace debugengine::testing
