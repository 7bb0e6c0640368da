// The setup window as a user meets it during the option load: the registry
// and @EnvSetWindow decide whether it shows; a script of user actions
// (typing, picking lines, clicking buttons and menu commands) runs while the
// window's message loop waits, and the test checks the lists, the saved
// initialization file, the options the run gets and the message boxes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/settings/registry.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_resources.h"
#include "runtime/core/console/setup_window.h"
#include "runtime/core/tests/option_load_test.h"
#include "testing/child_exit.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

namespace ui = platform::ui;
using testing_support::read_file;
using testing_support::ScopedEnv;

using Step = std::function<void(ui::WindowHandle setup)>;

// The user: each time the window's loop waits, one step of the script runs
// on the setup window; a script that runs dry ends the loop.
struct User {
  std::vector<Step> steps;
  // Index of the step to run at the next wait; equal to the number of steps once the script has
  // been used up.
  size_t next = 0;
  // Set when the loop waits again after the last step, which means that no step closed the window.
  // Tests expect it to stay false.
  bool ran_dry = false;
  // The setup window does not exist yet when the script is written, so its handle is read from
  // this record at each step.
  MAIN_WINDOW_RECORD* record = nullptr;
};
// The input source is a plain function without a context argument, so it finds the running test's
// script through this pointer.
User* current_user = nullptr;

void act(int32_t) {
  User& user = *current_user;
  // Ending the loop here lets a script that forgot to close the window fail its test instead of
  // hanging it.
  if (user.next >= user.steps.size()) {
    user.ran_dry = true;
    ui::post_quit_message(0);
    return;
  }
  // The index moves on before the step runs, because a step may open a dialog with a loop of its
  // own that calls act() again. In the first test the step at index 3 opens the chooser; next is
  // already 4, so the chooser's loop runs the step that works on it.
  user.steps[user.next++](static_cast<ui::WindowHandle>(user.record->setup_window));
}

// The dialog of that title among the open dialogs.
ui::WindowHandle dialog_titled(std::u16string_view title) {
  // The dialogs share one class, so only the title tells them apart. The result is null when no
  // such dialog is open, which callers assert on first.
  for (ui::WindowHandle window : ui::windows_of_class(u"CobplatDialog")) {
    if (ui::window_title(window) == title) return window;
  }
  return nullptr;
}

class SetupWindowTest : public OptionLoadTest {
 protected:
  void SetUp() override {
    OptionLoadTest::SetUp();
    saved_window_ = pcb_->main_window;
    // The name selects the [MAIN] section of the initialization file and appears in the window's
    // title and the message boxes.
    std::strcpy(record_.program_name, "MAIN");
    std::strcpy(information_.program_name, "MAIN");
    pcb_->main_window = &record_;
    pcb_->program_information = &information_;
    user_.record = &record_;
    current_user = &user_;
    ui::set_input_source(&act);
  }
  void TearDown() override {
    // The source goes before the pointer it uses: act() reads current_user without a check. The
    // PCB must also let go of record_ and information_, which are members of this test object and
    // end with it.
    ui::set_input_source(nullptr);
    current_user = nullptr;
    pcb_->main_window = saved_window_;
    pcb_->program_information = nullptr;
    OptionLoadTest::TearDown();
  }
  // The registry value that switches the window on; null removes it.
  void switch_window(const uint32_t* value) {
    platform::os::RegistryKey key;
    platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                             "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kReadWrite, key, nullptr);
    if (value == nullptr) {
      platform::os::delete_value(key, "EnvSetWindow");
      return;
    }
    // The number is stored as its four raw bytes, in the machine's own order.
    platform::os::set_value(key, "EnvSetWindow", platform::os::kValueNumber,
                            std::string_view(reinterpret_cast<const char*>(value), sizeof *value));
  }
  static std::vector<std::u16string> lines(ui::WindowHandle setup, uint32_t list) {
    return ui::list_items(setup, list);
  }

