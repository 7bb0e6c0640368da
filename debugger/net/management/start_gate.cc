#include "debugger/net/management/start_gate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace dbgnet {

namespace {

constexpr const char* kGateName = "DBGNET_START_GATE";

void close_quietly(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

// The gate's descriptor when `text` ("<descriptor>:<inode>") names the pipe
// this process holds under that number, else -1.
int gate_descriptor(const char* text) {
  char* rest = nullptr;
  errno = 0;
  long descriptor = std::strtol(text, &rest, 10);
  if (errno != 0 || rest == text || *rest != ':' || descriptor < 0 || descriptor > 1 << 20) return -1;
  const char* inode_text = rest + 1;
  unsigned long long inode = std::strtoull(inode_text, &rest, 10);
  if (errno != 0 || rest == inode_text || *rest != '\0') return -1;
  struct stat info{};
  if (fstat(static_cast<int>(descriptor), &info) != 0 || !S_ISFIFO(info.st_mode) || info.st_ino != inode) return -1;
  return static_cast<int>(descriptor);
}

void wait_for_gate() {
  const char* text = std::getenv(kGateName);
  if (text == nullptr) return;
  int gate = gate_descriptor(text);
  unsetenv(kGateName);
  if (gate < 0) return;
  // Nothing is ever written: the read ends when the serving side closes its end.
  char ignored[64];
  for (;;) {
    ssize_t got = ::read(gate, ignored, sizeof ignored);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  ::close(gate);
}

}  // namespace

start_gate::~start_gate() {
  close_quietly(read_end_);
  close_quietly(write_end_);
}

bool start_gate::open() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  read_end_ = ends[0];
  write_end_ = ends[1];
  return true;
}

std::string start_gate::variable() const {
  struct stat info{};
  unsigned long long inode = fstat(read_end_, &info) == 0 ? info.st_ino : 0;
  return std::string(kGateName) + "=" + std::to_string(read_end_) + ":" + std::to_string(inode);
}

int start_gate::take_write_end() {
  close_quietly(read_end_);
  int write_end = write_end_;
  write_end_ = -1;
  return write_end;
}

void release_start_gate(int write_end) { close_quietly(write_end); }

void pass_start_gate() {
  // The first caller waits and removes the variable; later ones find none.
  static std::mutex passing;
  std::lock_guard<std::mutex> hold(passing);
  wait_for_gate();
}

}  // namespace dbgnet
