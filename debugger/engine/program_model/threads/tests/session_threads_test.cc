// The thread list of an attach against what the system and gdb see.
#include <signal.h>
#include <sys/wait.h>

#include <regex>

#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

// The LWPs gdb's "info threads" lists for a process (gdb attaches and
// detaches again).
std::set<uint32_t> gdb_threads(pid_t pid) {
  // A line holding "(LWP 4711)" adds 4711; lines without a match, such as headings, add nothing.
  std::set<uint32_t> lwps;
  const std::regex lwp("\\(LWP ([0-9]+)\\)");
  for (const std::string& line : dbgtarget_test::output_lines("gdb -nx -batch -p " + std::to_string(pid) +
                                                              " -ex 'info threads' 2>/dev/null")) {
    std::smatch match;
    if (std::regex_search(line, match, lwp)) lwps.insert(static_cast<uint32_t>(std::stoul(match[1])));
  }
  return lwps;
}

TEST_F(SessionTest, TheThreadListOfAnAttachHoldsEveryTaskTheSystemAndGdbSee) {
  const pid_t child = spinning(ENGINE_SPINNING_THREADS);
  ASSERT_GT(child, 0);
  // gdb has to look before the engine attaches, because a process can have only one tracer at a
  // time.
  const std::set<uint32_t> seen_by_gdb = gdb_threads(child);
  const std::set<uint32_t> tasks = task_list(static_cast<uint32_t>(child));
  ASSERT_EQ(tasks.size(), 4u);
  EXPECT_EQ(seen_by_gdb, tasks);

  ASSERT_EQ(attach(static_cast<uint32_t>(child)), 0);
  ASSERT_NE(tlt_, nullptr);
  ASSERT_EQ(tlt_->count, 4u);
  std::set<uint32_t> listed;
  for (uint32_t i = 0; i < tlt_->count; ++i) {
    // The engine's list holds its own thread numbers. The system's ids, which can be compared with
    // the task list, are reached through each number's node in the thread table.
    thr_node* node = thr_table_find(ses_run().threads, tlt_->threads[i]);
    ASSERT_NE(node, nullptr);
    listed.insert(node->entry.state->sys_thread_id);
  }
  EXPECT_EQ(listed, tasks);

  // The session goes first, while its debuggee still exists. The negative number then kills the
  // whole process group, and waitpid collects the child so that no zombie remains.
  ses_free_session(session_);
  session_ = nullptr;
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace debugengine::testing
