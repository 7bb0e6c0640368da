// Icon resource 128 of the switcher: a log book with a switch on its page.
#pragma once

#include "platform/ui/windows/window.h"

namespace eventsrc {

// The icon the dialog shows as its large and small icon.
const platform::ui::Icon& switcher_icon();

}  // namespace eventsrc
