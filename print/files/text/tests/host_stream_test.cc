// Host streams ("JW", "SIA(RWN)", "SIA(TZD)") of EBCDIC-type programs: the
// admission at OPEN, the spool print library bound once per process under
// lock 45, each record converted by the library's stand-in
// (outside/spoolprintlib, whose scripted answers reach every outcome of the
// WRITE), and the bound of the converted record's count.
#include <dlfcn.h>

#include <atomic>
#include <thread>

#include "print/files/text/tests/text_test_fixture.h"
#include "print/files/text/text_driver.h"

namespace {

using namespace text_testing;

constexpr uint32_t kRecord = 20;

class HostStreamTest : public TextPrintTest {
 protected:
  void SetUp() override {
    TextPrintTest::SetUp();
    area_.code_set = CODE_SET_MAKER;
    area_.host_print_options = PCA_HOST_PRINT;
    conversion_ = std::make_unique<MakersConversion>(pcb_);
    ASSERT_TRUE(conversion_->loaded());
    path_ = folder_.file("host.out");
  }
  void TearDown() override {
    printfiles::release_spool_library(pcb_);
    TextPrintTest::TearDown();
    conversion_.reset();
  }
  // A file-identifier assigned to the output file, as a host stream.
  std::unique_ptr<TextFile> host_file(const char* stream) {
    value_.reset();
    stream_.reset();
    stream_ = std::make_unique<ScopedEnv>("@ZEV_STREAM", stream);
    value_ = std::make_unique<ScopedEnv>("HOSTOUT", path_.c_str());
    // The program's ASSIGN name is in EBCDIC: "HOSTOUT".
    auto file = std::make_unique<TextFile>(FILE_ORGANIZATION_PRINT, ASSIGN_FILE_IDENTIFIER,
                                           "\xC8\xD6\xE2\xE3\xD6\xE4\xE3", kRecord, 0);
    set_up(*file);
    return file;
  }

