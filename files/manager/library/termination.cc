#include "files/manager/library/termination.h"

#include <atomic>

#include "files/manager/filekeeper.h"
#include "platform/os/time/tick_clock.h"

namespace filekeeper {
namespace {

// Set from any thread while another waits.
std::atomic<uint32_t> termination_flag{0};
constexpr uint32_t kPollInterval = 10;

}  // namespace

bool termination_requested() { return (termination_flag.load() & 1) != 0; }

WaitOutcome wait_with_termination(uint32_t milliseconds) {
  uint64_t end = platform::os::tick_count_ms() + milliseconds;
  for (;;) {
    if (termination_requested()) return WaitOutcome::kTerminated;
    uint64_t now = platform::os::tick_count_ms();
    if (now >= end) return WaitOutcome::kElapsed;
    uint64_t left = end - now;
    platform::os::sleep_ms(static_cast<uint32_t>(left < kPollInterval ? left : kPollInterval));
  }
}

}  // namespace filekeeper

void SysSetTermination() { filekeeper::termination_flag.fetch_or(1); }
void SysResetTermination() { filekeeper::termination_flag.fetch_and(~1u); }
uint32_t SysTestTermination() { return filekeeper::termination_flag.load() & 1; }
