// faultlauncher: starts the error report program with the launcher's own
// arguments, shares its console with it and waits until it has ended. The
// report program's exit code is not passed on: the launcher ends with 0.
#include <string>
#include <vector>

#include "diagnostics/faultreport/launcher/launch_line.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/child_process.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string own_folder = platform::os::module_folder(reinterpret_cast<const void*>(&main));
  for (const char* candidate : faultlauncher::kCandidates) {
    auto program = faultlauncher::candidate_program(own_folder, candidate);
    if (!program) continue;
    std::vector<std::string> passed = faultlauncher::child_arguments(candidate, arguments);
    if (platform::os::run_with_standard_streams_and_wait(*program, passed)) break;
  }
  return 0;
}
