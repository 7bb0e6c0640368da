// Tool entries from the local-machine settings and the built-in tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "diagnostics/faulthook/tests/hook_host.h"
#include "diagnostics/faulthook/tools/tool_entry.h"

namespace faulthook {
namespace {

// One entry is filled again and again, so the checks also show that nothing of an earlier tool
// remains in it.
TEST(ToolEntryTest, BuiltInToolsAndTheirFallback) {
  faulthook_test::HookHost host;
  ToolEntry entry;
  ASSERT_TRUE(load_tool_entry(EntryUse::kJustInTime, "", "ZIVE", "x", "/opt/rt/", entry));
  EXPECT_EQ(entry.display_name, kErrorReportName);
  EXPECT_EQ(entry.command_template, "\"/opt/rt/faultreport\" -p %lu -e %lu %s");
  EXPECT_EQ(entry.arguments, "x");
  EXPECT_EQ(entry.response_time, 5000u);
  EXPECT_EQ(entry.interval_time, 1000u);
  EXPECT_EQ(entry.terminate_time, 30000u);
  ASSERT_TRUE(load_tool_entry(EntryUse::kAttach, "", "ZIVE", "", "/opt/rt/", entry));
  EXPECT_EQ(entry.command_template, "\"/opt/rt/faultreport\" -p %lu -e %lu -!a %s");
  ASSERT_TRUE(load_tool_entry(EntryUse::kJustInTime, "", "SVCTEST", "", "/opt/rt/", entry));
  EXPECT_EQ(entry.account, "|||");
  EXPECT_EQ(entry.service_flag, 1u);
  ASSERT_TRUE(load_tool_entry(EntryUse::kJustInTime, "", "NOSVCTEST", "", "/opt/rt/", entry));
  // The SVCTEST load just before left "|||" here; the empty text shows that a load clears the
  // entry first.
  EXPECT_EQ(entry.account, "");
  EXPECT_FALSE(load_tool_entry(EntryUse::kJustInTime, "", "NOSUCH", "", "/opt/rt/", entry));
  EXPECT_FALSE(load_tool_entry(EntryUse::kJustInTime, "", "", "", "/opt/rt/", entry));
  // A key with a command but no display name is passed over.
  auto key = host.tool_key("JustinTimeDebug", "HALF");
  faulthook_test::HookHost::set_text(key, "Command", "half");
  // HALF is no built-in name either, so there is nothing to fall back on.
  EXPECT_FALSE(load_tool_entry(EntryUse::kJustInTime, "", "HALF", "", "/opt/rt/", entry));
  // TEST is a built-in name, so its half-filled key gives way to the debugger front end and the
  // text "mine" is not used.
  faulthook_test::HookHost::set_text(host.tool_key("JustinTimeDebug", "TEST"), "Command", "mine");
  ASSERT_TRUE(load_tool_entry(EntryUse::kJustInTime, "", "TEST", "", "/opt/rt/", entry));
  EXPECT_EQ(entry.command_template, "\"/opt/rt/dbgfront\" -p %lu -v %lu %s %s");
}

TEST(ToolEntryTest, RegisteredToolAndServerTimes) {
  faulthook_test::HookHost host;
  host.register_probe("PROBE", "attach", 1500, 20, 300);
  ToolEntry entry;
  ASSERT_TRUE(load_tool_entry(EntryUse::kJustInTime, "", "PROBE", "a", "/opt/rt/", entry));
  EXPECT_EQ(entry.display_name, "PROBE TOOL");
  EXPECT_EQ(entry.response_time, 1500u);
  EXPECT_EQ(entry.interval_time, 20u);
  EXPECT_EQ(entry.terminate_time, 300u);
  EXPECT_EQ(entry.raise_exception, 1u);
  // The probe is registered for just-in-time starts; Attach looks below AttachTool instead and
  // finds neither a key nor a built-in tool of that name.
  EXPECT_FALSE(load_tool_entry(EntryUse::kAttach, "", "PROBE", "a", "/opt/rt/", entry));

  auto server = host.create("SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Server\\1");
  faulthook_test::HookHost::set_number(server, "ResponseTime", 900);
  // With a server named, the tool itself is not looked up: the template is a fixed key text, and
  // the stored 900 replaces the preset response time of 300000.
  ASSERT_TRUE(load_tool_entry(EntryUse::kJustInTime, "host", "TEST", "-x", "/opt/rt/", entry));
  EXPECT_EQ(entry.server, "host");
  EXPECT_EQ(entry.response_time, 900u);
  EXPECT_EQ(entry.command_template, "software\\Karnell\\COBOL\\JustinTimeDebug\\Client\\%d\\Extension\\%s|%s|%d|");
}

TEST(ToolEntryTest, SettingsOthersMayChangeAreIgnored) {
  faulthook_test::HookHost host;
  host.register_probe("PROBE", "attach", 1500, 20, 300);
  std::string folder = platform::os::registry_folder(platform::os::RegistryRoot::kLocalMachine);
  // Mode 0666 lets group and others write the file. The check looks at the mode bits and not at
  // the caller's rights, so the result is the same when the tests run as root.
  ASSERT_EQ(chmod((folder + "/registry.txt").c_str(), 0666), 0);
  ToolEntry entry;
  // PROBE has no built-in counterpart, so passing over its key leaves no tool at all; a name such
  // as TEST would still load.
  EXPECT_FALSE(load_tool_entry(EntryUse::kJustInTime, "", "PROBE", "", "/opt/rt/", entry));
}

}  // namespace
}  // namespace faulthook
