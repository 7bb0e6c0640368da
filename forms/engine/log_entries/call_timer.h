// Processor and wall-clock time of one device call, written as a timing
// line of its category ("LWT", "PRT") when the session's switch asks for
// it.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

#include "forms/engine/log_entries/api_time.h"

namespace formengine {

class CallTimer {
 public:
  CallTimer() : clock_(std::clock()), wall_(std::chrono::steady_clock::now()) {}
  void line(const char* category, bool wanted, const char* text, Zelct* session) const {
    if (!wanted) return;
    ZqLogEnt_ApiTime(category, clock_ms(), wall_ms(), text, nullptr, nullptr, session);
  }
  // Processor and wall-clock milliseconds since the timer was made.
  int32_t clock_ms() const { return static_cast<int32_t>((std::clock() - clock_) * 1000 / CLOCKS_PER_SEC); }
  int32_t wall_ms() const {
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall_).count());
  }

 private:
  std::clock_t clock_;
  std::chrono::steady_clock::time_point wall_;
};

}  // namespace formengine
