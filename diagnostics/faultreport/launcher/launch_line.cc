/*
 * Trims the launcher's arguments to the line limit and locates the program to start.
 */
#include "diagnostics/faultreport/launcher/launch_line.h"

#include "platform/os/processes/child_process.h"

namespace faultlauncher {

std::vector<std::string> child_arguments(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  size_t length = program.size();
  for (const std::string& argument : arguments) {
    bool quoted = argument.find_first_of(" \t") != std::string::npos;
    // One separating blank, plus two quotes when the argument holds a blank or tab.
    size_t needed = 1 + argument.size() + (quoted ? 2 : 0);
    if (length + needed <= kLineCharacters) {
      kept.push_back(argument);
      length += needed;
      continue;
    }
    // The first argument that does not fit is shortened and later ones are dropped. After
    // "faultreport" (11), 1012 characters remain, so a 2000-character argument without blanks
    // keeps 1011.
    size_t room = kLineCharacters - length;
    if (room > 1 + (quoted ? 2 : 0)) kept.push_back(argument.substr(0, room - 1 - (quoted ? 2 : 0)));
    break;
  }
  return kept;
}

std::optional<std::string> candidate_program(const std::string& own_folder, const std::string& candidate) {
  if (auto beside = platform::os::program_on_path(own_folder + candidate)) return beside;
  return platform::os::program_on_path(candidate);
}

}  // namespace faultlauncher
