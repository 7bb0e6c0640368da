// HTML Help: a program asks for the contents or a topic of a help file, and
// closes every help window when it ends. On a desktop the presenter shows
// each request in a help window of its own (and closes them). Each
// request is kept (file, topic) for tests and presenters and, when
// COBPLAT_HELP_FILE names a file, appended to it as one line:
//   contents|help file     topic|help file|number     close-all
// A shown request counts as one open help window until close-all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/windows/window.h"

namespace platform::ui {

enum class HelpCommand { kContents, kTopic, kCloseAll };

struct HelpRequest {
  HelpCommand command = HelpCommand::kContents;
  std::string file;
  uint32_t topic = 0;
};

// True: the request was taken (a help window is open). A request without a
// file is refused.
bool show_help_contents(WindowHandle owner, std::string_view file);
bool show_help_topic(WindowHandle owner, std::string_view file, uint32_t topic);
void close_all_help_windows();

int open_help_windows();
std::vector<HelpRequest> help_requests();
void clear_help_requests();

}  // namespace platform::ui
