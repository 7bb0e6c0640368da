#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/file_system_choice.h"
#include "files/drivers/binding/driver_libraries.h"
#include "files/drivers/tests/driver_test_fixture.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/logs/log_file.h"

namespace {

using namespace recdrivers;
using recdrivers_testing::reports;
using recdrivers_testing::TestFile;

// The stand-ins of the driver libraries lie beside the test program, into
// which the binding's code is linked (its own folder); the pipe library only
// in folders the library path setting names.
std::string test_folder(const char* sub) {
  std::string program = platform::os::executable_path();
  return program.substr(0, program.rfind('/') + 1) + sub;
}

std::string calls_of(const PCB* pcb, void* PCB::*record) {
  auto* binding = static_cast<DriverLibraryBinding*>(pcb->*record);
  auto calls = platform::os::find_entry<const char* (*)()>(binding->module, "FakeDriverCalls");
  return calls();
}

class DriverLibrariesTest : public recdrivers_testing::DriverTest {
 protected:
  void TearDown() override {
    unsetenv("COBPLAT_LIBRARY_PATH");
    DriverTest::TearDown();
  }
  int32_t choose(std::initializer_list<TestFile*> files) {
    recdrivers_testing::FileList list(files);
    return QTR5FSID(&area_, list.get());
  }
};

TEST_F(DriverLibrariesTest, TwoFilesOfOneLibraryInOneOpenLoadItOnce) {
  TestFile first(FILE_ORGANIZATION_INDEXED, kNameLiteral, "orders,XDM");
  TestFile second(FILE_ORGANIZATION_SEQUENTIAL, kNameLiteral, "lines,XDM");
  EXPECT_EQ(choose({&first, &second}), 0);
  for (TestFile* file : {&first, &second}) {
    EXPECT_EQ(file->block.file_system_flags, kFileSystemIsam);
    EXPECT_EQ(file->block.name_block, nullptr) << "the library reads the ASSIGN value itself";
  }
  auto* binding = static_cast<DriverLibraryBinding*>(pcb_->driver_library_244);
  ASSERT_NE(binding, nullptr);
  auto attaches = platform::os::find_entry<int (*)()>(binding->module, "FakeDriverAttaches");
  EXPECT_EQ(attaches(), 1);

  // A later OPEN finds the binding and loads nothing, even where loading would fail.
  setenv("COBPLAT_FAULT", "library_load:libisamdrivers.so", 1);
  TestFile third(FILE_ORGANIZATION_RELATIVE, kNameLiteral, "slots,XDM");
  EXPECT_EQ(choose({&third}), 0);
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(pcb_->driver_library_244, binding);

  // The access-method entry went into its vector slot; the drivers route by organization.
  pcb_->vector.driver_library_38(0, 36, 0, 0, 0, 0, 0, 0);
  recdrivers_testing::FileList one{&first};
  driver_main_entry(pcb_, kFileSystemIsam, FILE_ORGANIZATION_INDEXED)(&area_, DRIVER_OPEN, one.get());
  driver_main_entry(pcb_, kFileSystemIsam, FILE_ORGANIZATION_RELATIVE)(&area_, DRIVER_CLOSE, one.get());
  EXPECT_EQ(calls_of(pcb_, &PCB::driver_library_244), "QTR5VISE(36);QTR5VIDE(1);QTR5VRLE(2);");
}

TEST_F(DriverLibrariesTest, EachLibraryFillsItsOwnSlots) {
  TestFile btrieve(FILE_ORGANIZATION_SEQUENTIAL, kNameLiteral, "b.dat,BTRV");
  TestFile handler(FILE_ORGANIZATION_RELATIVE, kNameLiteral, "h.dat,EXFH");
  setenv("COBPLAT_LIBRARY_PATH", (test_folder("nothing") + ":" + test_folder("configured")).c_str(), 1);
  setenv("PIPEFILE", "\\\\host\\pipe\\feed", 1);
  TestFile pipe(FILE_ORGANIZATION_SEQUENTIAL, kNameFileIdentifier, "PIPEFILE");
  EXPECT_EQ(choose({&btrieve, &handler, &pipe}), 0);
  unsetenv("PIPEFILE");
  EXPECT_EQ(btrieve.block.file_system_flags, kFileSystemBtrieve);
  EXPECT_EQ(handler.block.file_system_flags, kFileSystemHandler);
  EXPECT_EQ(pipe.block.file_system_flags, kFileSystemPipe);
  EXPECT_TRUE(reports().empty());

  pcb_->vector.driver_library_39(0, 1, 0, 0, 0, 0, 0, 0);
  pcb_->vector.driver_library_86(0, 2, 0, 0, 0, 0, 0, 0);
  pcb_->vector.driver_library_87(0, 3, 0, 0, 0, 0, 0, 0);
  pcb_->vector.driver_library_88(0, 4, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(calls_of(pcb_, &PCB::driver_library_272), "QTR5VISB(1);");
  EXPECT_EQ(calls_of(pcb_, &PCB::driver_library_356), "QTR5VISF(2);QTR5CMFI(3);");
  EXPECT_EQ(calls_of(pcb_, &PCB::driver_library_368), "QTR5VISX(4);");

  // The text print drivers find their entries by place in the record.
  auto* handler_record = static_cast<DriverLibraryBinding*>(pcb_->driver_library_356);
  EXPECT_EQ(handler_record->entries[3], platform::os::find_symbol(handler_record->module, "QTR5PTXF"));
  auto* pipe_record = static_cast<DriverLibraryBinding*>(pcb_->driver_library_368);
  EXPECT_EQ(pipe_record->entries[1], platform::os::find_symbol(pipe_record->module, "QTR5PTXX"));
  // Btrieve has no relative driver, the pipe library only a sequential one.
  EXPECT_EQ(driver_main_entry(pcb_, kFileSystemBtrieve, FILE_ORGANIZATION_RELATIVE), nullptr);
  EXPECT_EQ(driver_main_entry(pcb_, kFileSystemPipe, FILE_ORGANIZATION_INDEXED), nullptr);
  EXPECT_NE(driver_main_entry(pcb_, kFileSystemPipe, FILE_ORGANIZATION_SEQUENTIAL), nullptr);
}

TEST_F(DriverLibrariesTest, AMissingLibraryIsReportedAndTriedAgainLater) {
  record_reports();
  setenv("PIPEFILE", "\\\\host\\pipe\\feed", 1);
  TestFile pipe(FILE_ORGANIZATION_SEQUENTIAL, kNameFileIdentifier, "PIPEFILE");
  // Not beside the binding, and no library folder is configured: the
  // system's own search is never asked.
  EXPECT_EQ(choose({&pipe}), -1);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 103);
  EXPECT_EQ(reports()[0].detail, "LOAD      ");
  // The text fills a 40-byte buffer of blanks, its NUL included.
  EXPECT_EQ(reports()[0].extra, std::string("LOAD=0x7E PIPE(libpipedriver.so)").append(7, ' '));
  EXPECT_EQ(pipe.block.file_system_flags, 0);
  EXPECT_EQ(pipe.block.report_flags & FCB_OPEN_FAILURE_REPORTED, FCB_OPEN_FAILURE_REPORTED);
  EXPECT_EQ(pcb_->driver_library_368, nullptr) << "a failed binding leaves nothing behind";
  EXPECT_EQ(pcb_->vector.driver_library_88, nullptr);

  setenv("COBPLAT_LIBRARY_PATH", test_folder("configured").c_str(), 1);
  EXPECT_EQ(choose({&pipe}), 0);
  unsetenv("PIPEFILE");
  EXPECT_EQ(pipe.block.file_system_flags, kFileSystemPipe);
  EXPECT_NE(pcb_->driver_library_368, nullptr);
}

TEST_F(DriverLibrariesTest, ALibraryWithoutAnEntryOfItsRowIsRefused) {
  record_reports();
  setenv("COBPLAT_LIBRARY_PATH", test_folder("incomplete").c_str(), 1);
  setenv("PIPEFILE", "\\\\host\\pipe\\feed", 1);
  TestFile pipe(FILE_ORGANIZATION_SEQUENTIAL, kNameFileIdentifier, "PIPEFILE");
  EXPECT_EQ(choose({&pipe}), -1);
  unsetenv("PIPEFILE");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].extra.substr(0, 33), "LOAD=0x7F PIPE(libpipedriver.so) ");
  EXPECT_EQ(pcb_->driver_library_368, nullptr);
  EXPECT_EQ(pcb_->vector.driver_library_88, nullptr) << "no slot jumps to a missing entry";
}