  void* saved_window_ = nullptr;
  MAIN_WINDOW_RECORD record_{};
  PROGRAM_INFORMATION_RECORD information_{};
  User user_;
  // Declared before box_file_, whose initializer takes this string's characters; members are
  // initialized in the order of their declaration.
  std::string boxes_ = dir_.file("boxes.txt");
  ScopedEnv registry_{"COBPLAT_REGISTRY_MACHINE", dir_.path().c_str()};
  ScopedEnv box_file_{"COBPLAT_MSGBOX_FILE", boxes_.c_str()};
  ScopedEnv answer_{"COBPLAT_MSGBOX_ANSWER", nullptr};
  ScopedEnv option_{"@EnvSetWindow", nullptr};
};
using SetupWindowDeathTest = SetupWindowTest;

// The registry value that shows the window when the option says nothing.
constexpr uint32_t kShow = 1;

TEST_F(SetupWindowTest, ASessionEditsSavesAndStartsTheProgram) {
  // Set before load(), as it decides which list the window opens on: 1 gives the program's
  // section, 0 the global lines.
  pcb_->single_thread = 1;
  switch_window(&kShow);
  // The numbers are control and command ids. Lists: 1001 the program's section, 1002 its entries,
  // 1006 the global lines. 1005 is the edit line, and 1013 takes its text into the list. 1022
  // deletes, 1023 saves, 1 is OK and 2 is Cancel. The menu commands 1011, 1012 and 1014 choose
  // which of the three lists is shown.
  user_.steps = {
      [](ui::WindowHandle setup) {
        EXPECT_EQ(ui::window_title(setup), u"COBOL runtime environment setup : MAIN");
        EXPECT_EQ(lines(setup, 1001), (std::vector<std::u16string>{u"@SETUP_A=old"}));
        EXPECT_EQ(lines(setup, 1006), (std::vector<std::u16string>{u"@SETUP_GLOBAL=1"}));
        EXPECT_TRUE(ui::is_visible(ui::dialog_item(setup, 1001))) << "single-thread: the program's section";
        EXPECT_FALSE(ui::is_visible(ui::dialog_item(setup, 1006)));
        EXPECT_TRUE(ui::menu_item_checked(setup, 1011));
        // A key in lower case replaces the line of the same key in place;
        // blanks around the key and "=" go, the value's blanks stay.
        ui::type_into_item(setup, 1005, u"  @setup_a =  new value  ");
        ui::click_item(setup, 1013);
      },
      [](ui::WindowHandle setup) {
        EXPECT_EQ(lines(setup, 1001), (std::vector<std::u16string>{u"@setup_a=new value  "}));
        // No line has this key, so it is added at the end and selected, at index 1.
        ui::type_into_item(setup, 1005, u"@SETUP_B=2");
        ui::click_item(setup, 1013);
        EXPECT_EQ(lines(setup, 1001), (std::vector<std::u16string>{u"@setup_a=new value  ", u"@SETUP_B=2"}));
        EXPECT_EQ(ui::send_item_message(setup, 1001, ui::kListGetSelectionMessage, 0, 0), 1) << "the new line";
        ui::type_into_item(setup, 1005, u"no option line");
        EXPECT_EQ(ui::send_item_message(setup, 1001, ui::kListGetSelectionMessage, 0, 0), ui::kListError)
            << "typing removes the selection";
        ui::click_item(setup, 1013);
        EXPECT_EQ(lines(setup, 1001).size(), 2u) << "not an option line: refused";
      },
      [](ui::WindowHandle setup) {
        // Picking a line shows it; deleting it shows the line that follows.
        ui::select_list_item(setup, 1001, 0);
        EXPECT_EQ(ui::item_text(setup, 1005), u"@setup_a=new value  ");
        ui::click_item(setup, 1022);
        EXPECT_EQ(lines(setup, 1001), (std::vector<std::u16string>{u"@SETUP_B=2"}));
        EXPECT_EQ(ui::item_text(setup, 1005), u"@SETUP_B=2");
        ui::click_item(setup, 1023);  // Save, answered OK
      },
      [](ui::WindowHandle setup) {
        // Entry names compare exactly: two lines.
        EXPECT_TRUE(ui::choose_menu_command(setup, 1012));
        EXPECT_TRUE(ui::is_visible(ui::dialog_item(setup, 1002)));
        EXPECT_FALSE(ui::choose_menu_command(setup, 1042)) << "no option names for program entries";
        ui::type_into_item(setup, 1005, u"SUBX=one.dll");
        ui::click_item(setup, 1013);
        ui::type_into_item(setup, 1005, u"subx=two.dll");
        ui::click_item(setup, 1013);
        // Option keys match in any case, as @setup_a did above, but these two names differ only in
        // case and both stay.
        EXPECT_EQ(lines(setup, 1002), (std::vector<std::u16string>{u"SUBX=one.dll", u"subx=two.dll"}));
        // Option names can be chosen again once the entries list is left. The global lines are the
        // visible list now, yet the next steps show that the chosen name lands in the program's
        // section.
        EXPECT_TRUE(ui::choose_menu_command(setup, 1014));
        EXPECT_TRUE(ui::choose_menu_command(setup, 1042));  // the chooser runs its own loop
      },
      [](ui::WindowHandle) {
        // This step runs inside the chooser's own loop, so it looks the dialog up by title and
        // ignores the setup window it is passed.
        ui::WindowHandle chooser = dialog_titled(u"Option names");
        ASSERT_NE(chooser, nullptr);
        std::vector<std::u16string> names = ui::list_items(chooser, 9301);
        EXPECT_EQ(names.size(), 59u) << "without the maker's code set";
        EXPECT_EQ(names[21], u"@ZEV_PrinterANK_Size");
        EXPECT_EQ(ui::item_text(chooser, 9302), u"Take");
        // Index 6 is "@CnslWinSize", which comes back in the next step with "=" added and no
        // value.
        ui::select_list_item(chooser, 9301, 6);
        ui::click_item(chooser, 9302);
      },
      [](ui::WindowHandle setup) {
        EXPECT_EQ(lines(setup, 1001), (std::vector<std::u16string>{u"@SETUP_B=2", u"@CnslWinSize="}))
            << "the chosen name goes to the program's section";
        EXPECT_EQ(ui::send_item_message(setup, 1001, ui::kListGetSelectionMessage, 0, 0), 1);
        ui::click_item(setup, 1);
      },
  };
  // The whole script runs inside this call, which returns only after OK has closed the window.
  // What follows checks the results.
  load("@SETUP_GLOBAL=1\n[MAIN]\n@SETUP_A=old\n");
  EXPECT_FALSE(user_.ran_dry);
  EXPECT_EQ(user_.next, user_.steps.size());
  EXPECT_EQ(record_.setup_window, nullptr);
  // The save came before the entries and @CnslWinSize were added, so the file has neither. The
  // saved section is written anew with CR LF line ends, while the line outside it keeps its plain
  // LF.
  EXPECT_EQ(read_file(path_), "@SETUP_GLOBAL=1\n[MAIN]\r\n@SETUP_B=2\r\n");
  EXPECT_STREQ(getenv("@SETUP_B"), "2") << "the run gets the edited options";
  // The option was deleted in the window, so the lines reach the environment only after the
  // session, not when the file is read.
  EXPECT_EQ(getenv("@SETUP_A"), nullptr);
  std::string boxes = read_file(boxes_);
  EXPECT_NE(boxes.find("Runtime environment setupMAIN|"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("The list will be saved.\nFile: " + path_ + "\nSection: MAIN"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("The list was saved."), std::string::npos) << boxes;
  // The loaded options stay in the process environment, where later tests would find them.
  unsetenv("@SETUP_B");
  unsetenv("@SETUP_GLOBAL");
  unsetenv("@CnslWinSize");
}

TEST_F(SetupWindowTest, AMultithreadedRunOpensOnTheGlobalLines) {
  pcb_->single_thread = 0;
  switch_window(&kShow);
  user_.steps = {
      [](ui::WindowHandle setup) {
        EXPECT_TRUE(ui::is_visible(ui::dialog_item(setup, 1006)));
        EXPECT_TRUE(ui::menu_item_checked(setup, 1014));
        EXPECT_FALSE(ui::choose_menu_command(setup, 1011)) << "greyed without @ZEV_CBRFILE_SECTION=USE";
        EXPECT_FALSE(ui::choose_menu_command(setup, 1012));
        // Deleting the only line empties the edit line.
        ui::select_list_item(setup, 1006, 0);
        ui::click_item(setup, 1022);
        EXPECT_TRUE(lines(setup, 1006).empty());
        EXPECT_EQ(ui::item_text(setup, 1005), u"");
        ui::type_into_item(setup, 1005, u"@SETUP_C=3");
        ui::click_item(setup, 1013);
        ui::click_item(setup, 1);
      },
  };
  load("@SETUP_GLOBAL=1\n");
  EXPECT_FALSE(user_.ran_dry);
  // OK hands the edited lines to the run without writing them; only the save button changes the
  // file.
  EXPECT_STREQ(getenv("@SETUP_C"), "3") << "OK starts the program with the edits";
  EXPECT_EQ(getenv("@SETUP_GLOBAL"), nullptr);
  EXPECT_EQ(read_file(path_), "@SETUP_GLOBAL=1\n") << "nothing saved";
  unsetenv("@SETUP_C");
}

TEST_F(SetupWindowTest, TheRegistryAndTheOptionDecideWhetherTheWindowShows) {
  struct Case {
    const char* what;
    const uint32_t* value;
    const char* option;
    bool shown;
  };
  static const uint32_t kOne = 1, kTwo = 2, kThree = 3;
  // Value 1 shows the window unless the option says UNUSE, and value 2 hides it unless the option
  // says USE. With value 3 not even USE brings it up.
  const Case cases[] = {
      {"no value", nullptr, nullptr, false},  {"1", &kOne, nullptr, true},   {"1, UNUSE", &kOne, "UNUSE", false},
      {"2", &kTwo, nullptr, false},           {"2, USE", &kTwo, "USE", true}, {"3, USE", &kThree, "USE", false},
  };
  for (const Case& c : cases) {
    switch_window(c.value);
    bool shown = false;
    // A whole new script puts next back to 0. The assignment keeps user_ at its address, so
    // current_user stays valid. When the window does not show, the step never runs and shown stays
    // false.
    user_ = User{{[&](ui::WindowHandle setup) {
                   shown = true;
                   ui::click_item(setup, 1);
                 }},
                 0, false, &record_};
    // The option comes from the initialization file itself, so it has to be read before the window
    // is decided on.
    load(c.option != nullptr ? std::string("@EnvSetWindow=") + c.option + "\n" : std::string());
    EXPECT_EQ(shown, c.shown) << c.what;
    QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
  }
  unsetenv("@EnvSetWindow");
}

TEST_F(SetupWindowTest, FontAndPrinterDialogsComposeOptionLines) {
  pcb_->single_thread = 1;
  switch_window(&kShow);
  ScopedEnv fonts("COBPLAT_SCREEN_FONTS", "Fixed,Gothic");
  user_.steps = {
      [](ui::WindowHandle setup) {
        // Logical heights -16 and -13 are 12 and 10 points.
        setenv("COBPLAT_FONT_ANSWER", "Gothic,-16", 1);
        EXPECT_TRUE(ui::choose_menu_command(setup, 1031));
        setenv("COBPLAT_FONT_ANSWER", "Mincho,-13", 1);
        EXPECT_TRUE(ui::choose_menu_command(setup, 1032));
        // A cancelled dialog leaves the line from the first choice, so the size is still 12.
        setenv("COBPLAT_FONT_ANSWER", "CANCEL", 1);
        EXPECT_TRUE(ui::choose_menu_command(setup, 1031));
        EXPECT_EQ(lines(setup, 1001),
                  (std::vector<std::u16string>{u"@CnslFont=(Gothic,12)", u"@ScrnFont=(Mincho,10)"}));
        // The printer's name is no option line: the list stays as it is.
        setenv("COBPLAT_PRINTER_ANSWER", "LaserOne", 1);
        EXPECT_TRUE(ui::choose_menu_command(setup, 1043));
        EXPECT_EQ(ui::item_text(setup, 1005), u"PRTNAME:LaserOne");
        EXPECT_EQ(lines(setup, 1001).size(), 2u);
        // This dialog runs a loop of its own, so the next step acts on it before this call
        // returns.
        EXPECT_TRUE(ui::choose_menu_command(setup, 1033));
      },
      [](ui::WindowHandle) {
        ui::WindowHandle fonts = dialog_titled(u"Fonts");
        ASSERT_NE(fonts, nullptr);
        EXPECT_EQ(ui::list_items(fonts, 9101), (std::vector<std::u16string>{u"Fixed", u"Gothic"}));
        EXPECT_EQ(ui::list_items(fonts, 9102), ui::list_items(fonts, 9101)) << "two faces for the printer";
        ui::click_item(fonts, 2);
      },
      [](ui::WindowHandle setup) {
        EXPECT_EQ(lines(setup, 1001).size(), 2u) << "Cancel changes nothing";
        EXPECT_TRUE(ui::choose_menu_command(setup, 1033));
      },
      [](ui::WindowHandle) {
        ui::WindowHandle fonts = dialog_titled(u"Fonts");
        ASSERT_NE(fonts, nullptr);
        // Index 1 of the first list is Gothic and index 0 of the second is Fixed, which gives
        // "(Gothic,Fixed)".
        ui::select_list_item(fonts, 9101, 1);
        ui::select_list_item(fonts, 9102, 0);
        ui::click_item(fonts, 1);
      },
      [](ui::WindowHandle setup) {
        EXPECT_EQ(lines(setup, 1001).back(), u"@PrinterFontName=(Gothic,Fixed)");
        ui::click_item(setup, 1);
      },
  };
  load("[MAIN]\n");
  unsetenv("COBPLAT_FONT_ANSWER");
  unsetenv("COBPLAT_PRINTER_ANSWER");
  EXPECT_FALSE(user_.ran_dry);
  EXPECT_EQ(user_.next, user_.steps.size());
  EXPECT_EQ(read_file(boxes_), "") << "no notice outside the maker's code set";
  for (const char* name : {"@CnslFont", "@ScrnFont", "@PrinterFontName"}) unsetenv(name);
}

TEST_F(SetupWindowTest, UnderTheMakersCodeSetTheChooserOffersItsNameAndFontsAreNoticed) {
  pcb_->single_thread = 1;
  // This kind turns on what the test looks for: one more option name and the notice at the font
  // command.
  pcb_->process_code_set_kind = 0x80;
  switch_window(&kShow);
  user_.steps = {
      [](ui::WindowHandle setup) {
        unsetenv("COBPLAT_FONT_ANSWER");
        EXPECT_TRUE(ui::choose_menu_command(setup, 1031));  // cancelled, and still the notice
        EXPECT_TRUE(ui::choose_menu_command(setup, 1042));
      },
      [](ui::WindowHandle) {
        ui::WindowHandle chooser = dialog_titled(u"Option names");
        ASSERT_NE(chooser, nullptr);
        std::vector<std::u16string> names = ui::list_items(chooser, 9301);
        // One more than the 59 of the first test: the extra name takes index 21, where
        // @ZEV_PrinterANK_Size stands otherwise.
        EXPECT_EQ(names.size(), 60u);
        EXPECT_EQ(names[21], u"@ZEV_CI_CODETYPE");
        // The line is composed as name and "=", so an empty name leaves "=" alone. It reaches the
        // edit line, but the list refuses it.
        ui::click_item(chooser, 9302);  // nothing chosen: an empty name
      },
      [](ui::WindowHandle setup) {
        EXPECT_EQ(ui::item_text(setup, 1005), u"=");
        EXPECT_TRUE(lines(setup, 1001).empty()) << "\"=\" is no option line";
        ui::click_item(setup, 1);
      },
  };
  load("[MAIN]\n");
  EXPECT_FALSE(user_.ran_dry);
  std::string boxes = read_file(boxes_);
  EXPECT_NE(boxes.find("\uFF8C\uFF6B\uFF9D\uFF84\u306e\u6307\u5b9a\uff1aMAIN|"), std::string::npos) << boxes;
}

// The two-list font dialog as a host opens it: the PCB comes from the
// owner's first window word.
intptr_t host_window_procedure(ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return ui::default_window_procedure(window, message, first, second);
}
intptr_t host_font_dialog(ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return QTR1DFWP(window, message, first, second);
}

TEST_F(SetupWindowTest, HostsOpenTheTwoListFontDialogWithItsSample) {
  // Only the address matters: it identifies the owner of the class, and the same one is needed to
  // create the window and to unregister the class.
  const char instance = 0;
  ui::WindowClass host_class;
  host_class.name = u"SetupTestHost";
  host_class.procedure = &host_window_procedure;
  // Room for one 8-byte word at offset 0, where the PCB's address is stored below for the dialog
  // to find.
  host_class.window_extra = 8;
  host_class.instance = &instance;
  ASSERT_TRUE(ui::register_class(host_class));
  ui::WindowHandle host = ui::create_window(u"SetupTestHost", u"host", 0, &instance);
  ui::set_window_word(host, 0, reinterpret_cast<intptr_t>(pcb_));
  auto fonts_template = ui::load_dialog(pcb_->language_library[0], 102);
  ASSERT_TRUE(fonts_template.has_value());

  ui::WindowHandle fonts = ui::create_dialog(*fonts_template, &host_font_dialog, host, 0);
  EXPECT_EQ(ui::list_items(fonts, 9101), (std::vector<std::u16string>{u"Fixed"}));
  // In this dialog the second list holds 96 heights, not printer faces as in the setup window's
  // dialog.
  EXPECT_EQ(ui::list_items(fonts, 9102).size(), 96u);
  EXPECT_EQ(ui::item_text(fonts, 9103), u"Sample:  Fixed,16") << "the dialog's own font";
  ui::select_list_item(fonts, 9102, 12);  // "13": heights go by twos
  EXPECT_EQ(ui::item_text(fonts, 9103), u"Sample:  Fixed,12");
  ui::destroy_window(fonts);

  // Changed between two dialogs, since the face list is filled when a dialog is created.
  pcb_->process_code_set_kind = 0x80;
  fonts = ui::create_dialog(*fonts_template, &host_font_dialog, host, 0);
  EXPECT_EQ(ui::list_items(fonts, 9101), (std::vector<std::u16string>{u"\uFF36\uFF3A\u7279\u6b8a\uff11\uff11\uff11"}));
  ui::destroy_window(fonts);
  // With no owner there is no window word to take the PCB from, so the list stays empty.
  fonts = ui::create_dialog(*fonts_template, &host_font_dialog, nullptr, 0);
  EXPECT_TRUE(ui::list_items(fonts, 9101).empty()) << "without an owner the dialog does nothing";
  ui::destroy_window(fonts);
  ui::destroy_window(host);
  ui::unregister_class(u"SetupTestHost", &instance);

  // A result of 1 marks a message the hook has dealt with: help, and command 9503. Command 1 gives
  // 0 and is left to the dialog.
  EXPECT_EQ(QTR1PTHK(nullptr, ui::kHelpMessage, 0, 0), 1);
  EXPECT_EQ(QTR1PTHK(nullptr, ui::kCommandMessage, 9503, 0), 1);
  EXPECT_EQ(QTR1PTHK(nullptr, ui::kCommandMessage, 1, 0), 0);
}

TEST_F(SetupWindowDeathTest, RefusedDeleteAndSaveAreReportedAndCancelEndsTheRun) {
  pcb_->single_thread = 1;
  switch_window(&kShow);
  user_.steps = {
      [](ui::WindowHandle setup) {
        ui::click_item(setup, 1022);  // nothing chosen
        // The wildcard is an ordinary character to the host's file system, so the file can be
        // loaded; only the save refuses the name.
        ui::click_item(setup, 1023);  // the file's name has a wildcard
        ui::click_item(setup, 2);
      },
  };
  // The session runs in a child process, so its changes to user_ and the environment are not seen
  // here. Only the files it leaves, the recorded boxes and the initialization file, can be checked
  // afterwards.
  EXPECT_EXIT(load("[MAIN]\n@SETUP_D=4\n", "QRV?AN85.ZEV"), testing::ExitedWithCode(255), "");
  std::string boxes = read_file(boxes_);
  EXPECT_NE(boxes.find("DeleteMAIN|"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("Choose the line to delete first."), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("The list could not be saved."), std::string::npos) << boxes;
  EXPECT_EQ(read_file(dir_.file("QRV?AN85.ZEV")), "[MAIN]\n@SETUP_D=4\n") << "the file is not touched";
}

}  // namespace
