// The named-pipe access method QTR5VISX against the real core: its work
// area, the blocks, OPEN and CLOSE of real pipes served by socat, the
// detail texts and the fatal reports with message 400.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "files/drivers/pipe/pipe_access.h"
#include "files/drivers/pipe/pipedriver.h"
#include "files/drivers/pipe/tests/pipe_servers.h"
#include "files/drivers/tests/acb_list.h"
#include "runtime/core/tests/run_unit_test.h"
#include "testing/child_exit.h"
#include "testing/scoped_env.h"

namespace {

using pipe_testing::PipeFolder;
using pipe_testing::Server;
using testing_support::ScopedEnv;

// A pipe file's blocks as a pipe driver lays them out: the ACB names its
// pipe by a file identifier (kind 0) whose runtime option holds the name.
struct PipeBlocks {
  // The members point at one another: the block at the description, the ACB at the RPL, the block
  // and the identifier's characters. A copy would still point into the original, so the tests
  // build each object in place and pass it by reference.
  FileDescriptionBlock description{};
  FileControlBlock block{};
  std::string identifier;
  ACB acb{};
  RPL rpl{};

  explicit PipeBlocks(std::string name, uint32_t maximum = 80) : identifier(std::move(name)) {
    block.description = &description;
    // The detail text is a field of ten characters padded with blanks, without a terminator, which
    // is why detail() takes a fixed length.
    std::memset(block.detail_text, ' ', sizeof block.detail_text);
    std::memcpy(acb.kind_name, "ESDS", 4);
    acb.rpl = &rpl;
    acb.assign_text = identifier.data();
    acb.assign_length = static_cast<int16_t>(identifier.size());
    acb.file = &block;
    acb.detail_text = block.detail_text;
    acb.maximum_record = maximum;
    acb.options_1 = 0x52040004;  // INPUT
    std::memcpy(rpl.access_kind, "SEQ", 4);
    rpl.acb = &acb;
    rpl.detail_text = block.detail_text;
  }
  // Replaces the INPUT options of the constructor, so it must be called before open(). The first
  // word is the one the sequential driver uses for OUTPUT.
  void output() {
    acb.options_1 = 0x51040008;
    acb.options_2 = 0x08000000;
  }
  std::string detail() const { return std::string(block.detail_text, 10); }
};

class PipeAccessTest : public core_testing::RunUnitTest {
 protected:
  // The base class goes first, since the frame and control area are then hung into its RCB.
  void SetUp() override {
    RunUnitTest::SetUp();
    std::memcpy(frame_.mark, "CBL ", 4);
    frame_.control_area = &area_;
    rcb_->current_frame = &frame_;
    rcb_->program_control_area = &area_;
  }
  void TearDown() override {
    // The client is ended while the run unit still stands. The frame is unhooked afterwards
    // because frame_ belongs to the fixture and must not stay reachable from the RCB.
    visx(AM_END_CLIENT);
    rcb_->current_frame = nullptr;
    RunUnitTest::TearDown();
  }
  // Casts pointers to the integer parameters of the entry: third is the block or list, fourth a
  // size or code, fifth the file control block.
  int32_t visx(int32_t request, void* third = nullptr, intptr_t fourth = 0, void* fifth = nullptr) {
    return QTR5VISX(rcb_, request, reinterpret_cast<intptr_t>(third), fourth, reinterpret_cast<intptr_t>(fifth),
                    reinterpret_cast<intptr_t>(pcb_));
  }
  void prepare(PipeBlocks& file) {
    ASSERT_EQ(visx(AM_INIT_ACB, &file.acb), 0);
    ASSERT_EQ(visx(AM_INIT_RPL, &file.rpl), 0);
  }
  // Prepares the blocks anew and then opens a list of one ACB. The result is just 0 or -1; the
  // reason for a failure has to be fetched with inquire().
  int32_t open(PipeBlocks& file) {
    prepare(file);
    AcbList list{&file.acb};
    return visx(AM_OPEN, list.get());
  }
  int32_t close(PipeBlocks& file) {
    AcbList list{&file.acb};
    return visx(AM_CLOSE, list.get());
  }
  // The selector goes in through sub_code and the reply comes back in the ACB's answer field, not
  // as the return value. Selector 1 gives the error code of the open.
  int32_t inquire(PipeBlocks& file, uint8_t selector) {
    file.acb.sub_code = selector;
    EXPECT_EQ(visx(AM_QUERY_ACB, &file.acb), 0);
    return static_cast<int32_t>(file.acb.answer);
  }

