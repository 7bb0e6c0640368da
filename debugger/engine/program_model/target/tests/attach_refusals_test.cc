// An attach the system refuses to trace names its cause to the front end:
// one numbered message of the cause through the message procedure, with
// the process ID as its insert, besides the answer 12.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "debugger/engine/program_model/target/start_refusals.h"
#include "debugger/engine/tests/session_fixture.h"

namespace debugengine::testing {
namespace {

// The message procedure's texts live only for the call: kept as copies.
std::vector<std::pair<uint16_t, std::string>> refusal_messages;
void keep_refusal_message(uint16_t number, uintptr_t value) {
  refusal_messages.emplace_back(number, number == 9999 ? std::to_string(value) : reinterpret_cast<const char*>(value));
}

// Another debugger: a process of its own that traces `target` until it
// is refusal_messages to end (its end lets the target go).
class OtherTracer {
 public:
  explicit OtherTracer(pid_t target) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(hold_) != 0) return;
    tracer_ = fork();
    if (tracer_ == 0) {
      close(ready[0]);
      close(hold_[1]);
      const char seized = ptrace(PTRACE_SEIZE, target, nullptr, nullptr) == 0 ? 'y' : 'n';
      if (write(ready[1], &seized, 1) != 1) _exit(1);
      char none = 0;
      while (read(hold_[0], &none, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold_[0]);
    char seized = 'n';
    traces_ = tracer_ > 0 && read(ready[0], &seized, 1) == 1 && seized == 'y';
    close(ready[0]);
  }
  ~OtherTracer() {
    close(hold_[1]);
    if (tracer_ > 0) waitpid(tracer_, nullptr, 0);
  }
  bool traces() const { return traces_; }

 private:
  int hold_[2] = {-1, -1};
  pid_t tracer_ = -1;
  bool traces_ = false;
};

class AttachRefusals : public SessionTest {
 protected:
  AttachRefusals() { refusal_messages.clear(); }

  int16_t attach_telling(uint32_t pid) {
    program_ = debuggee();
    return DBQ_ATTC(nullptr, pid, program_.c_str(), 0, 0, nullptr, &control_, 0, 0, front_end::allocate, 0,
                    keep_refusal_message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_, &tlt_);
  }
};

TEST_F(AttachRefusals, AProcessAnotherDebuggerTracesIsRefusedWithTheOtherTracersMessage) {
  const pid_t child = spinning(ENGINE_SPINNING_THREADS);
  ASSERT_GT(child, 0);
  {
    OtherTracer other(child);
    ASSERT_TRUE(other.traces());
    EXPECT_EQ(attach_telling(static_cast<uint32_t>(child)), 12);
    EXPECT_EQ(session_, reinterpret_cast<dbq_session*>(-1));
    EXPECT_EQ(refusal_messages, (std::vector<std::pair<uint16_t, std::string>>{{kRefusedOtherTracer, std::to_string(child)}}));
  }
  kill(-child, SIGKILL);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);

  // Gone now: no such process.
  refusal_messages.clear();
  EXPECT_EQ(attach_telling(static_cast<uint32_t>(child)), 12);
  EXPECT_EQ(refusal_messages, (std::vector<std::pair<uint16_t, std::string>>{{kRefusedNoProcess, std::to_string(child)}}));
}

}  // namespace
}  // namespace debugengine::testing
