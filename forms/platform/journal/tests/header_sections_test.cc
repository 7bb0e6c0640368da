// The header file: environment, country and OS sections, the module list
// against what the kernel maps into the process, module versions and
// library-call lines.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/job_logs.h"
#include "testing/scoped_env.h"

namespace {

using journal_testing::JobLogs;
using testing_support::ScopedEnv;

class HeaderSections : public JobLogs {
 protected:
  // Reading closes the log files first, so call this after the writes under test.
  std::string header() { return text_of("HED-000.TMP"); }
};

// The lowest address each file is mapped at, as the kernel tells.
std::map<std::string, uintptr_t> mapped_files() {
  // A file usually has several mappings, one for each segment; the map keeps one address for each
  // path.
  std::map<std::string, uintptr_t> files;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, path;
    fields >> range >> permissions >> offset >> device >> inode >> path;
    // Anonymous memory has no path, and kernel entries such as [heap] or [vdso] do not start with
    // a slash.
    if (path.empty() || path[0] != '/') continue;
    // The range looks like 7f10a000-7f10c000, in hexadecimal without 0x; the part before the dash
    // is the start.
    const uintptr_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    auto [at, added] = files.emplace(path, start);
    // emplace leaves an existing entry alone, so a lower start has to be stored by hand. With
    // 0x5000 held and 0x4000 read, the entry becomes 0x4000.
    if (!added && start < at->second) at->second = start;
  }
  return files;
}

TEST_F(HeaderSections, EnvironmentCountryAndOperatingSystem) {
  ScopedEnv zeld("ZELDDIR", "/opt/zeld");
  ScopedEnv logs("ZELDLOG", "1");
  // The three parts become MajorVersion=5, MinorVersion=1 and BuildNumber=2600 in the OS section.
  ScopedEnv system("COBPLAT_OS_VERSION", "5.1.2600");
  ZqLog_Environment(table_);
  const std::string text = header();
  // The country line follows the setting of the machine the test runs on, so either text can be
  // the right one.
  const std::string country = ExZqEnvGetLand() == 0 ? "日本\n" : "海外\n";
  // Position 0 shows that nothing is written ahead of the environment section.
  EXPECT_EQ(text.find("\n< 環境変数 >--------------------\n"), 0u) << text;
  EXPECT_NE(text.find("ZELDDIR=/opt/zeld\nZELDLOG=1\n"), std::string::npos) << text;
  // One search string across three sections also proves their order and that nothing stands
  // between them. 0xffffffff and, below, 0xfffffffe are -1 and -2 in 32 bits, the Windows pseudo
  // handles of the current process and thread.
  EXPECT_NE(text.find("\n< 国別情報 >--------------------\n" + country +
                      "\n< OS情報 >--------------------\nMajorVersion=5,MinorVersion=1,BuildNumber=2600\n"
                      "\n< ロードモジュール情報 >--------------------\nCurrentProcess\t0xffffffff\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CurrentThread\t0xfffffffe\n"), std::string::npos);
}

// Every module listed is a file the kernel maps at the listed address, and
// every shared library mapped is listed.
TEST_F(HeaderSections, ModuleListMatchesTheKernelsMappings) {
  ZqLog_Environment(table_);
  const std::string text = header();
  const auto heading = text.find("Modlue Name\tDll Load Address\tModuleSize\tEntryPoint\n");
  ASSERT_NE(heading, std::string::npos) << text;
  // Addresses are 16 upper-case hexadecimal digits and the size is 8; the groups are name, load
  // address, size and entry point.
  const std::regex line("([^\t\n]+)\t0x([0-9A-F]{16})\t0x([0-9A-F]{8})\t0x([0-9A-F]{16})");
  const auto mapped = mapped_files();
  std::map<std::string, uintptr_t> listed;
  std::istringstream lines(text.substr(heading));
  std::string row;
  // Drops the heading row, which would not match the pattern.
  std::getline(lines, row);
  while (std::getline(lines, row)) {
    std::smatch match;
    // Rows are checked to the end of the text, so the module list must be the last thing in the
    // header file.
    ASSERT_TRUE(std::regex_match(row, match, line)) << row;
    if (match[1].str()[0] != '/') continue;   // the kernel's own (vdso) image has no file
    listed[match[1]] = std::stoull(match[2], nullptr, 16);
    EXPECT_GT(std::stoull(match[3], nullptr, 16), 0u) << row;
  }
  // Guards the loops below, which would pass without checking anything if the list were empty.
  ASSERT_GT(listed.size(), 3u);
  for (const auto& [file, base] : listed) {
    char resolved[4096];
    // A module may be listed under a symbolic link, while the kernel reports the resolved path;
    // both sides must be resolved before they are compared.
    const std::string real = realpath(file.c_str(), resolved) != nullptr ? resolved : file;
    ASSERT_TRUE(mapped.count(real)) << file;
    EXPECT_EQ(mapped.at(real), base) << file;
  }
  // Resolved names for the opposite check, from the kernel's mappings to the list.
  std::set<std::string> listed_real;
  for (const auto& entry : listed) {
    char resolved[4096];
    listed_real.insert(realpath(entry.first.c_str(), resolved) != nullptr ? resolved : entry.first);
  }
  for (const auto& [file, base] : mapped) {
    // The search is for ".so" anywhere in the path, since names such as libc.so.6 do not end in
    // it. Libraries in a gconv folder are exempt from having to be listed.
    if (file.find(".so") != std::string::npos && file.find("/gconv/") == std::string::npos) {
      EXPECT_TRUE(listed_real.count(file)) << file;
    }
  }
}

