// The launcher as a program with a real Java VM (JNI calls checked) and the
// generator stand-in: command lines, option files, CLASSPATH values and
// locales to the class path and arguments that "main" received, the
// message shown and the exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objects/javaclassgen/launcher_messages.h"
#include "objects/javaclassgen/tests/launcher_process.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

using javaclassgen::LauncherMessage;
using javaclassgen_testing::read_record;
using javaclassgen_testing::run_launcher;
using testing_support::ScopedEnv;

std::string english(LauncherMessage message) { return std::string(javaclassgen::message_text(message, false)); }

class LauncherRunTest : public ::testing::Test {
 protected:
  testing_support::TempDir folder_;
  std::string launcher_ = testing_support::built("bin/javaclassgen");
  std::string archive_ = testing_support::built("bin/javaclassjar.jar");
  std::string record_ = folder_.file("record");
  ScopedEnv registry_{"COBPLAT_REGISTRY_MACHINE", folder_.file("registry").c_str()};
  ScopedEnv java_home_{"JAVA_HOME", JAVACLASSGEN_JDK_HOME};
  ScopedEnv check_jni_{"JAVA_TOOL_OPTIONS", "-Xcheck:jni"};
  ScopedEnv record_file_{"MIRVOX_RECORD", record_.c_str()};
  ScopedEnv action_{"MIRVOX_ACTION", nullptr};
  ScopedEnv all_{"LC_ALL", nullptr};
  ScopedEnv messages_{"LC_MESSAGES", nullptr};
  ScopedEnv ctype_{"LC_CTYPE", nullptr};
  ScopedEnv lang_{"LANG", "C.UTF-8"};
  ScopedEnv class_path_{"CLASSPATH", "/env/a.jar"};

  std::string write_file(const std::string& name, const std::string& contents) {
    std::ofstream(folder_.file(name), std::ios::binary) << contents;
    return folder_.file(name);
  }

  // The launcher's own folder holds it with a copy of the libraries it
  // loads; `with_archive` puts the generator archive beside it.
  std::string launcher_copy(const std::string& name, bool with_archive) {
    auto copy = folder_.path() / name;
    std::filesystem::create_directories(copy);
    auto bin = std::filesystem::path(launcher_).parent_path();
    std::filesystem::copy_file(launcher_, copy / "javaclassgen");
    std::filesystem::create_symlink(bin / "libplatform_os.so", copy / "libplatform_os.so");
    if (with_archive) std::filesystem::copy_file(archive_, copy / "javaclassjar.jar");
    return (copy / "javaclassgen").string();
  }
};

TEST_F(LauncherRunTest, CommandLinesOptionFilesAndClassPathVariable) {
  std::string own = archive_;
  std::string two_paths = write_file("two", "# generator options\nOption ClassPath = \"/x/a.jar:/x/b.jar\"\n");
  std::string blank_path =
      write_file("blank", "Option CommandOptions = -d out -classpath \"/x/with blank\" -v\n");
  std::string empty_value = write_file("empty", "Option ClassPath =\nOption CommandOptions = -v \\\n");
  std::string long_line = write_file("long", std::string(100000, '#') + "\nOption ClassPath = /x/c.jar\n" +
                                                 "Option ClassPath = /x/d.jar \\");
  struct Case {
    std::vector<std::string> arguments;
    const char* class_path_variable;
    std::string message;  // empty: the generator ran
    std::string class_path;
    std::vector<std::string> received;
  };
  const Case cases[] = {
      {{"-i"}, "/env", english(LauncherMessage::kOptionFileNameMissing), "", {}},
      {{"-i", folder_.file("absent")}, "/env", english(LauncherMessage::kOptionFileNotOpened), "", {}},
      {{"-i", folder_.path().string()}, "/env", english(LauncherMessage::kOptionFileNotOpened), "", {}},
      {{"-i", two_paths, "java.util.Vector"},
       "/env",
       "",
       own + ":/x/a.jar:/x/b.jar",
       {"-i", two_paths, "java.util.Vector"}},
      {{"-i", blank_path}, "/env", "", own + ":/x/with blank", {"-i", blank_path}},
      {{"-i", empty_value}, "/env", "", own + ":/env", {"-i", empty_value}},
      {{"-i", empty_value}, nullptr, "", own, {"-i", empty_value}},
      {{"-i", long_line}, nullptr, "", own + ":/x/c.jar", {"-i", long_line}},
      {{"-classpath", "/cp/a.jar", "java.util.Vector"}, "/env", "", own + ":/cp/a.jar", {"java.util.Vector"}},
      {{"java.util.Vector", "-classpath", "/cp"}, "/env", "", own + ":/env", {"java.util.Vector", "-classpath", "/cp"}},
      {{"java.util.Vector"}, nullptr, "", own, {"java.util.Vector"}},
      {{"java.util.Vector"}, "", "", own, {"java.util.Vector"}},
      {{}, "/env:", "", own + ":/env", {}},
      // Text beyond ASCII reaches Java with the code page's forms fixed up
      // (U+FF5E to U+301C); text that does not convert, or converts to no
      // characters, stops the launcher.
      {{"日本\uFF5E", "ü"}, "/env", "", own + ":/env", {"日本\u301C", "ü"}},
      {{"ok", "\xFF"}, "/env", english(LauncherMessage::kMemoryShortage), "", {}},
      {{"ok", ""}, "/env", english(LauncherMessage::kMemoryShortage), "", {}},
  };
  for (const Case& c : cases) {
    std::string shown = testing::PrintToString(c.arguments);
    ScopedEnv class_path("CLASSPATH", c.class_path_variable);
    std::filesystem::remove(record_);
    auto outcome = run_launcher(launcher_, c.arguments);
    auto received = read_record(record_);
    EXPECT_EQ(outcome.errors, c.message) << shown;
    EXPECT_EQ(outcome.exit_code, c.message.empty() ? 0 : 1) << shown;
    EXPECT_EQ(received.recorded, c.message.empty()) << shown;
    EXPECT_EQ(received.class_path, c.class_path) << shown;
    EXPECT_EQ(received.arguments, c.received) << shown;
  }
}

