// A process writing an indexed file with two alternate keys is killed
// (SIGKILL) at a random point of a seeded script of WRITE, REWRITE and
// DELETE. Reopened, the file must hold every request the killed process
// saw acknowledged, and each key's index must lead to exactly those
// records in its order; only the request in flight may be either way. The
// same script ended by a CLOSE shows the paths whole without a kill.
#include "files/drivers/indexed/tests/indexed_driver_test.h"
#include "files/drivers/indexed/tests/indexed_kill_rounds.h"

namespace {

using namespace indexed_testing;

class IndexedKillTest : public IndexedDriverTest {
 protected:
  void play_and_check(bool kill) {
    play_indexed_kill_rounds(&area_, [&](const std::string& name) { return spec(name); }, kill);
  }
};

TEST_F(IndexedKillTest, ASeededScriptLeavesEveryKeyPathWhole) { play_and_check(false); }

// The file is opened I-O with lock mode 1, so it is shared between
// processes: the file manager writes every change, under its change
// journal, before it answers. About one kill in five leaves a journal
// that the reader's OPEN applies.
TEST_F(IndexedKillTest, EveryAcknowledgedRequestSurvivesTheKill) { play_and_check(true); }

}  // namespace
