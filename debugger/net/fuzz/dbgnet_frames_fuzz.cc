// The first byte chooses the reader: even, the serving loop (management
// requests and a handler that reads values of every width); odd, plain
// Socket_Receive until the connection ends. The rest is what the peer sends,
// after which it closes its sending side. Every input ends in a result.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "debugger/net/dbgnet.h"

namespace {

int16_t read_back(uint32_t, uint32_t request, uint32_t reply) {
  uint8_t value[8];
  for (uint32_t width : {1u, 2u, 4u, 8u, 3u}) {
    while (Manage_Read(request, width, value) == 0) Packet_Write(reply, width, value);
  }
  return 0;
}

bool initialized = [] {
  // Small limits keep each run short: a frame above 64 KiB is refused.
  setenv("@ZEV_REMOTEDEBUG_MAXFRAME", "65536", 1);
  setenv("@ZEV_REMOTEDEBUG_FRAMETIME", "1000", 1);
  Socket_Init(1, 0x1000);
  Manage_Regfunc(read_back);
  return true;
}();

bool still_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || !initialized) return 0;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  const int ours = fds[0], theirs = fds[1];
  int buffer = 1 << 20;
  setsockopt(theirs, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  setsockopt(ours, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  for (size_t sent = 1; sent < size;) {
    ssize_t n = write(theirs, data + sent, size - sent);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  shutdown(theirs, SHUT_WR);

  const uint32_t socket = static_cast<uint32_t>(ours);
  if (data[0] % 2 == 0) {
    Manage_RemoteCall(nullptr, socket);
  } else {
    uint32_t packet = 0, code = 0;
    if (Packet_Create(0, 0, &packet) == 0) {
      int16_t result = 0;
      // 3 and 4 leave the connection open and in step: read on.
      while (still_open(ours) && ((result = Socket_Receive(socket, packet, &code)) == 0 || result == 3 || result == 4)) {
      }
      Packet_Destroy(packet);
    }
  }
  if (still_open(ours)) Socket_Close(socket);
  close(theirs);
  return 0;
}
