// Work pools, dump pruning and the conversion filter.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/report/report_file.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/support/conversion_filter.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "diagnostics/faultreport/support/wide_format.h"
#include "diagnostics/faultreport/support/work_pools.h"
#include "diagnostics/faultreport/tests/report_fixture.h"

namespace faultreport {
namespace {

TEST(WorkPoolsTest, BlockAndChunkSizes) {
  auto* first = static_cast<char*>(pool_alloc(8));
  auto* second = static_cast<char*>(pool_alloc(9));
  auto* third = static_cast<char*>(pool_alloc(1));
  EXPECT_EQ(second - first, 16);  // 8 bytes take 16 of the chunk
  EXPECT_EQ(third - second, 24);  // 9 take 24
  EXPECT_EQ(pool_chunk_count(0), 1u);
  EXPECT_EQ(pool_newest_chunk_size(0), 4096u);

  void* large = pool_alloc(5000);
  EXPECT_EQ(pool_chunk_count(0), 2u);  // more than 4056 bytes: a chunk of its own
  EXPECT_EQ(pool_newest_chunk_size(0), 8192u);
  pool_free(large);
  EXPECT_EQ(pool_chunk_count(0), 1u);  // a chunk with nothing in use goes back

  for (void* block : {static_cast<void*>(second), static_cast<void*>(first), static_cast<void*>(third)}) {
    pool_free(block);
  }
  EXPECT_EQ(pool_chunk_count(0), 0u);
  EXPECT_EQ(pool_alloc(0), nullptr);
  EXPECT_EQ(pool_alloc(8, kPoolCount), nullptr);
}

TEST(WorkPoolsTest, FreedSpaceIsReusedAndMergedZeroFilled) {
  auto* a = static_cast<char*>(pool_alloc(100, 3));
  auto* b = static_cast<char*>(pool_alloc(100, 3));
  auto* c = static_cast<char*>(pool_alloc(100, 3));
  std::memset(a, 0x55, 100);
  std::memset(b, 0x55, 100);
  pool_free(a);
  pool_free(b);  // merged with a: room for a block of both
  auto* both = static_cast<char*>(pool_alloc(200, 3));
  EXPECT_EQ(both, a);
  EXPECT_EQ(std::count(both, both + 200, 0), 200);
  char not_a_block[16] = {};
  pool_free(not_a_block + 8);  // no tag, not in a pool: left alone
  pool_free(c);
  pool_free(both);
  EXPECT_EQ(pool_chunk_count(3), 0u);
  EXPECT_EQ(pool_alloc(4050, 1) != nullptr, true);
  pool_free_all();
  EXPECT_EQ(pool_chunk_count(1), 0u);
}

TEST(WorkPoolsTest, HeapRefusalIsNull) {
  testing_support::ScopedEnv refuse("COBPLAT_FAULT", "heap_allocate");
  EXPECT_EQ(pool_alloc(10, 2), nullptr);
}

TEST(TextConversionTest, ConversionsAndBoundedFormatting) {
  testing_support::ScopedEnv shift_jis("COBPLAT_ANSI_CODEPAGE", "932");
  std::string ansi;
  ASSERT_EQ(recode_copy(RecodeDirection::kUtf8ToAnsi, "給与", ansi), 0);
  EXPECT_EQ(ansi, "\x8B\x8B\x97\x5E");
  std::string back;
  ASSERT_EQ(recode_copy(RecodeDirection::kAnsiToUtf8, ansi, back), 0);
  EXPECT_EQ(back, "給与");
  ASSERT_EQ(recode_copy(RecodeDirection::kUtf8ToAnsi, "\xFF\xFE", ansi), 0);
  EXPECT_EQ(ansi, "\xFF\xFE");  // not UTF-8: copied unchanged
  std::string long_text(kRecodeUnits, 'a');
  long_text += "給";
  ASSERT_EQ(recode_copy(RecodeDirection::kUtf8ToAnsi, long_text, ansi), 0);
  EXPECT_EQ(ansi, long_text);  // beyond the work area: unchanged

  std::u16string wide;
  EXPECT_EQ(widen_text(NarrowForm::kUtf8, "\xC3", wide), 1);
  EXPECT_EQ(widen_text(NarrowForm::kAnsi, "\x8B\x8B", wide), 0);
  EXPECT_EQ(wide, u"給");
  std::string narrow;
  EXPECT_EQ(narrow_text(NarrowForm::kUtf8, u"\xD800", narrow), 1);

  char16_t target[8];
  EXPECT_EQ(format_bounded(target, 8, u"%s=%04X", u"ab", 0x1Fu), 7);
  EXPECT_EQ(std::u16string(target), u"ab=001F");
  EXPECT_EQ(format_bounded(target, 8, u"%-5s|%3d|%hs", u"ab", 7, "xyz"), -1);  // cut, never past the end
  EXPECT_EQ(std::u16string(target), u"ab   | ");
}

class DumpFilesTest : public testing::ReportFixture {
 protected:
  DumpFilesTest() {
    std::filesystem::create_directories(dumps());
    state_.major_version = 6;
    state_.minor_version = 1;
    state_.dump_folder = dumps();
    state_.default_folder = dumps();
    state_.dump_file_name = "NEW_faultlauncher.dmp";
  }
  std::string dumps() const { return dir_.file("dumps"); }
  void old_dump(const std::string& name, int age_seconds) {
    std::string path = dir_.file("dumps/" + name);
    { std::ofstream(path) << "old"; }
    auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age_seconds);
    std::filesystem::last_write_time(path, when);
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dumps())) found.insert(entry.path().filename());
    return found;
  }

 public:
  static bool write_small_dump(const std::string& path, uint32_t* error) {
    platform::os::FileHandle file = create_dump_file(path);
    if (file == platform::os::kInvalidFile) {
      *error = errno;
      return false;
    }
    platform::os::file_close(file);
    return true;
  }
 protected:
  std::pair<bool, uint32_t> write_dump() {
    bool written = false;
    uint32_t error = 0;
    write_dump_file(&write_small_dump, &written, &error);
    return {written, error};
  }
};

