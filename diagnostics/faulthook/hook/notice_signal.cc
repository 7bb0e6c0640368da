#include "diagnostics/faulthook/hook/notice_signal.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace faulthook {
namespace {

void ignore_notice(int) {}

}  // namespace

void send_notice(uint32_t code) {
  struct sigaction action {};
  action.sa_handler = &ignore_notice;
  sigemptyset(&action.sa_mask);
  sigaction(notice_signal(), &action, nullptr);
  // To the failing thread, the one the tool traces, as a queued signal.
  siginfo_t info{};
  info.si_signo = notice_signal();
  info.si_code = SI_QUEUE;
  info.si_pid = ::getpid();
  info.si_uid = ::getuid();
  info.si_value.sival_int = static_cast<int>(code);
  ::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), static_cast<pid_t>(::syscall(SYS_gettid)), notice_signal(), &info);
}

}  // namespace faulthook
