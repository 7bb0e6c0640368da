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
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/errors/system_error.h"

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
  // Any other entry of the library by name.
  EntryFunction entry(const char* name) const {
    auto found = platform::os::find_entry<EntryFunction>(handle, name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  int32_t call(const char* name, WBSUB_WORK_AREA* work) const { return entry(name)(work); }
};

// The header WBSUB_FREE writes when the program wrote nothing.
inline std::string default_header(Form form) {
  return std::string(form == Form::kCgi ? "Status: " : "HTTP/1.0 ") + "200\r\nContent-type: text/html\r\n\r\n";
}

// One HTTP request as the server hands it on, named as CGI names it.
struct HttpRequest {
  std::string method = "GET";
  std::string query;
  std::string content_type;
  std::string body;
  std::optional<std::string> content_length;  // POST: the body's size unless set
  std::string cookie;
  std::map<std::string, std::string> variables;  // SCRIPT_NAME, AUTH_USER, REMOTE_ADDR ...
  size_t held = 7;  // ISAPI, NSAPI: body bytes the server already read
  bool write_fails = false;
};

// The variables of one request by their CGI names.
inline std::map<std::string, std::string> cgi_variables(const HttpRequest& request) {
  std::map<std::string, std::string> all = request.variables;
  all["REQUEST_METHOD"] = request.method;
  all["QUERY_STRING"] = request.query;
  all["CONTENT_TYPE"] = request.content_type;
  if (request.method != "GET") {
    all["CONTENT_LENGTH"] = request.content_length.value_or(std::to_string(request.body.size()));
  }
  all["HTTP_COOKIE"] = request.cookie;
  return all;
}

// What the server of the request received from the library.
inline std::string& client_bytes() {
  static std::string bytes;
  return bytes;
}

// The request the server of the case serves.
struct Served {
  HttpRequest request;
  std::map<std::string, std::string> variables;
  size_t body_read = 0;
};
inline Served& served() {
  static Served state;
  return state;
}

inline int32_t record_write_client(void*, void* buffer, uint32_t* bytes, uint32_t) {
  if (served().request.write_fails) return 0;
  client_bytes().append(static_cast<const char*>(buffer), *bytes);
  return 1;
}

inline int record_net_write(void*, const char* buffer, int size) {
  if (served().request.write_fails) return -1;
  client_bytes().append(buffer, size_t(size));
  return size;
}

// The body after the bytes the server held, a piece per read.
inline int next_body_piece(char* buffer, size_t size) {
  Served& state = served();
  size_t left = state.request.body.size() - state.body_read;
  size_t count = std::min({left, size, size_t(4096)});
  std::memcpy(buffer, state.request.body.data() + state.body_read, count);
  state.body_read += count;
  return int(count);
}

inline int32_t read_client(void*, void* buffer, uint32_t* size) {
  *size = uint32_t(next_body_piece(static_cast<char*>(buffer), *size));
  return 1;
}

inline int record_net_read(void*, char* buffer, int size, int) { return next_body_piece(buffer, size_t(size)); }

// ISAPI: the variables by name; too small a buffer answers 122 with the size.
inline int32_t get_server_variable(void*, char* name, void* buffer, uint32_t* size) {
  auto found = served().variables.find(name);
  if (found == served().variables.end() || found->second.empty()) {
    platform::os::set_last_error(1413);
    return 0;
  }
  if (found->second.size() + 1 > *size) {
    *size = uint32_t(found->second.size() + 1);
    platform::os::set_last_error(122);
    return 0;
  }
  std::memcpy(buffer, found->second.c_str(), found->second.size() + 1);
  *size = uint32_t(found->second.size() + 1);
  return 1;
}

inline int32_t map_url_to_path(void*, uint32_t request, void* buffer, uint32_t* size, uint32_t*) {
  if (request != kMapUrlToPath) return 0;
  std::string mapped = "/srv/www" + std::string(static_cast<char*>(buffer));
  if (mapped.size() + 1 > *size) return 0;
  std::memcpy(buffer, mapped.c_str(), mapped.size() + 1);
  return 1;
}

inline const NSAPI_HOST kRecordingHost{&record_net_write, &record_net_read, "www.example.test", nullptr,
                                       "http://www.example.test:8080", 8080, 0, 0};
// The same server listening securely: a request that names SERVER_PORT_SECURE
// "1" came over TLS.
inline const NSAPI_HOST kSecureRecordingHost{&record_net_write, &record_net_read, "www.example.test", nullptr,
                                             "https://www.example.test:8443", 8443, 1, 0};

// The server side of one request of `form`.
class Server {
 public:
  explicit Server(Form form, const HttpRequest& request = HttpRequest{}) : form_(form) {
    client_bytes().clear();
    served() = Served{request, cgi_variables(request), 0};
    block_.cbSize = sizeof block_;
    block_.WriteClient = &record_write_client;
    block_.ReadClient = &read_client;
    block_.GetServerVariable = &get_server_variable;
    block_.ServerSupportFunction = &map_url_to_path;
    session_.csd = &session_;
    values_.session = &session_;
    values_.request = &request_;
    auto secure = request.variables.find("SERVER_PORT_SECURE");
    bool over_tls = secure != request.variables.end() && secure->second == "1";
    nsapiserver_install_host(over_tls ? &kSecureRecordingHost : &kRecordingHost);
    serve(request);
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
    for (pblock* block : {session_.client, request_.vars, request_.reqpb, request_.headers, request_.srvhdrs}) {
      pblock_free(block);
    }
    if (saved_stdin_ >= 0) {
      dup2(saved_stdin_, 0);
      ::close(saved_stdin_);
    }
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
  // CGI: standard output as a pipe whose reader is gone.
  void close_client() {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ::close(ends[0]);
    dup2(ends[1], 1);
    ::close(ends[1]);
  }

 private:
  // Every form's view of the request: CGI the environment and standard
  // input, ISAPI the control block and its variables, NSAPI the parameter
  // blocks and the session's buffer.
  void serve(const HttpRequest& request) {
    const auto& all = served().variables;
    if (form_ == Form::kCgi) {
      static const char* const kNames[] = {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_TYPE", "CONTENT_LENGTH",
                                           "HTTP_COOKIE", "AUTH_USER", "AUTH_PASSWORD", "AUTH_TYPE",
                                           "REMOTE_USER", "REMOTE_ADDR", "SCRIPT_NAME", "PATH_INFO", "HTTPS",
                                           "HTTP_HOST", "PATH_TRANSLATED", "HTTP_ACCEPT_LANGUAGE"};
      for (const char* name : kNames) {
        auto found = all.find(name);
        environment_.push_back(std::make_unique<testing_support::ScopedEnv>(
            name, found == all.end() ? nullptr : found->second.c_str()));
      }
      for (const auto& [name, value] : all) {
        environment_.push_back(std::make_unique<testing_support::ScopedEnv>(name.c_str(), value.c_str()));
      }
      std::string body_path = output_.file("stdin");
      std::ofstream(body_path, std::ios::binary) << request.body;
      saved_stdin_ = dup(0);
      int fd = ::open(body_path.c_str(), O_RDONLY);
      dup2(fd, 0);
      ::close(fd);
      return;
    }
    auto text = [&](const char* name) -> char* {
      auto found = all.find(name);
      if (found == all.end()) return nullptr;
      keep_.push_back(std::make_unique<std::string>(found->second));
      return keep_.back()->data();
    };
    block_.lpszMethod = text("REQUEST_METHOD");
    block_.lpszQueryString = text("QUERY_STRING");
    block_.lpszPathInfo = text("PATH_INFO");
    block_.lpszPathTranslated = text("PATH_TRANSLATED");
    size_t held = std::min(request.held, request.body.size());
    block_.cbTotalBytes = uint32_t(std::stoul(request.content_length.value_or(std::to_string(request.body.size()))));
    block_.cbAvailable = uint32_t(held);
    block_.lpbData = reinterpret_cast<uint8_t*>(const_cast<char*>(served().request.body.data()));
    served().body_read = held;
    inbuf_ = {const_cast<char*>(served().request.body.data()), 0, int(held)};
    session_.inbuf = &inbuf_;
    session_.client = pblock_create(4);
    request_.vars = pblock_create(4);
    request_.reqpb = pblock_create(4);
    request_.headers = pblock_create(4);
    request_.srvhdrs = pblock_create(4);
    static const struct {
      const char* cgi;
      const char* nsapi;
      int block;  // 0 client, 1 vars, 2 reqpb, 3 headers
    } kPlaces[] = {{"REQUEST_METHOD", "method", 2},      {"QUERY_STRING", "query", 2},
                   {"SCRIPT_NAME", "uri", 2},            {"SERVER_PROTOCOL", "protocol", 2},
                   {"CONTENT_TYPE", "content-type", 3},  {"CONTENT_LENGTH", "content-length", 3},
                   {"HTTP_COOKIE", "cookie", 3},         {"HTTP_ACCEPT_LANGUAGE", "accept-language", 3},
                   {"AUTH_USER", "auth-user", 1},        {"AUTH_PASSWORD", "auth-password", 1},
                   {"AUTH_TYPE", "auth-type", 1},        {"PATH_INFO", "path-info", 1},
                   {"PATH_TRANSLATED", "path-translated", 1}, {"REMOTE_ADDR", "ip", 0}};
    pblock* blocks[] = {session_.client, request_.vars, request_.reqpb, request_.headers};
    for (const auto& place : kPlaces) {
      auto found = all.find(place.cgi);
      if (found != all.end() && !found->second.empty()) {
        pblock_nvinsert(place.nsapi, found->second.c_str(), blocks[place.block]);
      }
    }
    // Every other HTTP_ variable is a request header, named in small
    // letters with "-" as the server keeps it.
    for (const auto& [name, value] : all) {
      if (name.rfind("HTTP_", 0) != 0 || name == "HTTP_COOKIE" || name == "HTTP_ACCEPT_LANGUAGE") continue;
      std::string header = name.substr(5);
      for (char& c : header) c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
      pblock_nvinsert(header.c_str(), value.c_str(), request_.headers);
    }
  }

  Form form_;
  EXTENSION_CONTROL_BLOCK block_{};
  Session session_{};
  Request request_{};
  netbuf inbuf_{};
  NSAPI_FUNCTION_VALUES values_{};
  testing_support::TempDir output_;
  std::vector<std::unique_ptr<testing_support::ScopedEnv>> environment_;
  std::vector<std::unique_ptr<std::string>> keep_;
  int saved_stdin_ = -1;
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
