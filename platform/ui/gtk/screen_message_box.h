// A message box on the desktop: the caption, the text and the box's buttons
// in a window of GTK's own, answered by a click. Made on the presenter's
// thread; the asking thread waits for the answer alone.
#pragma once

#include <functional>
#include <string_view>

#include "platform/os/messages/message_box.h"

namespace platform::ui::screen {

// Shows the box (on the presenter's thread); `answered` is called once
// with the button clicked, or with the answer closing the box gives.
void show_message_box(std::string_view text, std::string_view caption, platform::os::BoxStyle style,
                      std::function<void(platform::os::BoxAnswer)> answered);

// What closing a box of these buttons answers: Cancel where it has one, else
// its last button.
platform::os::BoxAnswer closing_answer(platform::os::BoxButtons buttons);

}  // namespace platform::ui::screen
