// What the fetch tests share: a recorder of trace lines and progress
// notices in the order they arrive, owner windows, and byte strings of a
// fetcher's data area.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/aux/netfetch/netfetch.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/windows/window.h"
#include "platform/ui/windows/window_parents.h"

namespace netfetch_testing {

// One event: a trace line ("T<level>:<function>:<text>", the text in UTF-8)
// or a progress notice ("M<id>,<value>").
inline std::vector<std::string>& events() {
  static std::vector<std::string> recorded;
  return recorded;
}

// While a trace line is written: whether the window watched was enabled.
inline platform::ui::WindowHandle& watched_window() {
  static platform::ui::WindowHandle window = nullptr;
  return window;
}
inline std::vector<bool>& watched_enabled() {
  static std::vector<bool> states;
  return states;
}

inline void record_trace(int16_t level, const char* source, const char* function, int32_t, const char* text) {
  std::string utf8 = text;
  if (auto u16 = platform::os::ansi_to_utf16(text)) utf8 = platform::os::utf16_to_utf8(*u16).value_or(text);
  events().push_back("T" + std::to_string(level) + ":" + source + ":" + function + ":" + utf8);
  if (watched_window() != nullptr) watched_enabled().push_back(platform::ui::window_enabled(watched_window()));
}

inline intptr_t record_notice(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == QWM_STATUS) {
    events().push_back("M" + std::to_string(first) + "," + std::to_string(second));
    return 0;
  }
  return platform::ui::default_window_procedure(window, message, first, second);
}

// A top-level frame and a child window of it that owns the fetches.
struct OwnerWindows {
  OwnerWindows() {
    static const char instance = 0;
    platform::ui::register_class({u"NetfetchOwner", record_notice, 0, 0, &instance, {}});
    frame = platform::ui::create_window(u"NetfetchOwner", u"frame", 0, &instance);
    child = platform::ui::create_window(u"NetfetchOwner", u"child", 0, &instance);
    platform::ui::set_window_parent(child, frame);
  }
  ~OwnerWindows() {
    platform::ui::destroy_window(child);
    platform::ui::destroy_window(frame);
  }
  platform::ui::WindowHandle frame;
  platform::ui::WindowHandle child;
};

// A fetcher whose trace goes to events(); events() starts empty.
inline CQWInet traced_fetcher(platform::ui::WindowHandle owner = nullptr) {
  events().clear();
  watched_enabled().clear();
  CQWInet inet(owner);
  inet.m_pfnTrace = record_trace;
  return inet;
}

inline std::string data_of(CQWInet& inet, int32_t result) {
  if (result <= 0 || inet.GetData() == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(inet.GetData()), static_cast<size_t>(result));
}

}  // namespace netfetch_testing
