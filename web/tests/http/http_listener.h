// The test harness's HTTP listener on 127.0.0.1: one process, several
// worker threads each accepting connections on the same socket. A
// connection carries one HTTP/1.x request (request line, header lines, a
// body of Content-Length bytes); the handler answers it by writing the
// whole response itself (status line and header block included) and the
// connection is closed, as an HTTP/1.0 server does.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace web_testing {

struct HttpExchange {
  int socket = -1;
  std::string method, target, path, query, protocol;
  std::vector<std::pair<std::string, std::string>> headers;  // as sent
  std::string body;
  std::string peer_address;  // dotted decimal
  int server_port = 0;

  // The first header of that name (any case), or null.
  const std::string* header(const std::string& name) const;
  // Writes all of `size` bytes; false when the client is gone.
  bool send(const char* bytes, size_t size);
};

class HttpListener {
 public:
  using Handler = std::function<void(HttpExchange&)>;
  HttpListener(Handler handler, int workers);
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;
  bool up() const { return socket_ >= 0; }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void work();
  Handler handler_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

// Reads one request from the connection into `exchange`: false on a
// malformed or oversized request (a header block above 64 KiB, a body
// above 16 MiB) or a client that went away.
bool read_request(int socket, HttpExchange& exchange);

}  // namespace web_testing
