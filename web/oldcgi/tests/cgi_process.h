// Plays the process of a CGI program for the older CGI interface: the
// request's environment, its body on standard input (a pipe), standard
// output (the response) and standard error (the trace) in files, and a
// played COBOL program that calls the library's programs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/compiled_program.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "web/oldcgi/oldcgi.h"

namespace oldcgi_testing {

// A work area as a program declares it: spaces, then the fields the
// program sets before WBSUB_CGI_INIT.
inline std::unique_ptr<WBSUB_CGI_WORK_AREA> work_area(char message_mode, const char* content_type) {
  auto work = std::make_unique<WBSUB_CGI_WORK_AREA>();
  std::memset(work.get(), ' ', sizeof *work);
  work->CGI_INTERNAL_POINTER = nullptr;
  std::memset(&work->CGI_CONVERTER, 0x5A, sizeof work->CGI_CONVERTER);  // garbage INIT must clear
  work->CGI_MESSAGE_MODE = message_mode;
  if (content_type == nullptr) {
    std::memset(work->CGI_CONTENT_TYPE, 0, sizeof work->CGI_CONTENT_TYPE);
  } else {
    std::memset(work->CGI_CONTENT_TYPE, ' ', sizeof work->CGI_CONTENT_TYPE);
    std::memcpy(work->CGI_CONTENT_TYPE, content_type, std::strlen(content_type));
  }
  work->CGI_STATUS = 0;
  return work;
}

inline std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The variables of a request, written as a list of name and value pairs.
// It has no constructor from two iterators (a map has): a list like
// {{"A", "B"}, {"C", "D"}} could otherwise also read as a map made from the
// characters of "A" to "B" followed by a body, and GCC refuses the call as
// ambiguous.
struct Environment {
  Environment(std::initializer_list<std::pair<const std::string, const char*>> pairs) : values(pairs) {}
  std::map<std::string, const char*> values;
};

class CgiProcess {
 public:
  // `environment`: the variables of the request (a null value unsets one).
  // `body` is written to standard input in `pieces` writes, each after the
  // program has taken the bytes before it.
  explicit CgiProcess(const Environment& environment, std::string body = {}, int pieces = 1) {
    for (const char* name : {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH"}) {
      if (!environment.values.count(name)) unsetenv(name);
    }
    for (const auto& [name, value] : environment.values) {
      if (value) setenv(name.c_str(), value, 1);
      else unsetenv(name.c_str());
    }
    int in[2];
    EXPECT_EQ(pipe(in), 0);
    saved_in_ = dup(0);
    dup2(in[0], 0);
    close(in[0]);
    writer_ = std::thread([body = std::move(body), pieces, end = in[1]] {
      size_t piece = pieces > 0 ? (body.size() + pieces - 1) / pieces : body.size();
      for (size_t at = 0; at < body.size(); at += piece) {
        // The next piece only once the program has read what came before.
        for (int tries = 0; at > 0 && tries < 100000 && unread() > 0; ++tries) std::this_thread::yield();
        size_t n = std::min(piece, body.size() - at);
        if (write(end, body.data() + at, n) != static_cast<ssize_t>(n)) break;
      }
      close(end);
    });
    std::fflush(stdout);
    saved_out_ = redirect(1, dir_.file("stdout"));
    saved_error_ = redirect(2, dir_.file("stderr"));
    program_stdout_ = stdout;
    stdout = fdopen(dup(saved_out_), "w");
  }
  ~CgiProcess() {
    writer_.join();
    std::fclose(stdout);
    stdout = program_stdout_;
    restore(1, saved_out_);
    restore(2, saved_error_);
    restore(0, saved_in_);
  }
  CgiProcess(const CgiProcess&) = delete;
  CgiProcess& operator=(const CgiProcess&) = delete;

  // Runs `body` inside the played COBOL program.
  template <typename Body>
  void run(Body&& body) {
    testing_support::ProgramImage image("CGIPROG");
    testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
      body();
      return 0;
    });
  }
  std::string response() const { return read_all(dir_.file("stdout")); }
  std::string trace() const { return read_all(dir_.file("stderr")); }
  // Makes standard output a pipe whose reader has gone.
  void close_response() {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    dup2(out[1], 1);
    close(out[1]);
  }

 private:
  static int redirect(int descriptor, const std::string& path) {
    int saved = dup(descriptor);
    int file = open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    dup2(file, descriptor);
    close(file);
    return saved;
  }
  static void restore(int descriptor, int saved) {
    dup2(saved, descriptor);
    close(saved);
  }
  static int unread() {
    int count = 0;
    ioctl(0, FIONREAD, &count);
    return count;
  }

  testing_support::TempDir dir_;
  int saved_in_ = -1, saved_out_ = -1, saved_error_ = -1;
  FILE* program_stdout_ = nullptr;
  std::thread writer_;
};

// What a Python program writes to its standard output.
inline std::string python_output(const std::string& program) {
  return testing_support::command_output("python3 -c \"" + program + "\"");
}

inline WBSUB_CGI_INTERNAL_AREA* internal(WBSUB_CGI_WORK_AREA* work) {
  return static_cast<WBSUB_CGI_INTERNAL_AREA*>(work->CGI_INTERNAL_POINTER);
}

// A GET request with `query` in its own played process, messages off;
// `body` runs between WBSUB_CGI_INIT and WBSUB_CGI_FREE.
template <typename Body>
void in_get_request(const std::string& query, Body&& body) {
  CgiProcess process({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query.c_str()}});
  auto work = work_area('\0', nullptr);
  process.run([&] {
    WBSUB_CGI_INIT(work.get());
    ASSERT_NE(internal(work.get()), nullptr);
    body(work.get());
    WBSUB_CGI_FREE(work.get());
  });
}

}  // namespace oldcgi_testing
