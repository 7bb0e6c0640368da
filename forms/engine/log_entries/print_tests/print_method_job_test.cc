// The print method of a job's printer information in its print-information
// log: a job through printapi into a PDF, its "PRT-" file read back as
// UTF-8 by iconv.
#include <filesystem>

#include "forms/engine/records/print_tests/print_job_fixture.h"
#include "forms/engine/session/session_block.h"

namespace {

namespace fs = std::filesystem;
using print_testing::PrintJob;

class PrintMethodLog : public PrintJob {
 protected:
  // The print-information logs the job left under the work folder.
  std::string print_logs() const {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
      if (entry.path().filename().string().rfind("PRT-", 0) == 0)
        text += run("iconv -f SHIFT_JIS -t UTF-8 '" + entry.path().string() + "'");
    return text;
  }
};

TEST_F(PrintMethodLog, ThePrinterInformationsMethodByLogSetting) {
  struct Case {
    const char* lines;
    const char* expected;  // empty: no print-method section
  } cases[] = {
      {"PRTLOG!!! Y\nPRTFORM LA\nOVLPNAME BOX\nOVLPSUF ovd\n",
       "\nページ番号\t1\nプリンタ情報ファイルの設定\n\t印刷形式\tランドスケープ\n"},
      {"PRTLOG!!! Y\n", "\nページ番号\t1\nプリンタ情報ファイルの設定\n\t印刷形式\t省略\n"},
      {"ERRLOG!!! Y\nPRTFORM LA\n", ""},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string out = "job" + std::to_string(++number) + ".pdf";
    const intptr_t job = ZelpOpen(&open_, &ctl_, info(out, c.lines).c_str(), nullptr);
    ASSERT_NE(job, -1) << status();
    // The open logs the method; no page needs the overlay.
    ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
    const std::string logs = print_logs();
    fs::remove_all(dir_.file("ZELDPLOG"));
    if (c.expected[0] == '\0') {
      EXPECT_EQ(logs.find("プリンタ情報ファイルの設定"), std::string::npos) << logs;
      continue;
    }
    EXPECT_NE(logs.find(c.expected), std::string::npos) << logs;
    const bool overlay = std::string(c.lines).find("OVLPNAME") != std::string::npos;
    EXPECT_EQ(logs.find("\tオーバレイ定義体\tBOX.ovd\n") != std::string::npos, overlay) << logs;
  }
}

// A page of a form records the form's method; a page that a page control
// record governs records that record's method after it.
TEST_F(PrintMethodLog, TheFormsAndThePageControlRecordsMethodsOfAPage) {
  const uint32_t page_control = formengine::kOptionPageControl;
  std::memcpy(forms::open_field(open_, 4), &page_control, 4);
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("pages.pdf", "PRTLOG!!! Y\n").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  uint8_t control[128] = {};  // the page control record
  control[12] = 2;                          // landscape
  std::memset(control + 60, ' ', 8);        // no overlay
  ASSERT_EQ(ZelpPgctl(job, &ctl_, control), 0) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string logs = print_logs();
  const size_t form = logs.find("\nページ番号\t1\n帳票フォームの設定\n");
  const size_t record = logs.find("\nページ番号\t1\nＩ制御レコードの設定\n\t印刷形式\tランドスケープ\n");
  ASSERT_NE(form, std::string::npos) << logs;
  ASSERT_NE(record, std::string::npos) << logs;
  EXPECT_LT(form, record);
  EXPECT_NE(logs.find("\t帳票定義体\tINVOICE.pmd\n", form), std::string::npos) << logs;
}

}  // namespace
