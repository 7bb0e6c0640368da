// The setup dialog played by a user: each time its loop waits, one step of
// the script runs; message boxes and the file are checked afterwards.

#include <gtest/gtest.h>

#include <functional>

#include "platform/os/settings/registry.h"
#include "platform/ui/dialogs/dialog.h"
#include "setup/envsetup/dialog/setup_dialog.h"
#include "setup/envsetup/envsetup.h"
#include "setup/envsetup/tests/initialization_file_support.h"

namespace {

namespace ui = platform::ui;
using namespace envsetup;
using envsetup_test::read_bytes;
using envsetup_test::SetupFiles;
using envsetup_test::write_bytes;
using testing_support::ScopedEnv;

using Step = std::function<void(ui::WindowHandle dialog)>;

std::vector<Step> script;
size_t next_step = 0;

ui::WindowHandle dialog_titled(std::u16string_view start) {
  for (ui::WindowHandle window : ui::windows_of_class(u"CobplatDialog")) {
    if (ui::window_title(window).starts_with(start)) return window;
  }
  return nullptr;
}

void act(int32_t) {
  if (next_step >= script.size()) {
    ui::post_quit_message(0);
    return;
  }
  ui::WindowHandle dialog = dialog_titled(u"Run-time Environment Setup Tool");
  script[next_step++](dialog != nullptr ? dialog : dialog_titled(u"実行環境設定ツール"));
}

class SetupDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    script.clear();
    next_step = 0;
    ui::set_input_source(&act);
    install("E", 1);
  }
  void TearDown() override { ui::set_input_source(nullptr); }

  // The maker's key: "LANGUAGE" and "Function".
  void install(const char* language, uint32_t function) {
    platform::os::RegistryKey key;
    platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                             "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kReadWrite, key, nullptr);
    platform::os::set_value(key, "LANGUAGE", platform::os::kValueString, std::string_view(language, 2));
    platform::os::set_value(key, "Function", platform::os::kValueNumber,
                            std::string_view(reinterpret_cast<const char*>(&function), sizeof function));
  }
  void run(std::u16string file = {}) {
    std::u16string name = file;
    EXPECT_EQ(cobenvsb(file.empty() ? 0 : ENVSETUP_OPEN_FILE, file.empty() ? nullptr : name.data()), 0);
    EXPECT_EQ(next_step, script.size()) << "the dialog ended before its script";
  }
  static std::vector<std::u16string> lines(ui::WindowHandle dialog, uint32_t list) {
    return ui::list_items(dialog, list);
  }
  static void set(ui::WindowHandle dialog, std::u16string_view name, std::u16string_view value) {
    ui::type_into_item(dialog, kNameBox, name);
    ui::type_into_item(dialog, kValueField, value);
    EXPECT_TRUE(ui::click_item(dialog, kSetButton)) << "Set offered";
  }
  static void exit_dialog(ui::WindowHandle dialog) { EXPECT_TRUE(ui::choose_menu_command(dialog, kExitCommand)); }

  SetupFiles files_;
  ScopedEnv registry_{"COBPLAT_REGISTRY_MACHINE", files_.dir.path().c_str()};
  ScopedEnv language_{"LANG", "C"};
};

TEST_F(SetupDialogTest, EditsInMemoryAreWrittenByApply) {
  write_bytes(files_.file, "; kept\r\n@GOPT=old\r\nX=1\r\n[MAIN]\r\nDUP=1\r\nOther=2\r\nDUP=3\r\n");
  script = {
      [](ui::WindowHandle dialog) {
        EXPECT_EQ(lines(dialog, kCommonList), (std::vector<std::u16string>{u"@GOPT=old", u"X=1"}));
        EXPECT_TRUE(ui::menu_item_grayed(dialog, kOpenCommand));
        EXPECT_FALSE(ui::window_enabled(ui::dialog_item(dialog, kSectionBox))) << "Common tab";
        // Set twice before Apply: one line, one entry, one line written.
        set(dialog, u"@GOPT", u"first");
        set(dialog, u"  @gopt ", u" second ");
        EXPECT_EQ(lines(dialog, kCommonList), (std::vector<std::u16string>{u"@gopt=second", u"X=1"}));
        EXPECT_TRUE(ui::window_enabled(ui::dialog_item(dialog, kApplyButton)));
        EXPECT_TRUE(ui::click_item(dialog, kApplyButton));
      },
      [](ui::WindowHandle dialog) {
        // Delete of a line whose name the section holds twice: both go.
        EXPECT_TRUE(ui::select_tab(dialog, kTabs, 1));
        EXPECT_TRUE(ui::select_list_item(dialog, kSectionBox, 0));
        EXPECT_EQ(lines(dialog, kSectionList), (std::vector<std::u16string>{u"DUP=1", u"Other=2"}));
        EXPECT_TRUE(ui::select_list_item(dialog, kSectionList, 0));
        EXPECT_EQ(ui::item_text(dialog, kNameBox), u"DUP");
        EXPECT_TRUE(ui::click_item(dialog, kDeleteButton));
        EXPECT_TRUE(ui::click_item(dialog, kApplyButton));
      },
      [](ui::WindowHandle dialog) {
        // Set then Delete in a new section: Apply writes nothing and the
        // section goes from memory.
        ui::type_into_item(dialog, kSectionBox, u"NEWSEC");
        set(dialog, u"A", u"1");
        EXPECT_EQ(lines(dialog, kSectionBox), (std::vector<std::u16string>{u"MAIN", u"NEWSEC"}));
        EXPECT_TRUE(ui::select_list_item(dialog, kSectionList, 0));
        EXPECT_TRUE(ui::click_item(dialog, kDeleteButton));
        EXPECT_TRUE(ui::click_item(dialog, kApplyButton));
        EXPECT_EQ(lines(dialog, kSectionBox), (std::vector<std::u16string>{u"MAIN"}));
        exit_dialog(dialog);
      },
  };
  run(envsetup_test::utf16(files_.file));
  EXPECT_EQ(read_bytes(files_.file), "; kept\r\n@GOPT=second\r\nX=1\r\n[MAIN]\r\nOther=2\r\n");
}

