// The XML library's stand-in (outside/xmllib) held by a test: its record
// of calls and its script of failing statuses.
#pragma once

#include <string>

#include "platform/os/libraries/dynamic_library.h"

namespace engine_testing {

class XmlStandIn {
 public:
  XmlStandIn() : module_(platform::os::load_installed_library("xmloutput", nullptr, nullptr)) {
    if (module_ == nullptr) return;
    record_ = platform::os::find_entry<const char* (*)()>(module_, "XmlLibRecord");
    script_ = platform::os::find_entry<void (*)(const char*)>(module_, "XmlLibScript");
    platform::os::find_entry<void (*)()>(module_, "XmlLibReset")();
  }
  ~XmlStandIn() {
    if (module_ != nullptr) platform::os::free_library(module_);
  }
  XmlStandIn(const XmlStandIn&) = delete;
  XmlStandIn& operator=(const XmlStandIn&) = delete;
  bool loaded() const { return module_ != nullptr; }
  std::string record() const { return record_(); }
  void script(const std::string& text) { script_(text.c_str()); }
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
};

}  // namespace engine_testing
