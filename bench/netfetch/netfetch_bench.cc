// Fetches a large resource from lighttpd on 127.0.0.1, with a
// Content-Length (a static file) and without one (a CGI program streaming
// the bytes), through CQWInet::Session, through VuxUrlCreateFile and
// VuxUrlReadFile, and with "curl -s -o /dev/null", alternating, and prints
// the median time of each with its ratio to curl's, and the median processor
// time (user and system) of curl, of the Session fetch and of lighttpd
// serving it.
//   netfetch_bench [megabytes (256)] [rounds (5)]
// The CGI program is this program itself, run by lighttpd with the script
// file (which holds the byte count) as its argument.
#include <fcntl.h>
#include <spawn.h>
#include <sys/uio.h>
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
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "platform/os/memory/large_block.h"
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

// The CGI program: a header and `argv[1]`'s count of zero bytes on standard
// output, the pipe to lighttpd. The pipe is widened to a megabyte and the
// zeros are handed to it by reference (vmsplice; they never change), so the
// program costs next to nothing and lighttpd's copying is the source's cost.
int stream_zeros(const char* script) {
  alignas(4096) static char zeros[1 << 20];
  size_t left = 0;
  std::ifstream(script) >> left;
  const char header[] = "Content-Type: application/octet-stream\r\n\r\n";
  if (write(STDOUT_FILENO, header, sizeof header - 1) != static_cast<ssize_t>(sizeof header - 1)) return 1;
  fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(sizeof zeros));
  while (left > 0) {
    iovec piece{zeros, std::min(left, sizeof zeros)};
    ssize_t written = vmsplice(STDOUT_FILENO, &piece, 1, 0);
    if (written < 0) written = write(STDOUT_FILENO, piece.iov_base, piece.iov_len);
    if (written <= 0) return 1;
    left -= static_cast<size_t>(written);
  }
  return 0;
}

// Processor time the process has used, from /proc.
double process_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The fields after the command name in parentheses: state is the 3rd, user
  // and system time the 14th and 15th, in clock ticks.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("GATEWAY_INTERFACE") != nullptr) return argc > 1 ? stream_zeros(argv[1]) : 1;
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  size_t size = megabytes << 20;
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.file("www"));
  std::filesystem::resize_file((std::ofstream(dir.file("www/big.bin")), dir.file("www/big.bin")), size);
  std::ofstream(dir.file("www/stream.cgi")) << size << "\n";
  uint16_t port = netfetch_testing::free_port();
  // The CGI body is streamed as it comes (not buffered in temporary files),
  // read from the pipe in pieces of 64 KB, which lighttpd copies fastest.
  std::ofstream(dir.file("lighttpd.conf"))
      << "server.document-root = \"" << dir.file("www") << "\"\nserver.bind = \"127.0.0.1\"\nserver.port = " << port
      << "\nserver.modules += (\"mod_cgi\")\ncgi.assign = (\".cgi\" => \""
      << std::filesystem::read_symlink("/proc/self/exe").string()
      << "\")\nserver.stream-response-body = 2\nserver.chunkqueue-chunk-sz = 65536\n";
  LocalServer lighttpd({"/usr/sbin/lighttpd", "-D", "-f", dir.file("lighttpd.conf")}, port);
  std::string base = "http://127.0.0.1:" + std::to_string(port);

  for (const char* path : {"/big.bin", "/stream.cgi"}) {
    std::string url = base + path;
    bool streamed = path[1] == 's';
    std::vector<double> curl_times, session_times, file_times, counted_times, fill_times, curl_cpu, session_cpu,
        server_for_curl, server_for_session;
    // The run's time, and lighttpd's processor time while it ran.
    auto served = [&](const std::function<bool()>& run, std::vector<double>* processor, bool children,
                      std::vector<double>& server) {
      double before = process_seconds(lighttpd.pid());
      double wall = seconds(run, processor, children);
      server.push_back(process_seconds(lighttpd.pid()) - before);
      return wall;
    };
    for (int round = 0; round < rounds; ++round) {
      curl_times.push_back(served([&] { return curl_program(url); }, &curl_cpu, true, server_for_curl));
      session_times.push_back(served([&] { return session(url, size); }, &session_cpu, false, server_for_session));
      file_times.push_back(seconds([&] { return url_file(url, size); }));
      // Counted, not kept: the transfer alone (with a length, nothing is read).
      if (streamed) counted_times.push_back(seconds([&] { return session(url, size, QWF_SIZEONLY); }));
      fill_times.push_back(seconds([&] { return fill_fresh_block(size); }));
    }
    double curl = median(curl_times);
    std::printf("%-9s %zu MB: curl %.3f s, Session %.3f s (%.2f), VuxUrl %.3f s (%.2f)", streamed ? "no length" : "length",
                megabytes, curl, median(session_times), median(session_times) / curl, median(file_times),
                median(file_times) / curl);
    if (!counted_times.empty()) {
      std::printf(", Session counting only %.3f s (%.2f)", median(counted_times), median(counted_times) / curl);
    }
    std::printf(
        ", filling a fresh block %.3f s; processor: curl %.3f s, Session %.3f s, lighttpd serving curl %.3f s, "
        "serving Session %.3f s\n",
        median(fill_times), median(curl_cpu), median(session_cpu), median(server_for_curl),
        median(server_for_session));
  }
  return 0;
}
