// The stand-in communication server: it listens on a TCP port, serves each
// connection on a thread of its own, and answers the client's requests
// (send "W", receive "R", close "C") from its destinations.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/ipcserver/destinations.h"

namespace ipcserver {

class Server {
 public:
  // Listens on the port (0: one the system chooses) of the loopback address
  // or of every address; null when it cannot.
  static std::unique_ptr<Server> start(uint16_t port, bool loopback_only);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t port() const { return port_; }

 private:
  Server(int listener, uint16_t port) : listener_(listener), port_(port) {}
  void accept_connections();
  void serve(int connection);

  int listener_;
  uint16_t port_;
  Destinations destinations_;
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<int> connections_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace ipcserver
