// Runs fault_host, the process that makes the runtime's calls into the
// hook, with a settings store of the test's own and the attach probe
// registered as tools.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace faulthook_test {

struct HostRun {
  std::string output;
  int status = 0;
};

class HookHost {
 public:
  HookHost() : store_("COBPLAT_REGISTRY_MACHINE", folder_.file("machine").c_str()) {}

  std::string record_file() const { return folder_.file("record"); }

  // Loads the hook from another file than the built one (a copy in a folder
  // of its own, without the built-in tools beside it).
  void use_library(const std::string& path) { library_ = path; }
  std::string record() const { return testing_support::read_file(record_file()); }
  // The record once its last line is `last`: a tool the remote debugging
  // server started is no child of the run and may still be writing when the
  // run ends (at most half a minute, for a tool that never gets there).
  std::string record_ending_with(const std::string& last) const {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string seen = record();
    while (!seen.ends_with(last + "\n") && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      seen = record();
    }
    return seen;
  }

  // Registers the probe as tool `name`, run in `mode`, with the given times.
  void register_probe(const std::string& name, const std::string& mode, uint32_t response, uint32_t interval,
                      uint32_t terminate, const std::string& use = "JustinTimeDebug") {
    std::string command = "\"" + std::string(ATTACH_PROBE) + "\" \"" + record_file() + "\" %lu %lu " + mode;
    auto key = tool_key(use, name);
    set_text(key, "Command", command);
    set_text(key, "DisplayName", "PROBE TOOL");
    set_number(key, "ResponseTime", response);
    set_number(key, "IntervalTime", interval);
    set_number(key, "TerminateTime", terminate);
    set_number(key, "RaiseException", 1);
  }

  // Registers the probe as tool `name` of the remote debugging server's
  // machine (this one), started on the connection in its remote mode, and
  // the times of tools started on a server.
  void register_remote_probe(const std::string& name, uint32_t response, uint32_t interval,
                             const std::string& mode = "remote") {
    std::string command = "\"" + std::string(ATTACH_PROBE) + "\" \"" + record_file() + "\" %1% %2% " + mode + " %6%";
    auto key = create("SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Client\\1\\Extension\\Win32|" + name + "|1|");
    set_text(key, "Command", command);
    set_text(key, "DisplayName", "REMOTE PROBE");
    auto times = create("SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Server\\1");
    set_number(times, "ResponseTime", response);
    set_number(times, "IntervalTime", interval);
  }

  platform::os::RegistryKey create(const std::string& path) {
    platform::os::RegistryKey root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
    platform::os::RegistryKey key;
    platform::os::create_key(root, path, platform::os::KeyAccess::kReadWrite, key, nullptr);
    return key;
  }
  platform::os::RegistryKey tool_key(const std::string& use, const std::string& name) {
    return create("SOFTWARE\\Karnell\\COBOL\\" + use + "\\Local\\1\\Extension\\Win32|" + name + "|");
  }
  static void set_text(const platform::os::RegistryKey& key, const std::string& name, const std::string& text) {
    platform::os::set_value(key, name, platform::os::kValueString, std::string_view(text.c_str(), text.size() + 1));
  }
  static void set_number(const platform::os::RegistryKey& key, const std::string& name, uint32_t value) {
    platform::os::set_value(key, name, platform::os::kValueNumber,
                            std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
  }

  // `without_input`: the host starts with its standard input closed.
  HostRun run(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& settings,
              bool without_input = false) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string text = *entry;
      auto equals = text.find('=');
      if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // The host's own faults are the hook's to handle, not the sanitizer's.
    variables["ASAN_OPTIONS"] = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:detect_leaks=0";
    for (auto& [name, value] : settings) variables[name] = value;
    std::vector<std::string> texts;
    for (auto& [name, value] : variables) texts.push_back(name + "=" + value);
    std::vector<char*> environment;
    for (auto& text : texts) environment.push_back(text.data());
    environment.push_back(nullptr);
    std::vector<std::string> words{FAULT_HOST, library_};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (without_input) posix_spawn_file_actions_addclose(&actions, 0);
    pid_t child = 0;
    HostRun result;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0) return {};
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    waitpid(child, &result.status, 0);
    return result;
  }

 private:
  testing_support::TempDir folder_;
  testing_support::ScopedEnv store_;
  std::string library_ = FAULTHOOK_LIBRARY;
};

}  // namespace faulthook_test
