// Breakpoints in a running debuggee, through the entries: pointpasser runs
// the two statements of libpointpasses.so (program PASSES, statements 10
// and 20) in two threads one after the other and writes every pass to a
// log (thread, statement, pass number) before it makes it; the trap is read
// from the debuggee's memory as the system shows it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "debugger/engine/breakpoints/point_records.h"
#include "debugger/engine/tests/debug_info_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/tests/point_passes_unit.h"
#include "debugger/engine/tests/unit_builders.h"
#include "testing/qdi_writer.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {


constexpr int kPasses = 6;
constexpr uint64_t kPassAOffset = 0x10;  // pass_a in the module's code

class PointTrapsTest : public SessionTest {
 protected:
  void SetUp() override {
    write_point_passes_unit(folder_.file("pass.qdi"));
    directory_ = folder_.path().string();
    log_ = folder_.file("passes.log");
    const char* directories[] = {directory_.c_str(), nullptr};
    program_ = std::string(ENGINE_POINT_PASSES) + "/pointpasser";
    const std::string parameters =
        std::string(ENGINE_POINT_PASSES) + "/libpointpasses.so " + std::to_string(kPasses) + " 2 " + log_;
    ASSERT_EQ(DBQ_STRT(nullptr, program_.c_str(), parameters.c_str(), directories, &control_, 0, 0,
                       front_end::allocate, 0, front_end::message, run_control_front_end::prompt, &conversions_,
                       &session_, &ccd_, &lid_, &process_id_, &tlt_),
              0);
    // The library is loaded before the first thread starts; that stop
    // takes point commands.
    ASSERT_EQ(run_until(kEvtThreadStarted).back(), kEvtThreadStarted);
  }

  int16_t brk(const std::string& positional, const std::vector<std::string>& keywords, uint16_t* id) {
    test_block block("BRK", positional, keywords);
    ERR* err = nullptr;
    CID* cid = nullptr;
    BTU* btu = nullptr;
    const int16_t result = DBQ_BRK(session_, block.block(), &err, id, &cid, &btu);
    for (const message& m : messages_of(err)) ADD_FAILURE() << "BRK: " << m;
    return result;
  }
  // One byte of the debuggee's memory as the system shows it.
  uint8_t code_byte(uint64_t address) const {
    const std::string path = "/proc/" + std::to_string(process_id_) + "/mem";
    const int memory = open(path.c_str(), O_RDONLY);
    uint8_t byte = 0;
    const ssize_t read = memory < 0 ? -1 : pread(memory, &byte, 1, static_cast<off_t>(address));
    if (memory >= 0) close(memory);
    EXPECT_EQ(read, 1) << path << " at " << std::hex << address << ": " << std::strerror(errno);
    return byte;
  }
  // The passes the debuggee logged, as "thread statement pass".
  std::vector<std::string> logged() {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  testing_support::TempDir folder_;
  std::string directory_;
  std::string log_;
};

// The trap stands in the debuggee's code while the breakpoint is set, in
// effect or not, and the code is as it was once it is deleted.
TEST_F(PointTrapsTest, TheTrapStandsInTheCodeUntilTheBreakpointIsDeleted) {
  const uint64_t pass_a = session_->modules->start_address + kPassAOffset;
  const uint8_t original = code_byte(pass_a);
  EXPECT_EQ(original, 0xC3);  // ret
  uint16_t id = 0;
  ASSERT_EQ(brk("10", {"IN(PASSES)"}, &id), 0);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(code_byte(pass_a), 0xCC);

  test_block no_effect("DEL", "10", {"IN(PASSES)", "NOEFFECT"});
  ERR* err = nullptr;
  CID* cid = nullptr;
  BTU* btu = nullptr;
  ASSERT_EQ(DBQ_DEL(session_, no_effect.block(), &err, &cid, &btu), 0);
  ASSERT_NE(btu, nullptr);
  EXPECT_EQ(btu->count, 1);
  EXPECT_EQ(btu->entries[0].flags, 0x80);
  EXPECT_EQ(cid, nullptr);
  EXPECT_EQ(code_byte(pass_a), 0xCC);

  test_block remove("DEL", "10", {"IN(PASSES)"});
  ASSERT_EQ(DBQ_DEL(session_, remove.block(), &err, &cid, &btu), 0);
  ASSERT_NE(cid, nullptr);
  EXPECT_EQ(cid->count, 1);
  EXPECT_EQ(cid->ids[0], 1);
  EXPECT_EQ(code_byte(pass_a), original);

  // Nothing left to stop at: the debuggee makes all its passes.
  EXPECT_EQ(run_until(kEvtProcessEnded).back(), kEvtProcessEnded);
  EXPECT_EQ(logged().size(), 2u * 2 * kPasses);
}

}  // namespace
}  // namespace debugengine::testing
