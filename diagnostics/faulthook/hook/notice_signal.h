// The notice that tells the attached tool a COBOL error's information is
// ready: a queued real-time signal whose value is the notice code. Its
// handler does nothing, so the signal never ends the process, and the
// tracer sees it (PTRACE_GETSIGINFO) before the handler runs.
#pragma once

#include <signal.h>

#include <cstdint>

namespace faulthook {

inline constexpr uint32_t kDefaultNoticeCode = 0xE9999999;

// The real-time signal of the notice.
inline int notice_signal() { return SIGRTMIN + 3; }

void send_notice(uint32_t code);

}  // namespace faulthook
