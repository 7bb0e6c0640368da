/*
 * Pauses the calling thread for half a second, or less when a setting names a smaller number.
 */
#include "forms/platform/retry_wait.h"

#include <cstdlib>

#include "platform/os/settings/settings.h"
#include "platform/os/time/tick_clock.h"

namespace printplatform {

void retry_wait() {
  unsigned long milliseconds = 500;
  if (auto text = platform::os::setting("PRINT_RETRY_WAIT")) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text->c_str(), &end, 10);
    // Text without leading digits keeps 500, as does 800; 0 skips the sleep.
    if (end != text->c_str() && value < milliseconds) milliseconds = value;
  }
  if (milliseconds > 0) platform::os::sleep_ms(static_cast<uint32_t>(milliseconds));
}

}  // namespace printplatform
