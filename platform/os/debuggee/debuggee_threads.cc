/*
 * Controls the threads of a debuggee through ptrace, waits for their stops and reads facts about
 * them from procfs. A thread is seized first; after that it is resumed or stepped, and
 * wait_debuggee_stop reports where it stops next. The register calls share a kept copy per thread,
 * which saves a system call on repeated reads. Calls here that seize, interrupt, run or detach a
 * thread, or collect its stop, drop that copy, so it never outlives the stop it was read in.
 */
#include "platform/os/debuggee/debuggee_threads.h"

#include <dirent.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/debuggee/kept_registers.h"
#include "platform/os/debuggee/procfs_path.h"

namespace platform::os {

namespace {

// PTRACE_O_EXITKILL makes the system kill the debuggee when its tracer ends, so none is left
// behind.
constexpr long kTraceOptions =
    PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;

bool traced(long result) { return result != -1; }

void* as_data(long value) { return reinterpret_cast<void*>(value); }

// The system takes the general registers and the instruction pointer as
// written, but the flags only in the bits a program may change, and the
// segments and their bases only when valid (a selector may load a base).
// A written block whose other members are those read is thus what a read
// gives back; any other written block is read again.
bool same_system_part(const DebuggeeRegisters& read, const DebuggeeRegisters& written) {
  return read.eflags == written.eflags && read.cs == written.cs && read.ss == written.ss && read.ds == written.ds &&
         read.es == written.es && read.fs == written.fs && read.gs == written.gs && read.fs_base == written.fs_base &&
         read.gs_base == written.gs_base && read.orig_rax == written.orig_rax;
}

}  // namespace

bool seize_debuggee_thread(uint32_t thread_id) {
  forget_registers(thread_id);
  return traced(ptrace(PTRACE_SEIZE, thread_id, nullptr, as_data(kTraceOptions)));
}

bool follow_debuggee_forks(uint32_t thread_id) {
  // PTRACE_SETOPTIONS replaces the whole set of options, so those given at the seizure are
  // repeated here.
  return traced(ptrace(PTRACE_SETOPTIONS, thread_id, nullptr, as_data(kTraceOptions | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACEVFORKDONE)));
}

bool interrupt_debuggee_thread(uint32_t thread_id) {
  forget_registers(thread_id);
  return traced(ptrace(PTRACE_INTERRUPT, thread_id, nullptr, nullptr));
}

bool resume_debuggee_thread(uint32_t thread_id, int signal) {
  // The copy goes before the request: once the thread runs, its registers may change at any
  // moment.
  forget_registers(thread_id);
  return traced(ptrace(PTRACE_CONT, thread_id, nullptr, as_data(signal)));
}

bool step_debuggee_thread(uint32_t thread_id) {
  forget_registers(thread_id);
  return traced(ptrace(PTRACE_SINGLESTEP, thread_id, nullptr, nullptr));
}

bool detach_debuggee_thread(uint32_t thread_id, int signal) {
  forget_registers(thread_id);
  return traced(ptrace(PTRACE_DETACH, thread_id, nullptr, as_data(signal)));
}

// Lets a thread go whether it is running or stopped: detaching needs a stop, so one is asked for
// and collected first. A thread that has ended, or that cannot be waited for, needs no detaching.
void release_debuggee_thread(uint32_t thread_id) {
  interrupt_debuggee_thread(thread_id);
  for (;;) {
    int status = 0;
    pid_t got = waitpid(static_cast<pid_t>(thread_id), &status, __WALL);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !WIFSTOPPED(status)) return;
    const int event = status >> 16;
    if (event == PTRACE_EVENT_STOP || event == 0) {
      // Event 0 is a signal about to be delivered, and it is passed on so that the thread does not
      // lose it. A status of 0x0a7f has event 0 and signal 10, so the detach delivers 10; a
      // PTRACE_EVENT_STOP delivers none.
      detach_debuggee_thread(thread_id, event == 0 ? WSTOPSIG(status) : 0);
      return;
    }
    // Another event stop took the place of the one asked for.
    resume_debuggee_thread(thread_id, 0);
    interrupt_debuggee_thread(thread_id);
  }
}

bool get_debuggee_registers(uint32_t thread_id, DebuggeeRegisters& registers) {
  if (const DebuggeeRegisters* kept = kept_registers_of(thread_id)) {
    registers = *kept;
    return true;
  }
  if (!traced(ptrace(PTRACE_GETREGS, thread_id, nullptr, &registers))) return false;
  keep_registers(thread_id, registers);
  return true;
}

