// Compiled programs with record-sequential files that are clients of a
// named pipe, end to end: the statements go to the native sequential entry
// of librecdrivers.so, whose file-system choice loads libpipedriver.so by
// name and hands each pipe file to QTR5VSQX. The servers are socat, nc -U
// and the Python servers of ../servers, which build and check the framing
// with struct.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "files/drivers/binding/driver_libraries.h"
#include "files/drivers/pipe/tests/programs/pipe_program_fixture.h"
#include "files/drivers/sequential/tests/sequential_program.h"
#include "testing/scoped_env.h"

namespace {

using pipe_testing::Server;
using sequential_testing::SeqSpec;
using sequential_testing::SequentialProgram;
using testing_support::ScopedEnv;
using namespace sequential_testing;

constexpr uint8_t kOptional = 0x80, kVarying = 0x08 | 0x04, kLengthBack = 0x04;

class SequentialPipeTest : public pipe_programs::PipeProgramFixture {
 protected:
  // A file whose file identifier PIPEFILE names the pipe `name`.
  SeqSpec pipe_file(const std::string& name, uint32_t length, uint8_t flags = kLengthBack) {
    value_.emplace("PIPEFILE", pipe_name(name).c_str());
    return {"PIPEFILE", 0, length, flags};
  }
  // The FILE STATUS, the result and, for a result that is not 0, its detail.
  static std::string outcome(SequentialProgram& program) {
    FileControlBlock* block = program.block();
    std::string text = program.status() + " " + std::to_string(block->result_code);
    return block->result_code == 0 ? text : text + " " + std::string(block->detail_text, 10);
  }
  std::optional<ScopedEnv> value_;
};

// A short last record of a fixed-length file, then the end: socat and nc -U
// serve the same bytes.
TEST_F(SequentialPipeTest, FixedRecordsFromSocatAndNc) {
  std::string data = pipes_.put("data", std::string(80, 'A') + "0123456789");
  for (bool nc : {false, true}) {
    SCOPED_TRACE(nc ? "nc" : "socat");
    std::string path = socket(nc ? "ncin" : "socatin");
    Server server(nc ? pipe_testing::nc_sending(path, data) : pipe_testing::socat_sending(path, data), path);
    SequentialProgram program(&area_, pipe_file(nc ? "ncin" : "socatin", 80));
    ASSERT_EQ(program.open(kOpenInput), "00") << outcome(program);
    EXPECT_EQ(program.read(), "00");
    EXPECT_EQ(program.record_text(80), std::string(80, 'A'));
    EXPECT_EQ(program.read(), "00");
    EXPECT_EQ(program.block()->record_length, 10);
    EXPECT_EQ(program.record_text(10), "0123456789");
    EXPECT_EQ(program.read(), "10") << outcome(program);
    EXPECT_EQ(std::string(program.block()->detail_text, 10), "*AT END*  ");
    program.read();
    EXPECT_EQ(program.block()->result_code, 34);
    EXPECT_EQ(std::string(program.block()->detail_text, 10), "AT-END    ");
    EXPECT_EQ(program.close(), "00");
  }
}

// OUTPUT writes fixed records back to back and variable ones framed by
// their length; socat and nc -U keep the stream, which is read back as it
// was meant.
TEST_F(SequentialPipeTest, WritesToSocatAndNc) {
  for (bool nc : {false, true}) {
    SCOPED_TRACE(nc ? "nc" : "socat");
    std::string fixed_path = socket("fixed"), kept = pipes_.path(nc ? "nc.out" : "socat.out");
    {
      Server server(nc ? pipe_testing::nc_receiving(fixed_path, kept) : pipe_testing::socat_receiving(fixed_path, kept),
                    fixed_path);
      SequentialProgram program(&area_, pipe_file("fixed", 6));
      ASSERT_EQ(program.open(kOpenOutput), "00") << outcome(program);
      EXPECT_EQ(program.write("ABCDEF"), "00");
      EXPECT_EQ(program.write("GHIJKL"), "00");
      EXPECT_EQ(program.close(), "00");
      EXPECT_EQ(server.wait(), 0);
    }
    EXPECT_EQ(pipes_.contents(nc ? "nc.out" : "socat.out"), "ABCDEFGHIJKL");
    ::unlink(fixed_path.c_str());
  }
  std::string path = socket("frames"), lines = pipes_.path("frames.txt");
  Server server(pipe_testing::python_server("framing_server.py", pipe_testing::quoted(path) + " receive-frames " +
                                                                     pipe_testing::quoted(lines)),
                path);
  SequentialProgram program(&area_, pipe_file("frames", 10, kVarying));
  ASSERT_EQ(program.open(kOpenExtend), "00") << outcome(program);
  EXPECT_EQ(program.write("ABC"), "00");
  EXPECT_EQ(program.write("0123456789"), "00");
  EXPECT_EQ(program.write("X"), "00");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(server.wait(), 0) << "the server found the framing broken";
  EXPECT_EQ(pipes_.contents("frames.txt"), "3:ABC\n10:0123456789\n1:X\n");
}

// The framing a Python server sends: agreeing lengths, disagreeing ones,
// a record above the maximum whose rest is skipped, a cut stream.
TEST_F(SequentialPipeTest, VariableFramingAndItsFaults) {
  struct Case {
    const char* what;
    std::string server;
    std::vector<std::string> outcomes;  // status, result and detail of each READ
  } cases[] = {
      {"3 and 3, then 3 and 4", "send-frames 3:3,3:4",
       {"00 0", "30 3 PHYSIC-ERR", "46 35 POS-ERROR "}},
      {"above the maximum, skipped", "send-frames 12:12,2:2,0:0",
       {"04 83 *MAX-RECL*", "00 0", "00 0", "10 10 *AT END*  "}},
      {"a length cut short", "send-hex 030000", {"30 3 PHYSIC-ERR"}},
      {"a record cut short", "send-hex 0300000041", {"30 3 PHYSIC-ERR"}},
      {"no trailing length", "send-hex 03000000414243", {"30 3 PHYSIC-ERR"}},
      {"a huge length, taken unsigned", "send-hex ffffffff41424344", {"30 3 PHYSIC-ERR"}},
      {"a length with the sign bit", "send-hex 0000008041", {"30 3 PHYSIC-ERR"}},
      {"frames split across reads", "send-split '02|000000|41|42|0200|0000'", {"00 0", "10 10 *AT END*  "}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "v" + std::to_string(n++);
    Server server(pipe_testing::python_server("framing_server.py", pipe_testing::quoted(socket(name)) + " " + c.server),
                  socket(name));
    SequentialProgram program(&area_, pipe_file(name, 10, kVarying));
    ASSERT_EQ(program.open(kOpenInput), "00") << outcome(program);
    for (const std::string& expected : c.outcomes) {
      program.read();

      EXPECT_EQ(outcome(program), expected);
    }
    program.close();
  }
}

TEST_F(SequentialPipeTest, ThreeBytesAreReadBackWithTheirLength) {
  Server server(pipe_testing::python_server("framing_server.py", pipe_testing::quoted(socket("three")) + " send-frames 3:3"),
                socket("three"));
  SequentialProgram program(&area_, pipe_file("three", 10, kVarying));
  ASSERT_EQ(program.open(kOpenInput), "00");
  EXPECT_EQ(program.read(), "00");
  EXPECT_EQ(program.block()->record_length, 3);
  EXPECT_EQ(program.record_text(3), "ABC");
}

TEST_F(SequentialPipeTest, OpenFailures) {
  ScopedEnv remote("REMOTE", "\\\\server\\pipe\\x");
  struct Case {
    const char* what;
    SeqSpec spec;
    uint8_t mode;
    std::string outcome;
  } cases[] = {
      {"no server", pipe_file("nobody", 10), kOpenInput, "35 92 NON-FILE  "},
      {"I-O", pipe_file("nobody", 10), kOpenInputOutput, "37 107 UNSUPPORT "},
      {"another server", {"REMOTE", 0, 10, 0}, kOpenInput, "90 2 ERFLD=35  "},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.spec.assign == "PIPEFILE") value_.emplace("PIPEFILE", pipe_name("nobody").c_str());
    SequentialProgram program(&area_, c.spec);
    program.open(c.mode);
    EXPECT_EQ(outcome(program), c.outcome);
    EXPECT_EQ(program.block()->work_area, nullptr);
  }
}

// A file whose runtime option is gone by the time the pipe driver opens it
// (the file-system choice found it): 40 "*NO DD ST*".
TEST_F(SequentialPipeTest, AnOptionGoneBeforeTheOpen) {
  SequentialProgram bind(&area_, pipe_file("nobody", 10));
  bind.open(kOpenInput);
  const auto* binding = static_cast<const DriverLibraryBinding*>(pcb_->driver_library_368);
  ASSERT_NE(binding, nullptr);
  auto pipe_entry = reinterpret_cast<DriverMainEntry>(binding->entries[0]);
  SequentialProgram program(&area_, {"NOOPTION", 0, 10, 0});
  FileControlBlock* block = program.block();
  block->open_mode = kOpenInput;
  block->statement_code = FILE_OPEN;
  FILE_CONTROL_BLOCK_LIST list{1, {block}};
  EXPECT_EQ(pipe_entry(&area_, DRIVER_OPEN, &list), -1);
  EXPECT_EQ(outcome(program).substr(3), "40 *NO DD ST*");
}

TEST_F(SequentialPipeTest, AnAbsentOptionalInputFile) {
  SequentialProgram program(&area_, pipe_file("nobody", 10, kOptional | kLengthBack));
  EXPECT_EQ(program.open(kOpenInput), "05");
  EXPECT_EQ(std::string(program.block()->detail_text, 10), "*UNCIN OP*");
  program.read();
  EXPECT_EQ(outcome(program), "10 14 *NOPN END*");
  program.read();
  EXPECT_EQ(program.block()->result_code, 34);
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(std::string(program.block()->detail_text, 10), "*UNOPN CL*");
}

TEST_F(SequentialPipeTest, StatementsTheOpenModeForbids) {
  std::string data = pipes_.put("data", "0123456789");
  Server server(pipe_testing::socat_sending(socket("in"), data), socket("in"));
  SequentialProgram program(&area_, pipe_file("in", 10));
  ASSERT_EQ(program.open(kOpenInput), "00");
  program.rewrite("X");
  EXPECT_EQ(program.block()->result_code, 38);
  EXPECT_EQ(std::string(program.block()->detail_text, 10), "OPEN-MODE ");
  program.write("X");
  EXPECT_EQ(program.block()->result_code, 37);
  program.close_reel(0);
  EXPECT_EQ(outcome(program).substr(3), "9 *NON-REEL*");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(SequentialPipeTest, WriteLengthChecks) {
  Server server(pipe_testing::socat_receiving(socket("out"), pipes_.path("out.bin")), socket("out"));
  SequentialProgram program(&area_, pipe_file("out", 10, kVarying));
  ASSERT_EQ(program.open(kOpenOutput), "00");
  program.write("", 0);
  EXPECT_EQ(outcome(program).substr(3), "53 INV-LEN   ");
  program.write("ABC", 11);
  EXPECT_EQ(outcome(program).substr(3), "32 EXCEED-LEN");
  EXPECT_EQ(program.close(), "00");
}

// Servers that misbehave: one that never accepts (its queue is full), one
// that accepts and stays silent past the pipe time limit, one that goes
// away while the program writes. Each gives a status; no signal ends the
// process.
TEST_F(SequentialPipeTest, ServersThatMisbehave) {
  Server busy(pipe_testing::python_server("framing_server.py", pipe_testing::quoted(socket("busy")) + " busy"),
              socket("busy"));
  SequentialProgram busy_program(&area_, pipe_file("busy", 10));
  busy_program.open(kOpenInput);
  EXPECT_EQ(outcome(busy_program).substr(3), "2 ERFLD=E7  ") << "231, all instances busy";

  ScopedEnv limit("COBPLAT_PIPE_TIMEOUT", "200");
  Server silent(pipe_testing::python_server("framing_server.py", pipe_testing::quoted(socket("silent")) + " silent"),
                socket("silent"));
  SequentialProgram silent_program(&area_, pipe_file("silent", 10));
  ASSERT_EQ(silent_program.open(kOpenInput), "00");
  silent_program.read();
  EXPECT_EQ(outcome(silent_program).substr(3), "4 FDBK=79   ") << "121, no answer in time";
  silent_program.close();

  Server vanishing(pipe_testing::python_server("framing_server.py", pipe_testing::quoted(socket("gone")) + " vanish 20"),
                   socket("gone"));
  SequentialProgram writer(&area_, pipe_file("gone", 1000));
  ASSERT_EQ(writer.open(kOpenOutput), "00");
  std::string failure;
  for (int i = 0; i < 2000 && failure.empty(); ++i) {
    if (writer.write(std::string(1000, 'W')) != "00") failure = outcome(writer);
  }
  EXPECT_EQ(failure.substr(3), "4 FDBK=6D   ") << "109, the pipe was broken";
  writer.close();
}

// A run unit that ends with a pipe file still open closes it.
TEST_F(SequentialPipeTest, AFileLeftOpenIsClosedAtTheEnd) {
  Server server(pipe_testing::socat_receiving(socket("left"), pipes_.path("left.bin")), socket("left"));
  int code = in_process_that_ends([&] {
    SequentialProgram program(&area_, pipe_file("left", 4));
    if (program.open(kOpenOutput) != "00" || program.write("LEFT") != "00") return 1;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(server.wait(), 0);
  EXPECT_EQ(pipes_.contents("left.bin"), "LEFT");
}

}  // namespace

namespace {

// Streams of a seeded mutation run (servers/mutate_streams.py) replayed by
// socat to a variable-record file: every READ ends in a result of the
// driver's table, the stream is read to its end or to a failure, and
// nothing reads past a buffer (the sanitizers watch).
TEST_F(SequentialPipeTest, MutatedFramingGivesStatuses) {
  std::string folder = pipes_.path("streams");
  std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  ASSERT_EQ(std::system((python + " " + pipe_testing::quoted(std::string(PIPE_SERVERS) + "/mutate_streams.py") + " " +
                         pipe_testing::quoted(folder) + " 24 70")
                            .c_str()),
            0);
  const std::set<int16_t> allowed{0, 3, 10, 83};
  for (int i = 0; i < 24; ++i) {
    char file[16];
    std::snprintf(file, sizeof file, "/%03d.bin", i);
    SCOPED_TRACE(file);
    std::string name = "m" + std::to_string(i);
    Server server(pipe_testing::socat_sending(socket(name), folder + file), socket(name));
    SequentialProgram program(&area_, pipe_file(name, 16, kVarying));
    ASSERT_EQ(program.open(kOpenInput), "00");
    for (int reads = 0; reads < 100; ++reads) {
      program.read();
      int16_t result = program.block()->result_code;
      EXPECT_TRUE(allowed.count(result)) << outcome(program);
      EXPECT_LE(program.block()->record_length, 16);
      if (result != 0 && result != 83) break;
    }
    program.close();
  }
}

}  // namespace
