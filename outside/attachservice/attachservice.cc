// attachservice SOCKET RECORD REPLY
// Listens at SOCKET (AF_UNIX, SOCK_SEQPACKET), takes one request, writes its
// text (up to its NUL) and its size to RECORD, answers with REPLY (given
// "none", it closes without answering) and ends. RECORD.ready appears once
// it listens.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: attachservice SOCKET RECORD REPLY\n");
    return 2;
  }
  int listener = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(argv[1]) >= sizeof address.sun_path) return 2;
  std::strcpy(address.sun_path, argv[1]);
  ::unlink(argv[1]);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0) {
    std::perror("attachservice");
    return 1;
  }
  std::string record = argv[2];
  if (FILE* ready = std::fopen((record + ".ready").c_str(), "w")) std::fclose(ready);
  int client = ::accept(listener, nullptr, nullptr);
  if (client < 0) return 1;
  static char request[8192];
  ssize_t got = ::recv(client, request, sizeof request, 0);
  if (FILE* out = std::fopen(record.c_str(), "w")) {
    size_t text = got > 0 ? ::strnlen(request, static_cast<size_t>(got)) : 0;
    std::fprintf(out, "%zd\n", got);
    std::fwrite(request, 1, text, out);
    std::fclose(out);
  }
  if (std::strcmp(argv[3], "none") != 0) ::send(client, argv[3], std::strlen(argv[3]), MSG_NOSIGNAL);
  ::close(client);
  ::close(listener);
  ::unlink(argv[1]);
  return 0;
}
