// DBQ_PCOB against the stand-in's RTALDBGI inside the target tests'
// program, stopped after it has loaded libruncorealt.so: the buffer there
// kept for an equal length and replaced for another (the stand-in logs the
// addresses it is called with), result data copied out and given back,
// result words left 0, a result that claims too much, and requests the
// front end gets wrong.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "debugger/engine/tests/query_fixture.h"
#include "debugger/engine/tests/target_fixture.h"
#include "debugger/engine/entries/session/trace_procedures.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

// A request block: the head, then the body.
struct request_block {
  std::vector<uint8_t> bytes;
  explicit request_block(const std::string& body) : bytes(sizeof(PRI) + body.size(), 0) {
    PRI head{};
    head.total_length = static_cast<uint32_t>(bytes.size());
    std::memcpy(bytes.data(), &head, sizeof head);
    std::memcpy(bytes.data() + sizeof head, body.data(), body.size());
  }
  const PRI* pri() const { return reinterpret_cast<const PRI*>(bytes.data()); }
};

class RuntimeProcedureTest : public TargetOn<UnitQueryTest> {
 protected:
  void SetUp() override {
    log_ = dir() + "/runcorealt.log";
    setenv("RUNCOREALT_LOG", log_.c_str(), 1);
  }
  void TearDown() override { unsetenv("RUNCOREALT_LOG"); }

  static std::string debuggee() { return fixture("dbgdebuggee"); }

  // The program stopped at module_loaded, libruncorealt.so loaded; runtime
  // requests possible as at a point's stop.
  void stop_with_the_library() {
    ASSERT_EQ(start(debuggee(), std::string("plugin ") + RUNCOREALT_LIBRARY), 0);
    tgt_location at{};
    at.address = nm_value(debuggee(), "module_loaded");
    int answer = -100;
    call([&] { answer = eng_set_break(&at); });
    ASSERT_EQ(answer, 1);
    target_event event{};
    ASSERT_EQ(run_to(kTargetBreakpoint, &event).back(), kTargetBreakpoint);
    thread_ = event.thread;
    ASSERT_NE(ses_debuggee().alt_debug_entry, 0u);
    ses_run().flags |= 1;
  }

  int16_t pcob(const request_block& request, PRO* result, ERR** err) {
    return DBQ_PCOB(session_, err, request.pri(), thread_, result);
  }

  // The stand-in's log lines, read once.
  std::vector<std::string> log_lines() {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::ofstream(log_, std::ios::trunc).close();
    return lines;
  }
  // The block address of each call.
  std::vector<std::string> calls() {
    std::vector<std::string> blocks;
    for (const std::string& line : log_lines())
      if (line.rfind("call ", 0) == 0) blocks.push_back(line.substr(5, line.find(' ', 5) - 5));
    return blocks;
  }
  // The mappings made and removed in the debuggee since the last look, as
  // the trace saw them: "free <address>" and "map <size>".
  static std::string buffer_calls() {
    std::string out;
    for (const traced_value& v : trace_recorder::values) {
      if (v.direction != 0) continue;  // the inputs
      if (v.code == 0x30c && v.label == "addr") out += (out.empty() ? "" : ", ") + std::string("free ") + hex(v.number);
      if (v.code == 0x30b && v.label == "size") out += (out.empty() ? "" : ", ") + std::string("map ") + std::to_string(v.number);
    }
    trace_recorder::values.clear();
    return out;
  }
  static std::string hex(uint64_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
  }

  uint32_t thread_ = 0;
  std::string log_;
};

