// Runs both CGI programs on the same two requests as a server would start
// them (environment, body written into a pipe, response read from a pipe)
// and prints their best times of three and the ratio (goal at most 1.0).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds two POST bodies, runs each CGI program three times on each, and compares the best times.
// A Request carries the body together with what the child needs in its environment, including the
// number of fields it must find. run() connects a forked child by two pipes and measures from
// before the fork until the child has been waited for. A negative time means failure and passes up
// through best_of_three to main, which then stops.
struct Request {
  const char* name;
  std::string content_type;
  std::string body;
  int fields;
};

// Each value holds a plus sign and a percent escape, so both programs have decoding to do: field 7
// is sent as f7=value+7%21, meaning "value 7!".
Request urlencoded() {
  Request request{"urlencoded, 20,000 fields", "application/x-www-form-urlencoded", "", 20000};
  for (int i = 0; i < request.fields; ++i) {
    if (i) request.body += '&';
    request.body += "f" + std::to_string(i) + "=value+" + std::to_string(i) + "%21";
  }
  return request;
}

Request multipart() {
  Request request{"multipart, 64 MiB file and 100 fields", "multipart/form-data; boundary=BenchBoundary7", "", 100};
  for (int i = 0; i < request.fields; ++i) {
    request.body += "--BenchBoundary7\r\nContent-Disposition: form-data; name=\"f" + std::to_string(i) +
                    "\"\r\n\r\nvalue " + std::to_string(i) + "\r\n";
  }
  request.body += "--BenchBoundary7\r\nContent-Disposition: form-data; name=\"file\"; filename=\"data.bin\"\r\n"
                  "Content-Type: application/octet-stream\r\n\r\n";
  std::mt19937 random(7);
  std::string data(64u << 20, '\0');
  // The bytes run from 0 to 250, so the file part contains NUL, CR and LF and cannot be handled as
  // plain text lines.
  for (char& c : data) c = char(random() % 251);
  request.body += data + "\r\n--BenchBoundary7--\r\n";
  return request;
}

// Seconds from the start of `program` to its end, the body fed and the
// response drained by threads of this process.
double run(const char* program, const Request& request) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // The child must drop its own copy of in[1], or its standard input would never reach end of
    // file.
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    setenv("REQUEST_METHOD", "POST", 1);
    setenv("CONTENT_TYPE", request.content_type.c_str(), 1);
    setenv("CONTENT_LENGTH", std::to_string(request.body.size()).c_str(), 1);
    setenv("BENCH_FIELDS", std::to_string(request.fields).c_str(), 1);
    // The multipart body is a little over 67,108,864 bytes, which stays below this figure.
    setenv("@ZEV_WEB_MAX_CONTENT", "100000000", 1);
    execl(program, program, nullptr);
    // Reached only when execl fails; the status 127 makes the parent count the run as failed.
    _exit(127);
  }
  close(in[0]);
  // While the parent held this write end, the read loop below would never see the end of the
  // response.
  close(out[1]);
  // The body is far larger than a pipe holds. Writing it from the reading thread could block both
  // processes, the child on a full response pipe and the parent on a full request pipe.
  std::thread feeder([&] {
    size_t done = 0;
    while (done < request.body.size()) {
      ssize_t n = write(in[1], request.body.data() + done, request.body.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    close(in[1]);
  });
  size_t received = 0;
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) received += size_t(n);
  feeder.join();
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A response under 10,000 bytes counts as a failure even with exit status 0, since 10,000 lines
  // are expected.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received < 10000) return -1;
  return seconds;
}

double best_of_three(const char* program, const Request& request) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    double seconds = run(program, request);
    if (seconds < 0) return -1;
    if (seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main() {
  double library_total = 0, cgicc_total = 0;
  for (const Request& request : {urlencoded(), multipart()}) {
    double library = best_of_three(BENCH_LIBRARY_SIDE, request);
    double cgicc = best_of_three(BENCH_CGICC_SIDE, request);
    if (library < 0 || cgicc < 0) {
      printf("%s: a program failed (library %.3f, cgicc %.3f)\n", request.name, library, cgicc);
      return 1;
    }
    printf("%s: library %.3f s, GNU cgicc %.3f s, ratio %.3f\n", request.name, library, cgicc, library / cgicc);
    // Adding seconds lets the slower request weigh more in the final ratio than an average of the
    // two ratios would.
    library_total += library;
    cgicc_total += cgicc;
  }
  printf("ratio of the totals (goal at most 1.0): %.3f\n", library_total / cgicc_total);
  return 0;
}
