// The compile option text of a unit against its copy in a running module:
// the static test program holds "static!!" at the start of STAT's
// literals.
#include "debugger/engine/debug_info/reader/debug_info_reader.h"
#include "debugger/engine/debug_info/reader/program_tree.h"
#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

// One unit to write, with the result dbi_check_module must give for it and the message numbers it
// must tell.
struct check_case {
  const char* name;
  std::string option_text;
  std::string descriptor;
  int result;
  std::vector<uint16_t> messages;
};

class DebugInfoModuleCheckTest : public DebugInfoTest {
 protected:
  // A failed ASSERT leaves the test body early, so the target is ended here, where it is reached
  // on each way out.
  ~DebugInfoModuleCheckTest() override {
    if (ses_debuggee().dbginf != nullptr) call([] { eng_quit_target(); });
  }
};

TEST_F(DebugInfoModuleCheckTest, TheOptionTextIsComparedWithTheRunningModulesCopy) {
  const std::string program = dbgtarget_test::fixture("dbgstatic");
  // The request only points at the text of program, so that string has to outlive the start.
  start_request request{0, const_cast<char*>(program.c_str()), 0, nullptr, nullptr, nullptr};
  target_event event{};
  // -100 is a value no check expects; it shows when the call ended before the assignment.
  int started = -100;
  ASSERT_EQ(call([&] {
              started = eng_start_target(&request, &event);
              loc_clear(&event.location);
            }),
            0);
  ASSERT_EQ(started, 0);
  load_module* module = nullptr;
  call([&] { module = lm_create(3, "dbgstatic", "dbgstatic", nullptr, 0, 0, 1); });

  const check_case cases[] = {
      {"equal", "static!!", "STAT.rodata", 1, {}},
      {"equal prefix", "stat", "STAT.rodata", 1, {}},
      {"different", "static??", "STAT.rodata", 0, {1693}},
      {"no such place", "static!!", "NONE.rodata", 0, {}},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.name);
    qdi::Unit unit = simple_unit("STAT");
    unit.option_text = c.option_text;
    unit.address_descriptor = c.descriptor;
    write("stat.qdi", qdi::file_bytes({unit}));
    set_dirs({dir()});
    ASSERT_EQ(load("stat.o"), 0);
    ASSERT_NE(chain_, nullptr);
    // The parent pointer of a unit's root leads to its load module, hence the cast. The module
    // name is found through this link, so it must be set before the two calls below.
    chain_->parent = reinterpret_cast<prg_node*>(module);
    tgt_location place{};
    EXPECT_EQ(prg_module_name(chain_->first_child != nullptr ? chain_->first_child : chain_, &place), &place);
    EXPECT_EQ(place.module, module->name);
    // Drops whatever the load told, so that only the messages of the check are counted.
    dialogue::messages.clear();
    int result = -100;
    ASSERT_EQ(call([&] { result = dbi_check_module(chain_); }), 0);
    EXPECT_EQ(result, c.result);
    std::vector<uint16_t> numbers;
    for (const told& t : dialogue::messages) numbers.push_back(t.number);
    EXPECT_EQ(numbers, c.messages);
    if (!c.messages.empty()) {
      EXPECT_EQ(dialogue::messages[0].text, "stat.qdi");
    }
  }
  // One module serves all the cases, each of which links its newly loaded unit to it, so it is
  // freed after the loop.
  call([&] { lm_free_chain(module); });
}

}  // namespace
}  // namespace debugengine::testing