  // Sets the pipe folder for the life of the test, so that the pipe name "\\.\pipe\in" leads to
  // the entry "in" of this folder.
  PipeFolder pipes_;
  CBL_FRAME frame_{};
};

TEST_F(PipeAccessTest, TheWorkAreaLivesFromTheFirstRequestUntilNoFileWorkAreaIsLeft) {
  PipeBlocks file("PIPEIN");
  void* fwa = nullptr;
  ASSERT_EQ(visx(AM_ALLOCATE_FWA, &fwa, 200, &file.block), 0);
  ASSERT_NE(pcb_->pipe_access_area, nullptr);
  EXPECT_NE(pcb_->services_used_2 & PCB_USED2_PIPE_ACCESS, 0);
  // Ending the client is refused while a file work area is allocated, and the refusal must leave
  // the access area in place. Once the work area is freed, the same request returns 0 and clears
  // both the pointer and the PCB flag.
  EXPECT_EQ(QTR5VISX(nullptr, AM_END_CLIENT, 0, 0, 0, reinterpret_cast<intptr_t>(pcb_)), -1) << "an FWA lives";
  EXPECT_NE(pcb_->pipe_access_area, nullptr);
  EXPECT_EQ(visx(AM_FREE_FWA, fwa), 0);
  EXPECT_EQ(QTR5VISX(nullptr, AM_END_CLIENT, 0, 0, 0, reinterpret_cast<intptr_t>(pcb_)), 0);
  EXPECT_EQ(pcb_->pipe_access_area, nullptr);
  EXPECT_EQ(pcb_->services_used_2 & PCB_USED2_PIPE_ACCESS, 0);
}

TEST_F(PipeAccessTest, PreparationNamesTheKindAndClearsTheHandle) {
  PipeBlocks file("PIPEIN");
  // Overwrites the "ESDS" of the constructor before prepare(), which derives type_code from this
  // name.
  std::memcpy(file.acb.kind_name, "TEXT", 4);
  prepare(file);
  EXPECT_EQ(file.acb.type_code, ACB_TYPE_TEXT);
  EXPECT_EQ(file.acb.handles[0], -1);
  EXPECT_EQ(std::memcmp(file.acb.pipe->eye_catcher, "ACB", 4), 0);
  EXPECT_EQ(std::memcmp(file.rpl.pipe->eye_catcher, "RPL", 4), 0);
  EXPECT_EQ(std::memcmp(file.rpl.buffer_state, "NO", 2), 0);
  // With selector 129 the answer turns on type_code: the same ACB gives 0 as TEXT and -1 as KSDS.
  file.acb.sub_code = 129;
  file.acb.type_code = ACB_TYPE_TEXT;
  EXPECT_EQ(visx(AM_TEST_ACB, &file.acb), 0);
  file.acb.type_code = ACB_TYPE_KSDS;
  EXPECT_EQ(visx(AM_TEST_ACB, &file.acb), -1);
}

TEST_F(PipeAccessTest, OpenConnectsReadsThroughTheHandleAndCloseReleasesIt) {
  std::string data = pipes_.put("data", "HELLO");
  // The server has to be listening before the open; its constructor waits for that.
  Server server(pipe_testing::socat_sending(pipes_.path("in"), data), pipes_.path("in"));
  ScopedEnv value("PIPEIN", "\\\\.\\pipe\\in");
  PipeBlocks file("PIPEIN");
  ASSERT_EQ(open(file), 0);
  EXPECT_EQ(file.acb.state & pipedriver::kStateOpened, pipedriver::kStateOpened);
  ASSERT_GE(file.acb.handles[0], 0);
  EXPECT_STREQ(file.acb.resolved_name, "\\\\.\\pipe\\in");
  EXPECT_GE(file.rpl.pipe->size, 80u);
  // Zeroed and longer than the five bytes sent, so the text is already terminated when it is
  // compared.
  char got[8] = {};
  EXPECT_EQ(read(static_cast<int>(file.acb.handles[0]), got, sizeof got), 5);
  EXPECT_STREQ(got, "HELLO");
  EXPECT_EQ(close(file), 0);
  EXPECT_EQ(file.acb.handles[0], -1);
  EXPECT_EQ(file.acb.pipe->open_state, pipedriver::kClosed);
  EXPECT_EQ(file.rpl.pipe->buffer, nullptr);
}

TEST_F(PipeAccessTest, OpenFailuresLeaveTheirCodeInTheErrorField) {
  ScopedEnv absent("ABSENT", "\\\\.\\pipe\\nobody");
  ScopedEnv remote("REMOTE", "\\\\host\\pipe\\x");
  ScopedEnv escape("ESCAPE", "\\\\.\\pipe\\..");
  struct Case {
    const char* identifier;
    int32_t result;
  } cases[] = {
      {"NOOPTION", pipedriver::kNotAssigned},  // no runtime option of that name
      {"ABSENT", pipedriver::kNotFound},       // Windows error 2
      {"REMOTE", 53},                          // another server than "."
      {"ESCAPE", 123},                         // a name that leaves the pipe folder
  };
  // A failed open must still be closable: each case checks the failed state, fetches the code with
  // selector 1 and expects the close to return 0. NOOPTION has no ScopedEnv on purpose.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    PipeBlocks file(c.identifier);
    EXPECT_EQ(open(file), -1);
    EXPECT_EQ(file.acb.state & pipedriver::kStateFailed, pipedriver::kStateFailed);
    EXPECT_EQ(inquire(file, 1), c.result);
    EXPECT_EQ(close(file), 0);
  }
}

