#include "forms/preview/program/preview_program.h"

#include <iostream>

#include "forms/preview/command_line/command_line.h"
#include "forms/preview/window/main_window.h"
#include "forms/preview/messages/preview_messages.h"
#include "forms/preview/program/start_checks.h"
#include "forms/preview/program/work_folder_cleanup.h"
#include "platform/os/threads/named_mutex.h"

namespace printpreview {

PreviewCommandLine& options() {
  static PreviewCommandLine the_options;
  return the_options;
}

namespace {

void show_refusal(const Refusal& refusal) {
  preview_message_box(refusal.message, MessageKind::kOk, {refusal.first, refusal.second});
}

// The end of a failed start: the folder is cleaned unless -x1. A shell and a
// script see the failure in the exit code (the engine does not read it).
int failed_start(bool marked) {
  if (!options().keep_on_error) clean_work_folder(options(), marked);
  return kFailedStart;
}

}  // namespace

int run_preview(std::string_view command_line) { return run_preview(split_arguments(command_line)); }

int run_preview(std::vector<std::string> arguments) {
  PreviewCommandLine& o = options();
  o = PreviewCommandLine();
  if (arguments.empty()) {
    std::cout << usage_text() << std::flush;
    return 0;
  }
  std::optional<Refusal> refusal = parse_arguments(arguments, o);
  // Whether the folder is a job folder is settled before anything runs, so
  // that only a folder the engine marked is ever cleaned.
  bool marked = marked_job_folder(o.work_folder);
  if (!refusal) refusal = check_start_files(o);
  if (refusal) {
    show_refusal(*refusal);
    return failed_start(marked);
  }
  if (o.debug_mode && platform::os::named_mutex_exists(kInstanceMutex)) {
    preview_message_box(kMsgAlreadyRunning, MessageKind::kOk, {});
    return failed_start(marked);
  }
  platform::ui::WindowHandle window = create_main_window(o);
  if (window == nullptr) {
    inside_error("C020502", "ael_Preview");
    return failed_start(marked);
  }
  if (run_main_window(window) != 0) inside_error("C020503", "ael_Preview");
  clean_work_folder(o, marked);
  return 1;
}

}  // namespace printpreview
