// ipcserver [port]: the stand-in communication server on every address of
// the machine (port 0 or none: one the system chooses). It prints the port
// it listens on and serves until its standard input ends.
#include <cstdio>
#include <cstdlib>

#include "outside/ipcserver/server.h"

int main(int argc, char** argv) {
  long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (port < 0 || port > 65535) {
    std::fprintf(stderr, "usage: ipcserver [port]\n");
    return 2;
  }
  auto server = ipcserver::Server::start(static_cast<uint16_t>(port), false);
  if (!server) {
    std::fprintf(stderr, "ipcserver: cannot listen on port %ld\n", port);
    return 1;
  }
  std::printf("PORT %u\n", server->port());
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
