// Command lines, option files and CLASSPATH values to the class path and the
// arguments the generator gets, or to the message that stops the launcher.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "objects/javaclassgen/launch_plan.h"
#include "testing/temp_dir.h"

namespace {

using javaclassgen::LauncherMessage;
using javaclassgen::LaunchPlan;

constexpr const char* kFolder = "/opt/gen/";
constexpr const char* kArchive = "/opt/gen/javaclassjar.jar";

struct PlanCase {
  std::vector<std::string> arguments;
  const char* class_path_variable;  // null: CLASSPATH unset
  std::map<std::string, std::string> files;
  // Expected: a message, or the class path and the arguments handed over.
  std::optional<LauncherMessage> message;
  std::string class_path;
  std::vector<std::string> handed;
};

std::variant<LaunchPlan, LauncherMessage> plan_for(const PlanCase& c) {
  javaclassgen::LaunchInputs inputs;
  inputs.arguments = c.arguments;
  inputs.launcher_folder = kFolder;
  if (c.class_path_variable) inputs.class_path_variable = c.class_path_variable;
  inputs.read_option_file = [&c](const std::string& path) -> std::optional<std::string> {
    auto found = c.files.find(path);
    if (found == c.files.end()) return std::nullopt;
    return found->second;
  };
  return javaclassgen::plan_launch(inputs);
}

TEST(LaunchPlanTest, CommandLinesOptionFilesAndClassPathVariable) {
  const std::string archive = kArchive;
  const std::string two_paths = "Option ClassPath = \"/x/a.jar:/x/b.jar\"\n";
  const PlanCase cases[] = {
      // "-i" without a file name, and a file that is not there.
      {{"-i"}, "/env", {}, LauncherMessage::kOptionFileNameMissing, "", {}},
      {{"a", "-i", "opt", "-i"}, "/env", {{"opt", two_paths}}, LauncherMessage::kOptionFileNameMissing, "", {}},
      {{"-i", "missing"}, "/env", {}, LauncherMessage::kOptionFileNotOpened, "", {}},
      // An option file's class path; every argument goes over, "-i" too.
      {{"-i", "opt", "Foo"}, "/env", {{"opt", two_paths}}, {}, archive + ":/x/a.jar:/x/b.jar", {"-i", "opt", "Foo"}},
      {{"Foo", "-i", "other", "-i", "opt"},
       "/env",
       {{"opt", two_paths}},
       {},
       archive + ":/x/a.jar:/x/b.jar",
       {"Foo", "-i", "other", "-i", "opt"}},
      {{"-classpath", "/cp", "-i", "opt"},
       "/env",
       {{"opt", two_paths}},
       {},
       archive + ":/x/a.jar:/x/b.jar",
       {"-classpath", "/cp", "-i", "opt"}},
      // A file that gives no class path leaves it to CLASSPATH.
      {{"-i", "opt"}, "/env:/env2", {{"opt", "# nothing\n"}}, {}, archive + ":/env:/env2", {"-i", "opt"}},
      {{"-i", "opt"}, "/env", {{"opt", "Option ClassPath = \"\"\n"}}, {}, archive + ":/env", {"-i", "opt"}},
      {{"-i", "opt"}, nullptr, {{"opt", ""}}, {}, archive, {"-i", "opt"}},
      // "-classpath" first with its path: the arguments after the path go over.
      {{"-classpath", "/cp/a.jar:/cp/b", "Foo"}, "/env", {}, {}, archive + ":/cp/a.jar:/cp/b", {"Foo"}},
      {{"-classpath", "/cp"}, "/env", {}, {}, archive + ":/cp", {}},
      // Alone, not first, or spelt otherwise it is an argument like any other.
      {{"-classpath"}, "/env", {}, {}, archive + ":/env", {"-classpath"}},
      {{"Foo", "-classpath", "/cp"}, "/env", {}, {}, archive + ":/env", {"Foo", "-classpath", "/cp"}},
      {{"-CLASSPATH", "/cp"}, "/env", {}, {}, archive + ":/env", {"-CLASSPATH", "/cp"}},
      {{}, "/env", {}, {}, archive + ":/env", {}},
      // No empty entry ever: the VM reads one as the current folder.
      {{"Foo"}, nullptr, {}, {}, archive, {"Foo"}},
      {{"Foo"}, "", {}, {}, archive, {"Foo"}},
      {{"Foo"}, ":/env::/env2:", {}, {}, archive + ":/env:/env2", {"Foo"}},
      {{"-classpath", "", "Foo"}, "/env", {}, {}, archive, {"Foo"}},
  };
  for (const PlanCase& c : cases) {
    std::string shown = testing::PrintToString(c.arguments) + " CLASSPATH=" +
                        (c.class_path_variable ? c.class_path_variable : "(unset)");
    auto plan = plan_for(c);
    if (c.message) {
      ASSERT_TRUE(std::holds_alternative<LauncherMessage>(plan)) << shown;
      EXPECT_EQ(std::get<LauncherMessage>(plan), *c.message) << shown;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<LaunchPlan>(plan)) << shown;
    EXPECT_EQ(std::get<LaunchPlan>(plan).class_path, c.class_path) << shown;
    EXPECT_EQ(std::get<LaunchPlan>(plan).arguments, c.handed) << shown;
  }
}

TEST(LaunchPlanTest, OptionFilesAreReadWholeOrNotAtAll) {
  testing_support::TempDir folder;
  std::string contents = "Option ClassPath = /x\n" + std::string(100000, 'y') + std::string(1, '\0') + "z";
  {
    std::FILE* file = std::fopen(folder.file("opt").c_str(), "wb");
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
  }
  EXPECT_EQ(javaclassgen::read_whole_file(folder.file("opt")).value_or(""), contents);
  EXPECT_FALSE(javaclassgen::read_whole_file(folder.file("absent")));
  EXPECT_FALSE(javaclassgen::read_whole_file(folder.path().string()));
}

}  // namespace
