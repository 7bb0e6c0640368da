// The tool bar of the main frame: page buttons, the page number box, the
// zoom buttons and zoom box, Print, Help and Close. Its controls live in a
// dialog of the window layer whose ids are the frame's command numbers;
// buttons send their command to the frame, Enter in the page number box or
// the zoom box acts on the typed text.
#pragma once

#include <string_view>

#include "forms/preview/command_line/preview_options.h"
#include "forms/preview/window/preview_window.h"

namespace printpreview {

// Makes the tool bar and its controls; a control that cannot be made is
// reported (message 1508 with its code) and the others are still made.
// False (message 1508 "P070101") when the tool bar itself cannot be made.
bool create_toolbar(PreviewWindow& window, const PreviewCommandLine& options);

// Enables and greys the controls for the page state.
void update_toolbar(PreviewWindow& window);

// Whether a command of the frame is enabled now.
bool command_enabled(const PreviewWindow& window, uint32_t command);

// The tool tip (and status text) of a tool bar command; empty for none.
std::u16string_view tool_tip(uint32_t command);

// Shows page `page`: the page number box shows it (focused), the page
// frame is shown again, the controls follow.
void go_to_page(PreviewWindow& window, int32_t page);

// Takes a zoom: the zoom box selects `item` (or none), the page frame is
// shown again.
void apply_zoom(PreviewWindow& window, double zoom, int item);

}  // namespace printpreview
