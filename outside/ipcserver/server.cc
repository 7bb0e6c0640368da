// A connection's requests are read whole (the header's AllLength), decoded
// with the client's own codec and answered in turn; a request that does not
// decode ends the connection. After the reply to a close the server waits
// for the client's end of the connection and closes its own.
#include "outside/ipcserver/server.h"

#include <algorithm>
#include <string>

#include "ipc/client/wire_format.h"
#include "platform/net/nonblocking_socket.h"
#include "platform/net/socket_layer_errors.h"
#include "platform/net/socket_readiness.h"
#include "platform/net/stream_socket.h"

namespace ipcserver {
namespace {

namespace net = platform::net;

bool read_exact(int connection, char* into, size_t length) {
  size_t got = 0;
  while (got < length) {
    net::SocketReadiness seen;
    if (!net::wait_socket_or(connection, true, false, -1, seen)) return false;
    uint32_t error = 0;
    long n = net::receive_bytes(connection, into + got, length - got, &error);
    if (n == 0 || (n < 0 && error != net::kSocketWouldBlock)) return false;
    if (n > 0) got += static_cast<size_t>(n);
  }
  return true;
}

bool write_all(int connection, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    uint32_t error = 0;
    long n = net::send_bytes(connection, bytes.data() + sent, bytes.size() - sent, &error);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    net::SocketReadiness seen;
    if (error != net::kSocketWouldBlock || !net::wait_socket_or(connection, false, true, -1, seen)) return false;
  }
  return true;
}

std::string answer(Destinations& destinations, const ipcclient::RequestHeader& request, std::string data) {
  if (request.type == 'C') return ipcclient::encode_status_reply(0, 0);
  bool wait = request.kind == 1;
  if (request.type == 'W') {
    Outcome sent = destinations.send(request.ld, request.priority, std::move(data), wait, request.wait_time);
    return ipcclient::encode_status_reply(sent.error_class, sent.detail);
  }
  Outcome taken = destinations.receive(request.ld, request.buf_length, wait, request.wait_time);
  if (taken.error_class != 0 && taken.error_class != kMessageCut) {
    return ipcclient::encode_status_reply(taken.error_class, taken.detail);
  }
  return ipcclient::encode_data_reply(taken.error_class, taken.detail, taken.message);
}

}  // namespace

std::unique_ptr<Server> Server::start(uint16_t port, bool loopback_only) {
  uint32_t error = 0;
  auto listener = net::listen_on_port(port, loopback_only, &error);
  if (!listener) return nullptr;
  std::unique_ptr<Server> server(new Server(*listener, net::socket_port(*listener)));
  server->acceptor_ = std::thread([raw = server.get()] { raw->accept_connections(); });
  return server;
}

Server::~Server() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
    for (int connection : connections_) net::stop_listening(connection);
  }
  destinations_.stop();
  net::stop_listening(listener_);
  acceptor_.join();
  for (auto& worker : workers_) worker.join();
  net::close_socket(listener_);
}

void Server::accept_connections() {
  while (auto connection = net::accept_nonblocking(listener_)) {
    std::lock_guard guard(lock_);
    if (stopping_) {
      net::close_socket(*connection);
      return;
    }
    connections_.push_back(*connection);
    workers_.emplace_back([this, socket = *connection] { serve(socket); });
  }
}

void Server::serve(int connection) {
  for (;;) {
    std::string header(ipcclient::kShortRequestBytes, '\0');
    if (!read_exact(connection, header.data(), 4)) break;
    uint32_t all_length = static_cast<uint32_t>(static_cast<unsigned char>(header[0])) << 24 |
                          static_cast<uint32_t>(static_cast<unsigned char>(header[1])) << 16 |
                          static_cast<uint32_t>(static_cast<unsigned char>(header[2])) << 8 |
                          static_cast<unsigned char>(header[3]);
    if (all_length < ipcclient::kShortRequestBytes || all_length > ipcclient::kRequestBytes + 32000) break;
    header.resize(all_length);
    if (!read_exact(connection, header.data() + 4, all_length - 4)) break;
    ipcclient::RequestHeader request;
    if (!ipcclient::decode_request(reinterpret_cast<const unsigned char*>(header.data()), header.size(), request)) break;
    std::string data = request.type == 'W' ? header.substr(ipcclient::kRequestBytes) : std::string();
    if (!write_all(connection, answer(destinations_, request, std::move(data)))) break;
    if (request.type == 'C') {
      char rest[256];
      while (read_exact(connection, rest, 1)) {
      }
      break;
    }
  }
  std::lock_guard guard(lock_);
  connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
  net::close_socket(connection);
}

}  // namespace ipcserver
