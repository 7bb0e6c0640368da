// The print-method entry's view of a form and of the page settings an I
// control record left: the values the log names, read back as UTF-8.
#include <cstdio>
#include <filesystem>
#include <cstring>

#include "forms/engine/log_entries/print_method.h"
#include "forms/engine/log_entries/tests/log_fixture.h"
#include "forms/engine/form_model/medium_model.h"
#include "testing/local_processes.h"

namespace engine_testing {
namespace {

class PrintMethodEntry : public LogTableTest {
 protected:
  // The base setup comes first because it creates the log table that the flags are then set on.
  // Bit 0x02 turns the print-method log on.
  void SetUp() override {
    LogTableTest::SetUp();
    ctx_.log->flags = 0x02;
    session_.current_form = &form_;
    std::strcpy(ditbl_.form_file, "INVOICE");
    std::strcpy(session_.suffix_setting, "pmd");
  }
  // The section written, as UTF-8.
  std::string logged(int32_t source) {
    ZqLogEnt_PrintMethod(&session_, &ditbl_, source);
    const std::string path = ctx_.log->paths[kLogPrintMethod - 1];
    // An earlier call may have removed the file while its path is still known, so the file itself
    // is checked too. An empty string means that nothing was written.
    if (path.empty() || !std::filesystem::exists(path)) return "";
    int32_t error = 0;
    ZqLog_FileFClose(ctx_.log, kLogPrintMethod, &error);
    // The log is written in Shift_JIS while the expected strings here are UTF-8.
    const std::string text = testing_support::command_output("iconv -f SHIFT_JIS -t UTF-8 '" + path + "'");
    // Removing the file makes the next call return its own section alone, not the text of earlier
    // cases.
    std::remove(path.c_str());
    return text;
  }
  formengine::form_model::PMedConst form_{};
};

// Paper byte 0x27 keeps its low five bits, 7, and so reads as letter size. An orientation, feed or
// paper value without a name is logged as omitted or unspecified instead of stopping the entry.
TEST_F(PrintMethodEntry, TheFormsPrintCodeBytes) {
  struct Case {
    uint8_t orientation, feed, paper;
    const char *format, *feed_text, *size;
  } cases[] = {
      {0, 32, 4, "ポートレート", "ホッパ１", "Ａ４"},
      {1, 96, 0x27, "ランドスケープ", "ホッパ３", "ＬＥＴＴＥＲ"},  // the paper byte's low five bits
      {255, 192, 8, "ＬＰモード", "自動", "ＬＥＧＡＬ"},
      {7, 224, 21, "省略", "手差し", "Ｂ５"},
      {0, 1, 9, "ポートレート", "指定なし", "指定なし"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    form_.orientation = c.orientation;
    form_.paper_feed = c.feed;
    form_.paper_code = c.paper;
    // The counter is one behind the number logged: 2 appears as page 3.
    ditbl_.page_counter = 2;
    const std::string text = logged(formengine::kMethodForm);
    EXPECT_NE(text.find(std::string("\nページ番号\t3\n帳票フォームの設定\n\t印刷形式\t") + c.format + "\n\t給紙方法\t" +
                        c.feed_text + "\n\t用紙サイズ\t" + c.size + "\n\t帳票定義体\tINVOICE.pmd\n"),
              std::string::npos)
        << text;
  }
}

TEST_F(PrintMethodEntry, ControlRecordSettingsAndTheGate) {
  formengine::PageSettings& page = ditbl_.device.page;
  page.print_format = 0x12;  // the low four bits
  page.paper_feed = 2;
  page.paper_size = 20;
  // The name field is filled with blanks and gets no terminator from this copy; the log must drop
  // the blanks before joining the suffix, giving OVL1.ovd.
  std::memcpy(page.overlay_name, "OVL1    ", 8);
  std::strcpy(page.overlay_suffix, "ovd");
  std::strcpy(ditbl_.form_file, "/forms/INVOICE.pmd");  // has its extension
  EXPECT_NE(logged(formengine::kMethodControlRecord)
                .find("Ｉ制御レコードの設定\n\t印刷形式\tランドスケープ\n\t給紙方法\tホッパ２\n\t用紙サイズ\tＢ４\n"
                      "\t帳票定義体\t/forms/INVOICE.pmd\n\tオーバレイ定義体\tOVL1.ovd\n"),
            std::string::npos);
  // A source of 3 writes no section although the log is still on.
  EXPECT_EQ(logged(3), "");
  // Another log's bit is not enough: without 0x02 the form section is not written either.
  ctx_.log->flags = 0x01;
  EXPECT_EQ(logged(formengine::kMethodForm), "");
}

}  // namespace
}  // namespace engine_testing
