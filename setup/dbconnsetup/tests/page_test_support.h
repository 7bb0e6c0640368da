// Helpers of the tests of the program's pages: an ODBC information file and
// an ODBC set-up of the test's own (the SQLite ODBC driver), the property
// sheet over the tool's state, the message boxes shown, and the file read
// back through the runtime's profile reader.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialogs/property_sheet.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "platform/profile/tests/profile_test_support.h"
#include "setup/dbconnsetup/tool/setup_sheet.h"
#include "setup/dbconnsetup/tool/stored_password.h"
#include "testing/scoped_env.h"

namespace page_testing {

namespace ui = platform::ui;
using profile_testing::bytes_of;
using profile_testing::put_bytes;
using profile_testing::wide;

inline constexpr size_t kServerPage = 0;
inline constexpr size_t kDefaultPage = 1;
inline constexpr size_t kScopePage = 2;

class SheetTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    put_bytes(dir_.file("odbcinst.ini"), "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    put_bytes(dir_.file("odbc.ini"), "[SalesDSN]\nDriver=SQLite3\nDatabase=" + dir_.file("sales.db") + "\n");
    put_bytes(dir_.file("user-odbc.ini"), "[StockDSN]\nDriver=SQLite3\nDatabase=" + dir_.file("stock.db") + "\n");
  }
  void TearDown() override {
    ui::set_focus(nullptr);
    if (sheet_ != nullptr) ui::destroy_window(sheet_);
    state_.document.reset();
    CoreTest::TearDown();
  }

  // Writes the file, opens it as the file-name dialog would, and shows the
  // sheet on its first page.
  void open_sheet(const std::string& bytes, int32_t code_page = 0) {
    put_bytes(file_, bytes);
    state_.filePath = wide(file_);
    uint32_t opened = 0;
    ASSERT_EQ(dbconnsetup::profile::ProfileOpen(state_.filePath, state_.document, opened), dbconnsetup::profile::kOk);
    state_.fileCodePage = code_page;
    sheet_ = ui::create_property_sheet(dbconnsetup::setup_sheet(state_), nullptr);
    ASSERT_NE(sheet_, nullptr);
  }
  ui::WindowHandle page(size_t index) {
    if (ui::sheet_page(sheet_, index) == nullptr) ui::select_tab(sheet_, ui::kSheetTabControl, index);
    return ui::sheet_page(sheet_, index);
  }
  // The boxes shown since the last call, one "caption|icon|...|text" line
  // each.
  std::string boxes() {
    std::string shown = bytes_of(boxes_);
    put_bytes(boxes_, "");
    return shown;
  }
  bool apply_enabled() { return ui::window_enabled(ui::dialog_item(sheet_, ui::kSheetApplyButton)); }
  // The value the runtime's profile reader finds in the saved file.
  std::string runtime_read(const std::u16string& section, const std::u16string& key) {
    pcb_->vector.QTR1GRCB(GRCB_GET);
    char16_t buffer[256];
    std::u16string file = wide(file_);
    int32_t units = QTR1GPPW(pcb_, section.c_str(), key.c_str(), buffer, sizeof buffer, file.c_str(),
                             PROFILE_KEY_ANY_CASE | PROFILE_SECTION_ANY_CASE);
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    if (units < 0) return "<missing>";
    std::string value;
    for (int32_t i = 0; i < units; ++i) value += static_cast<char>(buffer[i]);
    return value;
  }

  testing_support::TempDir dir_;
  std::string file_ = dir_.file("odbc.inf");
  std::string boxes_ = dir_.file("boxes.txt");
  testing_support::ScopedEnv box_file_{"COBPLAT_MSGBOX_FILE", boxes_.c_str()};
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
  testing_support::ScopedEnv system_{"ODBCSYSINI", dir_.path().c_str()};
  testing_support::ScopedEnv user_{"ODBCINI", dir_.file("user-odbc.ini").c_str()};
  dbconnsetup::ToolState state_;
  ui::WindowHandle sheet_ = nullptr;
};

// A password as the file stores it.
inline std::string sealed(const std::u16string& password) {
  std::u16string text = dbconnsetup::ScramblePassword(password).value_or(u"");
  return std::string(text.begin(), text.end());
}

inline std::string warning(const std::string& text, const std::string& caption = "Message") {
  return caption + "|warning|normal|" + text + "\n";
}

}  // namespace page_testing
