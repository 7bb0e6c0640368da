// Runs both programs on the same page as a CGI server would start them
// (response read from a pipe), one after the other five times, and prints
// their best times and the
// ratio of the web library's to ctemplate's (goal at most 1.0).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/web_templates/page_data.h"

namespace {

// Seconds from the start of `program` to its end; -1 when it failed or
// wrote too little.
double run(const char* program, const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return -1;
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]), close(out[1]);
    setenv("REQUEST_METHOD", "GET", 1);
    setenv("BENCH_TEMPLATE", path.c_str(), 1);
    execl(program, program, nullptr);
    _exit(127);
  }
  close(out[1]);
  size_t received = 0;
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) received += size_t(n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received < size_t(bench_page::kRows) * 100) return -1;
  return seconds;
}

struct Best {
  double library = 1e9;
  double ctemplate = 1e9;
};

// Best of five of each side, the two sides alternated so that a change in
// the machine's load falls on both alike; negative when a side failed.
Best alternated_best_of_five(const std::string& ours, const std::string& theirs) {
  Best best;
  for (int i = 0; i < 5; ++i) {
    double library = run(BENCH_LIBRARY_SIDE, ours);
    double ctemplate = run(BENCH_CTEMPLATE_SIDE, theirs);
    if (library < 0 || ctemplate < 0) return Best{library, ctemplate};
    best.library = std::min(best.library, library);
    best.ctemplate = std::min(best.ctemplate, ctemplate);
  }
  return best;
}

}  // namespace

int main() {
  char folder[] = "/tmp/web_templates_bench.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string ours = std::string(folder) + "/page.html", theirs = std::string(folder) + "/page.tpl";
  std::ofstream(ours) << bench_page::page_template("//COBOL_REPEAT_START//\n", "//COBOL_REPEAT_END//\n",
                                                   [](const std::string& n) {
                                                     return "//COBOL_REPEAT//" + n + "//COBOL_REPEAT//";
                                                   });
  std::ofstream(theirs) << bench_page::page_template("{{#ROW}}", "{{/ROW}}",
                                                     [](const std::string& n) { return "{{" + n + "}}"; });
  const auto [library, ctemplate] = alternated_best_of_five(ours, theirs);
  std::remove(ours.c_str());
  std::remove(theirs.c_str());
  rmdir(folder);
  if (library < 0 || ctemplate < 0) {
    std::printf("a side failed (library %.3f, ctemplate %.3f)\n", library, ctemplate);
    return 1;
  }
  std::printf("page of %d rows of %d names: web library %.4f s, ctemplate %.4f s, ratio %.3f (goal <= 1.0)\n",
              bench_page::kRows, bench_page::kNames, library, ctemplate, library / ctemplate);
  return 0;
}
