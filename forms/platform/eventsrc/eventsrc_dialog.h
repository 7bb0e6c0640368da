// The dialog of the event source switcher: "Start Logging" (the default
// button) ends it with 1, "Stop Logging", Esc and the close box with 2.
#pragma once

#include <cstdint>

#include "platform/ui/dialogs/dialog.h"

namespace eventsrc {

inline constexpr uint32_t kStartLogging = 1;
inline constexpr uint32_t kStopLogging = 2;
inline constexpr char16_t kSwitcherCaption[] = u"Eventlog Switcher";

class CEventsrcDlg {
 public:
  // Shows the dialog modally; its result, or -1 when it could not be shown.
  intptr_t DoModal();

 private:
  static intptr_t procedure(platform::ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second);
  static bool OnInitDialog(platform::ui::WindowHandle dialog);
};

}  // namespace eventsrc