  std::string path_;
  std::unique_ptr<ScopedEnv> stream_, value_;
  std::unique_ptr<MakersConversion> conversion_;
};

TEST_F(HostStreamTest, RecordsConvertedByTheSpoolLibrary) {
  auto file = host_file("SIA(RWN)");
  ASSERT_EQ(open(*file, 3), 0) << last_report();
  EXPECT_EQ(file->block()->slots[0], QTR5PTIO_ywrotsqm);
  EXPECT_EQ(file->fwa()->host_stream, HOST_STREAM_SIA);
  ASSERT_NE(pcb_->spool_print_library, nullptr);
  EXPECT_EQ(write(*file, "HELLO", 0), 0) << last_report();
  EXPECT_EQ(file->block()->record_area, &file->storage.data_name) << "the program's record again";
  // Answer 99: the record, then what the next call converts.
  EXPECT_EQ(write(*file, "#RC=099 X", 0), 0) << last_report();
  ASSERT_EQ(close(*file), 0);
  EXPECT_EQ(read_file(path_), std::string("\0\x05\0RHELLO\r\0\x09\0R#RC=099 X\r\0\x09\0RCONTINUED\r", 38));
}

TEST_F(HostStreamTest, JwRecordsKeepTheirLength) {
  auto file = host_file("JW");
  ASSERT_EQ(open(*file, 3), 0) << last_report();
  EXPECT_EQ(write(*file, "AB", 0), 0) << last_report();
  ASSERT_EQ(close(*file), 0);
  EXPECT_EQ(read_file(path_), "AB" + std::string(18, ' ') + "\r");
}

struct AnswerCase {
  const char* record;
  std::string report;
};

TEST_F(HostStreamTest, EveryAnswerOfTheLibrary) {
  auto file = host_file("SIA(TZD)");
  ASSERT_EQ(open(*file, 3), 0) << last_report();
  const AnswerCase cases[] = {
      {"#RC=093", "97           "},  // the detail stays as it was
      {"#RC=094", "4 LOAD      "},
      {"#RC=095", "39 *NO MEMOR*"},
      {"#ST=ABCD#RC=096", "154 CNVTBL=ABCD"},
      {"#ST=12#RC=097", "153 CNVER=12"},
      {"#RC=098", "32 EXCEED-LEN"},
      // The count the library wrote is bounded by the record's area.
      {"#LEN=21", "32 EXCEED-LEN"},
      {"#LEN=65535", "32 EXCEED-LEN"},
  };
  for (const AnswerCase& c : cases) {
    status_reports().clear();
    EXPECT_EQ(write(*file, c.record, 0), -1) << c.record;
    EXPECT_EQ(last_report(), c.report) << c.record;
  }
  // A count that fits is written.
  EXPECT_EQ(write(*file, "#LEN=20", 0), 0) << last_report();
  ASSERT_EQ(close(*file), 0);
  EXPECT_EQ(read_file(path_).size(), 20u + 4 + 1);
}

TEST_F(HostStreamTest, ControlRecordFieldErrorEndsTheRun) {
  auto file = host_file("SIA(RWN)");
  ASSERT_EQ(open(*file, 3), 0) << last_report();
  EXPECT_EXIT(write(*file, "#RC=005", 0), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(write(*file, "#RC=103", 0), testing::ExitedWithCode(255), "");
}

TEST_F(HostStreamTest, Admission) {
  // Variable records in "JW".
  {
    auto file = host_file("JW");
    file->description().record_flags |= 0x08;
    EXPECT_EQ(open(*file, 3), -1);
    EXPECT_EQ(last_report(), "107 UNSUPPORT ");
  }
  // A program not compiled for host printing, or one that writes ADVANCING
  // as control characters.
  {
    area_.host_print_options = 0;
    auto file = host_file("SIA(RWN)");
    EXPECT_EQ(open(*file, 3), -1);
    EXPECT_EQ(last_report(), "107 UNSUPPORT ");
    area_.host_print_options = PCA_HOST_PRINT;
  }
  {
    area_.print_options = PCA_PRINT_CONTROL_CHARACTERS;
    auto file = host_file("SIA(RWN)");
    EXPECT_EQ(open(*file, 3), -1);
    EXPECT_EQ(last_report(), "107 UNSUPPORT ");
    area_.print_options = 0;
  }
  // A literal ASSIGN.
  {
    ScopedEnv stream("@ZEV_STREAM", "SIA(RWN)");
    TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, "\xC1\x4B\xE3\xE7\xE3", kRecord, 0);  // A.TXT
    set_up(file);
    EXPECT_EQ(open(file, 3), -1);
    EXPECT_EQ(last_report(), "107 UNSUPPORT ");
  }
  EXPECT_EQ(pcb_->spool_print_library, nullptr) << "nothing bound for refused files";
}

TEST_F(HostStreamTest, TwoThreadsBindTheLibraryOnce) {
  std::atomic<int> ready{0};
  auto bind = [&](printfiles::TextPrintArea* fwa, FileControlBlock* file) {
    ++ready;
    while (ready < 2) {
    }
    EXPECT_EQ(printfiles::bind_spool_library(&area_, file, fwa), 0);
  };
  printfiles::TextPrintArea first{}, second{};
  FileControlBlock a{}, b{};
  std::thread one(bind, &first, &a), two(bind, &second, &b);
  one.join();
  two.join();
  ASSERT_NE(pcb_->spool_print_library, nullptr);
  void* entry = pcb_->spool_print_library->entry;
  EXPECT_NE(entry, nullptr);
  // One release unloads it: it was loaded once.
  printfiles::release_spool_library(pcb_);
  EXPECT_EQ(pcb_->spool_print_library, nullptr);
  EXPECT_EQ(dlopen("libspoolprintlib.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Lock 45 answering "abandoned": the thread holds it and gives it back.
std::vector<int32_t>& lock_calls() {
  static std::vector<int32_t> calls;
  return calls;
}
int32_t abandoned_lock(PCB*, int32_t code, int32_t number, uint32_t* error) {
  if (number == 45) lock_calls().push_back(code);
  if (error != nullptr) *error = 0x1234;
  return code == SSYC_TRY_LOCK && number == 45 ? -1 : 0;
}

TEST_F(HostStreamTest, AbandonedLockIsReportedAndReleased) {
  pcb_->vector.QTR1SSYC = abandoned_lock;
  auto file = host_file("SIA(RWN)");
  EXPECT_EQ(open(*file, 3), -1);
  EXPECT_EQ(last_report(), "134 ABANDONED ");
  EXPECT_EQ(lock_calls(), (std::vector<int32_t>{SSYC_TRY_LOCK, SSYC_TRY_UNLOCK}));
  EXPECT_EQ(pcb_->spool_print_library, nullptr);
  EXPECT_EQ(file->block()->work_area, nullptr);
}

}  // namespace