// The older platforms' list names module handles; NT 3 has none.
TEST_F(HeaderSections, ModuleListByPlatformClass) {
  {
    // Each block limits its version setting to one call. Both calls append to the same header
    // file, so the 9x output comes before the 3.51 output.
    ScopedEnv system("COBPLAT_OS_VERSION", "9x:4.10.1998");
    ZqLog_Environment(table_);
  }
  {
    ScopedEnv system("COBPLAT_OS_VERSION", "3.51");
    ZqLog_Environment(table_);
  }
  const std::string text = header();
  const auto first = text.find("Modlue Name\tDll Load Address\tModuleSize\tModuleHandle\n");
  const auto second = text.find("MajorVersion=3,MinorVersion=51");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  // The search starts at the 3.51 version line, so the list of the first call cannot be found by
  // mistake.
  EXPECT_EQ(text.find("Modlue Name", second), std::string::npos);
  EXPECT_EQ(text.find("EntryPoint"), std::string::npos);
}

TEST_F(HeaderSections, PreviewTraceWithoutJobFolderWritesNothing) {
  // With no folder set and collection mode on, a job folder has to be made first, and a root under
  // /proc makes that fail.
  table_->folder[0] = '\0';
  table_->flags = 0x01 | kLogPreviewTrace;
  table_->log_root = "/proc/no-such-root";
  table_->flags |= kLogCollectionMode;
  ZqLog_Environment(table_);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t c_error = -1, number = 0;
  EXPECT_EQ(ZqLog_LogErrGet(table_, &c_error, &number), -1);
  EXPECT_EQ(c_error, 0);
  EXPECT_EQ(table_->streams[kLogHeader - 1], nullptr);
}

TEST_F(HeaderSections, CollectionModeWritesTheFirstFourModulesOnly) {
  table_->flags |= kLogCollectionMode;
  table_->job_limit_mib = 10;
  ZqLog_DllVersion(table_);
  const std::string text = header();
  std::string expected_names;
  // Ids are not consecutive. A module without a name adds nothing to the expected list, as it gets
  // no section in the file either.
  for (int32_t id : {0, 2, 4, 5}) {
    const std::string name = ExZqModGetName(context_, id);
    if (!name.empty()) expected_names += name + "\n";
  }
  std::string names;
  const std::regex heading(R"(\[File Version : ([^\]]*)\])");
  // Collects the names in file order, so the comparison checks the order of the sections as well
  // as their number.
  for (std::sregex_iterator at(text.begin(), text.end(), heading), end; at != end; ++at) names += (*at)[1].str() + "\n";
  EXPECT_EQ(names, expected_names) << text;
  EXPECT_EQ(text.find("\n< 世代情報 >--------------------\n"), 0u);
  EXPECT_EQ(text.find("sheetwriter"), std::string::npos);
}

// A module with version strings gives its nine lines; a missing file is
// reported as not installed; an id with no module writes nothing.
TEST_F(HeaderSections, VersionSectionsOfInstalledAndMissingModules) {
  ZqLog_DllVersion(table_);
  const std::string text = header();
  // Strings found are quoted, while absent ones give the unquoted words Can't Collecting. The
  // differing runs of tabs are part of the format.
  EXPECT_NE(text.find("\n[File Version : printplatform]\n"
                      "Comments\t\t\tCan't Collecting\n"
                      "CompanyName\t\tCan't Collecting\n"
                      "FileDescription\t\"Print platform layer\"\n"
                      "FileVersion\t\t\"1.0.0.0\"\n"
                      "InternalName\t\t\"printplatform\"\n"
                      "LegalCopyright\t\tCan't Collecting\n"
                      "OriginalFilename\t\"libprintplatform.so\"\n"
                      "ProductName\t\tCan't Collecting\n"
                      "ProductVersion\t\t\"1.0.0.0\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n[File Version : sheetwriter.dll]\nNot Install or Can't Collecting\n"), std::string::npos);
  EXPECT_EQ(text.find("[File Version : ]"), std::string::npos);
  // First and last occurrence coincide, so the missing module is reported exactly once.
  EXPECT_EQ(text.rfind("sheetwriter.dll"), text.find("sheetwriter.dll"));
}

TEST_F(HeaderSections, LibraryCallLines) {
  ZqLog_LibInfo(table_, "ZelpOpen");
  ZqLog_LibInfo(table_, "ZelpPrint");
  const std::string text = header();
  // The whole text must match, which shows that the section heading is written once, ahead of the
  // first call's line, and not again for the second.
  const std::regex expected(
      "\n< ライブラリ呼び出し情報 >--------------------\n"
      "ZelpOpen\t\\d{4}/\\d\\d/\\d\\d\t\\d\\d:\\d\\d:\\d\\d\t,0x[0-9a-f]{8}\n"
      "ZelpPrint\t\\d{4}/\\d\\d/\\d\\d\t\\d\\d:\\d\\d:\\d\\d\t,0x[0-9a-f]{8}\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

// Library-call lines go to the file only, even with file output off.
TEST_F(HeaderSections, LibraryCallLinesAreDirectWrites) {
  // Static because a lambda can be stored in a plain function pointer only if it captures nothing,
  // and it can still reach a static variable.
  static int forwarded = 0;
  // Replaces the fixture's flags, which turns file output off and leaves only forwarding on; the
  // high audit level below leaves room for forwarding, so a count of 0 is not due to a low limit.
  table_->flags = kLogAuditForwarding;
  table_->audit_level = 9;
  table_->audit_entry = [](int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t, const char*) -> int32_t {
    ++forwarded;
    return 0;
  };
  ZqLog_LibInfo(table_, "ZelpClose");
  EXPECT_EQ(forwarded, 0);
  EXPECT_NE(header().find("ZelpClose\t"), std::string::npos);
}

}  // namespace
