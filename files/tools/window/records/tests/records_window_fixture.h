// Runs a record command (FU1BROWS, FU1EDIT, FU1EXTND) on files of the
// test's folder and plays the user while the window's loop waits: each
// step of a script runs when the loop asks for input, sends the window its
// messages and looks at what the window painted and holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/tools/recovery/tests/recovery_fixture.h"
#include "files/tools/window/program/command_registry.h"
#include "files/tools/window/records/record_commands.h"
#include "files/tools/window/records/record_menu.h"
#include "files/tools/window/records/record_operations.h"
#include "files/tools/window/records/record_view.h"
#include "files/tools/window/records/record_window.h"
#include "platform/os/processes/process.h"
#include "platform/os/threads/thread_messages.h"
#include "platform/ui/windows/beep.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/input_messages.h"
#include "platform/ui/dialogs/push_button.h"
#include "platform/ui/terminal/text_surface.h"

namespace records_testing {

using filetools_testing::Layout;
using filetools_testing::Outcome;
using filetools_testing::Records;
using Step = std::function<void()>;
namespace ui = platform::ui;
namespace fw = filetoolwin;

// Variable records of up to 80 bytes.
inline const Layout kVariable80{kFileRecordSequential, 80, 1};

// The tree verifier of the recovery tests checks indexed files afterwards.
class RecordWindowTest : public filetools_testing::RecoveryTest {
 protected:
  // Runs the command with `arguments` (the file's name last) while the
  // steps play; the window is left through command 214 when the steps
  // end with it open (a failure).
  Outcome play(filetoolwin::UtilityCommand command, std::vector<std::string> arguments, std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    playing_ = this;
    platform::ui::set_input_source(&play_next);
    Outcome outcome = run(command, std::move(arguments));
    platform::ui::set_input_source(nullptr);
    playing_ = nullptr;
    // A run that may be refused before the window opens leaves its steps.
    if (!leave_at_end_) {
      EXPECT_EQ(next_, steps_.size()) << "steps left when the command ended";
    }
    return outcome;
  }

  platform::ui::WindowHandle window() {
    auto windows = platform::ui::windows_of_class(u"FileUtyW_ClassName_BrowsEdit");
    return windows.empty() ? nullptr : windows.front();
  }
  filetoolwin::RecordWindow& shown() { return *filetoolwin::record_window_of(window()); }

  void type(std::string_view text) {
    for (unsigned char c : text) platform::ui::send_message(window(), platform::ui::kCharMessage, c, 0);
  }
  void command(uint32_t id) {
    platform::ui::send_message(window(), platform::ui::kCommandMessage, id, 0);
  }
  bool click_button(uint32_t id) {
    return platform::ui::click_push_button(platform::ui::find_push_button(window(), id));
  }
  // The rows as painted, blanks at the end left out.
  std::vector<std::string> rows() {
    platform::ui::update_window(window());
    std::vector<std::string> texts;
    for (const std::u16string& row : platform::ui::surface_rows(window())) {
      std::string text;
      for (char16_t c : row) text += c < 0x80 ? static_cast<char>(c) : '?';
      text.erase(text.find_last_not_of(' ') + 1);
      texts.push_back(text);
    }
    return texts;
  }
  std::string status() { return rows().at(1); }
  std::string dump_row(int line) { return rows().at(4 + line); }
  uint32_t beeps() { return platform::ui::beep_count(); }
  std::string record() {
    return std::string(reinterpret_cast<const char*>(shown().record), shown().current_length);
  }

  // The dialog open at the moment (a modal one runs its own loop, which
  // asks for input as well).
  platform::ui::WindowHandle open_dialog() {
    auto dialogs = platform::ui::windows_of_class(u"CobplatDialog");
    return dialogs.empty() ? nullptr : dialogs.back();
  }

 private:
  static void play_next(int32_t) {
    RecordWindowTest* test = playing_;
    if (test->next_ < test->steps_.size()) {
      Step step = test->steps_[test->next_++];
      step();
      // Wakes the loop that asked, so that it sees a dialog or window the
      // step ended.
      platform::os::post_thread_message(platform::os::thread_id(), platform::ui::Message{0, 0, 0, nullptr});
    } else if (test->window() != nullptr) {
      if (!test->leave_at_end_) ADD_FAILURE() << "the window is still open after the last step";
      test->command(filetoolwin::kLeaveCommand);
    }
  }

  static inline RecordWindowTest* playing_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;

 protected:
  // The window, when it opens, is left through command 214 once the steps
  // ran out, without a failure; steps not run are no failure either.
  bool leave_at_end_ = false;
};

}  // namespace records_testing
