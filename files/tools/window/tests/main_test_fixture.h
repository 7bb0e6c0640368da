// The window program started headless for a test: the main window made by
// the program's own start-up, a user played by a script of steps that run
// whenever a dialog's loop waits for input (against the dialog opened
// last), message boxes written to a file, and the utility commands replaced
// by a recorder of their argument vectors where a test asks for it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/tools/window/main/main_window.h"
#include "files/tools/window/program/command_registry.h"
#include "files/tools/window/program/program_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace filetoolwin_testing {

namespace ui = platform::ui;
using Step = std::function<void(ui::WindowHandle dialog)>;

inline std::vector<Step>& main_script() {
  static std::vector<Step> steps;
  return steps;
}
inline size_t& main_next_step() {
  static size_t next = 0;
  return next;
}

inline ui::WindowHandle newest_dialog() {
  std::vector<ui::WindowHandle> dialogs = ui::windows_of_class(u"CobplatDialog");
  return dialogs.empty() ? nullptr : dialogs.back();
}

// Each waiting loop runs the next step; when the steps run out the open
// dialogs are cancelled, newest first, so that no loop waits forever.
// After each step an empty message wakes the waiting loop, so that it sees
// a dialog the step ended.
inline void play_main_step(int32_t) {
  ui::WindowHandle dialog = newest_dialog();
  if (main_next_step() < main_script().size()) {
    main_script()[main_next_step()++](dialog);
  } else {
    ADD_FAILURE() << "a dialog still waits after the script's last step";
    if (dialog != nullptr) ui::end_dialog(dialog, 0);
  }
  if (ui::is_window(dialog)) ui::post_message(dialog, 0, 0, 0);
}

// The vectors the recording commands were called with.
inline std::vector<std::vector<std::string>>& recorded_vectors() {
  static std::vector<std::vector<std::string>> vectors;
  return vectors;
}
inline int32_t recording_command(int32_t count, char** arguments) {
  std::vector<std::string> vector;
  for (int32_t i = 0; i < count; ++i) vector.emplace_back(arguments[i]);
  EXPECT_EQ(arguments[count], nullptr) << "the vector ends with a null pointer";
  recorded_vectors().push_back(vector);
  return 0;
}

inline const std::vector<std::string>& all_command_names() {
  static const std::vector<std::string> names{"FU1CONV",  "FU1LOAD",  "FU1ULOAD", "FU1SORT", "FU1REORG",
                                              "FU1RCOV",  "FU1ATTR",  "FU1BROWS", "FU1EDIT", "FU1EXTND",
                                              "FU1PRINT", "FU1COPY",  "FU1DELET", "FU1MOVE"};
  return names;
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    main_script().clear();
    main_next_step() = 0;
    recorded_vectors().clear();
    ui::set_input_source(&play_main_step);
    int32_t result = -2;
    main_ = filetoolwin::start_main_window(&instance_, &result);
    ASSERT_NE(main_, nullptr) << "start-up result " << result;
  }
  void TearDown() override {
    if (ui::is_window(main_)) ui::send_message(main_, ui::kCloseMessage, 0, 0);
    // The destroyed main window posted the quit message: take it.
    while (ui::peek_message()) {
    }
    filetoolwin::finish_main_window();
    ui::set_input_source(nullptr);
    for (const auto& [name, command] : replaced_) filetoolwin::replace_command(name, command);
    EXPECT_EQ(main_next_step(), main_script().size()) << "the dialog ended before its script";
  }
  // Puts recorders in the place of every command.
  void record_commands() {
    for (const std::string& name : all_command_names()) {
      replaced_.emplace_back(name, filetoolwin::replace_command(name, &recording_command));
    }
  }
  void replace(const std::string& name, filetoolwin::UtilityCommand command) {
    replaced_.emplace_back(name, filetoolwin::replace_command(name, command));
  }
  void play(std::vector<Step> steps) {
    main_script() = std::move(steps);
    main_next_step() = 0;
  }
  // Chooses a menu command as the user would; its dialog runs the script.
  bool choose(uint32_t command) { return ui::choose_window_menu_command(main_, command); }
  std::string boxes() const { return testing_support::read_file(box_file_); }

  testing_support::TempDir folder_;
  std::string box_file_ = folder_.file("boxes");
  testing_support::ScopedEnv box_env_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  testing_support::ScopedEnv language_{"LANG", "C"};
  testing_support::ScopedEnv language_all_{"LC_ALL", "C"};
  const char instance_ = 0;
  ui::WindowHandle main_ = nullptr;
  std::vector<std::pair<std::string, filetoolwin::UtilityCommand>> replaced_;
};

// Steps of the user.
inline Step type(uint32_t id, std::u16string text) {
  return [id, text](ui::WindowHandle dialog) { ASSERT_TRUE(ui::type_into_item(dialog, id, text)); };
}
// Puts a text into a field as a program (or a paste) would, past its limit.
inline Step put(uint32_t id, std::u16string text) {
  return [id, text](ui::WindowHandle dialog) { ASSERT_TRUE(ui::set_item_text(dialog, id, text)); };
}
inline Step click(uint32_t id) {
  return [id](ui::WindowHandle dialog) { ASSERT_TRUE(ui::click_item(dialog, id)) << "control " << id; };
}
inline Step cancel() { return click(ui::kCancelCommand); }
inline Step ok() { return click(ui::kOkCommand); }
inline Step check(std::function<void(ui::WindowHandle)> body) { return body; }

}  // namespace filetoolwin_testing
