/*
 * Turns each help request into up to three effects, in order: an entry in a process-wide list with
 * a count of open windows, a call to the screen presenter when one runs, and a line in the file
 * the HELP_FILE setting names. The public functions build a request and hand it to record(), and
 * the readers copy the shared state out under the same mutex. That lock covers only the list and
 * the count, so the presenter and the file are reached without it.
 */
#include "platform/ui/common_dialogs/html_help.h"

#include <cstdio>
#include <mutex>

#include "platform/os/settings/settings.h"
#include "platform/ui/screen/screen_presenter.h"

namespace platform::ui {
namespace {

struct HelpState {
  std::mutex mutex;
  std::vector<HelpRequest> requests;
  int open_windows = 0;
};

HelpState& help_state() {
  // Allocated once and never deleted, so the state stays usable while other static objects are
  // destroyed at exit.
  static HelpState* instance = new HelpState();
  return *instance;
}

void record(const HelpRequest& request) {
  {
    std::lock_guard guard(help_state().mutex);
    help_state().requests.push_back(request);
    if (request.command == HelpCommand::kCloseAll) help_state().open_windows = 0;
    else ++help_state().open_windows;
  }
  // On a desktop the presenter shows the help.
  if (ScreenPresenter* shown = screen_presenter()) {
    if (request.command == HelpCommand::kCloseAll) shown->close_help();
    else shown->show_help(request.file, request.command == HelpCommand::kTopic ? request.topic : 0);
  }
  std::optional<std::string> path = platform::os::setting("HELP_FILE");
  if (!path || path->empty()) return;
  if (std::FILE* out = std::fopen(path->c_str(), "a")) {
    switch (request.command) {
      case HelpCommand::kContents: std::fprintf(out, "contents|%s\n", request.file.c_str()); break;
      case HelpCommand::kTopic: std::fprintf(out, "topic|%s|%u\n", request.file.c_str(), request.topic); break;
      case HelpCommand::kCloseAll: std::fprintf(out, "close-all\n"); break;
    }
    std::fclose(out);
  }
}

}  // namespace

bool show_help_contents(WindowHandle, std::string_view file) {
  // Refused before record() runs, so an empty name changes neither the list, the count nor the
  // file.
  if (file.empty()) return false;
  record({HelpCommand::kContents, std::string(file), 0});
  return true;
}

bool show_help_topic(WindowHandle, std::string_view file, uint32_t topic) {
  if (file.empty()) return false;
  record({HelpCommand::kTopic, std::string(file), topic});
  return true;
}

void close_all_help_windows() { record({HelpCommand::kCloseAll, {}, 0}); }

int open_help_windows() {
  std::lock_guard guard(help_state().mutex);
  return help_state().open_windows;
}

std::vector<HelpRequest> help_requests() {
  std::lock_guard guard(help_state().mutex);
  return help_state().requests;
}

void clear_help_requests() {
  std::lock_guard guard(help_state().mutex);
  help_state().requests.clear();
  help_state().open_windows = 0;
}

}  // namespace platform::ui