// The process locks as a test scripts them.
std::vector<std::pair<int32_t, int32_t>> lock_calls;
int32_t lock_result = 0;
int32_t recording_lock(PCB*, int32_t code, int32_t number, uint32_t*) {
  lock_calls.emplace_back(code, number);
  return code == SSYC_TRY_LOCK ? lock_result : 0;
}

TEST_F(DriverLibrariesTest, TheLibrarysOwnLockIsTakenUnlessTheProcessRunsOneThread) {
  pcb_->vector.QTR1SSYC = recording_lock;
  record_reports();
  TestFile handler(FILE_ORGANIZATION_SEQUENTIAL, kNameLiteral, "h.dat,EXFH");
  pcb_->single_thread = 1;
  EXPECT_EQ(choose({&handler}), 0);
  EXPECT_TRUE(lock_calls.empty());

  pcb_->single_thread = 0;
  EXPECT_EQ(choose({&handler}), 0);
  using Calls = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(lock_calls, (Calls{{SSYC_TRY_LOCK, 49}, {SSYC_TRY_UNLOCK, 49}}));

  // A lock that times out binds nothing and reports nothing.
  lock_calls.clear();
  lock_result = -2;
  TestFile btrieve(FILE_ORGANIZATION_INDEXED, kNameLiteral, "b.dat,BTRV");
  EXPECT_EQ(choose({&btrieve}), -1);
  EXPECT_EQ(lock_calls, (Calls{{SSYC_TRY_LOCK, 6}}));
  EXPECT_EQ(btrieve.block.file_system_flags, 0);
  EXPECT_EQ(pcb_->driver_library_272, nullptr);
  EXPECT_TRUE(reports().empty());
}

}  // namespace
