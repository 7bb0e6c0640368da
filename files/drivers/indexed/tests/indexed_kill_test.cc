// A process writing an indexed file with two alternate keys is killed
// (SIGKILL) at a random point of a seeded script of WRITE, REWRITE and
// DELETE. Reopened, the file must hold every request the killed process
// saw acknowledged, and each key's index must lead to exactly those
// records in its order; only the request in flight may be either way. The
// same script ended by a CLOSE shows the paths whole without a kill.
//
// The same script on a file opened exclusively: the file manager keeps the
// changes in its pool up to a checkpoint interval, so the file found must
// be the state after the requests up to some point, holding every request
// older than the interval; with an interval of 0, every acknowledged one.
#include "files/drivers/indexed/tests/indexed_driver_test.h"
#include "files/drivers/indexed/tests/indexed_kill_rounds.h"

#include <cstdio>

namespace {

using namespace indexed_testing;

class IndexedKillTest : public IndexedDriverTest {
 protected:
  void play_and_check(bool kill, KillSession session = {}, ExclusiveFigures* figures = nullptr) {
    play_indexed_kill_rounds(&area_, [&](const std::string& name) { return spec(name); }, kill, session, figures);
  }
};

TEST_F(IndexedKillTest, ASeededScriptLeavesEveryKeyPathWhole) { play_and_check(false); }

// The file is opened I-O with lock mode 1, so it is shared between
// processes: the file manager writes every change, under its change
// journal, before it answers. About one kill in five leaves a journal
// that the reader's OPEN applies.
TEST_F(IndexedKillTest, EveryAcknowledgedRequestSurvivesTheKill) { play_and_check(true); }

// Intervals of 2 ms: a round of 50 to 450 requests meets several
// checkpoints, some of them cut by the kill (the journal puts the file of
// the checkpoint before back).
TEST_F(IndexedKillTest, AnExclusiveSessionKeepsEveryChangeOlderThanTheCheckpointInterval) {
  for (uint32_t interval : {0u, 2u}) {
    SCOPED_TRACE("interval " + std::to_string(interval) + " ms");
    ExclusiveFigures figures;
    play_and_check(true, {true, interval}, &figures);
    std::printf("exclusive sessions killed, checkpoint interval %u ms: %d rounds, %zu records checked, "
                "%zu requests acknowledged, %zu older than the interval, %zu found\n",
                interval, figures.rounds, figures.records_checked, figures.acknowledged, figures.required,
                figures.kept);
  }
}

TEST_F(IndexedKillTest, AnExclusiveSessionClosedLeavesEveryKeyPathWhole) { play_and_check(false, {true, 2}); }

}  // namespace
