// Job folders as the forms engine leaves them, and printpreview run as a
// program, for the preview's tests.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace preview_test {

inline void write_file(const std::filesystem::path& path, const std::string& content = "x") {
  std::ofstream(path, std::ios::binary) << content;
}

// A job folder "JOBHED0001" with a trace, a printer information file, the
// engine's marker and `pages` page files; its parent holds the header file.
struct JobFolder {
  testing_support::TempDir top;
  std::filesystem::path folder = top.path() / "JOBHED0001";
  std::filesystem::path header = top.path() / "HED0001.tmp";

  explicit JobFolder(int pages = 1) {
    std::filesystem::create_directory(folder);
    write_file(folder / "trace.log");
    write_file(folder / "printer.ini", "*comment\nPRTID \"Office\"\n");
    write_file(folder / "ZELDPREVIEW", "");
    write_file(header);
    for (int page = 1; page <= pages; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "pvw%05d.emf", page);
      write_file(folder / name);
    }
  }
  bool has(const std::string& name) const { return std::filesystem::exists(folder / name); }
  // The engine's command line for this job, followed by `extra`.
  std::string engine_line(const std::string& extra = "") const {
    return "-i\"trace.log\" -pi\"printer.ini\" -f\"" + folder.string() + "\" -p -e\"pvw\" -ep\"1\" -zm\"P\" " + extra;
  }
};

struct ProgramRun {
  int exit_code;
  std::string output;
};

// printpreview run with `arguments` as its command line (passed through the
// shell unchanged: single quotes keep the double quotes in the arguments).
inline ProgramRun run_printpreview(const std::string& arguments) {
  std::string command = testing_support::built("bin/printpreview") + " " + arguments + " 2>/dev/null </dev/null";
  ProgramRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Quotes a command line for the shell.
inline std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

}  // namespace preview_test
