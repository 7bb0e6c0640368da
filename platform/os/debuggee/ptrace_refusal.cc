#include "platform/os/debuggee/ptrace_refusal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/debuggee/procfs_path.h"

namespace platform::os {

namespace {

constexpr int kCapSysPtrace = 19;

// The value of a "Key:" line of a procfs status file, or empty.
std::string status_value(const char* path, const char* key) {
  std::ifstream status(path);
  const size_t length = std::strlen(key);
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, length, key) == 0) return line.substr(length);
  return "";
}

bool has_sys_ptrace() {
  const std::string effective = status_value("/proc/self/status", "CapEff:");
  if (effective.empty()) return false;
  const unsigned long long bits = std::strtoull(effective.c_str(), nullptr, 16);
  return (bits >> kCapSysPtrace) & 1;
}

// Whether the process descends from the calling one (Yama's scope 1 lets a
// process trace its descendants alone).
bool is_descendant(uint32_t process_id) {
  const pid_t own = getpid();
  uint32_t current = process_id;
  for (int depth = 0; depth < 4096 && current > 1; ++depth) {
    char name[64];
    procfs_path(name, sizeof name, current, "status");
    const std::string parent = status_value(name, "PPid:");
    if (parent.empty()) return false;
    current = static_cast<uint32_t>(std::strtoul(parent.c_str(), nullptr, 10));
    if (current == static_cast<uint32_t>(own)) return true;
  }
  return false;
}

// Whether every user ID of the process is the caller's (the kernel's rule
// for tracing without the capability).
bool same_user(const char* status_path) {
  std::istringstream ids(status_value(status_path, "Uid:"));
  const uid_t own = geteuid();
  int seen = 0;
  for (unsigned long id; seen < 3 && ids >> id; ++seen)
    if (id != own) return false;
  return seen == 3;
}

}  // namespace

int yama_ptrace_scope() {
  std::ifstream setting("/proc/sys/kernel/yama/ptrace_scope");
  int scope = 0;
  return setting >> scope ? scope : 0;
}

PtraceRefusal ptrace_refusal(uint32_t process_id) {
  char name[64];
  procfs_path(name, sizeof name, process_id, "status");
  const std::string tracer = status_value(name, "TracerPid:");
  if (tracer.empty()) return PtraceRefusal::gone;
  if (std::strtoul(tracer.c_str(), nullptr, 10) != 0) return PtraceRefusal::other_tracer;
  const bool capable = has_sys_ptrace();
  const int scope = yama_ptrace_scope();
  if (scope >= 3 || (scope == 2 && !capable) || (scope == 1 && !capable && !is_descendant(process_id)))
    return PtraceRefusal::ptrace_scope;
  if (!capable && !same_user(name)) return PtraceRefusal::capability;
  return PtraceRefusal::unknown;
}

}  // namespace platform::os
