// Sends 1 MiB frames over 127.0.0.1 to a serving loop whose handler answers
// each with an empty body (default chunk size), and has socat move the same
// bytes between two TCP ends with an 8 KiB buffer (socat -b 8192), the two
// alternating; prints the median time of each, its throughput, and the
// ratio socat time / frame time (at least 1.0 is the goal).
//   remote_frames_bench [megabytes (1024)] [rounds (3)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "testing/local_processes.h"

namespace {

constexpr uint32_t kFrameBytes = 1u << 20;

int16_t empty_answer(uint32_t, uint32_t, uint32_t) { return 0; }

double seconds(const std::function<bool()>& run) {
  auto start = std::chrono::steady_clock::now();
  if (!run()) {
    std::fprintf(stderr, "a run failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One connection to the serving loop and `frames` request frames on it.
bool send_frames(uint16_t port, uint32_t frames) {
  const std::string host = "127.0.0.1:" + std::to_string(port);
  uint32_t socket = 0, request = 0, reply = 0;
  if (Manage_InitClientIn(1, 0x1000, host.c_str(), &socket, nullptr, nullptr) != 0) return false;
  std::vector<uint8_t> body(kFrameBytes, 0x5A);
  Packet_Create(kFrameBytes, 0, &request);
  Packet_Create(0, 0, &reply);
  Packet_Write(request, kFrameBytes, body.data());
  bool ok = true;
  for (uint32_t i = 0; i < frames && ok; ++i) ok = Socket_Talk(socket, 30, request, reply) == 0;
  Manage_CreateServerIn(socket, 0, nullptr, nullptr);
  Packet_Destroy(request);
  Packet_Destroy(reply);
  return ok;
}

bool socat_moves(uint64_t bytes) {
  const std::string port = std::to_string(testing_support::free_loopback_port());
  const std::string command = "socat -b 8192 -u TCP-LISTEN:" + port + ",reuseaddr OPEN:/dev/null & " +
                              "socat -b 8192 -u OPEN:/dev/zero,readbytes=" + std::to_string(bytes) +
                              " TCP:127.0.0.1:" + port + ",retry=500,interval=0.01; wait";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t megabytes = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 1024;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const uint64_t bytes = uint64_t{megabytes} << 20;

  server_socket_set* set = nullptr;
  const uint16_t port = static_cast<uint16_t>(testing_support::free_loopback_port());
  if (Socket_Init(1, 0x1000) != 0 || Socket_OpenServer(port, &set) != 0) {
    std::fprintf(stderr, "no server on port %u\n", port);
    return 1;
  }
  Manage_Regfunc(empty_answer);
  std::thread server([&] {
    for (int i = 0; i < rounds; ++i) {
      uint32_t connection = 0;
      if (Manage_WaitConnect(set, &connection) == 0) Manage_RemoteCall(nullptr, connection);
    }
  });

  std::vector<double> frame_times, socat_times;
  for (int i = 0; i < rounds; ++i) {
    frame_times.push_back(seconds([&] { return send_frames(port, megabytes); }));
    socat_times.push_back(seconds([&] { return socat_moves(bytes); }));
  }
  server.join();
  Socket_ServerClose(set);
  Socket_ServerFree(set);

  const double frames = median(frame_times), socat = median(socat_times);
  std::printf("%u MiB in 1 MiB frames: %.3f s (%.0f MiB/s)\n", megabytes, frames, megabytes / frames);
  std::printf("socat -b 8192:          %.3f s (%.0f MiB/s)\n", socat, megabytes / socat);
  std::printf("ratio socat / frames:   %.2f\n", socat / frames);
  return 0;
}