// A blocking open of a FIFO for writing would wait until a reader comes. The test expects an
// immediate failure with kNotFound instead, and the output bit still set in the state.
TEST_F(PipeAccessTest, AnOutputOpenOfAFifoWithoutReaderFindsNoServer) {
  ASSERT_EQ(mkfifo(pipes_.path("fifo").c_str(), 0600), 0);
  ScopedEnv value("FIFOOUT", "\\\\.\\pipe\\fifo");
  PipeBlocks file("FIFOOUT");
  file.output();
  EXPECT_EQ(open(file), -1);
  EXPECT_EQ(inquire(file, 1), pipedriver::kNotFound);
  EXPECT_EQ(file.acb.state & pipedriver::kStateOutput, pipedriver::kStateOutput);
}

// The return value is the result code that goes with the text: 2 for ERFLD, 3 for FTNCD, 4 for
// FDBK. Codes appear in hexadecimal without their sign, so 109 gives 6D and -5 gives 05. The
// buffer is blanked again before each call so that no characters of the previous text remain.
TEST_F(PipeAccessTest, DetailTexts) {
  char text[11] = "          ";
  EXPECT_EQ(visx(AM_ACB_ERROR_TEXT, text, 109), 2);
  EXPECT_STREQ(text, "ERFLD=6D  ");
  std::memcpy(text, "          ", 10);
  EXPECT_EQ(visx(AM_RPL_ERROR_TEXT, text, -5), 3);
  EXPECT_STREQ(text, "FTNCD=05  ");
  std::memcpy(text, "          ", 10);
  EXPECT_EQ(visx(AM_RPL_ERROR_TEXT, text, 2), 4);
  EXPECT_STREQ(text, "FDBK=02   ");
  std::memcpy(text, "          ", 10);
  EXPECT_EQ(visx(AM_CODE_TEXT, text, -255), 0);
  EXPECT_STREQ(text, "FF        ");
  char hex[9] = {};
  // 4660 is 0x1234. Its bytes are written in memory order, lowest first, hence 34 12 00 00. The
  // numbers in the fatal reports below read the same way: ERR=12000000 is 0x12.
  uint32_t value = 4660;
  access_methods::writeHex(4, &value, hex);
  EXPECT_STREQ(hex, "34120000");
}

