// A registered tool for the tests: started by the hook for a failing
// process, it behaves as its mode asks and writes what it saw, one line per
// event, to the record file.
//   attach_probe <record> <pid> <event> attach  - trace the process, signal,
//       take the break-in, read the exports at the notice or the fault, detach
//   attach_probe <record> <pid> <event> signal  - signal without tracing
//   attach_probe <record> <pid> <event> silent  - never signal (until killed)
//   attach_probe <record> <pid> <event> exit    - end at once
//   attach_probe <record> <pid> <event> remote <socket> - started by the
//       remote debugging server on the connection of the hook's remote
//       start: take the event out of the process, speak to the hook's
//       serving side (environment, then a start it refuses, which ends its
//       serving), then trace it and signal as attach does
//   attach_probe <record> <pid> <event> remote-silent <socket> - speak to the
//       hook's serving side as remote does, then end without signalling
#include <dlfcn.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "debugger/net/dbgnet.h"

namespace {

FILE* record = nullptr;

void note(const std::string& line) {
  std::fprintf(record, "%s\n", line.c_str());
  std::fflush(record);
}

// Where the hook library lies in `pid`, and its file.
bool find_hook(pid_t pid, uintptr_t& base, std::string& file) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libfaulthook.so") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string range, perms, offset, device, inode;
    fields >> range >> perms >> offset >> device >> inode >> file;
    if (std::strtoull(offset.c_str(), nullptr, 16) != 0) continue;
    base = std::strtoull(range.c_str(), nullptr, 16);
    return true;
  }
  return false;
}

std::string read_remote(pid_t pid, uintptr_t address, size_t size) {
  std::string bytes(size, '\0');
  iovec local{bytes.data(), size};
  iovec remote{reinterpret_cast<void*>(address), size};
  ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

// Reads the exports through their offsets in this process's own copy of
// the library.
void read_exports(pid_t pid) {
  uintptr_t base = 0;
  std::string file;
  if (!find_hook(pid, base, file)) return note("no hook");
  void* own = dlopen(file.c_str(), RTLD_NOW);
  Dl_info info{};
  void* message = own ? dlsym(own, "szErrMsg") : nullptr;
  void* address = own ? dlsym(own, "dwInlineAddr") : nullptr;
  if (message == nullptr || address == nullptr || dladdr(message, &info) == 0) return note("no exports");
  auto offset = [&](void* symbol) { return reinterpret_cast<uintptr_t>(symbol) - reinterpret_cast<uintptr_t>(info.dli_fbase); };
  std::string text = read_remote(pid, base + offset(message), 2016);
  uint64_t inline_address = 0;
  std::string word = read_remote(pid, base + offset(address), sizeof inline_address);
  std::memcpy(&inline_address, word.data(), std::min(word.size(), sizeof inline_address));
  char line[96];
  std::snprintf(line, sizeof line, "exports length=%zu address=%" PRIx64, strnlen(text.data(), text.size()),
                inline_address);
  note(line);
}

void signal_event(int event) {
  uint64_t one = 1;
  if (write(event, &one, sizeof one) != sizeof one) note("event failed");
}

// The process's own descriptor `event`, as a descriptor of this process.
int event_of(pid_t pid, int event) {
  int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int copy = process < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_getfd, process, event, 0));
  if (process >= 0) close(process);
  if (copy < 0) note("event not reachable");
  return copy;
}

// The serving side of the hook: the environment exchange, then a start of
// a program it does not admit.
void speak_to_hook(uint32_t socket) {
  uint16_t platform = 0, code_type = 0;
  int16_t exchanged = Manage_InitAttachedClientIn(1, 0x1100, socket, &platform, &code_type, nullptr);
  int16_t started = exchanged == 0 ? Manage_CreateServerIn(socket, 1, "not-admitted %u", nullptr) : exchanged;
  note("hook answered " + std::to_string(exchanged) + " " + std::to_string(started));
}

bool seize(pid_t pid) {
  if (ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0) {
    note("seize failed");
    return false;
  }
  note("attached");
  return true;
}

int follow(pid_t pid) {
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, __WALL) != pid) return 1;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return 0;
    int stop = WSTOPSIG(status);
    siginfo_t info{};
    ptrace(PTRACE_GETSIGINFO, pid, nullptr, &info);
    if (stop == SIGTRAP) {
      note("break-in");
      ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    } else if (stop == SIGSEGV) {
      note("fault");
      read_exports(pid);
      ptrace(PTRACE_DETACH, pid, nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(SIGSEGV)));
      return 0;
    } else if (stop >= SIGRTMIN && stop <= SIGRTMAX) {
      char line[64];
      std::snprintf(line, sizeof line, "notice %08X", static_cast<uint32_t>(info.si_value.sival_int));
      note(line);
      read_exports(pid);
      ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
      note("detached");
      return 0;
    } else {
      ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(stop)));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  record = std::fopen(argv[1], "a");
  if (record == nullptr) return 2;
  pid_t pid = static_cast<pid_t>(std::strtol(argv[2], nullptr, 10));
  int event = static_cast<int>(std::strtol(argv[3], nullptr, 10));
  std::string mode = argv[4];
  const char* code_type = std::getenv("@QDI_COMPCODETYPE");
  note("started " + mode + " codetype=" + (code_type ? code_type : ""));
  // The report program takes event 0 for none (a process with no response)
  // and writes its output to 1 and 2.
  if (event >= 0 && event <= 2) note("event is standard stream " + std::to_string(event));
  if (mode == "attach") {
    if (!seize(pid)) return 1;
    signal_event(event);
    return follow(pid);
  }
  if (mode == "remote-silent" && argc > 5) speak_to_hook(static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10)));
  if (mode == "remote" && argc > 5) {
    int own_event = event_of(pid, event);
    speak_to_hook(static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10)));
    if (own_event < 0 || !seize(pid)) return 1;
    signal_event(own_event);
    return follow(pid);
  }
  if (mode == "signal") signal_event(event);
  if (mode == "silent") pause();
  return 0;
}