TEST_F(SetupDialogTest, ANewUtf8FileIsWrittenAtTheFirstApply) {
  ScopedEnv open_answer("COBPLAT_OPEN_ANSWER", files_.file.c_str());
  ScopedEnv box_answer("COBPLAT_MSGBOX_ANSWER", "NO");
  script = {
      [](ui::WindowHandle dialog) {
        EXPECT_FALSE(ui::window_enabled(ui::dialog_item(dialog, kNameBox))) << "no file";
        EXPECT_TRUE(ui::choose_menu_command(dialog, kOpenCommand));
        EXPECT_EQ(ui::window_title(dialog), u"Run-time Environment Setup Tool (UTF-8)");
        set(dialog, u"@ZEV_JOBDATE", u"2026/12/18");
      },
      [this](ui::WindowHandle dialog) {
        EXPECT_FALSE(std::filesystem::exists(files_.file)) << "nothing written before Apply";
        EXPECT_TRUE(ui::click_item(dialog, kApplyButton));
        EXPECT_TRUE(ui::choose_menu_command(dialog, kCloseCommand));
        EXPECT_EQ(ui::window_title(dialog), u"Run-time Environment Setup Tool");
        exit_dialog(dialog);
      },
  };
  run();
  EXPECT_EQ(read_bytes(files_.file), "\xEF\xBB\xBF@ZEV_JOBDATE=2026/12/18\r\n");
}

TEST_F(SetupDialogTest, MultiThreadModeOffersTheThreadNamesAndLocksNamedSections) {
  write_bytes(files_.file, "[MAIN]\r\nA=1\r\n");
  script = {
      [](ui::WindowHandle dialog) {
        auto names = lines(dialog, kNameBox);
        EXPECT_EQ(std::count(names.begin(), names.end(), u"@ZEV_THREAD_MODE"), 0);
        EXPECT_TRUE(ui::click_item(dialog, kMultiThreadButton));
        names = lines(dialog, kNameBox);
        EXPECT_EQ(std::count(names.begin(), names.end(), u"@ZEV_THREAD_MODE"), 1);
        EXPECT_TRUE(ui::window_enabled(ui::dialog_item(dialog, kNameBox))) << "Common tab";
        EXPECT_TRUE(ui::select_tab(dialog, kTabs, 1));
        for (uint32_t id : {kSectionBox, kNameBox, kValueField, kBrowseButton, kApplyButton, kSectionList}) {
          EXPECT_FALSE(ui::window_enabled(ui::dialog_item(dialog, id))) << id;
        }
        EXPECT_TRUE(ui::menu_item_grayed(dialog, kConsoleFontCommand));
        EXPECT_TRUE(ui::click_item(dialog, kSingleThreadButton));
        EXPECT_TRUE(ui::window_enabled(ui::dialog_item(dialog, kSectionBox)));
        exit_dialog(dialog);
      },
  };
  run(envsetup_test::utf16(files_.file));
}

