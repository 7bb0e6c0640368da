// The window program started headless for a test: the main window made by
// the program's own start-up, the user played by the key dialogs' script
// (keys_user_script.h), and the utility commands replaced by a recorder of
// their argument vectors where a test asks for it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/tools/window/main/main_window.h"
#include "files/tools/window/program/command_registry.h"
#include "files/tools/window/program/program_state.h"
#include "files/tools/window/tests/keys_user_script.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/menus/menu.h"
#include "testing/scoped_env.h"

namespace filetoolwin_testing {

namespace ui = platform::ui;
using keys_test::Step;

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

class MainWindowTest : public keys_test::UserScript {
 protected:
  void SetUp() override {
    keys_test::UserScript::SetUp();
    recorded_vectors().clear();
    int32_t result = -2;
    main_ = filetoolwin::start_main_window(&instance_, &result);
    ASSERT_NE(main_, nullptr) << "start-up result " << result;
  }
  void TearDown() override {
    if (ui::is_window(main_)) ui::send_message(main_, ui::kCloseMessage, 0, 0);
    filetoolwin::finish_main_window();
    for (const auto& [name, command] : replaced_) filetoolwin::replace_command(name, command);
    // Takes the quit message the destroyed main window posted.
    keys_test::UserScript::TearDown();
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
  // Chooses a menu command as the user would; its dialog runs the script.
  bool choose(uint32_t command) { return ui::choose_window_menu_command(main_, command); }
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
