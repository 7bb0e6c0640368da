// The about box of the preview: the product's name and version and OK.
#pragma once

#include "platform/ui/windows/window.h"

namespace printpreview {

inline constexpr char16_t kAboutTitle[] = u"About Preview";
inline constexpr char16_t kProductName[] = u"printpreview";
inline constexpr char16_t kProductVersion[] = u"Version 1.0";

// Shows the about box, modal over `owner`, until OK or Cancel closes it.
void show_about_box(platform::ui::WindowHandle owner);

}  // namespace printpreview