TEST_F(SetupDialogTest, ChoosersFillInNameAndValue) {
  install("J", 0);
  ScopedEnv japanese("LANG", "ja_JP.UTF-8");
  ScopedEnv font("COBPLAT_FONT_ANSWER", "Fixed,-16");
  ScopedEnv printer("COBPLAT_PRINTER_ANSWER", "LP1");
  ScopedEnv faces("COBPLAT_SCREEN_FONTS", "Mincho,Gothic");
  write_bytes(files_.file, "");
  script = {
      [](ui::WindowHandle dialog) {
        EXPECT_FALSE(ui::window_enabled(ui::dialog_item(dialog, kMultiThreadButton))) << "Function is not 1";
        EXPECT_TRUE(ui::choose_menu_command(dialog, kYmkCommand));
        EXPECT_TRUE(ui::menu_item_checked(dialog, kYmkCommand));
        EXPECT_FALSE(ui::menu_item_checked(dialog, kShiftJisCommand));
        EXPECT_TRUE(ui::choose_menu_command(dialog, kConsoleFontCommand));
        EXPECT_EQ(ui::item_text(dialog, kNameBox), u"@CnslFont");
        EXPECT_EQ(ui::item_text(dialog, kValueField), u"(Fixed,12)");
        EXPECT_TRUE(ui::choose_menu_command(dialog, kPrinterCommand));
        EXPECT_EQ(ui::item_text(dialog, kValueField), u"PRTNAME:LP1");
        EXPECT_TRUE(ui::choose_menu_command(dialog, kPrinterFontCommand));  // runs its own loop
      },
      [](ui::WindowHandle main) {
        ui::WindowHandle fonts = dialog_titled(u"プリンタフォント");  // the Japanese resources
        ASSERT_NE(fonts, nullptr);
        EXPECT_FALSE(ui::click_item(main, kSetButton)) << "the main dialog waits";
        EXPECT_EQ(lines(fonts, kMinchoList), (std::vector<std::u16string>{u"Mincho", u"Gothic"}));
        ui::select_list_item(fonts, kGothicList, 1);
        ui::click_item(fonts, ui::kOkCommand);
      },
      [](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::item_text(dialog, kNameBox), u"@PrinterFontName");
        EXPECT_EQ(ui::item_text(dialog, kValueField), u"(,Gothic)");
        exit_dialog(dialog);
      },
  };
  run(envsetup_test::utf16(files_.file));
  EXPECT_NE(files_.shown().find("コンソールフォントの選択|information|normal|YMKコード系で動作している間は"),
            std::string::npos);
}

// The dialog's title, labels, tabs and menus come from the resources of the
// user's language: English, or Japanese under a Japanese locale (where the
// character code items join the menu). One dialog per case: each runs in a
// process of its own.
struct ResourceCase {
  const char* lang;
  std::u16string title, file_label, name_label, common_tab;
  std::vector<std::u16string> popups;
  bool code_items;
};

void expect_resources(const ResourceCase& c, ui::WindowHandle dialog) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ui::window_title(dialog), c.title);
  EXPECT_EQ(ui::item_text(dialog, kFileNameLabel), c.file_label);
  EXPECT_EQ(ui::item_text(dialog, kNameLabel), c.name_label);
  EXPECT_EQ(ui::dialog_menu_popups(dialog), c.popups);
  bool code_items = false;
  for (const ui::DialogMenuView& item : ui::dialog_menu(dialog)) {
    EXPECT_FALSE(item.text.empty()) << item.command;
    code_items = code_items || item.command == kShiftJisCommand;
  }
  EXPECT_EQ(code_items, c.code_items);
  std::vector<std::u16string> tabs;
  for (const ui::ControlView& control : ui::dialog_controls(dialog)) {
    if (control.id == kTabs) tabs = control.items;
  }
  ASSERT_FALSE(tabs.empty());
  EXPECT_EQ(tabs[0], c.common_tab);
}

TEST_F(SetupDialogTest, LabelsAndMenusComeFromTheEnglishResources) {
  static const ResourceCase english{"C", u"Run-time Environment Setup Tool", u"Fi&le Name", u"Variable &Name:", u"Common",
                                    {u"&File", u"&Environment", u"&Help"}, false};
  script = {[](ui::WindowHandle dialog) {
    expect_resources(english, dialog);
    exit_dialog(dialog);
  }};
  run();
}

TEST_F(SetupDialogTest, LabelsAndMenusComeFromTheJapaneseResourcesUnderAJapaneseLocale) {
  static const ResourceCase japanese{"ja_JP.UTF-8", u"実行環境設定ツール", u"ファイル名(&L)", u"環境変数名(&N):", u"共通",
                                     {u"ファイル(&F)", u"環境(&E)", u"ヘルプ(&H)"}, true};
  ScopedEnv language("LANG", japanese.lang);
  script = {[](ui::WindowHandle dialog) {
    expect_resources(japanese, dialog);
    exit_dialog(dialog);
  }};
  run();
}

TEST_F(SetupDialogTest, RefusesToStartWithoutTheInstallationKeyOrWithATooLongName) {
  std::u16string long_name(513, u'a');
  script = {[](ui::WindowHandle dialog) {
    EXPECT_EQ(ui::item_text(dialog, kFileNameField), u"");
    EXPECT_FALSE(ui::menu_item_grayed(dialog, kOpenCommand)) << "no file";
    exit_dialog(dialog);
  }};
  run(long_name);
  EXPECT_NE(files_.shown().find("The name of the Run-time Initialization File is too long."), std::string::npos);

  script.clear();
  next_step = 0;
  platform::os::RegistryKey key;
  platform::os::open_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                         "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kReadWrite, key);
  platform::os::delete_value(key, "LANGUAGE");
  run();
  EXPECT_NE(files_.shown().find("Run-time Environment Setup Tool|none|normal|COBOL was not installed correctly."),
            std::string::npos);
}

}  // namespace
