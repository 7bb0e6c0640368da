// The threads of a process under debug, through ptrace: each thread is
// seized, stopped, resumed and single-stepped on its own, its registers read
// and written, and its stops waited for. Every call must come from the
// thread that seized the process (the tracer).
#pragma once

#include <sys/user.h>
#include <signal.h>

#include <cstdint>

namespace platform::os {

using DebuggeeRegisters = user_regs_struct;

// One stop or end of a traced thread, as waitpid reports it.
struct DebuggeeStop {
  uint32_t thread_id = 0;
  int status = 0;
};

enum class StopWait { got, timed_out, none_left };

// Seizes one thread, with the tracer's options: threads created are traced
// too, thread ends are reported before they happen, an execve is reported,
// and the debuggee is killed when the tracer ends.
bool seize_debuggee_thread(uint32_t thread_id);
// Has a stopped, seized thread (and the threads it makes) report the
// processes it forks as well: each is traced from its birth, stopped, and
// reported to the thread as a fork event with its ID.
bool follow_debuggee_forks(uint32_t thread_id);
// Stops a running thread; its stop is reported by the next wait.
bool interrupt_debuggee_thread(uint32_t thread_id);
// Resumes a stopped thread, delivering `signal` (0: none).
bool resume_debuggee_thread(uint32_t thread_id, int signal);
bool step_debuggee_thread(uint32_t thread_id);
// Lets a stopped thread go, delivering `signal` (0: none).
bool detach_debuggee_thread(uint32_t thread_id, int signal);
// Lets a seized thread go whatever it is doing: it is stopped first (a
// signal it reports on the way is delivered as it goes).
void release_debuggee_thread(uint32_t thread_id);

bool get_debuggee_registers(uint32_t thread_id, DebuggeeRegisters& registers);
bool set_debuggee_registers(uint32_t thread_id, const DebuggeeRegisters& registers);
bool debuggee_signal_info(uint32_t thread_id, siginfo_t& info);
// Whether a trap the system raised for a stopped thread (a breakpoint
// instruction, a single step, a debug register) still waits in its own
// queue: a stop asked of the thread may be reported before the trap.
bool debuggee_trap_pending(uint32_t thread_id);
// The value of the last ptrace event stop (a new thread's ID, an exit status).
bool debuggee_event_message(uint32_t thread_id, uint64_t& message);

// Waits for a stop or end of the thread `which` (as waitpid takes it: a
// thread ID, or minus a process group ID for any thread of that group):
// without limit for a negative `milliseconds`, else up to that long.
StopWait wait_debuggee_stop(int32_t which, int32_t milliseconds, DebuggeeStop& stop);

// The thread's nice value; false when the system does not know the thread.
bool debuggee_thread_nice(uint32_t thread_id, int& nice);
// What the process does with a signal (procfs status: SigCgt, SigIgn).
enum class SignalDisposition { caught, ignored, by_default };
SignalDisposition debuggee_signal_disposition(uint32_t process_id, int signal);
// The threads of a process (procfs task folder), at most `most` of them:
// their count, or -1 when the process is not there.
int debuggee_thread_ids(uint32_t process_id, uint32_t* ids, int most);

}  // namespace platform::os
