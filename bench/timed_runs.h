// Timing helpers of the benches that run beside another tool: the seconds
// a shell command takes, a program's run under gdb in batch mode, and the
// median of alternated runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Seconds for the command; -1 when it did not end with status 0.
inline double timed_command(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds for one run of the program under gdb with the commands given
// (written to a script in `folder`); *seen is the number that follows
// `marker` in gdb's output, -1 when none does. -1 seconds when the script
// cannot be written or gdb fails.
inline double timed_gdb_run(const std::string& commands, const std::string& program, const std::string& parameters,
                            const std::string& folder, const char* marker, long* seen) {
  const std::string script = folder + "/gdb.commands", out = folder + "/gdb.out";
  *seen = -1;
  FILE* file = std::fopen(script.c_str(), "w");
  if (file == nullptr) return -1;
  std::fputs(commands.c_str(), file);
  std::fclose(file);
  const double seconds =
      timed_command("gdb -nx -batch -x '" + script + "' --args " + program + " " + parameters + " >'" + out + "' 2>&1");
  if (FILE* in = std::fopen(out.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, in) != nullptr)
      if (const char* at = std::strstr(line, marker)) *seen = std::atol(at + std::strlen(marker));
    std::fclose(in);
  }
  std::remove(script.c_str());
  std::remove(out.c_str());
  return seconds;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench
