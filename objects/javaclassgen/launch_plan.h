// What the launcher hands the generator, worked out from its command line,
// its option file and CLASSPATH: the class path (the generator's archive in
// the launcher's folder first) and the arguments for "main".
//
//   javaclassgen [-classpath path] [arguments]
//   javaclassgen [arguments] -i option-file [arguments]
//
// "-i" may stand anywhere (the last one counts) and every argument goes to
// the generator; "-classpath" counts only first, followed by its path and
// with no "-i" given, and the arguments after its path go to the generator.
// Empty class path entries are left out: the VM would read each as the
// current folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "objects/javaclassgen/lead_bytes.h"
#include "objects/javaclassgen/launcher_messages.h"

namespace javaclassgen {

// The generator's archive, expected in the launcher's own folder.
inline constexpr std::string_view kGeneratorArchive = "javaclassjar.jar";

struct LaunchPlan {
  std::string class_path;              // entries separated by ':'
  std::vector<std::string> arguments;  // for the generator's "main"
};

struct LaunchInputs {
  std::vector<std::string> arguments;          // the command line without the program
  std::string launcher_folder;                 // with its trailing '/'
  std::optional<std::string> class_path_variable;  // CLASSPATH
  LeadByteTest lead_byte = nullptr;            // of the option file's code set
  // The option file's contents; nothing when it cannot be opened or read.
  std::function<std::optional<std::string>(const std::string& path)> read_option_file;
};

// The plan, or the message that stops the launcher (no option file name
// after "-i", an option file that cannot be opened).
std::variant<LaunchPlan, LauncherMessage> plan_launch(const LaunchInputs& inputs);

// Appends the ':'-separated entries to the class path, leaving empty ones out.
void append_class_path_entries(std::string& class_path, std::string_view entries);

// The whole contents of a file; nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::string& path);

}  // namespace javaclassgen
