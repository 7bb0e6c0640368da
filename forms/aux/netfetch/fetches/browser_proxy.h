// The proxy settings of a web browser, for the HTTP path in browser plug-in
// mode: the browser's user and profile folder from the settings store, then
// the proxy preferences of the profile's "prefs.js".
#pragma once

#include <optional>

#include "forms/aux/netfetch/formats/browser_preferences.h"

namespace netfetch {

// The browser's settings; nothing when the settings store names no browser
// user or profile. A profile without a preference file gives empty settings.
std::optional<BrowserProxy> browser_proxy();

}  // namespace netfetch
