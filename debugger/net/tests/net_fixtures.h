// What the network layer's tests share: the layer initialized once for the
// process (as the worker does, mode word 1 and version word 0x1000) with a
// short frame time, a server listening on a free port, and the Python peer
// of tests/frame_peer.py run beside the test.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "testing/local_processes.h"
#include "testing/tree_paths.h"

namespace dbgnet_testing {

inline constexpr uint32_t kModeWord = 1;
inline constexpr uint16_t kVersionWord = 0x1000;
// The time a begun frame may take in these tests, in milliseconds.
inline constexpr const char* kFrameTime = "2000";

inline void init_layer() {
  static const int16_t initialized = [] {
    setenv("@ZEV_REMOTEDEBUG_FRAMETIME", kFrameTime, 1);
    return Socket_Init(kModeWord, kVersionWord);
  }();
  ASSERT_EQ(initialized, 0);
}

// The byte of the peer's test pattern at `i`.
inline uint8_t pattern_byte(uint32_t i) { return static_cast<uint8_t>(i * 31 + 7); }

inline uint32_t pattern_sum(uint32_t length) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum += pattern_byte(i);
  return sum;
}

// The listening sockets of a server on a port that was free a moment ago.
class listening_server {
 public:
  listening_server() : listening_server(static_cast<uint16_t>(testing_support::free_loopback_port())) {}
  explicit listening_server(uint16_t port) : port_(port) { result_ = Socket_OpenServer(port_, &set_); }
  ~listening_server() {
    if (set_) {
      Socket_ServerClose(set_);
      Socket_ServerFree(set_);
    }
  }
  listening_server(const listening_server&) = delete;
  listening_server& operator=(const listening_server&) = delete;

  int16_t result() const { return result_; }
  uint16_t port() const { return port_; }
  server_socket_set* set() const { return set_; }

  // The next connection, registered by the calling thread. A peer that
  // never comes fails the test instead of holding it.
  uint32_t accept() {
    std::vector<pollfd> waits;
    for (uint16_t i = 0; i < set_->count; ++i) waits.push_back({static_cast<int>(set_->sockets[i]), POLLIN, 0});
    if (poll(waits.data(), waits.size(), 30000) <= 0) {
      ADD_FAILURE() << "no peer connected";
      return UINT32_MAX;
    }
    uint32_t socket = 0;
    EXPECT_EQ(Manage_WaitConnect(set_, &socket), 0);
    return socket;
  }

 private:
  uint16_t port_ = 0;
  server_socket_set* set_ = nullptr;
  int16_t result_ = -1;
};

// tests/frame_peer.py running beside the test; its lines are read as they come.
class python_peer {
 public:
  // `arguments` separated by blanks; each is quoted for the shell.
  explicit python_peer(const std::string& arguments) {
    std::string command = "exec /usr/bin/python3 " + testing_support::in_source("debugger/net/tests/frame_peer.py");
    std::istringstream words(arguments);
    for (std::string word; words >> word;) command += " '" + word + "'";
    pipe_ = popen(command.c_str(), "r");
  }
  ~python_peer() { rest(); }
  python_peer(const python_peer&) = delete;
  python_peer& operator=(const python_peer&) = delete;

  // The next line (without its end), or empty at the end.
  std::string line() {
    char buffer[512];
    if (!pipe_ || !fgets(buffer, sizeof buffer, pipe_)) return {};
    std::string text = buffer;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  // Everything the peer still prints, once it has ended.
  std::string rest() {
    std::string out;
    if (!pipe_) return out;
    for (std::string l = line(); !l.empty(); l = line()) out += l + "\n";
    pclose(pipe_);
    pipe_ = nullptr;
    return out;
  }

 private:
  FILE* pipe_ = nullptr;
};

}  // namespace dbgnet_testing
