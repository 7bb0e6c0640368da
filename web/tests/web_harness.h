// Plays the three servers for the web libraries: a COBOL program (run as a
// played compiled program, so that the runtime knows its code system) calls
// the entries of one library with a work area whose server context the
// harness made: an ISAPI extension control block recording what the
// extension writes, the NSAPI function values whose session socket the
// installed host records, or, for CGI, no context and standard output
// redirected into a file for the case.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "outside/nsapiserver/nsapi.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/compiled_program.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "web/isapi/extension_control_block.h"
#include "web/websub.h"

namespace web_testing {

enum class Form { kIsapi, kNsapi, kCgi };

inline const char* library_of(Form form) {
  return form == Form::kIsapi ? "webserverext" : form == Form::kNsapi ? "webplugin" : "webgateway";
}
inline const char* option_prefix(Form form) {
  return form == Form::kIsapi ? "@ZEV_ISAPI_" : form == Form::kNsapi ? "@ZEV_SAF_" : "@ZEV_CGI_";
}
inline std::string name_of(Form form) {
  return form == Form::kIsapi ? "Isapi" : form == Form::kNsapi ? "Nsapi" : "Cgi";
}

using EntryFunction = int32_t (*)(WBSUB_WORK_AREA*);

// The entries of one web library, bound by name as a program's loader would.
struct WebLibrary {
  explicit WebLibrary(Form which) : form(which) {
    handle = platform::os::load_library(library_of(form));
    EXPECT_NE(handle, nullptr) << platform::os::last_library_error();
    init = platform::os::find_entry<EntryFunction>(handle, "WBSUB_INIT");
    free = platform::os::find_entry<EntryFunction>(handle, "WBSUB_FREE");
    system = platform::os::find_entry<EntryFunction>(handle, "WBSUB_SYSTEM");
  }
  ~WebLibrary() {
    if (handle) platform::os::free_library(handle);
  }
  Form form;
  platform::os::LibraryHandle handle = nullptr;
  EntryFunction init = nullptr, free = nullptr, system = nullptr;
};

// What the server of the request received from the library.
inline std::string& client_bytes() {
  static std::string bytes;
  return bytes;
}

inline int32_t record_write_client(void*, void* buffer, uint32_t* bytes, uint32_t) {
  client_bytes().append(static_cast<const char*>(buffer), *bytes);
  return 1;
}

inline int record_net_write(void*, const char* buffer, int size) {
  client_bytes().append(buffer, size_t(size));
  return size;
}

inline const NSAPI_HOST kRecordingHost{&record_net_write, nullptr};

// The server side of one request of `form`.
class Server {
 public:
  explicit Server(Form form) : form_(form) {
    client_bytes().clear();
    block_.cbSize = sizeof block_;
    block_.WriteClient = &record_write_client;
    session_.csd = &session_;
    values_.session = &session_;
    nsapiserver_install_host(&kRecordingHost);
    if (form_ == Form::kCgi) {
      // The library writes to descriptor 1, now the response file; the
      // test program's own reports go on to the old standard output.
      std::fflush(stdout);
      saved_stdout_ = dup(1);
      int fd = ::open(output_.file("stdout").c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
      dup2(fd, 1);
      ::close(fd);
      program_stdout_ = stdout;
      stdout = fdopen(dup(saved_stdout_), "w");
    }
  }
  ~Server() {
    if (saved_stdout_ >= 0) {
      std::fclose(stdout);
      stdout = program_stdout_;
      dup2(saved_stdout_, 1);
      ::close(saved_stdout_);
    }
  }
  // The context a program of this form puts into its work area.
  void* context() {
    return form_ == Form::kIsapi ? static_cast<void*>(&block_)
           : form_ == Form::kNsapi ? static_cast<void*>(&values_)
                                   : nullptr;
  }
  // A context of the wrong kind for the form: none for the server forms,
  // one for CGI.
  void* wrong_context() { return form_ == Form::kCgi ? static_cast<void*>(&block_) : nullptr; }
  std::string written() const {
    if (form_ != Form::kCgi) return client_bytes();
    std::ifstream in(output_.file("stdout"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  Form form_;
  EXTENSION_CONTROL_BLOCK block_{};
  Session session_{};
  NSAPI_FUNCTION_VALUES values_{};
  testing_support::TempDir output_;
  int saved_stdout_ = -1;
  FILE* program_stdout_ = nullptr;
};

// A trace log for the form's options, level `level`, for one scope.
class TraceLog {
 public:
  TraceLog(Form form, const char* level)
      : path_(folder_.file("web.log")),
        level_((std::string(option_prefix(form)) + "SEVERITY").c_str(), level),
        file_((std::string(option_prefix(form)) + "LOGFILE").c_str(), path_.c_str()) {}
  const std::string& path() const { return path_; }
  std::string bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The texts of the lines (after the 45-character prefix up to the severity), with their
  // severity fields.
  std::vector<std::string> texts() const {
    std::vector<std::string> lines;
    std::istringstream in(bytes());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() >= 45) lines.push_back(line.substr(42));
    }
    return lines;
  }

 private:
  testing_support::TempDir folder_;
  std::string path_;
  testing_support::ScopedEnv level_;
  testing_support::ScopedEnv file_;
};

// Runs `body` inside a played COBOL program of code set `code_set` (the
// program control area's code: 12 Shift-JIS, 2 Unicode, 8 EBCDIC ...).
template <typename Body>
void as_program(Body&& body, uint8_t code_set = CODE_SET_ANSI) {
  testing_support::ProgramImage image("WEBPROG");
  testing_support::call_program(image, [&](testing_support::ProgramContext& program) -> uint64_t {
    program.area->code_set = code_set;
    body();
    program.area->code_set = CODE_SET_ANSI;
    return 0;
  });
}

}  // namespace web_testing
