// A process of its own for what a test must see from outside:
//   dbgnet_frame_probe uninitialized   the answers of entries before Socket_Init
//   dbgnet_frame_probe loopback PORT   one 1 MiB request and its 1 MiB echo over
//                                      127.0.0.1 between a client and a serving
//                                      loop on another thread (strace counts
//                                      the bytes of each call)
//   dbgnet_frame_probe speak-first SOCKET FILE
//                                      a tool started for a connection that
//                                      speaks first, as a failing program's
//                                      hook has one started: the environment
//                                      exchange on SOCKET, its result written
//                                      to FILE, then the connection closed
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "debugger/net/dbgnet.h"

namespace {

int16_t echo(uint32_t, uint32_t request, uint32_t reply) {
  uint32_t size = 0;
  uint8_t* body = nullptr;
  Packet_GetSize(request, &size);
  Packet_Map(request, &body);
  return Packet_Write(reply, size, body);
}

int uninitialized() {
  uint32_t number = 0, code = 0;
  std::printf("create %d read %d destroy %d errinfo %d platform %d\n", Packet_Create(0, 0, &number),
              Packet_Read(1, 0, nullptr), Packet_Destroy(1), GetERRInfo(&code, nullptr, nullptr, nullptr),
              Socket_GetPlatform(0, nullptr));
  return 0;
}

int loopback(uint16_t port) {
  server_socket_set* set = nullptr;
  if (Socket_Init(1, 0x1000) != 0 || Socket_OpenServer(port, &set) != 0) return 2;
  Manage_Regfunc(echo);
  int16_t served = -9;
  std::thread server([&] {
    uint32_t connection = 0;
    if (Manage_WaitConnect(set, &connection) == 0) served = Manage_RemoteCall(nullptr, connection);
  });
  const std::string host = "127.0.0.1:" + std::to_string(port);
  uint32_t socket = 0, request = 0, reply = 0;
  uint16_t platform = 0, code_type = 0;
  int16_t connected = Manage_InitClientIn(1, 0x1000, host.c_str(), &socket, &platform, &code_type);
  std::vector<uint8_t> body(1 << 20);
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i);
  Packet_Create(0, 0, &request);
  Packet_Create(0, 0, &reply);
  Packet_Write(request, static_cast<uint32_t>(body.size()), body.data());
  int16_t talked = connected == 0 ? Socket_Talk(socket, 30, request, reply) : -9;
  uint32_t size = 0;
  uint8_t* echoed = nullptr;
  Packet_GetSize(reply, &size);
  Packet_Map(reply, &echoed);
  bool same = size == body.size() && std::memcmp(echoed, body.data(), size) == 0;
  Manage_CreateServerIn(socket, 0, nullptr, nullptr);
  server.join();
  std::printf("connect %d talk %d echo %s served %d\n", connected, talked, same ? "same" : "different", served);
  Socket_ServerClose(set);
  Socket_ServerFree(set);
  return 0;
}

int speak_first(uint32_t socket, const char* file) {
  uint16_t platform = 0, code_type = 0;
  int16_t exchanged = Manage_InitAttachedClientIn(1, 0x1000, socket, &platform, &code_type, nullptr);
  if (FILE* out = std::fopen(file, "w")) {
    std::fprintf(out, "exchanged %d\n", exchanged);
    std::fclose(out);
  }
  if (exchanged == 0) Manage_CreateServerIn(socket, 0, nullptr, nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "uninitialized") == 0) return uninitialized();
  if (argc >= 3 && std::strcmp(argv[1], "loopback") == 0) return loopback(static_cast<uint16_t>(std::atoi(argv[2])));
  if (argc >= 4 && std::strcmp(argv[1], "speak-first") == 0)
    return speak_first(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
  std::fprintf(stderr, "usage: dbgnet_frame_probe uninitialized | loopback PORT | speak-first SOCKET FILE\n");
  return 2;
}
