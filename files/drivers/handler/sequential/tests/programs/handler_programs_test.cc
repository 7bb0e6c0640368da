// Compiled programs with files at the user's handler, end to end: the
// statements go to the native sequential entry of librecdrivers.so, whose
// file-system choice loads libhandlerdrivers.so by name (beside recdrivers,
// where the build puts it), fills routine-vector slots 86 and 87 and hands
// each file to QTR5VSQF; the stand-in handler keeps the files as plain
// files. The FILE STATUS the core reports is compared with what GnuCOBOL
// gives for the same script (files/drivers/handler/tests/cobc/
// sequential_script.cbl).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/drivers/sequential/tests/sequential_program.h"
#include "files/drivers/sequential/tests/sequential_script.h"
#include "files/drivers/handler/tests/handler_program_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using sequential_testing::SeqSpec;
using sequential_testing::SequentialProgram;
using testing_support::ScopedEnv;
using namespace sequential_testing;

constexpr uint8_t kOptional = 0x80, kVarying = 0x08 | 0x04;

class HandlerProgramTest : public handler_programs::HandlerProgramFixture {
 protected:
  void SetUp() override {
    HandlerProgramFixture::SetUp();
    pcb_->vector.QTR5VSEQ = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VSEQ));
  }
  void TearDown() override {
    unsetenv("HCAT");
    HandlerProgramFixture::TearDown();
  }

  SeqSpec handler_file(const std::string& name, uint32_t length = 6, uint8_t flags = 0) {
    return {name + ",EXFH", 3, length, flags};
  }
  // A concatenation named by a file-identifier's option.
  SeqSpec concatenation(const std::string& members) {
    setenv("HCAT", ("cat,EXFH,CONCAT(" + members + ")").c_str(), 1);
    return {"HCAT", 0, 6, 0};
  }
  // The handler's calls so far: operation code and file name.
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::ifstream in(log_path());
    for (std::string line; std::getline(in, line);) {
      size_t name = line.find(" name=") + 6;
      lines.push_back(line.substr(0, 4) + " " + line.substr(name, line.find(" org=") - name));
    }
    return lines;
  }
  // A file as the stand-in keeps it: per record two length bytes, high
  // byte first, then the record.
  void put_records(const std::string& name, const std::vector<std::string>& records) {
    std::ofstream out(folder_.file(name), std::ios::binary);
    for (const std::string& record : records) {
      out.put(static_cast<char>(record.size() >> 8)).put(static_cast<char>(record.size())) << record;
    }
  }
  std::vector<std::string> records_of(const std::string& name, uint32_t length = 6) {
    SequentialProgram reader(&area_, handler_file(name, length, kVarying));
    std::vector<std::string> records;
    if (reader.open(kOpenInput) != "00") return {"<not opened>"};
    while (reader.read() == "00") records.push_back(reader.record_text(static_cast<size_t>(reader.block()->record_length)));
    reader.close();
    return records;
  }
};

