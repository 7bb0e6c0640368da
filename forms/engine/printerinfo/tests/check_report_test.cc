// The check report: when ZELDPTCHK asks for it, where it is written, its
// sections against expected text, and passwords kept out of it.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "forms/engine/printerinfo/tests/report_fixture.h"
#include "forms/engine/printerinfo/report_run.h"
#include "testing/tree_paths.h"
#include "testing/test_program.h"

namespace {

using printerinfo_testing::file_text;
using printerinfo_testing::mode_of;
using printerinfo_testing::Reports;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class CheckReports : public Reports {
 protected:
  // A file with a password, an include that has one too (quoted, before a
  // tab and a comment) and an include that is missing.
  std::string main_file() {
    put("inc.prt", "VUXPASSWORD!!! \"inner secret\"\t; comment\r\nPRTLPI 8\r\n");
    return put("main.prt", "PRTID \"Sales\"\r\nVUXPASSWORD!!! secret\r\nINCLUDE " + folder_.file("inc.prt") +
                               "\r\nINCLUDE missing.prt\r\n");
  }
};

TEST_F(CheckReports, ReportMatchesTheExpectedFile) {
  const std::string main = main_file();
  ASSERT_NE(open(main), nullptr);
  set_env("ZELDPTCHK", "y");
  EXPECT_EQ(check("PRTFILE", 123456, main), 0);
  EXPECT_EQ(out_, 0);
  EXPECT_EQ(std::string(name_), report_folder() + "/PRTFILE23456.TXT");
  const std::string expected = file_text(testing_support::in_source(
      "forms/engine/printerinfo/tests/expected/check_report.txt"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(file_text(name_), replaced(expected, "@DIR@", folder_.path().string()));
  EXPECT_EQ(mode_of(name_), 0600u);
  EXPECT_EQ(mode_of(report_folder()), 0700u);
}

TEST_F(CheckReports, PasswordsNeverShow) {
  const std::string main = main_file();
  ASSERT_NE(open(main), nullptr);
  set_env("ZELDPTCHK", "ALL!!!");
  ASSERT_EQ(write("VUXUSERNAME!!!", "clerk"), 0);
  ASSERT_EQ(check("PRTFILE", -1, main), 0);
  const std::string report = file_text(name_);
  EXPECT_EQ(report.find("secret"), std::string::npos);
  EXPECT_NE(report.find("VUXPASSWORD!!!       \"********\"\r\n"), std::string::npos);
  EXPECT_NE(report.find("VUXUSERNAME!!!       \"clerk\"\r\n"), std::string::npos);
}

TEST_F(CheckReports, MaskCoversEveryFormOfThePasswordLine) {
  const struct {
    const char* line;
    const char* masked;
  } cases[] = {
      {"VUXPASSWORD!!! plain\r\n", "VUXPASSWORD!!! \"********\"\r\n"},
      {"VUXPASSWORD!!!\t\"quoted value\"\t; note\n", "VUXPASSWORD!!!\t\"********\"\n"},
      {"  vuxpassword!!! old\r\n", "  vuxpassword!!! \"********\"\r\n"},
      {"VUXPASSWORD!!!", "VUXPASSWORD!!! \"********\""},
      {"VUXPASSWORD!!!X secret\n", "VUXPASSWORD!!! \"********\"\n"},
      {"VUXUSERNAME!!! clerk\n", "VUXUSERNAME!!! clerk\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(printerinfo::pinf_mask_passwords(c.line), c.masked) << c.line;
}

TEST_F(CheckReports, TableWithoutFile) {
  ASSERT_NE(open(""), nullptr);
  put("inc.prt", "PRTLPI 8\r\n");
  ASSERT_EQ(write("INCLUDE", folder_.file("inc.prt").c_str()), 0);
  ASSERT_EQ(check("PRTFILE", 1, "", 1), 0);
  const std::string report = file_text(name_);
  const std::string expected = "[PRINTERINFO]\r\nGETFILENAME=\r\nSETFILENAME=\"NONFILE INTERFACE\"\r\n\r\n\r\n"
                               "[DATAFILE]\r\n\r\n\r\n* INCLUDE              \"" + folder_.file("inc.prt") +
                               "\"\r\nPRTLPI 8\r\n\r\n\r\n[DESCRIPTION]\r\n";
  EXPECT_NE(report.find(expected), std::string::npos) << report;
}

TEST_F(CheckReports, OnlyYAndAllKeysAskForAReport) {
  ASSERT_NE(open(""), nullptr);
  ASSERT_EQ(write("VUXPROXY!!!", "proxy:8080"), 0);
  const struct {
    const char* setting;
    bool written;
    bool all_keys;
  } cases[] = {{nullptr, false, false}, {"ALL", false, false}, {"N", false, false}, {"yes", false, false},
               {"y", true, false},      {"Y", true, false},    {"all!!!", true, true}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(report_folder());
    set_env("ZELDPTCHK", c.setting);
    EXPECT_EQ(check("PRTFILE", -1, ""), 0);
    EXPECT_EQ(out_, 0);
    EXPECT_EQ(std::filesystem::exists(report_folder() + "/PRTFILE.TXT"), c.written) << c.setting;
    if (c.written) {
      EXPECT_EQ(file_text(name_).find("VUXPROXY!!!") != std::string::npos, c.all_keys) << c.setting;
    }
  }
}

TEST_F(CheckReports, ReportNames) {
  ASSERT_NE(open(""), nullptr);
  ASSERT_EQ(check("/elsewhere/PRTFILE.INF", 12, ""), 0);
  EXPECT_EQ(std::string(name_), report_folder() + "/PRTFILE00012.TXT");
  ASSERT_EQ(check("", -1, ""), 0);
  const std::string generated = name_;
  EXPECT_EQ(generated.rfind(report_folder() + "/MCK", 0), 0u) << generated;
  EXPECT_EQ(generated.substr(generated.size() - 4), ".TXT");
  EXPECT_TRUE(std::filesystem::exists(generated));
  int32_t out = -1;
  EXPECT_EQ(ZelpEnvCheckFile(table_, nullptr, nullptr, 7, "", 0, "", &out), 0);
  EXPECT_EQ(out, 0);
}

TEST_F(CheckReports, PrinterNameChangesPrtdrv) {
  ASSERT_NE(open(""), nullptr);
  // A printer the print system does not know: its capabilities fail (60)
  // but the report and the table's PRTDRV are still written.
  EXPECT_EQ(check("PRTFILE", -1, "", 0, "Nowhere"), -1);
  EXPECT_EQ(out_, 60);
  EXPECT_EQ(read("PRTDRV"), "Nowhere");
  const std::string report = file_text(name_);
  EXPECT_NE(report.find("PRTDRV               \"Nowhere\"\r\n"), std::string::npos);
  EXPECT_NE(report.find("[PRINTER]\r\nDEFAULT=\"\"\r\n\r\n\r\n"), std::string::npos) << report;
}

// The printer list of either system family without a server part; a
// server part asks that print server, and one that does not answer leaves
// the list out (60) with the rest of the section.
TEST_F(CheckReports, PrinterList) {
  std::ofstream(printers_) << "Dest Alpha\nDefault Beta\n";
  ASSERT_NE(open(""), nullptr);
  const struct {
    const char* version;
    const char* printer;
    const char* lines;
  } cases[] = {
      {"6.1", "", "[PRINTER]\r\nPRINTER001=\"Alpha\"\r\nPRINTER002=\"Beta\"\r\nDEFAULT=\"Beta\"\r\n\r\n\r\n"},
      // (the older family takes its default from the system profile, whose
      // missing "device" entry is the print system's default)
      {"9x:4.10", "", "[PRINTER]\r\nPRINTER001=\"Alpha\"\r\nPRINTER002=\"Beta\"\r\nDEFAULT=\"Beta\"\r\n\r\n\r\n"},
      {"6.1", "\\\\127.0.0.1:1\\lp", "[PRINTER]\r\nDEFAULT=\"Beta\"\r\n"},
  };
  for (const auto& c : cases) {
    set_env("COBPLAT_OS_VERSION", c.version);
    const int32_t result = check("PRTFILE", -1, "", 0, c.printer);
    EXPECT_EQ(result, c.printer[0] == '\0' ? 0 : -1) << c.version << c.printer;
    EXPECT_NE(file_text(name_).find(c.lines), std::string::npos) << c.version << c.printer << file_text(name_);
  }
}

TEST_F(CheckReports, RefusedOutputsLoseNothing) {
  ASSERT_NE(open(""), nullptr);
  // A link planted where the report goes is not followed.
  std::filesystem::create_directories(report_folder());
  const std::string target = put("precious", "keep me");
  std::filesystem::create_symlink(target, report_folder() + "/PRTFILE.TXT");
  EXPECT_EQ(check("PRTFILE", -1, ""), -1);
  EXPECT_EQ(out_, 60);
  EXPECT_EQ(file_text(target), "keep me");
  // A work folder that is a file.
  const std::string file = put("plain-file", "x");
  set_env("ZELDTMP", file.c_str());
  EXPECT_EQ(check("PRTFILE", -1, ""), -1);
  EXPECT_EQ(out_, 60);
  EXPECT_EQ(file_text(file), "x");
  // Names of 1,000 bytes: a report name too long for the caller's buffer
  // is refused; a long printer or information file name is cut.
  set_env("ZELDTMP", work_.c_str());
  EXPECT_EQ(check(std::string(1000, 'r'), -1, ""), -1);
  EXPECT_EQ(out_, 60);
  EXPECT_EQ(check("LONG", -1, std::string(1000, 'i'), 0, std::string(1000, 'p').c_str()), -1);
  EXPECT_EQ(out_, 60);  // no such printer
  EXPECT_EQ(read("PRTDRV"), std::string(519, 'p'));
  int32_t out = -1;
  EXPECT_EQ(ZelpEnvCheckFile(nullptr, nullptr, name_, -1, "", 0, "", &out), -1);
  EXPECT_EQ(out, 30);
}

// A work folder its user may not write in: the report is refused (60) and
// nothing is made. The user is the suite's test user (who may reach the
// checkout's programs), in a child, when run as root.
TEST_F(CheckReports, ReadOnlyWorkFolder) {
  const std::string locked = folder_.file("locked");
  std::filesystem::create_directories(locked);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  set_env("ZELDTMP", locked.c_str());
  const passwd* other = geteuid() == 0 ? getpwnam(cobrt_test_program.test_user) : nullptr;
  if (geteuid() == 0) {
    ASSERT_NE(other, nullptr);
  }
  ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (other != nullptr &&
        (setgroups(0, nullptr) != 0 || setresgid(other->pw_gid, other->pw_gid, other->pw_gid) != 0 ||
         setresuid(other->pw_uid, other->pw_uid, other->pw_uid) != 0)) {
      _exit(2);
    }
    int32_t out = -1;
    PrintInfTbl* table = ZelpEnvOpen(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out, nullptr);
    if (table == nullptr) _exit(3);
    char name[520] = "PRTFILE";
    const int32_t result = ZelpEnvCheckFile(table, nullptr, name, -1, "", 0, "", &out);
    const bool refused = result == -1 && out == 60;
    ZelpEnvClose(table, nullptr, &out);
    _exit(refused && std::filesystem::is_empty(locked) ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
