// Helpers of the target tests: a child stopped under this process's
// ptrace, the output of the binutils and elfutils tools, the fixtures.
#pragma once

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget_test {

inline std::string fixture(const char* name) { return std::string(DBGTARGET_FIXTURES) + "/" + name; }

inline std::string own_program() {
  char path[512];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The lines a command writes on its standard output.
inline std::vector<std::string> output_lines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  char line[4096];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(text);
  }
  pclose(pipe);
  return lines;
}

// The value nm gives a symbol of a file (`dynamic` for nm -D); 0 if absent.
inline uint64_t nm_value(const std::string& file, const std::string& symbol, bool dynamic = false) {
  for (const std::string& line : output_lines("nm " + std::string(dynamic ? "-D " : "") + "'" + file + "'")) {
    std::istringstream fields(line);
    std::string value, kind, name;
    if (fields >> value >> kind >> name && (name == symbol || name.rfind(symbol + "@", 0) == 0))
      return std::stoull(value, nullptr, 16);
  }
  return 0;
}

// Address and size of a section, as readelf -S (binutils) reads them.
struct SectionFacts {
  uint64_t address = 0, size = 0;
};
inline SectionFacts readelf_section(const std::string& file, const std::string& section) {
  std::vector<std::string> lines = output_lines("readelf -S -W '" + file + "'");
  for (const std::string& line : lines) {
    size_t at = line.find("] " + section + " ");
    if (at == std::string::npos) continue;
    std::istringstream fields(line.substr(at + 2));
    std::string name, type, address, offset, size;
    fields >> name >> type >> address >> offset >> size;
    return {std::stoull(address, nullptr, 16), std::stoull(size, nullptr, 16)};
  }
  return {};
}

// The names of a file's symbol table in the order eu-readelf -s (elfutils)
// lists them, each with its value.
struct SymbolFacts {
  std::string name;
  uint64_t value;
};
inline std::vector<SymbolFacts> eu_readelf_symbols(const std::string& file) {
  std::vector<SymbolFacts> symbols;
  bool in_symtab = false;
  for (const std::string& line : output_lines("eu-readelf -s '" + file + "'")) {
    if (line.rfind("Symbol table [", 0) == 0) in_symtab = line.find("'.symtab'") != std::string::npos;
    if (!in_symtab || line.find(':') == std::string::npos) continue;
    std::istringstream fields(line);
    std::string number, value, size, type, bind, visibility, index, name;
    if (!(fields >> number >> value >> size >> type >> bind >> visibility >> index >> name)) continue;
    if (number.back() != ':' || !std::isdigit(static_cast<unsigned char>(number.front()))) continue;
    symbols.push_back({name, std::stoull(value, nullptr, 16)});
  }
  return symbols;
}

// The start of the first mapping of a file in a process's procfs maps.
inline uint64_t mapped_base(pid_t pid, const std::string& file_name) {
  for (const std::string& line : output_lines("cat /proc/" + std::to_string(pid) + "/maps")) {
    if (line.size() < file_name.size() || line.compare(line.size() - file_name.size(), file_name.size(), file_name) != 0)
      continue;
    if (line[line.size() - file_name.size() - 1] != '/') continue;
    return std::stoull(line.substr(0, line.find('-')), nullptr, 16);
  }
  return 0;
}

// `program` (the target tests' program) started with "spin" in a process
// group of its own, once it says that it runs; -1 when it does not.
inline pid_t spinning_child(const std::string& program, const char* what = "spin", const char* value = nullptr) {
  int said[2];
  if (pipe(said) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    dup2(said[1], 1);
    execl(program.c_str(), "dbgdebuggee", what, value, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(said[1]);
  char line[16] = {};
  if (child > 0 && read(said[0], line, 9) != 9) child = -1;
  close(said[0]);
  return child;
}

// A child stopped under this process's ptrace. Without a program it is a
// copy of this process, memory laid out as the parent's at the fork, so
// the tests name its bytes by their own pointers; with one, it is stopped
// at the program's first instruction.
class StoppedChild {
 public:
  explicit StoppedChild(const char* program = nullptr) {
    pid_ = fork();
    if (pid_ == 0) {
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      if (program != nullptr) execl(program, program, static_cast<char*>(nullptr));
      raise(SIGSTOP);
      _exit(0);
    }
    int status = 0;
    if (pid_ > 0 && (waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status))) pid_ = -1;
  }
  ~StoppedChild() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  StoppedChild(const StoppedChild&) = delete;
  StoppedChild& operator=(const StoppedChild&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

}  // namespace dbgtarget_test
