// Requests as a client sends them to the test harness's HTTP listener:
// any bytes give a request or a refusal, never a crash; a request read
// has a path from "/" and the body its Content-Length declares.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "web/tests/http/http_listener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 0;
  // The seeds and inputs stay below the socket's buffer: the write never waits.
  if (write(ends[1], data, size) == ssize_t(size)) {
    shutdown(ends[1], SHUT_WR);
    web_testing::HttpExchange exchange;
    if (web_testing::read_request(ends[0], exchange)) {
      if (exchange.path.empty() || exchange.path[0] != '/') std::abort();
      const std::string* length = exchange.header("Content-Length");
      if (length != nullptr && std::strtoull(length->c_str(), nullptr, 10) != exchange.body.size()) std::abort();
    }
  }
  close(ends[0]);
  close(ends[1]);
  return 0;
}
