// dbgworker: serves one remote debugging client on the connection that the
// process starting it (the remote debugging server, or another serving side
// of request 1283) handed over as "-!T<handle>". The kernel server answers
// every debugger request; the worker ends when the client leaves (33).
// Console signals never end it: it serves on while the server's terminal
// is interrupted or closed.
#include <signal.h>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/worker/connected_socket.h"
#include "debugger/worker/exit_code.h"
#include "debugger/worker/worker_command_line.h"

using namespace dbgworker;

namespace {

constexpr uint32_t kWorkerModeWord = 1;
constexpr uint16_t kWorkerVersionWord = 0x1000;
constexpr uint8_t kConnectedSocket = 1;

int end_with(int16_t result, uint32_t socket) {
  Socket_Close(socket);
  return exit_code(result);
}

}  // namespace

int main(int argc, char** argv) {
  for (int console_signal : {SIGINT, SIGTERM, SIGHUP}) signal(console_signal, SIG_IGN);
  const std::vector<std::string> tokens = command_tokens(argc, argv);
  if (tokens.empty()) return kNoToken;
  const std::optional<int> handle = socket_handle(tokens);
  if (!handle || !is_connected_tcp_socket(*handle)) return kNoConnection;
  const uint32_t socket = static_cast<uint32_t>(*handle);
  if (int16_t result = Manage_Init(kWorkerModeWord, kWorkerVersionWord); result != 0) return end_with(result, socket);
  // The kernel server's call-backs send on the thread's first socket.
  if (int16_t result = Manage_SetSocketHandleInfo(kConnectedSocket, socket); result != 0)
    return end_with(result, socket);
  Manage_Regfunc(KernelServerMain);
  int16_t result = Manage_RemoteCall(nullptr, socket);
  return result == 0 ? 0 : end_with(result, socket);
}
