// Starting the process that takes over a connection: posix_spawn with the
// line's words as its arguments (never a shell), the socket made
// inheritable in that child alone by a dup2 file action onto itself (every
// other descriptor of this process stays close-on-exec), and the child's
// folder set by a file action, so that concurrent starts never see each
// other's socket and never move this process's folder. The child gets a
// process group of its own and the default signal handling. A thread of
// this process waits for it (worker_wait.h), so that no zombie stays. A
// start asked by a request 1283 also gives the child the read end of a
// start gate (start_gate.h), held shut until the reply is sent.
#include "debugger/net/management/worker_start.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "debugger/net/management/allowed_program.h"
#include "debugger/net/management/command_words.h"
#include "debugger/net/management/start_gate.h"
#include "debugger/net/management/worker_wait.h"

extern char** environ;

namespace dbgnet {

namespace {

constexpr size_t kLongestCommandLine = 1023;

// The template with the socket's number in place of each "%u"; other '%'
// sequences stay as written.
std::string expand_socket(const std::string& line, uint32_t socket) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == 'u') {
      out += std::to_string(socket);
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

// The child's environment: an environment block ("name=value" texts, each
// with its NUL, then an empty one), or this process's own when there is
// none, with `added` ("name=value", empty: nothing) in place of any
// variable of its name.
std::vector<char*> environment_list(const char* block, std::string& added) {
  std::vector<char*> list;
  size_t name = added.find('=');  // "name=" is compared
  auto keep = [&](const char* entry) {
    if (added.empty() || std::strncmp(entry, added.c_str(), name + 1) != 0) list.push_back(const_cast<char*>(entry));
  };
  if (block) {
    for (const char* at = block; *at; at += std::strlen(at) + 1) keep(at);
  } else {
    for (char** at = environ; *at; ++at) keep(*at);
  }
  if (!added.empty()) list.push_back(added.data());
  list.push_back(nullptr);
  return list;
}

bool usable_directory(const char* directory) {
  int folder = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  close(folder);
  return access(directory, X_OK) == 0;
}

class spawn_settings {
 public:
  spawn_settings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  ~spawn_settings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  spawn_settings(const spawn_settings&) = delete;
  spawn_settings& operator=(const spawn_settings&) = delete;

  // `gate`: the read end of a start gate the child inherits too (-1: none).
  bool prepare(int socket, int gate, const char* directory) {
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, signal);
    return posix_spawn_file_actions_adddup2(&actions_, socket, socket) == 0 &&
           (gate < 0 || posix_spawn_file_actions_adddup2(&actions_, gate, gate) == 0) &&
           (!directory || posix_spawn_file_actions_addchdir_np(&actions_, directory) == 0) &&
           posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                      POSIX_SPAWN_SETPGROUP) == 0 &&
           posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 && posix_spawnattr_setpgroup(&attributes_, 0) == 0;
  }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

int16_t start_process(uint32_t socket, const char* environment, const char* directory,
                      const char* command_line_template, admitted_programs admitted, start_gate* gate) {
  std::string line = expand_socket(command_line_template, socket);
  if (line.size() > kLongestCommandLine) {
    record_net_error_code(E2BIG, "Manage_CreateProcess", "CreateProcess");
    return kMgmtStartFailed;
  }
  std::vector<std::string> words = split_command_line(line);
  std::optional<std::string> program = words.empty() ? std::nullopt : allowed_program(words.front(), admitted);
  if (!program) {
    record_net_error_code(EACCES, "Manage_CreateProcess", "CreateProcess");
    return kMgmtStartFailed;
  }
  if (directory && !usable_directory(directory)) {
    record_net_error("Manage_CreateProcess", "CreateProcess");
    return kMgmtBadDirectory;
  }
  int flags = fcntl(static_cast<int>(socket), F_GETFD);
  if (flags < 0) {
    record_net_error("Manage_CreateProcess", "DuplicateHandle");
    return kMgmtStartFailed;
  }
  if (gate && !gate->open()) {
    record_net_error("Manage_CreateProcess", "CreateProcess");
    return kMgmtStartFailed;
  }
  spawn_settings settings;
  if (!settings.prepare(static_cast<int>(socket), gate ? gate->read_end() : -1, directory)) {
    record_net_error_code(ENOMEM, "Manage_CreateProcess", "CreateProcess");
    return kMgmtStartFailed;
  }
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::string gate_variable = gate ? gate->variable() : std::string();
  std::vector<char*> variables =
      environment || gate ? environment_list(environment, gate_variable) : std::vector<char*>{};
  char** envp = environment || gate ? variables.data() : environ;
  pid_t child = 0;
  bool by_path = program->find('/') == std::string::npos;
  int error = by_path ? posix_spawnp(&child, program->c_str(), settings.actions(), settings.attributes(),
                                     arguments.data(), envp)
                      : posix_spawn(&child, program->c_str(), settings.actions(), settings.attributes(),
                                    arguments.data(), envp);
  if (error != 0) {
    record_net_error_code(static_cast<uint32_t>(error), "Manage_CreateProcess", "CreateProcess");
    return kMgmtStartFailed;
  }
  int status = 0;
  pid_t ended = waitpid(child, &status, WNOHANG);
  if (ended != 0) {
    record_net_error_code(ended < 0 ? static_cast<uint32_t>(errno) : ECHILD, "Manage_CreateProcess", "CreateProcess");
    return kMgmtStartedEnded;
  }
  if (!wait_for_worker(child)) record_net_error_code(EAGAIN, "Manage_CreateProcess", "CreateThread");
  return 0;
}

int16_t create_process(uint32_t socket, const char* environment, const char* directory,
                       const char* command_line_template, admitted_programs admitted, start_gate* gate = nullptr) {
  if (!command_line_template) return kMgmtStartFailed;
  try {
    return start_process(socket, environment, directory, command_line_template, admitted, gate);
  } catch (const std::bad_alloc&) {
    record_net_error_code(ENOMEM, "Manage_CreateProcess", "CreateProcess");
    return kNetFailed;
  }
}

}  // namespace

// A serving loop without a context is a worker's or a failing program's
// (the fault hook's remote start): its peer may have it start the worker,
// never a tool, which only the remote debugging server starts for a client.
int16_t start_connection_worker(void* context, uint32_t socket, const std::string* directory,
                                const std::string& command_line_template, int& gate_write_end) {
  start_gate gate;
  int16_t result = create_process(socket, nullptr, directory ? directory->c_str() : nullptr,
                                  command_line_template.c_str(),
                                  context ? admitted_programs::worker_and_tools : admitted_programs::worker, &gate);
  // A start that failed has no process to hold: its gate closes here.
  gate_write_end = result == 0 ? gate.take_write_end() : -1;
  return result;
}

tool_registration look_up_tool(uint8_t root_index, const std::string& subkey) {
  tool_registration tool;
  char* command = nullptr;
  char* display_name = nullptr;
  tool.status = Manage_GetToolInfo(root_index, subkey.c_str(), &command, &display_name);
  if (tool.status == 0) {
    tool.found = true;
    tool.command = command ? command : "";
    tool.display_name = display_name ? display_name : "";
  }
  std::free(command);
  std::free(display_name);
  return tool;
}

}  // namespace dbgnet

using namespace dbgnet;

DBGNET_EXPORT int16_t Manage_CreateProcess(void*, uint32_t socket, const char* environment, const char* directory,
                                           const char* command_line_template) {
  return create_process(socket, environment, directory, command_line_template,
                        admitted_programs::worker_and_tools);
}
