// A tool the tests register in their own settings store, which a server
// starts behind request 1283 as it starts the worker: takes its socket from
// "-!T<number>", serves only when that names a connected TCP socket (else
// ends with 255), answers request 30 with its process id and "-!M <file>"
// writes the id into a file first. It ends with the serving
// loop's result (33 when the client leaves).
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "debugger/net/dbgnet.h"
#include "debugger/worker/connected_socket.h"

namespace {

int16_t answer(uint32_t code, uint32_t, uint32_t reply) {
  if (code != 30) return 0;
  uint32_t pid = static_cast<uint32_t>(getpid());
  return Packet_Write(reply, sizeof pid, &pid);
}

}  // namespace

int main(int argc, char** argv) {
  long socket = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-!T", 3) == 0) socket = std::strtol(argv[i] + 3, nullptr, 10);
    if (std::strcmp(argv[i], "-!M") == 0 && i + 1 < argc) std::ofstream(argv[++i]) << getpid() << "\n";
  }
  if (socket < 0 || socket > INT32_MAX || !dbgworker::is_connected_tcp_socket(static_cast<int>(socket))) return 255;
  if (Manage_Init(1, 0x1000) != 0) return 254;
  Socket_SetSocketHandleInfo(1, static_cast<uint32_t>(socket), nullptr);
  Manage_Regfunc(answer);
  return Manage_RemoteCall(nullptr, static_cast<uint32_t>(socket)) & 0xFF;
}
