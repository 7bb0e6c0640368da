// A debuggee that replaces its image with execve, through the entries:
// execpasser loads libpointpasses.so, where the breakpoint set before is
// planted, then becomes pointpasser (tests/point_passes_fixture.h). The
// exec ends the old image's modules, and the breakpoint, waiting for its
// program again, is planted in the new image's load of the library and
// stops the passes the new program logs.
#include <string>
#include <vector>

#include "debugger/engine/tests/point_passes_fixture.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ExecPointsTest : public PointPassesTest {};

TEST_F(ExecPointsTest, ABreakpointWaitingForItsProgramIsPlantedAgainInTheNewImage) {
  ASSERT_NO_FATAL_FAILURE(start_passes(2, 0, 0, true));
  test_block block("BRK", "10", {"IN(PASSES)"});
  ERR* err = nullptr;
  uint16_t id = 0;
  CID* cid = nullptr;
  BTU* btu = nullptr;
  ASSERT_EQ(DBQ_BRK(session_, block.block(), &err, &id, &cid, &btu), 0);
  EXPECT_THAT(messages_of(err), ElementsAre(message{4090, {}}));

  // The stops on the way: module loads and unloads (one after the other
  // counted once), and the passes at breakpoints.
  std::vector<std::string> seen;
  const uint32_t first_process = process_id_;
  const auto note = [&](const std::string& what) {
    if (seen.empty() || seen.back() != what) seen.push_back(what);
  };
  for (int i = 0; i < 40; ++i) {
    const reported_stop stop = run();
    if (stop.result != 0) {
      seen.push_back("result " + std::to_string(stop.result));
      break;
    }
    if (stop.evt.type == kEvtProcessEnded) break;
    if (stop.evt.type == kEvtPoint && (stop.evt.flags & 0x80) != 0) seen.push_back("at " + making());
    if (stop.evt.type == kEvtModulesLoaded) note("loaded");
    if (stop.evt.type == kEvtModulesUnloaded) note("unloaded");
  }
  // The library's load in the old image, the exec, the new image's loads,
  // then the new program's passes stop at the breakpoint.
  EXPECT_THAT(seen, ElementsAre("loaded", "unloaded", "loaded", "at 0 A 1", "at 0 A 2"));
  EXPECT_EQ(process_id_, first_process) << "the same process";
  EXPECT_THAT(internal_errors(), IsEmpty());
}

}  // namespace
}  // namespace debugengine::testing
