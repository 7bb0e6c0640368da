// Fetches a large resource from lighttpd on 127.0.0.1, with a
// Content-Length (a static file) and without one (a CGI script streaming
// the bytes), through CQWInet::Session, through VuxUrlCreateFile and
// VuxUrlReadFile, and with "curl -s -o /dev/null", alternating, and prints
// the median time of each with its ratio to curl's, and the median processor
// time (user and system) of curl and of the Session fetch.
//   netfetch_bench [megabytes (256)] [rounds (5)]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "platform/os/large_block.h"
#include "testing/temp_dir.h"

namespace {

using netfetch_testing::LocalServer;

// Processor time of this process or of its waited-for children.
double processor_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The wall-clock time of the run; its processor time (of this process, or
// with `children` of the programs it waited for) added to `processor`.
double seconds(const std::function<bool()>& run, std::vector<double>* processor = nullptr, bool children = false) {
  int who = children ? RUSAGE_CHILDREN : RUSAGE_SELF;
  double used = processor_seconds(who);
  auto start = std::chrono::steady_clock::now();
  if (!run()) {
    std::fprintf(stderr, "a fetch failed\n");
    std::exit(1);
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (processor != nullptr) processor->push_back(processor_seconds(who) - used);
  return wall;
}

bool curl_program(const std::string& url) {
  const char* argv[] = {"/usr/bin/curl", "-s", "-o", "/dev/null", url.c_str(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool session(const std::string& url, size_t size, int32_t flags = 0) {
  CQWInet inet;
  return inet.Session(url.c_str(), nullptr, flags, nullptr, nullptr, nullptr) == static_cast<int32_t>(size);
}

// What filling a fresh block of that size costs on this machine: the floor
// of any fetch that keeps the bytes in memory, which "curl -o /dev/null"
// does not pay. The fetches keep their bytes in such a block.
bool fill_fresh_block(size_t size) {
  char* block = static_cast<char*>(platform::os::large_block_allocate(size));
  if (block == nullptr) return false;
  std::memset(block, 1, size);
  volatile char last = block[size - 1];
  platform::os::large_block_free(block);
  return last == 1;
}

bool url_file(const std::string& url, size_t size) {
  void* handle = VuxUrlCreateFile(url.c_str(), 0x80000000, 0, nullptr, 3, 0, nullptr, nullptr);
  if (handle == reinterpret_cast<void*>(static_cast<intptr_t>(-1))) return false;
  std::vector<char> buffer(1 << 16);
  size_t total = 0;
  uint32_t read = 0;
  while (VuxUrlReadFile(handle, buffer.data(), static_cast<uint32_t>(buffer.size()), &read) && read > 0) total += read;
  VuxUrlCloseHandle(handle);
  return total == size;
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  size_t size = megabytes << 20;
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("www"));
  std::filesystem::resize_file((std::ofstream(dir.file("www/big.bin")), dir.file("www/big.bin")), size);
  std::ofstream(dir.file("www/stream.sh")) << "printf 'Content-Type: application/octet-stream\\r\\n\\r\\n'\n"
                                              "head -c " << size << " /dev/zero\n";
  uint16_t port = netfetch_testing::free_port();
  std::ofstream(dir.file("lighttpd.conf"))
      << "server.document-root = \"" << dir.file("www") << "\"\nserver.bind = \"127.0.0.1\"\nserver.port = " << port
      << "\nserver.modules += (\"mod_cgi\")\ncgi.assign = (\".sh\" => \"/bin/sh\")\n"
         "server.stream-response-body = 2\n";
  LocalServer lighttpd({"/usr/sbin/lighttpd", "-D", "-f", dir.file("lighttpd.conf")}, port);
  std::string base = "http://127.0.0.1:" + std::to_string(port);

  for (const char* path : {"/big.bin", "/stream.sh"}) {
    std::string url = base + path;
    std::vector<double> curl_times, session_times, file_times, counted_times, fill_times, curl_cpu, session_cpu;
    for (int round = 0; round < rounds; ++round) {
      curl_times.push_back(seconds([&] { return curl_program(url); }, &curl_cpu, true));
      session_times.push_back(seconds([&] { return session(url, size); }, &session_cpu));
      file_times.push_back(seconds([&] { return url_file(url, size); }));
      // Counted, not kept: the transfer alone (with a length, nothing is read).
      if (path[1] == 's') counted_times.push_back(seconds([&] { return session(url, size, QWF_SIZEONLY); }));
      fill_times.push_back(seconds([&] { return fill_fresh_block(size); }));
    }
    double curl = median(curl_times);
    std::printf("%-9s %zu MB: curl %.3f s, Session %.3f s (%.2f), VuxUrl %.3f s (%.2f)", path[1] == 'b' ? "length" : "no length",
                megabytes, curl, median(session_times), median(session_times) / curl, median(file_times),
                median(file_times) / curl);
    if (!counted_times.empty()) {
      std::printf(", Session counting only %.3f s (%.2f)", median(counted_times), median(counted_times) / curl);
    }
    std::printf(", filling a fresh block %.3f s; processor: curl %.3f s, Session %.3f s\n", median(fill_times),
                median(curl_cpu), median(session_cpu));
  }
  return 0;
}
