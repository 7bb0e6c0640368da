#include "objects/javaclassgen/launch_plan.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "objects/javaclassgen/option_file.h"

namespace javaclassgen {

namespace {

constexpr std::string_view kOptionFileFlag = "-i";
constexpr std::string_view kClassPathFlag = "-classpath";

// The index of the last "-i", if any.
std::optional<size_t> last_option_file_flag(const std::vector<std::string>& arguments) {
  std::optional<size_t> found;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == kOptionFileFlag) found = i;
  }
  return found;
}

}  // namespace

void append_class_path_entries(std::string& class_path, std::string_view entries) {
  while (!entries.empty()) {
    size_t end = entries.find(':');
    std::string_view entry = entries.substr(0, end);
    if (!entry.empty()) {
      if (!class_path.empty()) class_path += ':';
      class_path += entry;
    }
    entries.remove_prefix(end == std::string_view::npos ? entries.size() : end + 1);
  }
}

std::variant<LaunchPlan, LauncherMessage> plan_launch(const LaunchInputs& inputs) {
  const std::vector<std::string>& arguments = inputs.arguments;
  LaunchPlan plan;
  plan.class_path = inputs.launcher_folder + std::string(kGeneratorArchive);
  size_t first_handed = 0;
  std::string environment_path = inputs.class_path_variable.value_or("");
  if (auto flag = last_option_file_flag(arguments)) {
    if (*flag + 1 == arguments.size()) return LauncherMessage::kOptionFileNameMissing;
    auto contents = inputs.read_option_file(arguments[*flag + 1]);
    if (!contents) return LauncherMessage::kOptionFileNotOpened;
    std::string option_text = option_file_class_path(*contents, inputs.lead_byte);
    append_class_path_entries(plan.class_path, option_text.empty() ? environment_path : option_text);
  } else if (arguments.size() >= 2 && arguments[0] == kClassPathFlag) {
    append_class_path_entries(plan.class_path, arguments[1]);
    first_handed = 2;
  } else {
    append_class_path_entries(plan.class_path, environment_path);
  }
  plan.arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(first_handed), arguments.end());
  return plan;
}

std::optional<std::string> read_whole_file(const std::string& path) {
  std::error_code error;
  // A folder opens as a stream that reads nothing.
  if (std::filesystem::is_directory(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return contents;
}

}  // namespace javaclassgen
