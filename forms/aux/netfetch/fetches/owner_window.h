// The owner's top-level window, disabled while a transfer runs so that the
// user cannot work in it meanwhile, and enabled again at the end whatever
// the result.
#pragma once

#include "platform/ui/windows/window.h"

namespace netfetch {

class OwnerDisabled {
 public:
  // The window's top-level ancestor is disabled when the window has a
  // parent and the ancestor is not the desktop; the window itself never is.
  explicit OwnerDisabled(platform::ui::WindowHandle window);
  OwnerDisabled(const OwnerDisabled&) = delete;
  OwnerDisabled& operator=(const OwnerDisabled&) = delete;
  ~OwnerDisabled();

 private:
  platform::ui::WindowHandle disabled_ = nullptr;
};

}  // namespace netfetch
