// The process's command line as one text, as the original system keeps it:
// the program name, then the arguments separated by blanks (an argument with
// blanks in double quotes, unless it holds double quotes of its own). It
// lives as long as the process.
#pragma once

#include <string>

namespace platform::os {

const std::string& process_command_line();

// A handle that stands for the process's main executable module.
void* main_module_handle();

}  // namespace platform::os
