// The main of every test program: GoogleTest's own, plus what the program's
// CMake entry says its cases need, so that a program run whole by hand runs
// its cases as CTest does:
// - the cases that check what an ordinary user is refused run as the test
//   user when root runs the program (through testing/run_unprivileged), in
//   one further run of the program; the rest run here;
// - in a program whose cases each need a fresh process, each selected case
//   runs in a process of its own.
// A run that selects one case, lists the cases, or is such a child itself
// (COBRT_TEST_CASE_CHILD) is GoogleTest's plain run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/test_program.h"

namespace {

constexpr const char* kCaseChild = "COBRT_TEST_CASE_CHILD";
constexpr const char* kErrorReportSetting = "@ZEV_JUSTINTIME_DEBUG";

std::string own_program() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Runs the program again with `arguments` (behind `prefix`, a command that
// runs it), standard output into `output` when one is given; its exit code,
// or 1 when it did not end by itself.
int run_again(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments,
              std::string* output) {
  int ends[2] = {-1, -1};
  if (output != nullptr && pipe(ends) != 0) return 1;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (output != nullptr) {
      dup2(ends[1], STDOUT_FILENO);
      close(ends[0]);
      close(ends[1]);
    }
    setenv(kCaseChild, "1", 1);
    std::vector<std::string> words = prefix;
    words.push_back(own_program());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (output != nullptr) {
    close(ends[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<size_t>(got));
    close(ends[0]);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The full names of the cases a filter selects, as GoogleTest lists them.
std::vector<std::string> cases_of(const std::string& filter) {
  std::string listing;
  run_again({}, {"--gtest_list_tests", "--gtest_filter=" + filter}, &listing);
  std::vector<std::string> names;
  std::string suite;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    if (line[0] != ' ') {
      suite = line.substr(0, line.find(' '));
    } else {
      const size_t first = line.find_first_not_of(' ');
      names.push_back(suite + line.substr(first, line.find(' ', first) - first));
    }
  }
  return names;
}

// GoogleTest's filter rule: patterns of "*" and "?" separated by ":",
// those after a "-" excluding.
bool glob(const char* name, const char* pattern, const char* end) {
  if (pattern == end) return *name == '\0';
  if (*pattern == '*') return glob(name, pattern + 1, end) || (*name != '\0' && glob(name + 1, pattern, end));
  return *name != '\0' && (*pattern == '?' || *pattern == *name) && glob(name + 1, pattern + 1, end);
}

bool any_pattern(const std::string& name, const std::string& patterns) {
  size_t at = 0;
  for (;;) {
    size_t end = patterns.find(':', at);
    if (end == std::string::npos) end = patterns.size();
    if (glob(name.c_str(), patterns.data() + at, patterns.data() + end)) return true;
    if (end == patterns.size()) return false;
    at = end + 1;
  }
}

bool selects(const std::string& filter, const std::string& name) {
  const size_t minus = filter.find('-');
  std::string positive = filter.substr(0, minus);
  if (positive.empty()) positive = "*";
  return any_pattern(name, positive) && (minus == std::string::npos || !any_pattern(name, filter.substr(minus + 1)));
}

std::string joined(const std::vector<std::string>& names) {
  std::string filter;
  for (const std::string& name : names) filter += (filter.empty() ? "" : ":") + name;
  return filter;
}

std::string without(const std::string& filter, const std::string& excluded) {
  return filter + (filter.find('-') == std::string::npos ? "-" : ":") + excluded;
}

// Each case in a process of its own; a line per failed case at the end.
int run_each_case(const std::vector<std::string>& cases, const std::set<std::string>& as_ordinary_user,
                  const std::vector<std::string>& ordinary_user_prefix) {
  std::vector<std::string> failed;
  for (const std::string& name : cases) {
    const bool theirs = as_ordinary_user.count(name) != 0;
    if (run_again(theirs ? ordinary_user_prefix : std::vector<std::string>{}, {"--gtest_filter=" + name},
                  nullptr) != 0)
      failed.push_back(name);
  }
  std::printf("[==========] %zu cases, each in a process of its own.\n", cases.size());
  std::printf("[  PASSED  ] %zu cases.\n", cases.size() - failed.size());
  for (const std::string& name : failed) std::printf("[  FAILED  ] %s\n", name.c_str());
  return failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A run's error report is left out unless a case asks for one (the error
  // report's own tests name the setting they want): the report program
  // traces the process it reports on, and a process traced at its end
  // keeps the sanitizer's leak check from looking at it, so that a case
  // whose run met an error would fail or pass by how quickly the report
  // program came.
  setenv(kErrorReportSetting, "NO", 0);
  testing::InitGoogleTest(&argc, argv);
  const TestProgramOptions& program = cobrt_test_program;
  if (GTEST_FLAG_GET(list_tests) || std::getenv(kCaseChild) != nullptr) return RUN_ALL_TESTS();
  const std::string filter = GTEST_FLAG_GET(filter);
  const std::string unprivileged = program.unprivileged_cases;
  const bool as_root = geteuid() == 0 && !unprivileged.empty();
  const std::vector<std::string> as_user = {program.unprivileged_runner, program.test_user};
  // One case named whole (CTest's run of a case, a death test's child).
  if (filter.find_first_of("*?:-") == std::string::npos) {
    if (as_root && selects(unprivileged, filter)) return run_again(as_user, {"--gtest_filter=" + filter}, nullptr);
    return RUN_ALL_TESTS();
  }
  // CTest's run of the program leaves the ordinary user's cases out itself.
  const bool ordinary_user_needed = as_root && filter.find("-" + unprivileged) == std::string::npos;
  if (!program.process_per_case && !ordinary_user_needed) return RUN_ALL_TESTS();

  const std::vector<std::string> selected = cases_of(filter);
  std::set<std::string> theirs;
  for (const std::string& name : selected) {
    if (ordinary_user_needed && selects(unprivileged, name)) theirs.insert(name);
  }
  if (program.process_per_case) return run_each_case(selected, theirs, as_user);
  std::vector<std::string> their_cases(theirs.begin(), theirs.end());
  GTEST_FLAG_SET(filter, without(filter, unprivileged));
  const int own = RUN_ALL_TESTS();
  if (their_cases.empty()) return own;
  std::printf("[==========] As %s: %s\n", program.test_user, joined(their_cases).c_str());
  const int ordinary = run_again(as_user, {"--gtest_filter=" + joined(their_cases)}, nullptr);
  return own != 0 || ordinary != 0 ? 1 : 0;
}