TEST_F(DumpFilesTest, DumpCountKeepsTheNewest) {
  struct Case {
    uint32_t count;
    int old_files;
    size_t left;
  };
  for (const Case& c : {Case{2, 2, 2}, Case{10, 10, 10}, Case{0, 1, 0}}) {
    std::filesystem::remove_all(dumps());
    std::filesystem::create_directories(dumps());
    for (int i = 0; i < c.old_files; ++i) old_dump("D" + std::to_string(i) + "_faultlauncher.dmp", 100 + i);
    old_dump("keep.dmp", 1000);  // not a dump of the set
    set_number("DumpCount", c.count);
    state_.dump_count_read = false;
    auto [written, error] = write_dump();
    EXPECT_TRUE(written) << c.count;
    std::set<std::string> left = names();
    EXPECT_EQ(left.size(), c.left + 1) << c.count;
    EXPECT_TRUE(left.count("keep.dmp"));
    if (c.count > 0) {
      EXPECT_TRUE(left.count("NEW_faultlauncher.dmp"));
      EXPECT_FALSE(left.count("D" + std::to_string(c.old_files - 1) + "_faultlauncher.dmp"));  // the oldest
    }
  }
  struct stat info {};
  ASSERT_EQ(stat((dumps() + "/NEW_faultlauncher.dmp").c_str(), &info), -1);  // count 0 took the new one too

  // A count that is no number is the default, 10.
  for (int i = 0; i < 10; ++i) old_dump("E" + std::to_string(i) + "_faultlauncher.dmp", 100 + i);
  set_text("DumpCount", "2");
  state_.dump_count_read = false;
  EXPECT_TRUE(write_dump().first);
  EXPECT_EQ(names().size(), 11u);  // ten dumps and keep.dmp
  EXPECT_FALSE(names().count("E9_faultlauncher.dmp"));
}