bool set_debuggee_registers(uint32_t thread_id, const DebuggeeRegisters& registers) {
  const DebuggeeRegisters* kept = kept_registers_of(thread_id);
  // Worked out before forget_registers drops the copy that kept points to.
  const bool taken_whole = kept != nullptr && same_system_part(*kept, registers);
  forget_registers(thread_id);
  if (!traced(ptrace(PTRACE_SETREGS, thread_id, nullptr, &registers))) return false;
  // Otherwise nothing is kept, and the next get_debuggee_registers asks the system what it really
  // took.
  if (taken_whole) keep_registers(thread_id, registers);
  return true;
}

bool debuggee_signal_info(uint32_t thread_id, siginfo_t& info) {
  return traced(ptrace(PTRACE_GETSIGINFO, thread_id, nullptr, &info));
}

bool debuggee_trap_pending(uint32_t thread_id) {
  // Looked at a few at a time without taking them from the queue; signals
  // sent by a program have a code of zero or below, those the system
  // raises itself above.
  constexpr int kBatch = 8;
  siginfo_t pending[kBatch];
  for (uint64_t offset = 0;; offset += kBatch) {
    // Flags of 0 select the thread's own queue, not the one shared by the whole process.
    __ptrace_peeksiginfo_args which{offset, 0, kBatch};
    const long got = ptrace(PTRACE_PEEKSIGINFO, thread_id, &which, pending);
    if (got <= 0) return false;
    for (long i = 0; i < got; ++i)
      if (pending[i].si_signo == SIGTRAP && pending[i].si_code > 0) return true;
    // A batch that is not full is the last: with 11 signals pending, the first look gives 8 and
    // the second 3.
    if (got < kBatch) return false;
  }
}

bool debuggee_event_message(uint32_t thread_id, uint64_t& message) {
  unsigned long value = 0;
  if (!traced(ptrace(PTRACE_GETEVENTMSG, thread_id, nullptr, &value))) return false;
  message = value;
  return true;
}

// A negative time waits without limit, and 0 looks once, because the deadline is checked only
// after waitpid.
StopWait wait_debuggee_stop(int32_t which, int32_t milliseconds, DebuggeeStop& stop) {
  // waitpid has no time-out: a limited wait looks again every millisecond.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  // Keeps tv_nsec below one second: 2500 ms from 10.7 s gives 12 s and 1,200,000,000 ns, carried
  // over to 13.2 s.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  for (;;) {
    int status = 0;
    // __WALL covers threads made by clone too, which a plain waitpid passes over.
    pid_t got = waitpid(which, &status, __WALL | (milliseconds < 0 ? 0 : WNOHANG));
    if (got > 0) {
      forget_registers(static_cast<uint32_t>(got));
      stop.thread_id = static_cast<uint32_t>(got);
      stop.status = status;
      return StopWait::got;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return StopWait::none_left;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec))
      return StopWait::timed_out;
    timespec pause{0, 1000000L};
    nanosleep(&pause, nullptr);
  }
}

bool debuggee_thread_nice(uint32_t thread_id, int& nice) {
  // -1 is also a valid nice value, so only errno can show a failure.
  errno = 0;
  int value = getpriority(PRIO_PROCESS, thread_id);
  if (value == -1 && errno != 0) return false;
  nice = value;
  return true;
}

SignalDisposition debuggee_signal_disposition(uint32_t process_id, int signal) {
  char name[64];
  procfs_path(name, sizeof name, process_id, "status");
  std::FILE* file = std::fopen(name, "re");
  // The range 1 to 64 keeps the shift by signal - 1 below within the 64 bits of the mask.
  if (file == nullptr || signal <= 0 || signal > 64) {
    if (file != nullptr) std::fclose(file);
    return SignalDisposition::by_default;
  }
  char line[256];
  SignalDisposition disposition = SignalDisposition::by_default;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    bool caught = std::strncmp(line, "SigCgt:", 7) == 0;
    if (!caught && std::strncmp(line, "SigIgn:", 7) != 0) continue;
    unsigned long long mask = std::strtoull(line + 7, nullptr, 16);
    // Signal n is bit n - 1: with a mask of 4002 in hex, signal 2 looks at bit 1, which is set. A
    // signal in neither mask stays by_default.
    if (((mask >> (signal - 1)) & 1) != 0)
      disposition = caught ? SignalDisposition::caught : SignalDisposition::ignored;
  }
  std::fclose(file);
  return disposition;
}

// A result equal to `most` may mean that there are more threads, so a caller that needs them all
// retries with more room, as kill_debuggee does.
int debuggee_thread_ids(uint32_t process_id, uint32_t* ids, int most) {
  char name[64];
  procfs_path(name, sizeof name, process_id, "task");
  DIR* folder = opendir(name);
  if (folder == nullptr) return -1;
  int count = 0;
  while (dirent* entry = readdir(folder)) {
    // Thread folders are named by number; this passes over "." and "..".
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || count >= most) continue;
    ids[count++] = static_cast<uint32_t>(std::strtoul(entry->d_name, nullptr, 10));
  }
  closedir(folder);
  return count;
}

}  // namespace platform::os