std::vector<std::string> gnucobol_lines() {
  std::vector<std::string> lines;
  std::ifstream in(SEQUENTIAL_SCRIPT_LINES);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(HandlerProgramTest, TheScriptGivesGnuCobolsStatusesAndRecords) {
  SequentialProgram fixed(&area_, handler_file("sq-fixed.dat"));
  SequentialProgram varying(&area_, handler_file("sq-varying.dat", 10, kVarying));
  EXPECT_EQ(play_sequential_script(fixed, varying), gnucobol_lines());

  // The files went through the real library, bound by recdrivers.
  Dl_info where{};
  ASSERT_NE(pcb_->vector.driver_library_86, nullptr);
  ASSERT_NE(dladdr(reinterpret_cast<void*>(pcb_->vector.driver_library_86), &where), 0);
  EXPECT_NE(std::string(where.dli_fname).find("libhandlerdrivers.so"), std::string::npos) << where.dli_fname;
  EXPECT_NE(pcb_->vector.driver_library_87, nullptr);
  EXPECT_EQ(records_of("sq-fixed.dat"), (std::vector<std::string>{"aaaaaa", "BBBBBB", "CCCCCC"}));
}

TEST_F(HandlerProgramTest, ThreeMembersAreReadOneAfterTheOther) {
  put_records("m1.dat", {"one-1 ", "one-2 "});
  put_records("m2.dat", {});
  put_records("m 3.dat", {"three1"});
  SequentialProgram program(&area_, concatenation("m1.dat m2.dat \"m 3.dat\""));
  ASSERT_EQ(program.open(kOpenInput), "00");
  std::vector<std::string> records;
  for (std::string status; (status = program.read()) == "00";) records.push_back(program.record_text(6));
  EXPECT_EQ(records, (std::vector<std::string>{"one-1 ", "one-2 ", "three1"}));
  EXPECT_EQ(program.status(), "10");
  size_t before = calls().size();
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(calls().size(), before) << "no handler call after the end";
  EXPECT_EQ(program.close(), "00");
  auto log = calls();
  std::vector<std::string> opens(log.begin(), log.begin() + 3);
  std::vector<std::string> closes(log.end() - 3, log.end());
  EXPECT_EQ(opens, (std::vector<std::string>{"FA00 m1.dat", "FA00 m2.dat", "FA00 m 3.dat"}));
  EXPECT_EQ(closes, (std::vector<std::string>{"FA80 m1.dat", "FA80 m2.dat", "FA80 m 3.dat"}));
  // A concatenation is read only.
  EXPECT_EQ(program.open(kOpenOutput), "37");
  EXPECT_EQ(program.open(kOpenExtend), "37");
}

TEST_F(HandlerProgramTest, ConcatenationsTheHandlerCannotServe) {
  put_records("m1.dat", {"one-1 "});
  put_records("m2.dat", {"two-1 "});
  // A later member missing: the members already open are closed again.
  SequentialProgram missing(&area_, concatenation("m1.dat m2.dat none.dat"));
  EXPECT_EQ(missing.open(kOpenInput), "35");
  EXPECT_EQ(missing.block()->work_area, nullptr);
  EXPECT_EQ(calls(), (std::vector<std::string>{"FA00 m1.dat", "FA00 m2.dat", "FA00 none.dat", "FA80 m1.dat",
                                               "FA80 m2.dat"}));
  // Lists that name no usable member are invalid ASSIGN values: an empty
  // name, no closing parenthesis, something else behind it.
  for (const char* value : {"cat,EXFH,CONCAT(m1.dat  m2.dat)", "cat,EXFH,CONCAT(m1.dat m2.dat", "cat,EXFH,CONCAT()",
                            "cat,EXFH,CONCAT(m1.dat)x"}) {
    setenv("HCAT", value, 1);
    SequentialProgram program(&area_, {"HCAT", 0, 6, 0});
    EXPECT_EQ(program.open(kOpenInput), "91") << value;
    EXPECT_EQ(program.block()->work_area, nullptr);
  }
}

TEST_F(HandlerProgramTest, TheRunUnitsEndClosesItsFilesAtTheHandler) {
  SequentialProgram program(&area_, handler_file("left.dat"));
  program.block()->option_byte = 0x20;  // the run unit's memory
  ASSERT_EQ(program.open(kOpenOutput), "00");
  for (const char* record : {"first ", "second"}) ASSERT_EQ(program.write(record), "00");
  ASSERT_NE(rcb_->open_files, nullptr);
  EXPECT_EQ(QTR5FCLS(rcb_, 4, nullptr), 0);
  EXPECT_EQ(rcb_->open_files, nullptr);
  EXPECT_EQ(calls().back(), "FA80 left.dat");
  EXPECT_EQ(records_of("left.dat"), (std::vector<std::string>{"first ", "second"}));

  // Every member of a concatenation is closed.
  put_records("m1.dat", {"one-1 "});
  put_records("m2.dat", {"two-1 "});
  SequentialProgram members(&area_, concatenation("m1.dat m2.dat"));
  members.block()->option_byte = 0x20;
  ASSERT_EQ(members.open(kOpenInput), "00");
  ASSERT_EQ(members.read(), "00");
  EXPECT_EQ(QTR5FCLS(rcb_, 4, nullptr), 0);
  auto log = calls();
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"FA80 m1.dat", "FA80 m2.dat"}));
}

TEST_F(HandlerProgramTest, AProcessThatEndsWithFilesOpenLosesNothing) {
  int ended = in_process_that_ends([&] {
    SequentialProgram program(&area_, handler_file("process.dat"));
    program.block()->option_byte = 0;
    if (program.open(kOpenOutput) != "00") return 2;
    for (int i = 0; i < 100; ++i) {
      if (program.write("rec" + std::to_string(100 + i)) != "00") return 3;
    }
    return 0;
  });
  ASSERT_EQ(ended, 0);
  EXPECT_EQ(calls().back(), "FA80 process.dat");
  auto records = records_of("process.dat");
  ASSERT_EQ(records.size(), 100u);
  EXPECT_EQ(records.back(), "rec199");
}

