// Which library QTR5VISE binds and when, the status variables of each
// form, the release of the VWA (255) and the lock failures of request 4.
#include "files/drivers/isam/tests/isam_test_fixture.h"

namespace isam_testing {
namespace {

using namespace isamdrivers;

void* symbol(const char* library, const char* name) {
  void* module = platform::os::load_library(library);
  void* found = platform::os::find_symbol(module, name);
  platform::os::free_library(module);
  return found;
}

TEST_F(IsamTest, WithoutASessionIsamlib2IsBoundInItsThreadSafeForm) {
  IsamFile file(value("A"));
  prepare(file);
  ASSERT_NE(vwa(), nullptr);
  EXPECT_FALSE(kvdb_bound(vwa()));
  EXPECT_EQ(reinterpret_cast<void*>(vwa()->entries.open), symbol("isamlib2", "thr_isopen2"));
  EXPECT_EQ(reinterpret_cast<void*>(vwa()->entries.build), symbol("isamlib2", "thr_isbuild"));
  EXPECT_EQ(vwa()->entries.kvdb_open, nullptr);
  // The status variables are the run unit's IsamThreadArea.
  auto* area = static_cast<IsamThreadArea*>(rcb_->isam_thread_area);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(file.ext()->error_variable, &area->error);
  EXPECT_EQ(file.acb.record_size_word, reinterpret_cast<uint32_t*>(&area->record_length));
  EXPECT_EQ(file.rpl.isam->error_variable, &area->error);
  EXPECT_TRUE(pcb_->services_used & PCB_USED_ISAM_ACCESS);
  EXPECT_TRUE(rcb_->services_used & RCB_USED_ISAM_ACCESS);
  // The thread area is told of an open and of the program's code set.
  file.work_area.code_set = CODE_SET_UNICODE;
  ASSERT_EQ(vise(AM_OPEN, AcbList{&file.acb}.get()), 0);
  EXPECT_EQ(area->open_mark, 1);
  EXPECT_EQ(area->thread_mark, 1);
  EXPECT_EQ(area->code_set_kind, 4);
  EXPECT_EQ(close(file), 0);
  // A session started after the choice is not used.
  start_session();
  IsamFile later(value("B"));
  prepare(later);
  EXPECT_FALSE(kvdb_bound(vwa()));
}

TEST_F(IsamTest, InASingleThreadedRunTheLibrarysOwnVariablesAreUsed) {
  pcb_->single_thread = 1;
  IsamFile file(value("A"));
  prepare(file);
  EXPECT_EQ(reinterpret_cast<void*>(vwa()->entries.open), symbol("isamlib2", "isopen2_ex"));
  EXPECT_EQ(reinterpret_cast<void*>(vwa()->entries.build_relative), symbol("isamlib2", "isbuildg_ex"));
  auto table = reinterpret_cast<IsamVariableTable* (*)()>(symbol("isamlib2", "is_gvtblp"))();
  EXPECT_EQ(file.ext()->error_variable, table->entry[kIsamTableError]);
  EXPECT_EQ(file.ext()->record_length_variable, table->entry[kIsamTableRecordLength]);
  ASSERT_EQ(vise(AM_OPEN, AcbList{&file.acb}.get()), 0);
  EXPECT_EQ(static_cast<IsamThreadArea*>(rcb_->isam_thread_area)->thread_mark, 0);
  EXPECT_EQ(close(file), 0);
}

TEST_F(IsamTest, ACurrentSessionBindsIsamlibAndIsLentToRunUnitsWithoutOne) {
  start_session();
  rcb_->database_session = nullptr;
  IsamFile file(value("A"));
  prepare(file);
  EXPECT_TRUE(kvdb_bound(vwa()));
  EXPECT_EQ(rcb_->database_session, &session_.context) << "the run unit adopts the process's session";
  EXPECT_EQ(file.ext()->error_variable, &session_.context.error);
  EXPECT_EQ(file.rpl.library_flags, RPL_LIBRARY_KVDB);
  rcb_->database_session = nullptr;
  IsamFile second(value("B"));
  prepare(second);
  EXPECT_EQ(rcb_->database_session, &session_.context);
  // isamlib has no relative files.
  IsamFile relative(value("R"), "RRDS");
  EXPECT_EQ(open(relative), -1);
  EXPECT_EQ(relative.acb.result, AMC_INVALID_STRUCTURE);
}

TEST_F(IsamTest, ReleaseKeepsEverythingWhileAFileWorkAreaLives) {
  IsamFile file(value("A"));
  void* area = nullptr;
  ASSERT_EQ(vise(AM_ALLOCATE_FWA, &area, 200, &file.block), 0);
  ASSERT_NE(area, nullptr);
  prepare(file);
  void* module = vwa()->module;
  EXPECT_EQ(static_cast<int32_t>(pcb_->vector.driver_library_38(0, AM_END_CLIENT, 0, 0, 0, reinterpret_cast<intptr_t>(pcb_),
                                                                0, 0)),
            -1);
  EXPECT_EQ(vwa()->module, module);
  EXPECT_NE(platform::os::find_symbol(module, "isclose"), nullptr) << "the library stays loaded";
  EXPECT_EQ(vise(AM_FREE_FWA, area), 0);
  EXPECT_EQ(static_cast<int32_t>(pcb_->vector.driver_library_38(reinterpret_cast<intptr_t>(pcb_), AM_END_CLIENT, 0, 0, 0, 0,
                                                                0, 0)),
            0);
  EXPECT_EQ(pcb_->isam_access_area, nullptr);
  EXPECT_FALSE(pcb_->services_used & PCB_USED_ISAM_ACCESS);
}

TEST_F(IsamTest, ALibraryThatLacksAnEntryIsNotBound) {
  void* isamlib = platform::os::load_library("isamlib");
  LibraryEntries entries{};
  IsamRoutineTable records{};
  EXPECT_FALSE(bind_isamlib2(isamlib, true, &entries, &records));
  EXPECT_EQ(entries.open, nullptr);
  EXPECT_EQ(records.slot[0], nullptr);
  void* isamlib2 = platform::os::load_library("isamlib2");
  EXPECT_FALSE(bind_isamlib(isamlib2, &entries, &records));
  EXPECT_TRUE(bind_isamlib2(isamlib2, false, &entries, &records));
  EXPECT_NE(records.slot[12], nullptr);
  platform::os::free_library(isamlib);
  platform::os::free_library(isamlib2);
}

// The lock service fails the way a test asks.
int32_t g_answer = 0;
uint32_t g_error = 0;
int32_t g_failing = SSYC_TRY_LOCK;
int32_t failing_lock(PCB*, int32_t code, int32_t, uint32_t* error) {
  if (code != g_failing) return 0;
  *error = g_error;
  return g_answer;
}

TEST_F(IsamTest, RequestFourAnswersTheLockFailureWithTheFilesOwnText) {
  IsamFile made(value("M"));
  void* area = nullptr;
  ASSERT_EQ(vise(AM_ALLOCATE_FWA, &area, 200, &made.block), 0);  // the VWA exists
  ProcessLockRoutine lock = pcb_->vector.QTR1SSYC;
  pcb_->vector.QTR1SSYC = failing_lock;
  IsamFile timed(value("T")), broken(value("B")), abandoned(value("A"));
  void* none = reinterpret_cast<void*>(1);
  g_answer = -2;
  EXPECT_EQ(vise(AM_ALLOCATE_FWA, &none, 200, &timed.block), -2);
  g_answer = -3;
  g_error = 0x1F;
  EXPECT_EQ(vise(AM_ALLOCATE_FWA, &none, 200, &broken.block), -3);
  g_answer = -1;
  EXPECT_EQ(vise(AM_ALLOCATE_FWA, &none, 200, &abandoned.block), -1);
  pcb_->vector.QTR1SSYC = lock;
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(timed.long_detail(), "THREAD-TIME");
  EXPECT_EQ(broken.long_detail(), "THREAD=0x1F");
  EXPECT_EQ(abandoned.long_detail(), "");
  for (IsamFile* file : {&timed, &broken, &abandoned}) EXPECT_TRUE(file->block.request_flags & FCB_STEP_FAILED);
  EXPECT_EQ(vwa()->fwa_count, 1u);
  EXPECT_EQ(vise(AM_FREE_FWA, area), 0);
}

TEST_F(IsamTest, ALockFailureWhileTheWorkAreaIsMadeIsAnsweredAsRequestFourAnswersIt) {
  ProcessLockRoutine lock = pcb_->vector.QTR1SSYC;
  pcb_->vector.QTR1SSYC = failing_lock;
  g_answer = -2;
  IsamFile file(value("T"));
  void* area = reinterpret_cast<void*>(1);
  EXPECT_EQ(vise(AM_ALLOCATE_FWA, &area, 200, &file.block), -2);
  EXPECT_EQ(area, nullptr);
  EXPECT_EQ(file.long_detail(), "THREAD-TIME");
  EXPECT_EQ(vwa(), nullptr);
  // Nor is a lock released that was not taken: the failing service counts
  // only takes here, and the next request makes the area.
  pcb_->vector.QTR1SSYC = lock;
  EXPECT_EQ(vise(AM_ALLOCATE_FWA, &area, 200, &file.block), 0);
  EXPECT_NE(vwa(), nullptr);
  EXPECT_EQ(vise(AM_FREE_FWA, area), 0);
}

}  // namespace
}  // namespace isam_testing
