// The page frame and its view: the current page's file loaded into the
// document, sized by the zoom, centred in the main frame and played.
#pragma once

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

}  // namespace printpreview