// CLOSE REEL and CLOSE UNIT close a file at the handler as CLOSE does, and
// so does the close of a program's open files (request 5).
TEST_F(HandlerProgramTest, CloseReelUnitAndTheCloseOfOpenFiles) {
  for (uint8_t phrase : {0x40, 0x80}) {
    SequentialProgram program(&area_, handler_file("reel.dat"));
    ASSERT_EQ(program.open(kOpenOutput), "00");
    ASSERT_EQ(program.write("record"), "00");
    EXPECT_EQ(program.close_reel(phrase), "00");
    EXPECT_EQ(program.block()->work_area, nullptr);
    EXPECT_EQ(calls().back().substr(0, 3), "FA8") << calls().back();
    EXPECT_EQ(program.write("more  "), "48") << "closed";
  }
  SequentialProgram program(&area_, handler_file("reel.dat"));
  ASSERT_EQ(program.open(kOpenInput), "00");
  FILE_CONTROL_BLOCK_LIST list{1, {program.block()}};
  EXPECT_EQ(QTR5VSEQ(&area_, DRIVER_CLOSE_OPEN_FILES, &list), 0);
  EXPECT_EQ(program.block()->work_area, nullptr);
  EXPECT_EQ(calls().back(), "FA80 reel.dat");
  EXPECT_EQ(records_of("reel.dat"), std::vector<std::string>{"record"});
}

// The handler's statuses at OPEN and CLOSE as the program's FILE STATUS.
TEST_F(HandlerProgramTest, OpenAndCloseStatusesOfTheHandler) {
  put_records("here.dat", {"record"});
  struct Case {
    const char* script;
    const char* name;
    uint8_t flags, mode;
    const char* open, *close;
  } cases[] = {
      {"", "none.dat", 0, kOpenInput, "35", "42"},             // NON-FILE
      // An absent OPTIONAL file the handler answers with 35: open, the
      // handler's own status shown; one it opens with 05: a success whose
      // status reaches the program, as the handler gave it.
      {"35", "none.dat", kOptional, kOpenInput, "35", "00"},
      {"", "none.dat", kOptional, kOpenInput, "05", "00"},
      {"", "made.dat", kOptional, kOpenExtend, "05", "00"},
      {"07", "here.dat", 0, kOpenInput, "07", "00"},
      {"", "here.dat", 0, kOpenInput, "00", "00"},
      {"39", "here.dat", 0, kOpenInput, "39", "42"},           // the handler's own status
      {"0030", "here.dat", 0, kOpenInput, "00", "30"},         // a CLOSE that fails
  };
  for (const Case& c : cases) {
    std::remove(log_path().c_str());
    script(c.script);
    SequentialProgram program(&area_, handler_file(c.name, 6, c.flags));
    EXPECT_EQ(program.open(c.mode), c.open) << c.script << " " << c.name;
    EXPECT_EQ(program.close(), c.close) << c.script << " " << c.name;
    if (std::string(c.close) == "30") {
      // The file stays blocked: OPEN, CLOSE and READ answer BLKED-FILE.
      EXPECT_EQ(program.open(kOpenInput), "90");
      EXPECT_EQ(program.close(), "90");
      EXPECT_EQ(program.read(), "90");
    }
  }
}

}  // namespace

namespace {

// The process lock of the chain of file work areas fails with the answer
// the test sets; every other lock is the core's.
int32_t g_chain_lock_answer = 0;
ProcessLockRoutine g_core_lock = nullptr;
int32_t chain_lock_fails(PCB* pcb, int32_t code, int32_t number, uint32_t* error) {
  if (code == SSYC_TRY_LOCK && number == LOCK_OPEN_FILE_LIST) {
    *error = 0x5B4;
    return g_chain_lock_answer;
  }
  return g_core_lock(pcb, code, number, error);
}

class HandlerProgramLockTest : public HandlerProgramTest {
 protected:
  // OPEN OUTPUT while the chain's lock answers `answer`.
  std::string open_while_locked(SequentialProgram& program, int32_t answer) {
    g_core_lock = pcb_->vector.QTR1SSYC;
    uint8_t single = pcb_->single_thread;
    pcb_->single_thread = 0;
    pcb_->vector.QTR1SSYC = chain_lock_fails;
    g_chain_lock_answer = answer;
    std::string status = program.open(kOpenOutput);
    pcb_->vector.QTR1SSYC = g_core_lock;
    pcb_->single_thread = single;
    return status;
  }
};
using HandlerProgramLockDeathTest = HandlerProgramLockTest;

TEST_F(HandlerProgramLockTest, LockFailuresAtTheFileWorkArea) {
  for (int32_t answer : {-2, -3}) {
    SequentialProgram program(&area_, handler_file("locked.dat"));
    EXPECT_EQ(open_while_locked(program, answer), "90") << answer;
    EXPECT_EQ(program.block()->result_code, 133 - answer);
    EXPECT_EQ(std::string(program.block()->detail_text, 10), "          ");
    EXPECT_EQ(program.block()->work_area, nullptr);
  }
  EXPECT_TRUE(calls().empty()) << "no file reached the handler";
}

// A lock whose owner ended holding it: the core ends the run.
TEST_F(HandlerProgramLockDeathTest, AnAbandonedLockEndsTheRun) {
  SequentialProgram program(&area_, handler_file("locked.dat"));
  EXPECT_EXIT(open_while_locked(program, -1), testing::ExitedWithCode(255), "FILE=locked.dat,EXFH DETAIL=ABANDONED");
}

}  // namespace
