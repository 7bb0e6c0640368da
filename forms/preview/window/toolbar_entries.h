// What the tool bar's page number box and zoom box make of the text typed
// into them when Enter is pressed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/preview/pages/page_state.h"

namespace printpreview {

// The page a page number box text asks for, limited to first .. last; none
// when the text is not a number (then the box shows the current page again).
std::optional<int32_t> page_from_entry(std::u16string_view text, int32_t first, int32_t last);

// A zoom box entry: the zoom to use, the item to select (-1: none) and the
// text the box shows.
struct ZoomEntry {
  double zoom = 100.0;
  int item = -1;
  std::u16string shown;
};
ZoomEntry zoom_from_entry(std::u16string_view text, const PageState& state);

// A zoom as the box shows it: the number without trailing zeros, then "%".
std::u16string zoom_text(double zoom);
// A number as decimal text.
std::u16string decimal_u16(int64_t value);

}  // namespace printpreview
