// A front end driving the engine through its entries: the allocator and
// message procedure of the engine tests, a prompt that cancels, a control
// block whose poll routine asks for an interrupt once told to, and the
// program the target tests debug.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/entries/session/session_start.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/target/tests/test_support.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine::testing {

struct run_control_front_end {
  static inline bool interrupt = false;
  static uint32_t poll() { return interrupt ? 1 : 0; }
  static int32_t prompt(char*, uint32_t, const char*) { return -1; }
};

// The identifiers of a process's threads as the system lists them.
inline std::set<uint32_t> task_list(uint32_t pid) {
  std::set<uint32_t> tasks;
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(folder.c_str()); dir != nullptr) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') tasks.insert(static_cast<uint32_t>(std::stoul(entry->d_name)));
    closedir(dir);
  }
  return tasks;
}

// A child running `program` in a process group of its own, once it has
// said it spins; -1 when it did not.
inline pid_t spinning(const char* program) {
  int said[2];
  if (pipe(said) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    dup2(said[1], 1);
    // The leak checker cannot run in a process under ptrace.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(said[1]);
  char line[16] = {};
  const bool spins = child > 0 && read(said[0], line, 9) == 9;
  close(said[0]);
  return spins ? child : -1;
}

// One stop a run reported, with what came with it.
struct reported_stop {
  int16_t result = -100;
  EVT evt{};
  THA tha{};
  CCD* ccd = nullptr;
  ERR* err = nullptr;
  RPO* rpo = nullptr;
  uint16_t resume_kind = 0xFFFF;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    front_end::refuses = false;
    front_end::messages.clear();
    run_control_front_end::interrupt = false;
    control_.run_mode = kRunInterruptible;
    control_.poll = run_control_front_end::poll;
  }
  ~SessionTest() override {
    if (session_ != nullptr && session_ != reinterpret_cast<dbq_session*>(-1)) ses_free_session(session_);
    for (void* block : front_end::handed_out) std::free(block);
    front_end::handed_out.clear();
  }

  static std::string debuggee() { return dbgtarget_test::fixture("dbgdebuggee"); }

  int16_t start(const char* what, uint16_t switches = 0) {
    program_ = debuggee();
    return DBQ_STRT(nullptr, program_.c_str(), what, nullptr, &control_, 0, 0, front_end::allocate, switches,
                    front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                    &process_id_, &tlt_);
  }

  // Starts `program` with `directory` as the session's one directory of
  // debug information.
  int16_t start_in(const std::string& program, const std::string& directory) {
    directory_ = directory;
    const char* directories[] = {directory_.c_str(), nullptr};
    program_ = program;
    return DBQ_STRT(nullptr, program_.c_str(), "", directories, &control_, 0, 0, front_end::allocate, 0,
                    front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                    &process_id_, &tlt_);
  }

  int16_t attach(uint32_t pid, uint16_t detach = 0) {
    program_ = debuggee();
    return DBQ_ATTC(nullptr, pid, program_.c_str(), detach, 0, nullptr, &control_, 0, 0, front_end::allocate, 0,
                    front_end::message, run_control_front_end::prompt, &conversions_, &session_, &ccd_, &lid_,
                    &tlt_);
  }

  reported_stop run(bool run_target = false, uint16_t notification_mode = 0) {
    reported_stop stop;
    const subcmd_block subcommand{run_target ? "RUNT" : "CONT", kBlockForm, 1, {{0, 0}}};
    stop.result = (run_target ? DBQ_RUNT : DBQ_CONT)(session_, &subcommand, &stop.err, notification_mode,
                                                     &stop.resume_kind, &stop.evt, &stop.rpo, &stop.tha, &stop.ccd);
    return stop;
  }

  // Runs until event type `type` or anything else that cannot go on: the
  // types on the way.
  std::vector<int> run_until(int type, reported_stop* last = nullptr) {
    std::vector<int> types;
    for (int i = 0; i < 100; ++i) {
      reported_stop stop = run();
      if (stop.result != 0) break;
      types.push_back(stop.evt.type);
      if (last != nullptr) *last = stop;
      if (stop.evt.type == type || stop.evt.type == kEvtProcessEnded) break;
    }
    return types;
  }

  // DBQ_RRUN with the block: its ERR in *err and its CID in *cid.
  int16_t rerun_block(const void* block, ERR** err, void** cid) {
    void* records[7] = {};
    LID* lid = nullptr;
    uint32_t process_id = 0;
    TLT* tlt = nullptr;
    return DBQ_RRUN(session_, block, err, cid, &records[0], &records[1], &records[2], &records[3], &records[4], &lid,
                    &records[5], &records[6], &process_id, &tlt);
  }

  std::vector<uintptr_t> internal_errors() const { return front_end::internal_errors(); }

  conversion_procedures conversions_{front_end::single_byte, front_end::double_byte, front_end::escape};
  ctlinf control_{};
  std::string program_;
  std::string directory_;
  dbq_session* session_ = nullptr;
  CCD* ccd_ = nullptr;
  LID* lid_ = nullptr;
  uint32_t process_id_ = 0;
  TLT* tlt_ = nullptr;
};

// One way an entry's work can end, for tables of a frame's endings: the
// entry's result, whether ERR is written, and the work that ends so.
struct call_ending {
  const char* name;
  int16_t result;
  bool err_written;
  std::function<int16_t()> body;
};

// After a call, whatever its ending: no work memory and no queued message.
inline void expect_work_memory_released(dbq_session* session) {
  ses_enter(session);
  EXPECT_TRUE(pool_chunks(0).empty());
  EXPECT_TRUE(pool_chunks(2).empty());
  EXPECT_EQ(ses_services().messages, nullptr);
}

inline std::vector<uint16_t> codes_of(const CCD* list) {
  return list == nullptr ? std::vector<uint16_t>{} : std::vector<uint16_t>(list->codes, list->codes + list->count);
}

}  // namespace debugengine::testing
