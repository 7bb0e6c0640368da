// javaclassgen: starts the adapter class generator (the archive
// javaclassjar.jar beside this program) in a Java VM of its own process.
// Its own failures end it with one of its messages and exit code 1.
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "objects/javabridge/common/vm_library_path.h"
#include "objects/javaclassgen/generator_vm.h"
#include "objects/javaclassgen/launch_plan.h"
#include "objects/javaclassgen/launcher_messages.h"
#include "platform/os/processes/environment.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/codepages/user_locale.h"

namespace {

using javaclassgen::LauncherMessage;

int fail_with(LauncherMessage message) {
  javaclassgen::show_message(message);
  return 1;
}

std::string launcher_folder() {
  return std::filesystem::path(platform::os::executable_path()).parent_path().string() + "/";
}

int launch(int argc, char** argv) {
  auto entries = javabridge::load_java_vm_library();
  if (!entries || entries->getDefaultInitArgs == nullptr || entries->createJavaVM == nullptr) {
    return fail_with(LauncherMessage::kVmNotStarted);
  }
  std::string code_set = platform::os::user_code_set();
  javaclassgen::LaunchInputs inputs;
  inputs.arguments.assign(argv + 1, argv + argc);
  inputs.launcher_folder = launcher_folder();
  inputs.class_path_variable = platform::os::get_environment("CLASSPATH");
  inputs.lead_byte = javaclassgen::lead_byte_test(code_set);
  inputs.read_option_file = javaclassgen::read_whole_file;
  auto plan = javaclassgen::plan_launch(inputs);
  if (auto* message = std::get_if<LauncherMessage>(&plan)) return fail_with(*message);
  auto outcome = javaclassgen::run_generator(*entries, std::get<javaclassgen::LaunchPlan>(plan), code_set);
  if (auto* message = std::get_if<LauncherMessage>(&outcome)) return fail_with(*message);
  return std::get<int>(outcome);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return launch(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail_with(LauncherMessage::kMemoryShortage);
  }
}
