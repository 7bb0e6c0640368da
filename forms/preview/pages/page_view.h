// The page frame and its view: the current page's file loaded into the
// document, sized by the zoom, shown below the tool bar (centred, or
// scrolled when it is taller than the room there) and played.
#pragma once

#include <cstdint>

#include "forms/preview/window/preview_window.h"

namespace printpreview {

// The resolution of the screen the page is shown on, pixels per inch.
inline constexpr int32_t kScreenDpi = 96;

// The page frame, a child of the main frame without caption or border;
// false when it cannot be made.
bool create_page_frame(PreviewWindow& window);

// Loads the page file of the current page into the document and reads the
// page's size in screen pixels; false when it cannot be loaded.
bool reload_document(PreviewWindow& window);

// Shows the page frame again: the document reloaded (a missing page file
// reported once per page, the frame left empty), the zoom of the page width
// or whole page items worked out, the frame sized and centred, the page
// played.
void show_page(PreviewWindow& window);

// Places the page frame in the area below the tool bar at the current zoom:
// centred where it fits, else from the area's top less the frame's scroll
// position, with the scroll bar's range set to the part that does not fit.
void place_page(PreviewWindow& window);

// A request of the frame's vertical scroll bar (a line, a page, the thumb
// at `thumb`, the top or the bottom) moves the page under the tool bar.
void scroll_page(PreviewWindow& window, uint16_t request, int32_t thumb);

}  // namespace printpreview
