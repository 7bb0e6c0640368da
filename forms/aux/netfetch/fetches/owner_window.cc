/*
 * Climbs the parent chain to its last window and disables that one until destruction.
 */
#include "forms/aux/netfetch/fetches/owner_window.h"

#include "platform/ui/windows/window_parents.h"

namespace netfetch {

OwnerDisabled::OwnerDisabled(platform::ui::WindowHandle window) {
  if (window == nullptr) return;
  platform::ui::WindowHandle ancestor = nullptr;
  for (platform::ui::WindowHandle parent = platform::ui::window_parent(window); parent != nullptr;
       parent = platform::ui::window_parent(parent)) {
    ancestor = parent;
  }
  if (ancestor == nullptr || ancestor == platform::ui::desktop_window()) return;
  platform::ui::enable_window(ancestor, false);
  // Set only after disabling, so that the destructor does nothing for a null, parentless or
  // desktop-owned window.
  disabled_ = ancestor;
}

OwnerDisabled::~OwnerDisabled() {
  if (disabled_ != nullptr) platform::ui::enable_window(disabled_, true);
}

}  // namespace netfetch
