// Debugging the test programs, which are built with the sanitizers: the
// leak checker cannot run under ptrace, so it is switched off for them (a
// later option wins) while a test runs, and the options are put back after.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace debugengine::testing {

class LeakCheckOff {
 public:
  LeakCheckOff() {
    const char* options = std::getenv("ASAN_OPTIONS");
    kept_ = options != nullptr ? std::optional<std::string>(options) : std::nullopt;
    setenv("ASAN_OPTIONS", (kept_.value_or("") + ":detect_leaks=0").c_str(), 1);
  }
  ~LeakCheckOff() {
    if (kept_)
      setenv("ASAN_OPTIONS", kept_->c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
  }
  LeakCheckOff(const LeakCheckOff&) = delete;
  LeakCheckOff& operator=(const LeakCheckOff&) = delete;

 private:
  std::optional<std::string> kept_;
};

}  // namespace debugengine::testing