TEST_F(LauncherRunTest, MessagesAndArgumentsFollowTheLocale) {
  struct Case {
    const char* lang;
    std::vector<std::string> arguments;
    std::string errors;
  };
  auto japanese = [](LauncherMessage message) { return std::string(javaclassgen::message_text(message, true)); };
  // The ja_JP locales are not installed here: their names give the code set.
  const Case cases[] = {
      {"ja_JP.UTF-8", {"-i"}, japanese(LauncherMessage::kOptionFileNameMissing)},
      {"ja_JP.UTF-8", {"-i", "/absent"}, japanese(LauncherMessage::kOptionFileNotOpened)},
      // "オプションファイル名" begins with 0x83 0x49 in Shift-JIS.
      {"ja_JP.SJIS", {"-i"}, ""},
      {"en_US.UTF-8", {"-i"}, english(LauncherMessage::kOptionFileNameMissing)},
  };
  for (const Case& c : cases) {
    ScopedEnv lang("LANG", c.lang);
    auto outcome = run_launcher(launcher_, c.arguments);
    EXPECT_EQ(outcome.exit_code, 1) << c.lang;
    if (!c.errors.empty()) {
      EXPECT_EQ(outcome.errors, c.errors) << c.lang;
    } else {
      EXPECT_EQ(outcome.errors.substr(0, 2), "\x83\x49") << c.lang;
      EXPECT_EQ(outcome.errors.back(), '\n');
    }
  }
  // Shift-JIS arguments: "日本" and a wave dash (0x8160, U+FF5E in code page
  // 932, Java's U+301C).
  ScopedEnv lang("LANG", "ja_JP.SJIS");
  auto outcome = run_launcher(launcher_, {"\x93\xFA\x96\x7B\x81\x60"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.errors;
  EXPECT_EQ(read_record(record_).arguments, std::vector<std::string>{"日本\u301C"});
}

TEST_F(LauncherRunTest, TheArchiveIsTakenFromTheLaunchersOwnFolder) {
  std::string beside = launcher_copy("with archive", true);
  auto outcome = run_launcher(beside, {"x"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.errors;
  EXPECT_EQ(read_record(record_).class_path, folder_.file("with archive/javaclassjar.jar") + ":/env/a.jar");
  // Without it the main class cannot be loaded.
  std::filesystem::remove(record_);
  outcome = run_launcher(launcher_copy("alone", false), {"x"});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.errors, english(LauncherMessage::kMainClassNotLoaded));
  EXPECT_FALSE(read_record(record_).recorded);
}

TEST_F(LauncherRunTest, NoUsableVmLibraryShowsMessageZero) {
  std::string no_entries = folder_.file("jdk");
  std::filesystem::create_directories(no_entries + "/lib/server");
  // A library of the system that loads but has no VM in it.
  std::filesystem::create_symlink("/lib/x86_64-linux-gnu/libz.so.1", no_entries + "/lib/server/libjvm.so");
  for (const char* java_home : {static_cast<const char*>(nullptr), "relative/jdk", "/absent/jdk", no_entries.c_str()}) {
    ScopedEnv home("JAVA_HOME", java_home);
    auto outcome = run_launcher(launcher_, {"x"});
    EXPECT_EQ(outcome.exit_code, 1) << (java_home ? java_home : "(unset)");
    EXPECT_EQ(outcome.errors, english(LauncherMessage::kVmNotStarted)) << (java_home ? java_home : "(unset)");
  }
  // The VM refuses its options.
  ScopedEnv bad_option("JAVA_TOOL_OPTIONS", "-no-such-option");
  auto outcome = run_launcher(launcher_, {"x"});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.errors.find(english(LauncherMessage::kVmNotStarted)), std::string::npos) << outcome.errors;
  EXPECT_FALSE(read_record(record_).recorded);
}

TEST_F(LauncherRunTest, AnExceptionLeftByMainEndsWithCodeOne) {
  ScopedEnv action("MIRVOX_ACTION", "throw");
  auto outcome = run_launcher(launcher_, {"x"});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.errors.find("java.lang.IllegalStateException: adapter generation failed"), std::string::npos)
      << outcome.errors;
  EXPECT_TRUE(read_record(record_).recorded);
}

TEST_F(LauncherRunTest, TheGeneratorsOtherThreadsFinishBeforeTheLauncherEnds) {
  ScopedEnv action("MIRVOX_ACTION", "later");
  auto outcome = run_launcher(launcher_, {"x", "y"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(read_record(record_).arguments, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