class PipeFatalTest : public PipeAccessTest {
 protected:
  // Set before the first EXPECT_EXIT, because the children it forks inherit the setting.
  void SetUp() override {
    PipeAccessTest::SetUp();
    testing_support::end_forked_children_at_once();
  }
};

// The cases share one file but do not disturb one another: each runs in a child process, so a
// changed state, prime or sub_code is lost with it. The insert is a regular expression searched
// for in the child's error output, which lets the block address, different from run to run, be
// matched as eight hexadecimal digits.
TEST_F(PipeFatalTest, EveryInconsistentRequestEndsTheRunWithMessage400) {
  PipeBlocks file("PIPEIN");
  prepare(file);
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* insert;
  } cases[] = {
      {"60 outside the table", [&] { char t[10]; visx(AM_ACB_ERROR_TEXT, t, 231); },
       "SYS=NONE    ,FILE=NONE,BLK=00000000,ERR=12000000"},
      {"undefined request", [&] { visx(99, &file.acb); }, "SYS=NONE    ,FILE=NONE,BLK=00000000,REQ=01000000"},
      {"64 with 110", [&] { char t[10]; visx(AM_RPL_ERROR_TEXT, t, 110); }, "ERR=41000000"},
      {"64 outside the table", [&] { char t[10]; visx(AM_RPL_ERROR_TEXT, t, 140); }, "ERR=42000000"},
      {"change ACB", [&] { visx(AM_CHANGE_ACB, &file.acb); }, "SYS=NONE    ,FILE=ESDS,BLK=[0-9A-F]{8},ERR=13000000"},
      {"RPL option", [&] { file.rpl.change_code = 3; visx(AM_CHANGE_RPL, &file.rpl); }, "ERR=13000000"},
      {"inquiry selector", [&] { inquire(file, 0x55); }, "ERR=14000000"},
      {"inquiry 17", [&] { inquire(file, 17); }, "ERR=1E000000"},
      {"inquiry 18", [&] { inquire(file, 18); }, "ERR=1F000000"},
      {"inquiry 8 of a failed file", [&] { file.acb.state = pipedriver::kStateFailed; inquire(file, 8); },
       "ERR=15000000"},
      {"test selector", [&] { file.acb.sub_code = 7; visx(AM_TEST_ACB, &file.acb); }, "ERR=17000000"},
      {"name kind 2", [&] { file.acb.name_source = 2; visx(AM_OPEN, AcbList{&file.acb}.get()); }, "ERR=18000000"},
      {"shared ACB in the open list",
       [&] { file.acb.prime = &file.acb; visx(AM_OPEN, AcbList{&file.acb}.get()); }, "ERR=19000000"},
      {"feedback selector 2", [&] { file.rpl.sub_code = 2; visx(AM_QUERY_RPL, &file.rpl); }, "ERR=4F000000"},
      {"feedback selector 9", [&] { file.rpl.sub_code = 9; visx(AM_QUERY_RPL, &file.rpl); }, "ERR=44000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A request that returned instead of ending the run would fail here too, since the child must
    // exit with code 255.
    EXPECT_EXIT(c.run(), testing::ExitedWithCode(255), c.insert);
  }
}

}  // namespace
