// "@ZEV_REMOTEDEBUG_BUFFERSIZE" bounds every send and receive call. strace
// watches a process move a 1 MiB request and its 1 MiB echo over loopback;
// the largest byte count any call asked for is the chunk size in force.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

struct CallSizes {
  unsigned largest_send = 0, largest_receive = 0, calls = 0;
};

// The byte counts of the traced sendto and recvfrom calls (a call strace
// shows in two lines carries its count in one of them).
CallSizes call_sizes(const std::string& trace_file) {
  static const std::regex call(R"((sendto|recvfrom)(?:\(\d+, | resumed>)(?:""(?:\.\.\.)?|0x[0-9a-f]+), (\d+), )");
  std::ifstream in(trace_file);
  CallSizes sizes;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, call)) continue;
    unsigned n = static_cast<unsigned>(std::stoul(m[2]));
    unsigned& largest = m[1] == "sendto" ? sizes.largest_send : sizes.largest_receive;
    largest = std::max(largest, n);
    ++sizes.calls;
  }
  return sizes;
}

TEST(ChunkSize, NoCallMovesMoreThanTheChunkSize) {
  struct Case {
    const char* value;
    unsigned chunk;
  } cases[] = {{"0", 8192}, {"65536", 65536}, {"65537", 8192}, {"x", 8192}};
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string trace = dir.file(std::string("trace-") + c.value);
    const std::string port = std::to_string(testing_support::free_loopback_port());
    // The leak check cannot run under a tracer.
    const std::string command = "env ASAN_OPTIONS=detect_leaks=0 '@ZEV_REMOTEDEBUG_BUFFERSIZE=" +
                                std::string(c.value) + "' strace -f -qq -s 0 -e trace=sendto,recvfrom -o " + trace +
                                " " + testing_support::built("bin/dbgnet_frame_probe") + " loopback " + port;
    EXPECT_EQ(testing_support::command_output(command), "connect 0 talk 0 echo same served 33\n");
    CallSizes sizes = call_sizes(trace);
    EXPECT_GT(sizes.calls, 2u * (1u << 20) / c.chunk);
    EXPECT_EQ(sizes.largest_send, c.chunk);
    EXPECT_EQ(sizes.largest_receive, c.chunk);
  }
}

}  // namespace