TEST_F(RuntimeProcedureTest, TheBufferInsideTheDebuggeeReusedOrReplacedAndResultsCopied) {
  stop_with_the_library();
  ERR* err = kUntouched;
  PRO result{};
  ASSERT_EQ(pcob(request_block("ECHO:first"), &result, &err), 0);
  EXPECT_EQ(err, nullptr);
  ASSERT_NE(result.data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(result.data), result.length), "first");
  EXPECT_EQ(result.return_value, 0u);
  const uint64_t buffer = ses_debuggee().pcob_block;
  ASSERT_NE(buffer, 0u);
  // The request ran on the buffer, then its result was given back there.
  std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "call " + hex(buffer) + " 34");
  EXPECT_EQ(lines[1].substr(0, 7), "result ");
  const std::string data_address = lines[1].substr(7, lines[1].find(' ', 7) - 7);
  EXPECT_EQ(lines[2], "call " + hex(buffer) + " 24");
  EXPECT_EQ(lines[3].substr(0, 8 + data_address.size()), "release " + data_address);

  // An equal length: the same buffer, nothing mapped or unmapped there;
  // another length: the old one unmapped, a new one mapped (the target
  // calls as the trace shows them).
  trace_on();
  result = PRO{};
  ASSERT_EQ(pcob(request_block("ECHO:other"), &result, &err), 0);
  EXPECT_EQ(ses_debuggee().pcob_block, buffer);
  EXPECT_EQ(calls(), (std::vector<std::string>{hex(buffer), hex(buffer)}));
  EXPECT_EQ(buffer_calls(), "");
  result = PRO{};
  ASSERT_EQ(pcob(request_block("ECHO:a longer request"), &result, &err), 0);
  EXPECT_EQ(std::string(static_cast<char*>(result.data), result.length), "a longer request");
  EXPECT_EQ(buffer_calls(), "free " + hex(buffer) + ", map 45");
  EXPECT_EQ(ses_debuggee().pcob_size, sizeof(PRI) + 21);
  EXPECT_EQ(calls().front(), hex(ses_debuggee().pcob_block));
  ses_trace().library = nullptr;

  // No result: PRO's data as the caller set it, length 0.
  int sentinel = 0;
  result = PRO{&sentinel, 99, 99};
  ASSERT_EQ(pcob(request_block("NOTHING"), &result, &err), 0);
  EXPECT_EQ(result.data, &sentinel);
  EXPECT_EQ(result.length, 0u);
  EXPECT_EQ(result.return_value, 7u);
  log_lines();

  // A result that claims more than the limit: refused without taking it,
  // and given back all the same.
  result = PRO{&sentinel, 99, 99};
  ASSERT_EQ(pcob(request_block("CLAIM:4294967295"), &result, &err), 1);
  EXPECT_THAT(message_numbers(err), ElementsAre(53270));
  EXPECT_EQ(result.data, &sentinel);
  lines = log_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].substr(0, 8), "release ");
  // One within the limit is taken.
  ASSERT_EQ(pcob(request_block("CLAIM:16"), &result, &err), 0);
  EXPECT_EQ(std::string(static_cast<char*>(result.data), result.length), "0123456789ABCDEF");
  expect_work_pools_empty();
  EXPECT_TRUE(aborts().empty());

  // The program goes on to its end.
  target_event event{};
  EXPECT_EQ(run_to(kTargetProcessEnded, &event).back(), kTargetProcessEnded);
  EXPECT_EQ(event.exit_code, 0u);
}

TEST_F(RuntimeProcedureTest, RequestsRefusedBeforeAnythingRunsThere) {
  stop_with_the_library();
  struct row {
    const char* what;
    bool own_length;  // else the total length word says `total`
    uint32_t total;
    bool null_request, null_result;
    uint8_t run_flags;
    uint16_t message;
  };
  const row rows[] = {
      {"no request", true, 0, true, false, 1, 53269},
      {"no result record", true, 0, false, true, 1, 53269},
      {"total length 0", false, 0, false, false, 1, 53269},
      {"shorter than its head", false, 23, false, false, 1, 53269},
      {"longer than the limit", false, kPcobLimit + 1, false, false, 1, 53269},
      {"4 GiB", false, 0xFFFFFFFF, false, false, 1, 53269},
      {"no runtime requests now", true, 0, false, false, 0, 53270},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    request_block request("ECHO:x");
    if (!r.own_length) std::memcpy(request.bytes.data(), &r.total, sizeof r.total);
    ses_run().flags = r.run_flags;
    PRO result{};
    ERR* err = kUntouched;
    EXPECT_EQ(DBQ_PCOB(session_, &err, r.null_request ? nullptr : request.pri(), thread_,
                       r.null_result ? nullptr : &result),
              1);
    EXPECT_THAT(message_numbers(err), ElementsAre(r.message));
    EXPECT_TRUE(calls().empty());
  }
  EXPECT_EQ(ses_debuggee().pcob_block, 0u) << "nothing was mapped there";
  ses_run().flags = 1;
  // Without the library's procedure.
  const uint64_t entry = ses_debuggee().alt_debug_entry;
  ses_debuggee().alt_debug_entry = 0;
  ERR* err = kUntouched;
  PRO result{};
  EXPECT_EQ(pcob(request_block("ECHO:x"), &result, &err), 1);
  EXPECT_THAT(message_numbers(err), ElementsAre(53270));
  ses_debuggee().alt_debug_entry = entry;
  // No thread given and none selected.
  EXPECT_EQ(DBQ_PCOB(session_, &err, request_block("ECHO:x").pri(), 0, &result), 1);
  EXPECT_THAT(message_numbers(err), ElementsAre(53267));
  // No work memory for the request copy: -5.
  set_chunk_source([](size_t) -> void* { return nullptr; });
  EXPECT_EQ(pcob(request_block("ECHO:x"), &result, &err), -5);
  set_chunk_source(nullptr);
  // The caller's allocator refusing the result data: -2, the data given
  // back first.
  counted_allocator::reset(1);
  EXPECT_EQ(pcob(request_block("ECHO:x"), &result, &err), -2);
  counted_allocator::reset(0);
  const std::vector<std::string> lines = log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().substr(0, 8), "release ");
  expect_work_pools_empty();
}

}  // namespace
}  // namespace debugengine::testing
