// The commands the window program runs, by name ("FU1LOAD", "FU1COPY"):
// the FU1 commands of filetools and the program's own, each registered by
// the file that defines it. A command takes an argument vector as a command
// line gives it (argument 0 the command name) and answers 0, -1 or the
// result of its first failing step.
#pragma once

#include <cstdint>
#include <string_view>

namespace filetoolwin {

using UtilityCommand = int32_t (*)(int32_t count, char** arguments);

// The command of that name, or null.
UtilityCommand find_command(std::string_view name);

// Puts `command` in the place of the command of that name and answers the
// one it replaces (null when there was none); tests put recording commands
// in place this way.
UtilityCommand replace_command(std::string_view name, UtilityCommand command);

// Registers a command of this program when its file's objects are loaded:
//   const CommandRegistration copy_registration{"FU1COPY", FU1COPY};
struct CommandRegistration {
  CommandRegistration(std::string_view name, UtilityCommand command);
};

}  // namespace filetoolwin
