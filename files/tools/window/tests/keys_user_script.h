// A user played by a script: each time a dialog's loop waits for input, the
// next step runs against the dialog opened last (the one the user sees);
// when the steps run out the loop is ended. Message boxes go to a file whose
// lines the tests read.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs/dialog.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace keys_test {

namespace ui = platform::ui;

using Step = std::function<void(ui::WindowHandle dialog)>;

inline std::vector<Step>& script() {
  static std::vector<Step> steps;
  return steps;
}
inline size_t& next_step() {
  static size_t next = 0;
  return next;
}

inline ui::WindowHandle newest_dialog() {
  std::vector<ui::WindowHandle> dialogs = ui::windows_of_class(u"CobplatDialog");
  return dialogs.empty() ? nullptr : dialogs.back();
}

// A step runs while the loop waits inside get_message; the null message
// posted after it lets the loop look again whether its dialog has ended.
inline void play_step(int32_t) {
  if (next_step() >= script().size()) {
    ui::post_quit_message(0);
    return;
  }
  ui::WindowHandle dialog = newest_dialog();
  script()[next_step()++](dialog);
  ui::post_message(newest_dialog(), 0, 0, 0);
}

// Installs the script for one test; message boxes are written to a file.
class UserScript : public testing::Test {
 protected:
  void SetUp() override {
    script().clear();
    next_step() = 0;
    ui::set_input_source(&play_step);
  }
  void TearDown() override {
    ui::set_input_source(nullptr);
    // A quit posted when a script ran out stays queued: drop it, and the
    // null messages, before the next test.
    while (ui::peek_message()) {
    }
    EXPECT_EQ(next_step(), script().size()) << "the dialog ended before its script";
  }
  void play(std::vector<Step> steps) {
    script() = std::move(steps);
    next_step() = 0;
  }
  // The message boxes shown so far, one "caption|icon|style|text" line each.
  std::string boxes() const { return testing_support::read_file(box_file_); }

  testing_support::TempDir folder_;
  std::string box_file_ = folder_.file("boxes");
  testing_support::ScopedEnv box_env_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  testing_support::ScopedEnv language_{"LANG", "C"};
};

}  // namespace keys_test
