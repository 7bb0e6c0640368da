// Module events of a session through DBQ_CONT: the debuggee loads and
// unloads libdbgprograms.so, whose objects' debug information lies in the
// session's directory, and the stop event records carry the module.
#include <string>
#include <vector>

#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/session_fixture.h"

namespace debugengine::testing {
namespace {

TEST_F(SessionTest, ALibraryWithDebugInformationIsReportedLoadedAndUnloaded) {
  testing_support::TempDir folder;
  write_library_units(folder);
  const std::string directory = folder.path().string();
  const char* directories[] = {directory.c_str(), nullptr};
  program_ = debuggee();
  const std::string parameters = "plugin " + dbgtarget_test::fixture("libdbgprograms.so");
  ASSERT_EQ(DBQ_STRT(nullptr, program_.c_str(), parameters.c_str(), directories, &control_, 0, 0, front_end::allocate,
                     0, front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                     &process_id_, &tlt_),
            0);
  reported_stop loaded;
  std::vector<int> types = run_until(kEvtModulesLoaded, &loaded);
  ASSERT_EQ(types.back(), kEvtModulesLoaded);
  auto* ids = static_cast<const uint16_t*>(loaded.evt.module_ids);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids[0], 1);
  const uint16_t id = ids[1];
  EXPECT_EQ(loaded.evt.dropped_units, nullptr);

  reported_stop unloaded;
  types = run_until(kEvtModulesUnloaded, &unloaded);
  ASSERT_EQ(types.back(), kEvtModulesUnloaded);
  ids = static_cast<const uint16_t*>(unloaded.evt.module_ids);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], id);
}

}  // namespace
}  // namespace debugengine::testing
