// A stand-in library held by a test: loaded from the installation, with
// its record of calls ("<Prefix>Record"), its script ("<Prefix>Script")
// and its reset ("<Prefix>Reset", run at the start), kept loaded so that
// the record and script outlive the engine's own unloading.
#pragma once

#include <string>

#include "platform/os/libraries/dynamic_library.h"

namespace outside {

class StandInLibrary {
 public:
  StandInLibrary(const char* library, const std::string& prefix)
      : module_(platform::os::load_installed_library(library, nullptr, nullptr)) {
    if (module_ == nullptr) return;
    record_ = platform::os::find_entry<const char* (*)()>(module_, prefix + "Record");
    script_ = platform::os::find_entry<void (*)(const char*)>(module_, prefix + "Script");
    reset_ = platform::os::find_entry<void (*)()>(module_, prefix + "Reset");
    if (record_ == nullptr || script_ == nullptr || reset_ == nullptr) {
      platform::os::free_library(module_);
      module_ = nullptr;
      return;
    }
    reset_();
  }
  ~StandInLibrary() {
    if (module_ != nullptr) platform::os::free_library(module_);
  }
  StandInLibrary(const StandInLibrary&) = delete;
  StandInLibrary& operator=(const StandInLibrary&) = delete;
  bool loaded() const { return module_ != nullptr; }
  std::string record() const { return record_(); }
  void script(const std::string& text) { script_(text.c_str()); }
  // Clears the record, the call counts and the script.
  void reset() { reset_(); }
  // How often the record holds `text`.
  int count(const std::string& text) const {
    const std::string all = record();
    int n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }

 private:
  void* module_;
  const char* (*record_)() = nullptr;
  void (*script_)(const char*) = nullptr;
  void (*reset_)() = nullptr;
};

}  // namespace outside
