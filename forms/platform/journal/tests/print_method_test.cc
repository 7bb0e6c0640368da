// Print-method sections of pages and retry sections, read back through
// iconv from Shift JIS.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/job_logs.h"

namespace {

class PrintMethod : public journal_testing::JobLogs {
 protected:
  std::string section(uint16_t source, int32_t page, uint16_t form, uint16_t feed, uint16_t paper,
                      const char* form_definition = "", const char* overlay = "") {
    ZqLogPrintMethodRecord record{};
    record.source = source;
    record.page_number = page;
    record.print_form = form;
    record.feed = feed;
    record.paper_size = paper;
    std::strcpy(record.form_definition, form_definition);
    std::strcpy(record.overlay_definition, overlay);
    ZqLog_PrintMethod(table_, &record);
    const std::string text = text_of("PRT-000.TMP");
    std::filesystem::remove(folder_.file("PRT-000.TMP"));
    return text;
  }
};

TEST_F(PrintMethod, SectionsByValue) {
  struct Case {
    uint16_t source, form, feed, paper;
    const char* expected;
  } cases[] = {
      {1, 0, 0, 0, "帳票フォームの設定\n\t印刷形式\t省略\n\t給紙方法\t省略\n\t用紙サイズ\t指定なし\n"},
      {2, 6, 255, 128, "Ｉ制御レコードの設定\n\t印刷形式\t省略\n\t給紙方法\t自動\n\t用紙サイズ\tＬＥＧＡＬ\n"},
      {4, 5, 13, 33, "プリンタ情報ファイルの設定\n\t印刷形式\tランド８０％\n\t給紙方法\tホッパ１０\n\t用紙サイズ\tＬＥＴＴＥＲ\n"},
      {3, 4, 4, 240,
       "情報無[エラー]\n\t印刷形式\tポート８０％\n\t給紙方法\tカットシートフィーダ\n\t用紙サイズ\tその他サイズ\n"},
      // Values the tables do not list.
      {0, 7, 20, 1, "情報無[エラー]\n\t印刷形式\t情報無[エラー]\n\t給紙方法\t情報無[エラー]\n\t用紙サイズ\t情報無[エラー]\n"},
      {1, 3, 3, 255, "帳票フォームの設定\n\t印刷形式\tＬＰモード\n\t給紙方法\t手差し\n\t用紙サイズ\t任意用紙サイズ\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(section(c.source, 12, c.form, c.feed, c.paper), std::string("\nページ番号\t12\n") + c.expected)
        << c.source << " " << c.form << " " << c.feed << " " << c.paper;
}

TEST_F(PrintMethod, DefinitionNamesWhenGiven) {
  EXPECT_EQ(section(1, -1, 1, 1, 4, "FORM01", "OVL01"),
            "\nページ番号\t-1\n帳票フォームの設定\n\t印刷形式\tポートレート\n\t給紙方法\tホッパ１\n"
            "\t用紙サイズ\tＡ４\n\t帳票定義体\tFORM01\n\tオーバレイ定義体\tOVL01\n");
  EXPECT_EQ(section(1, 2, 2, 2, 21, "", "OVL02"),
            "\nページ番号\t2\n帳票フォームの設定\n\t印刷形式\tランドスケープ\n\t給紙方法\tホッパ２\n"
            "\t用紙サイズ\tＢ５\n\tオーバレイ定義体\tOVL02\n");
}

TEST_F(PrintMethod, RetrySection) {
  ZqLogRetryRecord record{"StartDoc", "spooler busy", 3};
  ZqLog_RetryInfomation(table_, &record);
  EXPECT_EQ(text_of("RTY-000.TMP"), "<リトライ情報>----------\n[関数名]StartDoc\n[内　容]spooler busy\n[回　数]0x00000003\n");
}

// A file that cannot be opened: without forwarding the section is left
// out; with it the section goes to the audit writer, and file output comes
// back for later sections only where the section itself switched it off.
TEST_F(PrintMethod, UnopenableFileAndForwarding) {
  static std::string forwarded;
  std::strcpy(table_->folder, "/proc/no-such-folder");
  ZqLogRetryRecord record{"EndPage", "", 1};
  ZqLog_RetryInfomation(table_, &record);
  EXPECT_TRUE(forwarded.empty());
  table_->flags = 0x01 | kLogAuditForwarding;
  table_->audit_level = 3;
  table_->audit_entry = [](int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t, const char* text) -> int32_t {
    forwarded += text;
    return 0;
  };
  ZqLog_RetryInfomation(table_, &record);
  EXPECT_NE(forwarded.find("]EndPage\n"), std::string::npos);
  // The open failure switched file output off for the job.
  EXPECT_EQ(table_->flags & kLogFileOutputMask, 0u);
}

}  // namespace
