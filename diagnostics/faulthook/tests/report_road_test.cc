// The whole road of an application error: the hook in a failing program
// starts the error report program beside it, which attaches, reports the
// fault, writes the dump and lets the fault end the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "diagnostics/faulthook/tests/hook_host.h"
#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"

namespace {

using faulthook_test::HookHost;
using faulthook_test::HostRun;

void set_program_text(const std::string& name, const std::string& text) {
  platform::os::RegistryKey root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  platform::os::RegistryKey key;
  platform::os::create_key(root, "SOFTWARE\\Karnell\\COBOL\\Faultlauncher", platform::os::KeyAccess::kReadWrite, key,
                           nullptr);
  platform::os::set_value(key, name, platform::os::kValueString, std::string_view(text.c_str(), text.size() + 1));
}

TEST(ErrorReportRoadTest, ANullWriteLeavesAReportAndADumpAndEndsByItsSignal) {
  HookHost host;
  testing_support::TempDir dir;
  std::string out = dir.file("reports");
  std::filesystem::create_directory(out);
  set_program_text("DumpFolder", out);
  HostRun run = host.run({"nullwrite"}, {{"@ZEV_JUSTINTIME_DEBUG", "APLERR,ZIVE"},
                                         {"COBPLAT_MSGBOX_FILE", dir.file("boxes.txt")},
                                         {"COBPLAT_MSGBOX_ANSWER", "NO"},
                                         {"LANG", "C"}});
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  EXPECT_EQ(run.output.find("SURVIVED"), std::string::npos);
  std::string report, dump;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    if (entry.path().extension() == ".log") report = testing_support::read_file(entry.path().string());
    if (entry.path().extension() == ".dmp") dump = entry.path().string();
  }
  EXPECT_NE(report.find(" The application error occurred:\r\n  Application       : " + std::string(FAULT_HOST)),
            std::string::npos)
      << report << testing_support::read_file(dir.file("boxes.txt"));
  EXPECT_NE(report.find("  Exception Number  : EXCEPTION_ACCESS_VIOLATION(C0000005)\r\n"), std::string::npos);
  EXPECT_NE(report.find("libfaulthook.so"), std::string::npos);  // in the module list
  EXPECT_FALSE(dump.empty());
  EXPECT_NE(testing_support::read_file(dir.file("boxes.txt")).find("QTW0001I-I"), std::string::npos);
}

// The settings a newcomer has: no "DumpFolder", the hook on by default, no
// desktop and no answer given. The report lands in the user's state folder,
// made readable by its owner alone, with C++ names demangled, and nobody is
// asked to open it.
TEST(ErrorReportRoadTest, DefaultSettingsWriteTheReportIntoTheUsersStateFolderUnasked) {
  HookHost host;
  testing_support::TempDir dir;
  HostRun run = host.run({"nullwrite"}, {{"@ZEV_JUSTINTIME_DEBUG", ""},
                                         {"ZEV_JUSTINTIME_DEBUG", ""},
                                         {"XDG_STATE_HOME", dir.file("state")},
                                         {"COBPLAT_MSGBOX_FILE", dir.file("boxes.txt")},
                                         {"COBPLAT_MSGBOX_ANSWER", ""},
                                         {"COBPLAT_MSGBOX_ANSWERS", ""},
                                         {"DISPLAY", ""},
                                         {"LANG", "C"}});
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
  std::string folder = dir.file("state/quorvane/faultreports");
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0) << testing_support::read_file(dir.file("boxes.txt"));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::string report;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".log") report = testing_support::read_file(entry.path().string());
  }
  EXPECT_NE(report.find("faulty_host::write_through(int volatile*)"), std::string::npos) << report;
  std::string boxes = testing_support::read_file(dir.file("boxes.txt"));
  EXPECT_NE(boxes.find(folder), std::string::npos) << boxes;
  EXPECT_EQ(boxes.find("Do you want to open"), std::string::npos) << boxes;
}

// The report folder given in the setting's arguments reaches the report
// program as the one value it is: a quoted value that begins like a switch
// (a folder relative to the program's, "-t/../..") stays a value, and one
// with blanks stays whole.
TEST(ErrorReportRoadTest, AQuotedReportFolderReachesTheReportProgramAsOneValue) {
  const std::filesystem::path host_folder = std::filesystem::path(FAULT_HOST).parent_path();
  for (bool like_a_switch : {true, false}) {
    SCOPED_TRACE(like_a_switch);
    HookHost host;
    testing_support::TempDir dir;
    const std::string reports = dir.file(like_a_switch ? "reports" : "my reports");
    std::filesystem::create_directory(reports);
    std::filesystem::create_directory(dir.file("dumps"));
    set_program_text("DumpFolder", dir.file("dumps"));
    const std::string folder =
        like_a_switch ? "-t/../" + std::filesystem::relative(reports, host_folder).string() : reports;
    HostRun run = host.run({"nullwrite"}, {{"@ZEV_JUSTINTIME_DEBUG", "APLERR,ZIVE -r \"" + folder + "\""},
                                           {"COBPLAT_MSGBOX_FILE", dir.file("boxes.txt")},
                                           {"COBPLAT_MSGBOX_ANSWER", "NO"},
                                           {"LANG", "C"}});
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
    size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(reports))
      if (entry.path().extension() == ".log") ++written;
    EXPECT_EQ(written, 1u) << testing_support::read_file(dir.file("boxes.txt"));
  }
}

}  // namespace
