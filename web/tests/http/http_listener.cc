/*
 * Serves HTTP/1.x requests on a loopback port for tests, one request per connection. Several
 * worker threads wait in accept on the same listening socket; each reads the head and declared
 * body into an HttpExchange of its own, passes it to the handler and closes the connection. The
 * handler answers through the exchange's send and may run on several threads at once, so it must
 * guard whatever it shares. A request that cannot be read gets a 400 instead.
 */
#include "web/tests/http/http_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace web_testing {
namespace {

constexpr size_t kMaxHeaderBlock = 64 * 1024;
constexpr size_t kMaxBody = 16 * 1024 * 1024;
constexpr int kReadTimeoutMs = 30'000;

// Appends what the client sends next; false at its end, on failure or
// after 30 s of silence.
bool read_more(int socket, std::string& into) {
  pollfd wait{socket, POLLIN, 0};
  if (poll(&wait, 1, kReadTimeoutMs) != 1) return false;
  char buffer[16384];
  ssize_t got = recv(socket, buffer, sizeof buffer, 0);
  if (got <= 0) return false;
  into.append(buffer, size_t(got));
  return true;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits the request line at its first and last blank, so "GET /a?b=1 HTTP/1.1" gives the path /a
// and the query b=1. The target must begin with a slash, and a header without a name or colon
// fails the whole head.
bool parse_head(const std::string& head, HttpExchange& exchange) {
  size_t line_end = head.find("\r\n");
  std::string line = head.substr(0, line_end);
  size_t first = line.find(' '), second = line.rfind(' ');
  if (first == std::string::npos || second == first) return false;
  exchange.method = line.substr(0, first);
  exchange.target = line.substr(first + 1, second - first - 1);
  exchange.protocol = line.substr(second + 1);
  if (exchange.protocol.rfind("HTTP/1.", 0) != 0 || exchange.target.empty() || exchange.target[0] != '/') {
    return false;
  }
  size_t question = exchange.target.find('?');
  exchange.path = exchange.target.substr(0, question);
  exchange.query = question == std::string::npos ? "" : exchange.target.substr(question + 1);
  for (size_t at = line_end + 2; at < head.size();) {
    size_t end = head.find("\r\n", at);
    // The caller cuts the head before the blank line, so the last header has no line end of its
    // own.
    if (end == std::string::npos) end = head.size();
    std::string header = head.substr(at, end - at);
    at = end + 2;
    size_t colon = header.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    exchange.headers.emplace_back(header.substr(0, colon), trimmed(header.substr(colon + 1)));
  }
  return true;
}

}  // namespace

// Names match without regard to case, and the first of several equal ones wins. The pointer refers
// into headers and is good only while that list is unchanged.
const std::string* HttpExchange::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return &value;
  }
  return nullptr;
}

bool HttpExchange::send(const char* bytes, size_t size) {
  while (size > 0) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone into an error return; otherwise SIGPIPE could end the process.
    ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= size_t(sent);
  }
  return true;
}

bool read_request(int socket, HttpExchange& exchange) {
  std::string received;
  size_t head_end;
  // Searches everything received so far, since the blank line may be split between two reads.
  while ((head_end = received.find("\r\n\r\n")) == std::string::npos) {
    if (received.size() > kMaxHeaderBlock || !read_more(socket, received)) return false;
  }
  // The last read can carry the head past the limit just as it completes, so the size is checked
  // again.
  if (head_end > kMaxHeaderBlock || !parse_head(received.substr(0, head_end), exchange)) return false;
  size_t length = 0;
  if (const std::string* declared = exchange.header("Content-Length")) {
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an old value would reject a good
    // length.
    errno = 0;
    unsigned long long value = std::strtoull(declared->c_str(), &end, 10);
    if (declared->empty() || *end != '\0' || errno != 0 || value > kMaxBody) return false;
    length = size_t(value);
  }
  exchange.body = received.substr(head_end + 4);
  while (exchange.body.size() < length) {
    if (!read_more(socket, exchange.body)) return false;
  }
  // Drops bytes beyond the declared length; without a Content-Length the body is empty.
  exchange.body.resize(length);
  return true;
}

HttpListener::HttpListener(Handler handler, int workers) : handler_(std::move(handler)) {
  int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port is left 0, so the system picks a free one, and getsockname reads it back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 128) != 0 || getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (listening >= 0) ::close(listening);
    return;
  }
  socket_ = listening;
  port_ = ntohs(address.sin_port);
  // Workers start last because they read socket_ and port_ without a lock.
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

HttpListener::~HttpListener() {
  stopping_ = true;
  // Wakes every worker waiting in accept.
  if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
  // Joining comes before closing, so no worker can call accept on a descriptor number that has
  // been reused. A worker still in its handler is waited for.
  for (auto& worker : workers_) worker.join();
  if (socket_ >= 0) ::close(socket_);
}

void HttpListener::work() {
  while (!stopping_) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    int connection = accept4(socket_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // Other failures end the worker, including the one the destructor's shutdown causes.
      return;
    }
    HttpExchange exchange;
    exchange.socket = connection;
    exchange.server_port = port_;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    exchange.peer_address = text;
    if (read_request(connection, exchange)) {
      handler_(exchange);
    } else {
      static const char kBad[] = "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
      exchange.send(kBad, sizeof kBad - 1);
    }
    shutdown(connection, SHUT_WR);
    ::close(connection);
  }
}

}  // namespace web_testing
