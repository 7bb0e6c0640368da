/*
 * Keeps a table of the traced process's threads in step with what waitpid reports, and stops,
 * resumes or detaches them together. Stops flow from next_stop into book_stop, which updates the
 * table and hands back only signal-delivery stops for a decision. hold_process puts those in
 * handle.queued, so no signal is lost while the threads are being stopped. Seizing must come
 * first, and holding before anything that needs stopped threads.
 */
#include "diagnostics/faultreport/attach/thread_hold.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "diagnostics/faultreport/attach/watch_registers.h"

namespace faultreport {

namespace {

std::atomic<bool> termination{false};
// The actions in force before ours, put back when watching ends. Calls with true and false have to
// alternate: a second true would save our own handler here.
struct sigaction previous_term {}, previous_int {};

void note_termination(int) { termination = true; }

constexpr int kMostThreads = 4096;

void forget_thread(AttachHandle& handle, uint32_t thread_id) {
  std::erase_if(handle.threads, [&](const ThreadEntry& thread) { return thread.id == thread_id; });
}

// A thread that turned up: seized through its creator; watched like the others.
ThreadEntry& enter_thread(AttachHandle& handle, uint32_t thread_id) {
  if (ThreadEntry* known = find_thread(handle, thread_id)) return *known;
  handle.threads.push_back({thread_id, false, false, false, 0});
  return handle.threads.back();
}

}  // namespace

// The kernel puts the event number above the stop signal. A clone stop has status 0x3057F, giving
// 3; a plain SIGSEGV stop has 0x0B7F, giving 0.
int stop_event(int status) { return (status >> 16) & 0xFF; }

void watch_for_termination(bool on) {
  if (!on) {
    sigaction(SIGTERM, &previous_term, nullptr);
    sigaction(SIGINT, &previous_int, nullptr);
    return;
  }
  termination = false;
  struct sigaction action {};
  action.sa_handler = note_termination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the wait for a stop returns
  sigaction(SIGTERM, &action, &previous_term);
  sigaction(SIGINT, &action, &previous_int);
}

bool termination_requested() { return termination; }

int32_t seize_process(AttachHandle& handle, int32_t& detail) {
  if (!platform::os::seize_debuggee_thread(handle.process_id)) {
    detail = errno;
    return kAttachRefused;
  }
  enter_thread(handle, handle.process_id);
  // Seizing does not stop a thread, so those still running can start others after the list was
  // read. Only a pass that adds none shows that the table is complete.
  for (bool more = true; more;) {
    more = false;
    uint32_t ids[kMostThreads];
    int count = platform::os::debuggee_thread_ids(handle.process_id, ids, kMostThreads);
    for (int i = 0; i < count; ++i) {
      if (find_thread(handle, ids[i]) != nullptr) continue;
      if (!platform::os::seize_debuggee_thread(ids[i])) {
        if (errno == ESRCH) continue;  // ended meanwhile
        detail = errno;
        return kAttachRefused;
      }
      enter_thread(handle, ids[i]);
      more = true;
    }
  }
  return 0;
}

StopWaitResult next_stop(AttachHandle& handle, platform::os::DebuggeeStop& stop, bool interruptible) {
  // The process's own group when it has one apart from ours, so that the
  // program's other children are left alone.
  pid_t which = handle.process_group > 0 && handle.process_group != getpgrp() ? -handle.process_group : -1;
  for (;;) {
    // The flag is tested on every round: a signal makes waitpid fail with EINTR, the loop comes
    // back here, and a caller that is not interruptible simply waits again.
    if (interruptible && termination_requested()) return StopWaitResult::kInterrupted;
    int status = 0;
    pid_t got = waitpid(which, &status, __WALL);
    if (got > 0) {
      stop.thread_id = static_cast<uint32_t>(got);
      stop.status = status;
      return StopWaitResult::kGot;
    }
    if (got < 0 && errno == EINTR) continue;
    return StopWaitResult::kNoneLeft;
  }
}

bool book_stop(AttachHandle& handle, const platform::os::DebuggeeStop& stop) {
  if (WIFEXITED(stop.status) || WIFSIGNALED(stop.status)) {
    if (stop.thread_id == handle.process_id) {
      handle.ended = true;
      // A death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
      handle.exit_code = WIFEXITED(stop.status) ? WEXITSTATUS(stop.status) : 128 + WTERMSIG(stop.status);
      handle.threads.clear();
    } else {
      forget_thread(handle, stop.thread_id);
    }
    return true;
  }
  // A new thread's first stop can arrive before its creator's clone event. Both go through
  // enter_thread, so whichever is first adds the entry and the other finds it.
  ThreadEntry& thread = enter_thread(handle, stop.thread_id);
  thread.stopped = true;
  switch (stop_event(stop.status)) {
    case 0:
      return false;
    case PTRACE_EVENT_CLONE: {
      uint64_t created = 0;
      // A newly added entry counts as running, which makes hold_process wait for that thread's
      // first stop too.
      if (platform::os::debuggee_event_message(stop.thread_id, created)) enter_thread(handle, static_cast<uint32_t>(created));
      return true;
    }
    case PTRACE_EVENT_EXIT:
      thread.exiting = true;
      thread.watched = false;
      return true;
    case PTRACE_EVENT_STOP:
      // A new thread's first stop, an interrupt or a group stop.
      if (handle.watch.on && !thread.watched && !thread.exiting) set_thread_watch(handle, thread);
      return true;
    default:
      return true;
  }
}

bool hold_process(AttachHandle& handle) {
  for (ThreadEntry& thread : handle.threads)
    if (!thread.stopped) platform::os::interrupt_debuggee_thread(thread.id);
  for (;;) {
    if (handle.ended) return false;
    bool all = std::all_of(handle.threads.begin(), handle.threads.end(),
                           [](const ThreadEntry& thread) { return thread.stopped; });
    // all_of is true for an empty table, so the second test keeps a table without threads from
    // passing as held.
    if (all && !handle.threads.empty()) return true;
    platform::os::DebuggeeStop stop;
    if (next_stop(handle, stop, false) != StopWaitResult::kGot) {
      // With nothing left to wait for, the process is taken as ended; exit_code keeps the value it
      // had.
      handle.ended = true;
      return false;
    }
    if (!book_stop(handle, stop)) handle.queued.push_back(stop);
  }
}

void resume_process(AttachHandle& handle) {
  for (ThreadEntry& thread : handle.threads) {
    if (!thread.stopped) continue;
    if (!platform::os::resume_debuggee_thread(thread.id, thread.pending_signal) && errno == ESRCH) thread.exiting = true;
    thread.stopped = false;
    // Cleared so that the signal is delivered once and not again at the next resume.
    thread.pending_signal = 0;
  }
}

// ptrace detaches only a stopped thread, so running ones take the other call. The table is empty
// afterwards.
void detach_process(AttachHandle& handle) {
  for (ThreadEntry& thread : handle.threads) {
    if (thread.stopped)
      platform::os::detach_debuggee_thread(thread.id, thread.pending_signal);
    else
      platform::os::release_debuggee_thread(thread.id);
  }
  handle.threads.clear();
}

}  // namespace faultreport
