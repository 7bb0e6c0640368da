// A loopback peer for the client's tests: it takes connections one after
// the other, reads each request whole (its AllLength), keeps its bytes and
// answers with the next step of its script: a reply (whole or in pieces),
// or closing the connection. After the reply to a close request it waits
// for the client's end and closes too.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ipctest {

inline void put_word(std::string& bytes, int32_t value) {
  uint32_t net = htonl(static_cast<uint32_t>(value));
  bytes.append(reinterpret_cast<const char*>(&net), 4);
}

inline int32_t word_at(const std::string& bytes, size_t offset) {
  uint32_t net;
  std::memcpy(&net, bytes.data() + offset, 4);
  return static_cast<int32_t>(ntohl(net));
}

// A reply without a message, AllLength 20 unless told.
inline std::string status_reply(int32_t error_class, int32_t detail, int32_t all_length = 20) {
  std::string bytes;
  put_word(bytes, all_length);
  put_word(bytes, error_class);
  put_word(bytes, detail);
  put_word(bytes, 0);
  put_word(bytes, 0);
  return bytes;
}

// A reply carrying a message: 36 bytes of header, the message, then the
// 1 to 4 bytes that fill it to 40 + 4 * (length / 4). Any field can be
// given a wrong value.
inline std::string data_reply(int32_t error_class, const std::string& message, int32_t mes_length = -1,
                              int32_t all_length = -1) {
  if (mes_length < 0) mes_length = static_cast<int32_t>(message.size());
  if (all_length < 0) all_length = 40 + 4 * (mes_length / 4);
  std::string bytes;
  put_word(bytes, all_length);
  put_word(bytes, error_class);
  put_word(bytes, 0);
  put_word(bytes, mes_length);
  bytes += std::string("\x01\x00\x00\x00", 4);
  bytes += std::string(16, '\0');
  bytes += message;
  if (static_cast<int32_t>(bytes.size()) < all_length) bytes.resize(static_cast<size_t>(all_length), '\0');
  return bytes;
}

struct Step {
  std::string reply;
  size_t piece = 0;          // send the reply in pieces of this size (0: whole)
  bool close = false;        // close the connection instead of answering
  bool hang_up_after = false;  // close it after the reply
};

class ScriptedServer {
 public:
  explicit ScriptedServer(std::vector<Step> script) : script_(script.begin(), script.end()) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  int port() const { return port_; }
  std::vector<std::string> requests() {
    std::lock_guard guard(lock_);
    return requests_;
  }

 private:
  bool read_all(int peer, char* into, size_t length) {
    size_t got = 0;
    while (got < length) {
      ssize_t n = recv(peer, into + got, length - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

  void serve() {
    for (;;) {
      int peer = accept(listener_, nullptr, nullptr);
      if (peer < 0) return;
      int on = 1;
      setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      converse(peer);
      close(peer);
    }
  }

  void converse(int peer) {
    for (;;) {
      std::string request(4, '\0');
      if (!read_all(peer, request.data(), 4)) return;
      int32_t all_length = word_at(request, 0);
      if (all_length < 4 || all_length > 40000) return;
      request.resize(static_cast<size_t>(all_length));
      if (!read_all(peer, request.data() + 4, request.size() - 4)) return;
      Step step;
      {
        std::lock_guard guard(lock_);
        requests_.push_back(request);
        if (script_.empty()) return;
        step = script_.front();
        script_.pop_front();
      }
      if (step.close) return;
      size_t piece = step.piece == 0 ? step.reply.size() : step.piece;
      for (size_t at = 0; at < step.reply.size(); at += piece) {
        send(peer, step.reply.data() + at, std::min(piece, step.reply.size() - at), MSG_NOSIGNAL);
        if (step.piece != 0) std::this_thread::yield();
      }
      if (step.hang_up_after) return;
      if (request.size() > 40 && request[40] == 'C') {
        char rest[64];
        while (recv(peer, rest, sizeof rest, 0) > 0) {
        }
        return;
      }
    }
  }

  std::deque<Step> script_;
  std::mutex lock_;
  std::vector<std::string> requests_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace ipctest
