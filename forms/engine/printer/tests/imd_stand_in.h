// The identification printer library's stand-in (outside/imdlib) held by
// a test: its record of calls and its script.
#pragma once

#include <string>

#include "platform/os/libraries/dynamic_library.h"

namespace engine_testing {

// The stand-in held by the test, so that its record and script outlive
// the engine's unloading of the library.
class ImdStandIn {
 public:
  ImdStandIn() : module_(platform::os::load_installed_library("imppdevice", nullptr, nullptr)) {
    if (module_ == nullptr) return;
    record_ = platform::os::find_entry<const char* (*)()>(module_, "ImdLibRecord");
    script_ = platform::os::find_entry<void (*)(const char*)>(module_, "ImdLibScript");
    reset_ = platform::os::find_entry<void (*)()>(module_, "ImdLibReset");
    reset_();
  }
  ~ImdStandIn() {
    if (module_ != nullptr) platform::os::free_library(module_);
  }
  bool loaded() const { return module_ != nullptr; }
  std::string record() const { return record_(); }
  void script(const std::string& text) { script_(text.c_str()); }
  // Clears the record, the call counts and the script.
  void reset() { reset_(); }

 private:
  void* module_;
  const char* (*record_)() = nullptr;
  void (*script_)(const char*) = nullptr;
  void (*reset_)() = nullptr;
};

}  // namespace engine_testing
