// The driver's process set-up: the settings of its process area, the
// mutexes and the dispatcher made once under lock 30 (also when two threads
// open at once), the failures of the lock and of the mutexes, and the
// release at the end of the runtime.
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "platform/os/threads/mutex.h"
#include "print/files/spooldriver/spool_driver.h"
#include "print/files/spooldriver/tests/spool_test_fixture.h"

namespace {

using namespace spool_testing;
using recdrivers_testing::reports;
using testing_support::ScopedEnv;

class ProcessSetupTest : public SpoolTest {
 protected:
  // Opens a file so that the process area is made, and answers it.
  LDWA* made_area() {
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
    EXPECT_EQ(open({&file}), 0);
    EXPECT_EQ(close({&file}), 0);
    return spooldriver::process_area(pcb_);
  }
  void end_runtime() {
    QTR5XSPS_yrunfinl(pcb_);
    rcb_->presentation_flags = 0;
  }
};

TEST_F(ProcessSetupTest, SettingsOfTheProcessArea) {
  struct Row {
    const char* name;
    std::vector<std::pair<const char*, const char*>> options;
    uint8_t code_set;
    uint32_t ank, default_size, national, pitch;
    uint8_t flags;
  } rows[] = {
      {"defaults", {}, CODE_SET_ANSI, 70, 70, 120, 600, 0},
      {"defaults of a UTF-8 program", {}, CODE_SET_UNICODE, 70, 120, 120, 600, LDWA_DEFAULT_NATIONAL},
      {"TYPE-M", {{"@ZEV_PrinterANK_Size", "TYPE-M"}}, CODE_SET_ANSI, 96, 96, 120, 600, 0},
      {"TYPE-PC", {{"@ZEV_PrinterANK_Size", "TYPE-PC"}}, CODE_SET_ANSI, 105, 105, 120, 600, 0},
      {"TYPE-G", {{"@ZEV_PrinterANK_Size", "TYPE-G"}}, CODE_SET_ANSI, 108, 108, 120, 600, 0},
      {"TYPE-FM(B)", {{"@ZEV_PrinterANK_Size", "TYPE-FM(B)"}}, CODE_SET_ANSI, 105, 105, 120, 600, LDWA_TYPE_FM_B},
      {"TYPE-FM(H)", {{"@ZEV_PrinterANK_Size", "TYPE-FM(H)"}}, CODE_SET_ANSI, 105, 105, 120, 600, LDWA_TYPE_FM_H},
      {"TYPE-FM(BH)", {{"@ZEV_PrinterANK_Size", "TYPE-FM(BH)"}}, CODE_SET_ANSI, 105, 105, 120, 600,
       LDWA_TYPE_FM_H | LDWA_TYPE_FM_B},
      {"words compare case included", {{"@ZEV_PrinterANK_Size", "type-m"}}, CODE_SET_ANSI, 70, 70, 120, 600, 0},
      {"MODE-2", {{"@ZEV_PRINT_NATIONAL_MODE", "MODE-2"}}, CODE_SET_UNICODE, 70, 90, 90, 800, LDWA_DEFAULT_NATIONAL},
      {"PC(ALL)", {{"@ZEV_PRINT_NATIONAL_MODE", "PC(ALL)"}}, CODE_SET_ANSI, 70, 70, 105, 500, LDWA_NATIONAL_ALL},
      {"MODE-1(ALL)", {{"@ZEV_PRINT_NATIONAL_MODE", "MODE-1(ALL)"}}, CODE_SET_ANSI, 70, 70, 120, 500,
       LDWA_NATIONAL_ALL},
      {"(ALL) alone", {{"@ZEV_PRINT_NATIONAL_MODE", "(ALL)"}}, CODE_SET_ANSI, 70, 70, 120, 600, 0},
      {"default N", {{"@ZEV_PRINT_MODE_DEFAULT", "N"}}, CODE_SET_ANSI, 70, 120, 120, 600, LDWA_DEFAULT_NATIONAL},
      {"default X", {{"@ZEV_PRINT_MODE_DEFAULT", "X"}}, CODE_SET_UNICODE, 70, 70, 120, 600, 0},
      {"default of two characters", {{"@ZEV_PRINT_MODE_DEFAULT", "NN"}}, CODE_SET_ANSI, 70, 70, 120, 600, 0},
      {"UFIX TYPE-FM", {{"@ZEV_PRINT_UFIX", "TYPE-FM"}}, CODE_SET_ANSI, 105, 105, 105, 500,
       LDWA_DEFAULT_NATIONAL | LDWA_NATIONAL_ALL},
      {"UFIX TYPE-FM(BH) over an ANK size",
       {{"@ZEV_PrinterANK_Size", "TYPE-G"}, {"@ZEV_PRINT_UFIX", "TYPE-FM(BH)"}}, CODE_SET_ANSI, 105, 105, 105, 500,
       LDWA_DEFAULT_NATIONAL | LDWA_NATIONAL_ALL | LDWA_TYPE_FM_H | LDWA_TYPE_FM_B},
      {"UFIX after default X", {{"@ZEV_PRINT_MODE_DEFAULT", "X"}, {"@ZEV_PRINT_UFIX", "TYPE-FM(H)"}}, CODE_SET_ANSI,
       105, 105, 105, 500, LDWA_DEFAULT_NATIONAL | LDWA_NATIONAL_ALL | LDWA_TYPE_FM_H},
  };
  for (const Row& row : rows) {
    std::vector<std::unique_ptr<ScopedEnv>> options;
    for (const auto& [name, value] : row.options) options.push_back(std::make_unique<ScopedEnv>(name, value));
    area_.code_set = row.code_set;
    LDWA* ldwa = made_area();
    ASSERT_NE(ldwa, nullptr) << row.name;
    EXPECT_EQ(std::string(ldwa->view.tag, 4), "LDWA");
    EXPECT_EQ(ldwa->head.end_routine, &QTR5XSPS_yrunfinl);
    EXPECT_EQ(ldwa->ank_size, row.ank) << row.name;
    EXPECT_EQ(ldwa->default_size, row.default_size) << row.name;
    EXPECT_EQ(ldwa->national_size, row.national) << row.name;
    EXPECT_EQ(ldwa->national_pitch, row.pitch) << row.name;
    EXPECT_EQ(ldwa->character_flags, row.flags) << row.name;
    end_runtime();
  }
}

TEST_F(ProcessSetupTest, FontTableAndCompatibility) {
  ScopedEnv table("@ZEV_PrintFontTable", "C:\\FONTS\\TABLE.INI");
  ScopedEnv compatibility("@ZEV_FMT_PRINT_COMPATIBILITY", "V50L10");
  LDWA* ldwa = made_area();
  EXPECT_STREQ(ldwa->font_table, "C:\\FONTS\\TABLE.INI");
  EXPECT_EQ(ldwa->format_compatibility, 1);
  EXPECT_EQ(ldwa->view.thread_timeout, pcb_->thread_timeout);
  end_runtime();
  ScopedEnv other("@ZEV_FMT_PRINT_COMPATIBILITY", "V50L11");
  ScopedEnv none("@ZEV_PrintFontTable", nullptr);
  ldwa = made_area();
  EXPECT_STREQ(ldwa->font_table, "");
  EXPECT_EQ(ldwa->format_compatibility, 0);
}

TEST_F(ProcessSetupTest, EndOfTheRuntimeReleasesEverything) {
  pcb_->single_thread = 0;
  LDWA* ldwa = made_area();
  for (const LDWA_MUTEX_ENTRY& entry : ldwa->view.mutexes) EXPECT_NE(entry.mutex, nullptr);
  void* view = nullptr;
  ASSERT_EQ(recording_dispatch_frees(&view), 0);
  void* expected_view = &ldwa->view;
  EXPECT_EQ(QTR5XSPS_yrunfinl(pcb_), 0);
  EXPECT_EQ(recording_dispatch_frees(&view), 1);
  EXPECT_EQ(view, expected_view) << "qfdlfree gets the dispatcher's view";
  EXPECT_EQ(pcb_->presentation_area, nullptr);
  EXPECT_EQ(QTR5XSPS_yrunfinl(pcb_), 0) << "nothing left to release";
  EXPECT_EQ(recording_dispatch_frees(nullptr), 1);
  rcb_->presentation_flags = 0;
}

// Two threads of a multithreaded process open their first files at once:
// one process area, seven mutexes, one binding.
TEST_F(ProcessSetupTest, TwoThreadsOpeningAtOnceMakeOneArea) {
  pcb_->single_thread = 0;
  std::atomic<int> ready{0};
  std::atomic<int> areas{0};
  static std::atomic<int> area_allocations;
  area_allocations = 0;
  static ProcessMemoryRoutine real_memory;
  real_memory = pcb_->vector.QTR1MEMO;
  pcb_->vector.QTR1MEMO = [](PCB* pcb, uint32_t request, void** where, uint32_t size) {
    if (request & MEM_ALLOCATE && size == sizeof(LDWA)) ++area_allocations;
    return real_memory(pcb, request, where, size);
  };
  auto run = [&](int n) {
    RCB* rcb = QTR1GRCB(GRCB_GET);
    PROGRAM_CONTROL_AREA area = area_;
    area.rcb = rcb;
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, n == 0 ? "FIRST" : "SECOND", 1);
    SpoolFileList list{&file};
    ++ready;
    while (ready < 2) std::this_thread::yield();
    EXPECT_EQ(QTR5XSPS(&area, DRIVER_OPEN, list.get()), 0);
    if (file.block()->state_flags & FCB_OPEN) ++areas;
    EXPECT_EQ(QTR5XSPS(&area, DRIVER_CLOSE, list.get()), 0);
    QTR1TMEM(rcb, MEM_RELEASE_ALL, nullptr, 0);
    QTR1GRCB(GRCB_FREE);
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  first.join();
  second.join();
  EXPECT_EQ(areas, 2);
  EXPECT_EQ(area_allocations, 1);
  LDWA* ldwa = spooldriver::process_area(pcb_);
  ASSERT_NE(ldwa, nullptr);
  std::set<void*> mutexes;
  for (const LDWA_MUTEX_ENTRY& entry : ldwa->view.mutexes) mutexes.insert(entry.mutex);
  EXPECT_EQ(mutexes.size(), 7u);
  EXPECT_EQ(mutexes.count(nullptr), 0u);
  std::vector<Call> seen = calls();
  ASSERT_EQ(seen.size(), 4u);
  for (const Call& call : seen) {
    EXPECT_EQ(call.extension.dispatcher_state, &ldwa->view);
    EXPECT_EQ(call.psca.run_flags & PSCA_RUN_THREADS, PSCA_RUN_THREADS);
  }
  EXPECT_TRUE(reports().empty());
}

// The process locks as a test scripts them: `failing_lock` answers
// `lock_answer`; every call is kept.
struct ScriptedLocks {
  static inline int32_t failing_lock = LOCK_PRESENTATION_DRIVER;
  static inline int32_t lock_answer = 0;
  static inline std::vector<std::pair<int32_t, int32_t>> calls;  // code, number
  static int32_t service(PCB*, int32_t code, int32_t number, uint32_t* error) {
    calls.emplace_back(code, number);
    if (number != failing_lock || code != SSYC_TRY_LOCK) return 0;
    *error = 0x5B4;
    return lock_answer;
  }
};

TEST_F(ProcessSetupTest, LockAndMutexFailuresFailEveryListedFile) {
  pcb_->single_thread = 0;
  pcb_->vector.QTR1SSYC = ScriptedLocks::service;
  struct Row {
    int32_t answer;
    int16_t result;
    const char* detail;
    const char* extra;
  } rows[] = {
      {-1, 134, "ABANDONED ", ""},
      {-2, 135, "          ", "THREAD-TIMEOUT"},
      {-3, 136, "          ", "THREAD=0x5B4"},
  };
  // Lock 30 of the process set-up, then lock 4 of the process file list.
  for (int32_t lock : {LOCK_PRESENTATION_DRIVER, LOCK_OPEN_FILE_LIST}) {
    ScriptedLocks::failing_lock = lock;
    for (const Row& row : rows) {
      reports().clear();
      ScriptedLocks::calls.clear();
      ScriptedLocks::lock_answer = row.answer;
      SpoolFile first(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
      SpoolFile second(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "Y", 3);
      ASSERT_EQ(open({&first, &second}), 0);
      ASSERT_EQ(reports().size(), 2u);
      for (const auto& report : reports()) {
        EXPECT_EQ(report.result, row.result) << lock << " " << row.answer;
        EXPECT_EQ(report.detail, row.detail) << lock << " " << row.answer;
        EXPECT_EQ(report.extra, row.extra) << lock << " " << row.answer;
        EXPECT_EQ(report.request_flags, FCB_STEP_STOP | FCB_STEP_FAILED);
      }
      EXPECT_EQ(pcb_->presentation_area != nullptr, lock == LOCK_OPEN_FILE_LIST);
      EXPECT_EQ(pcb_->open_files, nullptr);
      EXPECT_EQ(first.block()->work_area, nullptr);
      // An abandoned lock belongs to the caller, which gives it back.
      auto unlocks = std::count(ScriptedLocks::calls.begin(), ScriptedLocks::calls.end(),
                                std::make_pair(SSYC_TRY_UNLOCK, lock));
      EXPECT_EQ(unlocks, row.answer == -1 ? (lock == LOCK_OPEN_FILE_LIST ? 2 : 1) : 0) << lock << " " << row.answer;
    }
    EXPECT_TRUE(calls().empty());
  }
  ScriptedLocks::failing_lock = LOCK_PRESENTATION_DRIVER;

  // Mutexes that cannot be made: none is kept, and the next OPEN tries again.
  end_runtime();
  ScriptedLocks::lock_answer = 0;
  reports().clear();
  {
    ScopedEnv fault("COBPLAT_FAULT", "mutex_create");
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
    ASSERT_EQ(open({&file}), 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].result, 136);
    EXPECT_EQ(reports()[0].extra.rfind("THREAD=0x", 0), 0u) << reports()[0].extra;
    for (const LDWA_MUTEX_ENTRY& entry : spooldriver::process_area(pcb_)->view.mutexes) EXPECT_EQ(entry.mutex, nullptr);
    EXPECT_EQ(rcb_->presentation_flags, RCB_PRESENTATION_AREA);
  }
  reports().clear();
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  ASSERT_EQ(open({&file}), 0);
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(file.block()->state_flags & FCB_OPEN);
  ASSERT_EQ(close({&file}), 0);
}

}  // namespace
