// The Save As and Open dialogs on the desktop: GTK's file chooser, in the
// folder of the proposed name, with the caller's filter. Made on the
// presenter's thread; the asking thread waits for the answer alone.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/screen/screen_presenter.h"

namespace platform::ui::screen {

// Shows the chooser; `answered` is called once with the chosen file's path,
// or with nothing when the person cancels or closes it.
void show_file_dialog(const ScreenFileRequest& request, std::function<void(std::optional<std::string>)> answered);

}  // namespace platform::ui::screen
