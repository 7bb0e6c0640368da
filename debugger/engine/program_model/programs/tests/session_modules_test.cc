// Module events of a session through DBQ_CONT: the debuggee loads and
// unloads libdbgprograms.so, whose objects' debug information lies in the
// session's directory, and the stop event records carry the module.
#include <string>
#include <vector>

#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/tests/change_hook_recorder.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/debug_info/modules/module_list.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

class SessionModulesTest : public SessionTest {
 protected:
  void SetUp() override {
    write_library_units(folder_);
    directory_ = folder_.path().string();
    const char* directories[] = {directory_.c_str(), nullptr};
    program_ = debuggee();
    const std::string parameters = "plugin " + dbgtarget_test::fixture("libdbgprograms.so");
    ASSERT_EQ(DBQ_STRT(nullptr, program_.c_str(), parameters.c_str(), directories, &control_, 0, 0,
                       front_end::allocate, 0, front_end::message, run_control_front_end::prompt, &conversions_,
                       &session_, &ccd_, &lid_, &process_id_, &tlt_),
              0);
  }

  // Runs to the library's load: its load-module ID.
  uint16_t run_to_library() {
    reported_stop loaded;
    EXPECT_EQ(run_until(kEvtModulesLoaded, &loaded).back(), kEvtModulesLoaded);
    auto* ids = static_cast<const uint16_t*>(loaded.evt.module_ids);
    if (ids == nullptr) return 0;
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(loaded.evt.dropped_units, nullptr);
    return ids[1];
  }

  testing_support::TempDir folder_;
  std::string directory_;
};

TEST_F(SessionModulesTest, ALibraryWithDebugInformationIsReportedLoadedAndUnloaded) {
  const uint16_t id = run_to_library();
  reported_stop unloaded;
  ASSERT_EQ(run_until(kEvtModulesUnloaded, &unloaded).back(), kEvtModulesUnloaded);
  auto* ids = static_cast<const uint16_t*>(unloaded.evt.module_ids);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], id);
}

// After the library's unload (codes 10 and 11) and the debuggee's end, a
// rerun ends the target (codes 12 and 13) and keeps the units; the new
// debuggee's load of the library finds them again (code 7).
TEST_F(SessionModulesTest, ARerunKeepsTheLibrarysUnitsForTheNewDebuggee) {
  const uint16_t id = run_to_library();
  ses_enter(session_);
  dbi_set_hook(11, hooks::record<11>);
  hooks::calls.clear();
  auto* unit = static_cast<prg_node*>(ses_modules().first->first_unit);
  // A rerun may follow the end of the debuggee, after its unload.
  ASSERT_EQ(run_until(kEvtProcessEnded).back(), kEvtProcessEnded);

  test_block block("RRUN");
  ERR* err = nullptr;
  void* records[8];
  LID* lid = nullptr;
  uint32_t process_id = 0;
  TLT* tlt = nullptr;
  ASSERT_EQ(DBQ_RRUN(session_, block.block(), &err, &records[0], &records[1], &records[2], &records[3], &records[4],
                     &records[5], &lid, &records[6], &records[7], &process_id, &tlt),
            0);
  EXPECT_EQ(ses_modules().first->loaded, 0);
  EXPECT_EQ(unit->unloaded, 1);
  EXPECT_EQ(unit->points_lifted, 1);

  EXPECT_EQ(run_to_library(), id);
  EXPECT_EQ(ses_modules().first->first_unit, unit) << "the same unit record";
  EXPECT_EQ(unit->unloaded, 0);
  EXPECT_EQ(unit->points_lifted, 0);
  std::vector<hook_call> calls;
  for (const hook_call& c : hooks::calls)
    if (c.code != kLoadPassEnd) calls.push_back(c);
  EXPECT_THAT(calls, ElementsAre(hook_call{11, 10, "LIBP1"}, hook_call{11, 10, "LIBP2"}, hook_call{11, 11, "-"},
                                 hook_call{11, 12, "LIBP1"}, hook_call{11, 12, "LIBP2"}, hook_call{11, 13, "-"},
                                 hook_call{11, 7, "LIBP1"}, hook_call{11, 7, "LIBP2"}));
  EXPECT_TRUE(internal_errors().empty());
}

}  // namespace
}  // namespace debugengine::testing