TEST_F(DumpFilesTest, OtherUsersDumpsAndLinksAreLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  old_dump("THEIRS_faultlauncher.dmp", 500);
  ASSERT_EQ(chown((dumps() + "/THEIRS_faultlauncher.dmp").c_str(), 65534, 65534), 0);
  ASSERT_EQ(symlink("/etc/hostname", (dumps() + "/LINK_faultlauncher.dmp").c_str()), 0);
  old_dump("MINE_faultlauncher.dmp", 400);
  set_number("DumpCount", 1);
  EXPECT_TRUE(write_dump().first);
  EXPECT_EQ(names(), (std::set<std::string>{"THEIRS_faultlauncher.dmp", "LINK_faultlauncher.dmp",
                                            "NEW_faultlauncher.dmp"}));
  struct stat info {};
  ASSERT_EQ(stat((dumps() + "/NEW_faultlauncher.dmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Writes the dump, then takes the folder's write access away, so that the
// old dumps can no longer be deleted.
bool write_dump_then_lock_folder(const std::string& path, uint32_t* error) {
  if (!DumpFilesTest::write_small_dump(path, error)) return false;
  return chmod(std::filesystem::path(path).parent_path().c_str(), 0555) == 0;
}

TEST_F(DumpFilesTest, FailedDeleteIsReported) {
  old_dump("A_faultlauncher.dmp", 300);
  set_number("DumpCount", 1);
  bool written = true;
  uint32_t error = 0;
  write_dump_file(&write_dump_then_lock_folder, &written, &error);
  chmod(dumps().c_str(), 0755);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, 13u);
  EXPECT_TRUE(state_.dump_delete_failed);
  open_report();
  append_dump_deletion_block();
  std::string text(take_report());
  close_report();
  EXPECT_NE(text.find("\r\n\r\n[Could not delete the dump file.\r\n      " + dumps() +
                      "/A_faultlauncher.dmp\r\n      SYSTEM ERROR=0x0000000D(Permission denied)\r\n"
                      " Please confirm the access authority of the folder and the dump file.]\r\n"),
            std::string::npos)
      << text;
}

TEST_F(DumpFilesTest, NoDumpOnAFiveZeroSystemOrWithoutFolder) {
  state_.major_version = 5;
  state_.minor_version = 0;
  EXPECT_EQ(write_dump(), std::make_pair(false, 0u));
  state_.major_version = 6;
  state_.dump_folder = "";
  EXPECT_EQ(write_dump(), std::make_pair(false, 2u));
  // A dump folder that fails sends the dump to the default folder, once.
  state_.dump_folder = dir_.file("gone");
  EXPECT_EQ(write_dump(), std::make_pair(true, 0u));
  EXPECT_EQ(state_.dump_folder, dumps());
  EXPECT_TRUE(names().count("NEW_faultlauncher.dmp"));
}

class ConversionFilterTest : public testing::ReportFixture {
 protected:
  ConversionFilterTest() { open_report(); }
  ~ConversionFilterTest() override {
    unload_conversion_filter();
    close_report();
  }
  void register_filter(const std::string& path) { set_text("COBOL85", path, "Extension"); }
  std::string report() const { return std::string(take_report()); }
  static void write_plain(const void* position) {
    append_report_text("  plain %s\r\n", static_cast<const char*>(position));
  }
  int call(int32_t code) { return call_conversion_filter("COBOL85", code, "first", "second", &write_plain); }
};

TEST_F(ConversionFilterTest, TooOldFilterIsRefusedEveryTime) {
  register_filter(CONVFILTER_OLD);
  EXPECT_EQ(call(1), kNoFilter);
  register_filter(CONVFILTER);  // the run keeps its verdict
  EXPECT_EQ(call(1), kNoFilter);
  std::string line = std::string("  [The conversion filter is too old to be used (product version 10 or later is "
                                 "needed): ") + CONVFILTER_OLD + "]\r\n";
  size_t first = report().find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(report().find(line, first + 1), std::string::npos);
}

TEST_F(ConversionFilterTest, ResultsOfACurrentFilter) {
  EXPECT_EQ(call(1), kNoFilter);  // nothing registered yet
  register_filter(CONVFILTER);
  std::string before = report();
  EXPECT_EQ(call(1), kFilterWritten);
  EXPECT_EQ(report().substr(before.size()), " 【PAYROLL.PCO 120】\r\n 【給与計算】\r\n");
  before = report();
  EXPECT_EQ(call(2), kFilterWritten);
  EXPECT_EQ(report().substr(before.size()), " 【PAYROLL.PCO 121】\r\n  plain first\r\n  plain second\r\n");
  EXPECT_EQ(call(3), kFilterOutOfMemory);
  before = report();
  EXPECT_EQ(call(5), kFilterWritten);  // a C++ exception of the filter
  EXPECT_EQ(report().substr(before.size()), "  [The error occurred while converting into the original language "
                                            "image.]\r\n  plain first\r\n  plain second\r\n");
  before = report();
  EXPECT_EQ(call(6), kFilterWritten);
  EXPECT_EQ(report().substr(before.size()), "  converted by convfilter\r\n");
  EXPECT_THROW(call(4), FatalRunEnd);
  EXPECT_NE(boxes().find("'SYSTEM ERROR=0x0000000D(Permission denied)'"), std::string::npos);
}

TEST_F(ConversionFilterTest, OnlyAnAbsolutePathToAFileStrangersCannotWrite) {
  std::string copy = dir_.file("filter.so");
  std::filesystem::copy_file(CONVFILTER, copy);
  chmod(copy.c_str(), 0775);
  register_filter(copy);
  EXPECT_EQ(call(1), kNoFilter);
  register_filter(std::filesystem::relative(CONVFILTER).string());
  EXPECT_EQ(call(1), kNoFilter);
  chmod(copy.c_str(), 0755);
  register_filter(copy);
  EXPECT_EQ(call(1), kFilterWritten);
}

}  // namespace
}  // namespace faultreport
