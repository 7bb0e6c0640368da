// Test printers: ippeveprinter instances on loopback ports, started by the
// GDI print tests' script (print/files/gdi/tests/ipp_printers.sh) in a mount
// namespace of their own, and stopped when the object goes (a forked
// child leaves them to the process that started them). Needs root and the
// programs the script runs; `available()` is false otherwise.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace testing_support {

class IppTestPrinters {
 public:
  struct Printer {
    std::string name;
    std::string options;  // the script's options after the name ("-2", "raw", "-l~Room-12"), or empty
  };

  // `also_needed`: further programs the tests need beside the printers.
  // A printer that cannot start (another test's printer took its port
  // between its choice and the printer's start) starts everything again on
  // other ports, a few times.
  IppTestPrinters(const std::vector<Printer>& printers, const std::string& also_needed = "") {
    if (geteuid() != 0 ||
        command_output("command -v ippeveprinter avahi-daemon dbus-daemon unshare " + also_needed).empty()) {
      return;
    }
    constexpr int kStarts = 4;
    for (int start = 0; start < kStarts && !ready_; ++start) ready_ = start_on_free_ports(printers);
  }
  ~IppTestPrinters() { stop(); }
  IppTestPrinters(const IppTestPrinters&) = delete;
  IppTestPrinters& operator=(const IppTestPrinters&) = delete;

  bool available() const { return ready_; }
  // 0 for a printer that is not running (the tests then skip).
  int port(const std::string& name) const {
    auto found = ports_.find(name);
    return found == ports_.end() ? 0 : found->second;
  }
  std::string uri(const std::string& name) const {
    return "ipp://localhost:" + std::to_string(port(name)) + "/ipp/print";
  }
  // Where the printer keeps the documents of its jobs.
  std::string spool(const std::string& name) const { return dir_ + "/spool-" + std::to_string(port(name)); }

  void stop() {
    if (script_ == nullptr || getpid() != owner_) return;
    std::remove((dir_ + "/run").c_str());
    pclose(script_);
    script_ = nullptr;
    command_output("rm -rf " + dir_);
  }

 private:
  // Starts the script on freshly chosen ports: true once it says "ready"
  // (a script that fails has stopped what it started and removed its folder).
  bool start_on_free_ports(const std::vector<Printer>& printers) {
    dir_ = new_temp_folder("ipp_printers");
    if (dir_.empty()) return false;
    std::ofstream(dir_ + "/run") << "";
    owner_ = getpid();
    std::string command = "unshare -m sh " + in_source("print/files/gdi/tests/ipp_printers.sh") + " " + dir_ + " " +
                          std::to_string(getpid());
    ports_.clear();
    for (const Printer& printer : printers) {
      int port = free_loopback_port();
      ports_[printer.name] = port;
      command += " " + std::to_string(port) + ":" + printer.name;
      if (!printer.options.empty()) command += ":" + printer.options;
    }
    script_ = popen(command.c_str(), "r");
    if (script_ == nullptr) return false;
    char line[64] = {};
    if (fgets(line, sizeof line, script_) != nullptr && std::string(line) == "ready\n") return true;
    pclose(script_);
    script_ = nullptr;
    command_output("rm -rf " + dir_);
    return false;
  }

  bool ready_ = false;
  pid_t owner_ = 0;
  std::string dir_;
  FILE* script_ = nullptr;
  std::map<std::string, int> ports_;
};

}  // namespace testing_support
